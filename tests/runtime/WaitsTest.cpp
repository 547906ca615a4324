/*
 * Checks Waiter against a fake clock and pump. pr_SureBekle must wait strictly longer than asked
 * and count nested prescribed pauses once, and tickDistance must measure across the 32-bit wrap.
 * flagWait gives its condition 60 s from its own start, then runs the time-out action and throws
 * SilentAbort. waitFor and waitForFrom return false once their budget is spent. Each pump turn
 * moves FakeTicks by stepMs, so every expected turn count follows from the case numbers.
 */
#include "runtime/Environment.h"
#include "runtime/Timing.h"
#include "runtime/Waits.h"
#include "support/Fakes.h"

#include <gtest/gtest.h>

using namespace etb;
using etb::test::FakePump;
using etb::test::FakeTicks;

namespace {

class Waits : public ::testing::Test {
protected:
    // timeScale 1.0, so the asked milliseconds are used as given and the turn counts below hold.
    void SetUp() override {
        Environment env = Environment::fromProcess();
        env.timeScale = 1.0;
        Environment::set(env);
    }
    FakeTicks ticks;
    // Each pump turn advances the fake clock by stepMs and counts itself in turns.
    FakePump pump{&ticks, 1};
    Waiter waiter{ticks, pump};
};

struct SleepCase {
    const char* what;
    quint32 start;
    quint32 step;   // ms the clock moves per turn
    int ms;
    int turns;      // turns until the wait ends
};

TEST_F(Waits, SureBekleWaitsStrictlyMoreThanAsked) {
    // Under that rule a wait of ms ends in the first turn n with (n-1)·step > ms. At 7 ms, 286·7 =
    // 2002 gives turn 287. Zero still takes two turns, since the clock must first move.
    const SleepCase cases[] = {
        // The tick read in a turn is the one before its pump: elapsed 2001 is read in turn 2002.
        {"2000 ms at 1 ms a turn", 0, 1, 2000, 2002},
        {"2000 ms at 1000 ms a turn: 2000 is not enough", 0, 1000, 2000, 4},
        {"2000 ms at 7 ms a turn", 0, 7, 2000, 287},
        {"zero ends once the clock moved", 0, 1, 0, 2},
        {"zero with a coarse clock", 0, 16, 0, 2},
        {"across the 32-bit wrap", 0xFFFFFF00u, 1, 2000, 2002},
        {"across the signed wrap", 0x7FFFFF00u, 1, 2000, 2002},
    };
    for (const SleepCase& c : cases) {
        // Each case resets clock, step and turn count on the shared fixture.
        ticks.now = c.start;
        pump.stepMs = c.step;
        pump.turns = 0;
        waiter.pr_SureBekle(c.ms);
        EXPECT_EQ(pump.turns, c.turns) << c.what;
    }
}

// The prescribed pauses add up along the run's time line: a pause asked by a handler that
// runs inside another pause's pump overlaps it and is not counted twice.
TEST_F(Waits, PrescribedPausesAreCountedOnceWhenNested) {
    // With 10 ms turns the first pause records exactly its 300 ms.
    pump.stepMs = 10;
    waiter.pr_SureBekle(300);
    EXPECT_EQ(waiter.prescribedPauseMs(), 300);
    bool nestedRan = false;
    pump.onTurn = [&](int) {
        if (!nestedRan) {
            nestedRan = true;
            // Runs inside the 1000 ms pump, so its 200 ms overlap that pause and the total becomes
            // 300 + 1000, not 1500.
            waiter.pr_SureBekle(200);
        }
    };
    waiter.pr_SureBekle(1000);
    EXPECT_TRUE(nestedRan);
    EXPECT_EQ(waiter.prescribedPauseMs(), 1300);
    pump.onTurn = nullptr;
    // A zero wait adds nothing to the prescribed total.
    waiter.pr_SureBekle(0);
    EXPECT_EQ(waiter.prescribedPauseMs(), 1300);
}

TEST_F(Waits, TickDistanceIsTheMagnitudeOfTheSigned32BitDifference) {
    const struct {
        quint32 a, b;
        qint64 d;
    } cases[] = {{0, 0, 0},          {100, 40, 60},         {40, 100, 60},           {0xFFFFFFF0u, 0x10u, 0x20},
                 {0x10u, 0xFFFFFFF0u, 0x20}, {0x7FFFFFFFu, 0x80000000u, 1}, {0, 0x80000000u, 0x80000000LL}};
    for (const auto& c : cases)
        EXPECT_EQ(tickDistance(qint32(c.a), qint32(c.b)), c.d) << c.a << " " << c.b;
}

TEST_F(Waits, FlagSetInTheFirstTurnEndsTheWaitWithoutTimeout) {
    bool flag = false;
    int timeouts = 0;
    pump.onTurn = [&](int turn) {
        if (turn == 1)
            flag = true;
    };
    // The flag set during turn 1 ends the wait after that single turn.
    waiter.flagWait(QStringLiteral("a flag set in the first turn"), [&] { return flag; }, [&] { ++timeouts; });
    EXPECT_EQ(pump.turns, 1);
    EXPECT_EQ(timeouts, 0);
}

struct TimeoutCase {
    const char* what;
    quint32 start;
    quint32 step;
    int turns;   // the turn whose test runs the time-out
};

TEST_F(Waits, FlagThatNeverComesTimesOutOnceInTheFirstTurnAfterTheLimit) {
    // The limit is 60000 ms. With 100 ms turns, turn n reads (n-1)·100, so 601·100 = 60100 first
    // passes it at turn 602, after 601 failed condition tests.
    const TimeoutCase cases[] = {
        {"1 ms turns", 0, 1, 60002},
        {"100 ms turns", 0, 100, 602},
        {"over the wrap", 0xFFFF0000u, 100, 602},
    };
    for (const TimeoutCase& c : cases) {
        ticks.now = c.start;
        pump.stepMs = c.step;
        pump.turns = 0;
        int timeouts = 0;
        int timeoutTurn = -1;
        int conditionTests = 0;
        EXPECT_THROW(waiter.flagWait(
                         QStringLiteral("a flag that never comes"),
                         [&] {
                             ++conditionTests;
                             return false;
                         },
                         [&] {
                             ++timeouts;
                             timeoutTurn = pump.turns;
                             // Throws from the action so the wait ends there.
                             throw SilentAbort{};
                         }),
                     SilentAbort)
            << c.what;
        EXPECT_EQ(timeouts, 1) << c.what;
        EXPECT_EQ(timeoutTurn, c.turns) << c.what;
        EXPECT_EQ(conditionTests, c.turns - 1) << c.what;
        // The limit is counted from the wait's own start.
        EXPECT_GT(tickDistance(qint32(c.start), qint32(ticks.now)), 60000) << c.what;
    }
}

TEST_F(Waits, TimeoutActionThatReturnsStillAborts) {
    pump.stepMs = 1000;
    int timeouts = 0;
    // Even when the time-out action returns, flagWait throws SilentAbort itself.
    EXPECT_THROW(waiter.flagWait(QStringLiteral("a flag that never comes"), [] { return false; }, [&] { ++timeouts; }),
                 SilentAbort);
    EXPECT_EQ(timeouts, 1);
}

TEST_F(Waits, EachWaitStartsItsOwnClock) {
    pump.stepMs = 1000;
    int n = 0;
    // With 1000 ms turns the first wait uses 50 s. Had the limit run from that start, the second
    // wait would pass 60 s by its tenth turn.
    waiter.flagWait(QStringLiteral("the first flag"), [&] { return ++n == 50; }, [] { FAIL() << "first wait timed out"; });
    // 50 s have passed; a second wait still gets its full 60 s.
    n = 0;
    waiter.flagWait(QStringLiteral("the second flag"), [&] { return ++n == 55; }, [] { FAIL() << "second wait timed out"; });
    EXPECT_EQ(n, 55);
}

} // namespace

namespace {

// Collects what the waits write to the diagnostic output.
QStringList g_diagnostics;
void collect(QtMsgType, const QMessageLogContext& context, const QString& text) {
    // Keeps only messages in the waits' own category.
    if (QByteArray(context.category) == "etebligat.waits")
        g_diagnostics << text;
}

TEST_F(Waits, ATimeOutSaysWhatItAwaitedAndItsBudgetOnlyWhenItRunsOut) {
    pump.stepMs = 1000;
    g_diagnostics.clear();
    const QtMessageHandler previous = qInstallMessageHandler(collect);
    int n = 0;
    waiter.flagWait(QStringLiteral("the flag that comes"), [&] { return ++n == 3; }, [] {});
    EXPECT_THROW(waiter.flagWait(QStringLiteral("pr_ElemanBekle: text \"Okunan Tebligatlar\""), [] { return false; }, [] {}),
                 SilentAbort);
    EXPECT_THROW(waiter.flagWaitFrom(waiter.now(), QStringLiteral("ready state 4"), [] { return false; }, [] {}),
                 SilentAbort);
    qInstallMessageHandler(previous);

    // The wait that succeeds writes nothing; each of the two that run out writes one line.
    ASSERT_EQ(g_diagnostics.size(), 2) << g_diagnostics.join('\n').toStdString();
    EXPECT_TRUE(g_diagnostics[0].contains("pr_ElemanBekle: text \"Okunan Tebligatlar\""));
    EXPECT_TRUE(g_diagnostics[0].contains("budget 60000 ms"));
    EXPECT_TRUE(g_diagnostics[1].contains("ready state 4"));
}

// The wait that says its failure and leaves the rest to its caller: it never throws, tests the
// condition before the first pump, and past its budget writes what it awaited.
TEST_F(Waits, WaitForEndsWhenTheConditionHoldsOrSaysWhatRanOut) {
    struct Case {
        const char* what;
        int budget;
        int holdsAtTurn;   // -1: never; 0: before the first turn
        bool result;
        int turns;
        int diagnostics;
    };
    // The condition is tested before any pump and after each turn. With 100 ms turns the clock
    // reads 1000 after turn 10, still within budget, and 1100 after turn 11, where the wait gives
    // up, so a condition holding only from turn 12 is too late.
    const Case cases[] = {
        {"already there: no pump", 1000, 0, true, 0, 0},
        {"comes in turn 3", 1000, 3, true, 3, 0},
        {"comes on the last turn within the budget", 1000, 10, true, 10, 0},
        {"never comes: 100 ms turns past 1000 ms", 1000, -1, false, 11, 1},
        {"comes too late", 1000, 12, false, 11, 1},
    };
    for (const Case& c : cases) {
        ticks.now = 0;
        pump.stepMs = 100;
        pump.turns = 0;
        g_diagnostics.clear();
        const QtMessageHandler previous = qInstallMessageHandler(collect);
        const bool held = waiter.waitFor(QStringLiteral("caller: the awaited thing"), c.budget,
                                         [&] { return c.holdsAtTurn >= 0 && pump.turns >= c.holdsAtTurn; });
        qInstallMessageHandler(previous);
        EXPECT_EQ(held, c.result) << c.what;
        EXPECT_EQ(pump.turns, c.turns) << c.what;
        ASSERT_EQ(g_diagnostics.size(), c.diagnostics) << c.what;
        if (c.diagnostics) {
            EXPECT_TRUE(g_diagnostics[0].contains("caller: the awaited thing")) << c.what;
            EXPECT_TRUE(g_diagnostics[0].contains("budget 1000 ms")) << c.what;
        }
    }
}

// A budget shared by two steps: the second has only what the first left.
TEST_F(Waits, WaitForFromCountsTheBudgetFromTheSharedStart) {
    pump.stepMs = 100;
    const qint32 start = waiter.now();
    int n = 0;
    // The first step takes eight turns of the shared 1000 ms; the second has only what is left, so
    // both together stay within 12 turns.
    EXPECT_TRUE(waiter.waitForFrom(start, QStringLiteral("first"), 1000, [&] { return ++n > 7; }));
    EXPECT_FALSE(waiter.waitForFrom(start, QStringLiteral("second"), 1000, [] { return false; }));
    EXPECT_LE(pump.turns, 12);
}

} // namespace
