// The rule that believes an empty answer only from a page that has stopped loading, on the fake
// clock: no request of the page in flight, and none started or ended, for the whole settle
// window of the waiter's clock.
#include "browser/ReadingView.h"
#include "runtime/Environment.h"
#include "runtime/Timing.h"
#include "runtime/Waits.h"
#include "support/Fakes.h"

#include <gtest/gtest.h>

namespace etb::test {
namespace {

void setScale(double scale) {
    Environment env = Environment::fromProcess();
    env.timeScale = scale;
    Environment::set(env);
}

// One look of a wait's turn: the waiter's time, what the page said, and the rule's verdict. A
// look with forget set is a turn on which the empty answer did not stand.
struct Look {
    quint32 at;
    int inFlight;
    const char* stamp;
    bool settled;
    bool forget = false;
};

struct SettleCase {
    const char* name;
    QVector<Look> looks;
    quint32 start = 0;   // the clock's reading at the first look (wraps past 2^32)
};

TEST(RequestsSettle, AnEmptyAnswerIsBelievedOnlyAfterAWholeQuietWindow) {
    setScale(1.0);
    ASSERT_EQ(Pause::EmptySettle, 1000);
    const QVector<SettleCase> cases = {
        {"a quiet page: the whole window, counted from the first look",
         {{0, 0, "a", false}, {999, 0, "a", false}, {1000, 0, "a", true}}},
        {"a request in flight holds the window shut; its end starts it afresh",
         {{0, 0, "a", false}, {600, 1, "b", false}, {1200, 1, "b", false}, {1300, 0, "c", false},
          {2299, 0, "c", false}, {2300, 0, "c", true}}},
        {"a request started and ended between two looks starts it afresh",
         {{0, 0, "a", false}, {900, 0, "c", false}, {1800, 0, "c", false}, {1900, 0, "c", true}}},
        {"a new document with the same count starts it afresh",
         {{0, 0, "doc1:4", false}, {800, 0, "doc2:4", false}, {1799, 0, "doc2:4", false}, {1800, 0, "doc2:4", true}}},
        {"a turn without the empty answer forgets the quiet seen before it",
         {{0, 0, "a", false}, {900, 0, "a", false, true}, {950, 0, "a", false}, {1949, 0, "a", false},
          {1950, 0, "a", true}}},
        {"the window across the clock's wrap",
         {{0, 0, "a", false}, {999, 0, "a", false}, {1000, 0, "a", true}},
         0xFFFFFE00u},
    };
    for (const SettleCase& c : cases) {
        SCOPED_TRACE(c.name);
        FakeTicks ticks;
        FakePump pump(&ticks, 0);
        Waiter waiter(ticks, pump);
        RequestsSettle settle(Pause::EmptySettle);
        for (const Look& look : c.looks) {
            ticks.now = c.start + look.at;
            SCOPED_TRACE(testing::Message() << "at " << look.at << " ms");
            if (look.forget) {
                settle.forget();
                continue;
            }
            EXPECT_EQ(settle.settled(PageRequests{look.inFlight, QString::fromLatin1(look.stamp)}, waiter.now()),
                      look.settled);
        }
    }
}

TEST(RequestsSettle, TheWindowIsScaledLikeEveryPause) {
    setScale(0.1);
    FakeTicks ticks;
    FakePump pump(&ticks, 0);
    Waiter waiter(ticks, pump);
    RequestsSettle settle(Pause::EmptySettle);
    EXPECT_FALSE(settle.settled(PageRequests{0, QStringLiteral("a")}, waiter.now()));
    ticks.now = 99;
    EXPECT_FALSE(settle.settled(PageRequests{0, QStringLiteral("a")}, waiter.now()));
    ticks.now = 100;
    EXPECT_TRUE(settle.settled(PageRequests{0, QStringLiteral("a")}, waiter.now()));
    setScale(1.0);
}

// The rule inside a wait, asking the reading view on each turn: the page shows its empty text
// at once, but its data request is on the way until 3000 ms; the wait ends a whole window after
// that request's end, never while it is on the way. A page that never stops loading runs the
// wait out: nothing is concluded.
TEST(RequestsSettle, AWaitEndsAWindowAfterThePagesLastRequestOrRunsOut) {
    setScale(1.0);
    struct Case {
        const char* name;
        quint32 requestEnds;   // 0: never
        bool ends;
        quint32 earliest;      // the wait's end is no earlier than this
    };
    const Case cases[] = {
        {"the data request ends at 3000 ms", 3000, true, 4000},
        {"the data request never ends", 0, false, 5000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeTicks ticks;
        FakePump pump(&ticks, 50);
        Waiter waiter(ticks, pump);
        FakeReadingView web;
        int asked = 0;
        web.onRequests = [&] {
            ++asked;
            const bool onTheWay = c.requestEnds == 0 || ticks.now < c.requestEnds;
            return onTheWay ? PageRequests{1, QStringLiteral("1")} : PageRequests{0, QStringLiteral("2")};
        };
        RequestsSettle settle(Pause::EmptySettle);
        const bool ended = waiter.waitFor(QStringLiteral("the test's empty list"), 5000,
                                          [&] { return settle.settled(web, waiter.now()); });
        EXPECT_EQ(ended, c.ends);
        EXPECT_GE(ticks.now, c.earliest);
        if (c.ends) {
            EXPECT_LE(ticks.now, c.earliest + 50);
        }
        EXPECT_GT(asked, 1);
    }
}

} // namespace
} // namespace etb::test
