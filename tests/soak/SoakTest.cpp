// A short slow day for every operation (`make soak` runs the long one): one seed each, small
// drawn delays. Each operation's main scenario must end right; a run that is not right prints
// how its result differs, the failure messages the tool showed and the awaited things it named.
#include "SoakRuns.h"

#include <gtest/gtest.h>

namespace {

class ShortSoak : public ::testing::TestWithParam<int> {};

TEST_P(ShortSoak, MainScenarioEndsRightOnASlowDay) {
    soak::installWaitDiagnostics();
    const soak::Operation operation = soak::operations().at(GetParam());
    soak::Pace pace;
    pace.seed = 20240 + quint32(GetParam());
    pace.maxMs = 2000;
    pace.scale = 0.2;
    const soak::RunResult r = operation.run(pace);
    EXPECT_GT(r.delays, 0) << "the site applied no delay";
    EXPECT_EQ(r.outcome, soak::Outcome::Right)
        << operation.name.toStdString() << " seed " << pace.seed << ": " << soak::outcomeName(r.outcome)
        << "\nwrong: " << r.wrong.join(QStringLiteral("; ")).toStdString()
        << "\nmessages: " << r.messages.join(QStringLiteral("; ")).toStdString()
        << "\nawaited: " << r.awaited.join(QStringLiteral("; ")).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Operations, ShortSoak, ::testing::Range(0, int(soak::operations().size())),
                         [](const ::testing::TestParamInfo<int>& i) {
                             std::string name;
                             for (const QChar c : soak::operations().at(i.param).name)
                                 if (c.isLetterOrNumber() && c.unicode() < 128)
                                     name += char(c.unicode());
                             return name;
                         });

} // namespace
