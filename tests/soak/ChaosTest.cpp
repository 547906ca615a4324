// A short bad day for every operation (`make chaos` runs the long one): one seed each, faults
// and small delays drawn together. A run may fail, but aloud: never silent wrong, and every line
// it logged reaches the host once. A run that is not right prints the faults drawn, what must
// hold and did not, how its result differs and what the tool said.
//
// And each operation killed once at a fixed point (half way through its log) and started again on
// the same host database, data folder and site state: the run after the kill ends right, and the
// host holds the killed run's lines and its own once each, in order.
#include "SoakRuns.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

class ShortChaos : public ::testing::TestWithParam<int> {};

// What a run did, printed with it and with any failing expectation.
std::string described(const soak::Operation& operation, const soak::Pace& pace, const soak::RunResult& r) {
    return operation.name.toStdString() + " seed " + std::to_string(pace.seed) + ": " + soak::outcomeName(r.outcome) +
           "\nkill: " + r.killNote.toStdString() + "\nfaults: " + r.faults.join(QStringLiteral("; ")).toStdString() +
           "\nbroken: " + r.broken.join(QStringLiteral("; ")).toStdString() +
           "\nwrong: " + r.wrong.join(QStringLiteral("; ")).toStdString() +
           "\nmessages: " + r.messages.join(QStringLiteral("; ")).toStdString() +
           "\nnamed: " + r.awaited.join(QStringLiteral("; ")).toStdString() +
           "\nevidence: " + (r.evidence ? "yes" : "no") + "\nlog: " + r.log.join(QStringLiteral(" | ")).toStdString();
}

TEST_P(ShortChaos, MainScenarioNeverEndsSilentWrongOnABadDay) {
    soak::installWaitDiagnostics();
    const soak::Operation operation = soak::operations().at(GetParam());
    soak::Pace pace;
    pace.seed = 7;
    pace.maxMs = 2000;
    pace.scale = 0.2;
    pace.faultRate = 0.1;
    const soak::RunResult r = operation.run(pace);
    const std::string said = described(operation, pace, r);
    std::cout << said << std::endl;
    EXPECT_NE(r.outcome, soak::Outcome::SilentWrong) << said;
    EXPECT_EQ(r.logLost, 0) << said;
    EXPECT_EQ(r.logTwice, 0) << said;
}

TEST_P(ShortChaos, KilledHalfWayAndStartedAgainEndsRightWithEveryLineOnce) {
    soak::installWaitDiagnostics();
    const soak::Operation operation = soak::operations().at(GetParam());
    soak::Pace pace;
    pace.seed = 7;
    pace.maxMs = 500;
    pace.scale = 0.2;
    pace.faultRate = 0.0;
    soak::Kill kill;
    kill.afterLine = std::max(1, operation.lines / 2);
    kill.quietMs = 4000;
    pace.kill = kill;
    const soak::RunResult r = operation.run(pace);
    const std::string said = described(operation, pace, r);
    std::cout << said << std::endl;
    EXPECT_TRUE(r.killed) << said;
    EXPECT_EQ(r.outcome, soak::Outcome::Right) << said;
    EXPECT_EQ(r.logLost, 0) << said;
    EXPECT_EQ(r.logTwice, 0) << said;
}

INSTANTIATE_TEST_SUITE_P(Operations, ShortChaos, ::testing::Range(0, int(soak::operations().size())),
                         [](const ::testing::TestParamInfo<int>& i) {
                             std::string name;
                             for (const QChar c : soak::operations().at(i.param).name)
                                 if (c.isLetterOrNumber() && c.unicode() < 128)
                                     name += char(c.unicode());
                             return name;
                         });

} // namespace
