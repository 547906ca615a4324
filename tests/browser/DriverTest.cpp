// The browser driver on real headless Chromium: the token bridge, load errors, script boxes
// of the acting view, script errors of the reading view, and the element walk fn_ElemanBulTikla.
#include "support/Net.h"
#include "BrowserTestKit.h"
#include "runtime/Environment.h"
#include "runtime/Timing.h"
#include "login/LoginFlow.h"
#include "login/ViewEvents.h"
#include "session/RunState.h"

#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>
#include <gtest/gtest.h>

namespace etb::test {
namespace {

class DriverTest : public ::testing::Test {
protected:
    // One Harness serves the whole suite, so the views and the server start once; because the
    // session lives on from test to test, SetUp clears what earlier tests may have set.
    static void SetUpTestSuite() { h = new Harness; }
    static void TearDownTestSuite() {
        delete h;
        h = nullptr;
    }
    // Before every test this resets each piece of session state the tests read afterwards: the
    // login, the page-load flag, the failure flag, the walk's button list and a remembered alert.
    void SetUp() override {
        Session& s = h->session;
        loginFlow(s).dropLogin();
        viewEvents(s).forgetPageLoad();
        runState(s).clearFailure();
        s.driver.gButtonList.clear();
        loginFlow(s).forgetAlert();
    }
    static inline Harness* h = nullptr;
};

// One address loaded in the acting view, and whether the token bridge is expected to take the
// login over from it.
struct BridgeCase {
    const char* name;
    const char* address;
    bool bridged;
};

TEST_F(DriverTest, TokenBridgeFollowsEveryAddressHoldingTheToken) {
    h->server.setPage(QStringLiteral("/app.html"), "<html><body><p id='app'>uygulama</p></body></html>");
    // As these cases expect, the match is case-sensitive ("Token" is not bridged) but not tied to
    // a parameter name: "xtoken=5" inside ref's value still holds "token=" and is bridged.
    const BridgeCase cases[] = {
        {"no token", "/app.html?a=1", false},
        {"other case", "/app.html?Token=abc", false},
        {"token", "/app.html?token=abc", true},
        {"token inside a longer value", "/app.html?ref=xtoken=5&b=2", true},
        {"next address with the token", "/app.html?token=abc&page=2", true},
    };
    for (const BridgeCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a blank reading view and no login, so a bridge left over from the
        // previous case can neither pass nor fail this one.
        ASSERT_TRUE(h->loadWeb(QUrl(QStringLiteral("about:blank"))));
        loginFlow(h->session).dropLogin();
        const QUrl address = h->server.url(QString::fromUtf8(c.address));
        ASSERT_TRUE(h->loadChrom(address));
        // When bridged, the reading view must end on exactly the address the acting view loaded,
        // with readyState 4.
        if (c.bridged) {
            EXPECT_TRUE(waitUntil("the login taken over from the token in the address",
                                  [&] { return loginFlow(h->session).gGirisBasarili(); }))
                << h->log().join(QLatin1Char('|')).toStdString();
            EXPECT_EQ(h->views.web().url(), address);
            EXPECT_EQ(h->views.web().readyState(), 4);
        } else {
            // A case without the bridge can only be checked by waiting: nothing may set the login
            // within 100 ms, and the reading view must still show about:blank.
            EXPECT_TRUE(nothingHappensWithin(100, "a login taken over from an address without the token",
                                             [&] { return loginFlow(h->session).gGirisBasarili(); }));
            EXPECT_FALSE(loginFlow(h->session).gGirisBasarili());
            EXPECT_EQ(h->views.web().url(), QUrl(QStringLiteral("about:blank")));
        }
    }
}

TEST_F(DriverTest, TokenBridgeGivesUpWhenTheReadingViewNeverCompletes) {
    Session& s = h->session;
    // Puts the flow into the state in which an address change is bridged; the /hang address never
    // completes in the reading view, so the bridge waits its whole limit.
    loginFlow(s).tokenAddressReached();
    const int closes = h->ui.closeRequests;
    const qsizetype boxes = h->dialogs.boxes.size();
    QElapsedTimer t;
    t.start();
    // guard runs the handler so that an abort raised inside it ends within this call; the elapsed
    // time must reach the scaled wait limit and stay under it plus 5 s.
    s.guard([&] { viewEvents(s).ChromAddressChange(h->server.url(QStringLiteral("/hang?token=1"))); });
    EXPECT_GE(t.elapsed(), scaled(Pause::WaitLimit));
    EXPECT_LT(t.elapsed(), scaled(Pause::WaitLimit) + 5000);
    // Giving up adds exactly one log line, one message box and one close request, and leaves both
    // the login and the page-load flag false.
    EXPECT_EQ(h->log().last(), QStringLiteral("Internet Server bağlantısı kurulamıyor. Program sonlandırılacak"));
    ASSERT_EQ(h->dialogs.boxes.size(), boxes + 1);
    EXPECT_EQ(h->dialogs.texts().last(), QStringLiteral("Internet Server bağlantısı kurulamıyor!... Program sonlandırılacak."));
    EXPECT_EQ(h->ui.closeRequests, closes + 1);
    EXPECT_FALSE(loginFlow(s).gGirisBasarili());
    EXPECT_FALSE(viewEvents(s).gSayfaYuklendi());
    EXPECT_TRUE(h->dialogs.plain.isEmpty());   // a silent abort, not an error
    // Puts the reading view back on a blank page so that the hanging load cannot reach the tests
    // that follow.
    ASSERT_TRUE(h->loadWeb(QUrl(QStringLiteral("about:blank"))));
}

struct LoadCase {
    const char* name;
    QUrl url;
    bool failure;
};

TEST_F(DriverTest, OnlyARealLoadFailureOfTheActingViewIsLoggedAsAnError) {
    const QString prefix = QStringLiteral("Sayfa yüklenirken hata oluştu. Progam sonladırlacak. ");
    // A closed local port gives a refused connection, the one real failure; a navigation that
    // turns into a download and an ordinary page must both report a load with no failure flag and
    // no log line.
    const LoadCase cases[] = {
        {"refused connection", QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(etb::test::closedPort())), true},
        {"navigation that turns into a download", h->server.url(QStringLiteral("/download?id=1")), false},
        {"ordinary page", h->server.url(QStringLiteral("/queries.html")), false},
    };
    for (const LoadCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Both flags are cleared per case, so the wait below sees only this load's report and the
        // failure check sees only this load's error.
        runState(h->session).clearFailure();
        viewEvents(h->session).forgetPageLoad();
        // Only the lines this load adds are compared, so earlier log content does not matter.
        const qsizetype lines = h->log().size();
        h->views.chrom().load(c.url);
        ASSERT_TRUE(waitUntil("the acting view's load reported", [&] { return viewEvents(h->session).gSayfaYuklendi(); }));
        // After the load report, 200 ms more pass so that an error report arriving after the
        // loaded event still counts for this case and not the next.
        nothingHappensWithin(200, "a late error report of the load");
        EXPECT_EQ(runState(h->session).gHataOlustu(), c.failure);
        const QStringList added = h->log().mid(lines);
        if (c.failure) {
            ASSERT_EQ(added.size(), 1);
            EXPECT_TRUE(added[0].startsWith(prefix));
            EXPECT_GT(added[0].size(), prefix.size());   // the browser's own error text follows
        } else {
            EXPECT_TRUE(added.isEmpty()) << added.join(QLatin1Char('|')).toStdString();
        }
    }
}

TEST_F(DriverTest, ScriptBoxesOfTheActingViewReachTheSessionAndShowNothing) {
    ASSERT_TRUE(h->loadChrom(h->server.url(QStringLiteral("/queries.html"))));
    const QString message = QStringLiteral("Kullanıcı kodu veya parola hatalı \"x\"");
    // The message is passed as a JavaScript string literal in single quotes holding double quotes,
    // so the text reaching the session must keep them exactly.
    h->evalChrom(QStringLiteral("alert(%1)").arg(QStringLiteral("'Kullanıcı kodu veya parola hatalı \"x\"'")));
    // An alert stores its text as the login error and sets the failure flag.
    EXPECT_EQ(loginFlow(h->session).gLoginHata(), message);
    EXPECT_TRUE(runState(h->session).gHataOlustu());
    // A confirm gets the "cancel" answer at once.
    EXPECT_EQ(h->evalChrom(QStringLiteral("confirm('Parola?')")).toBool(), false);
    EXPECT_EQ(loginFlow(h->session).gLoginHata(), QStringLiteral("Parola?"));
}

struct ScriptErrorCase {
    const char* name;
    const char* statement;   // run in the reading view's page every 20 ms
    bool pauses;             // each pause of the handler is the site's pause for a script error
};

// A burst of errors in the reading view's page while an operation waits, turn by turn: its
// uncaught errors pause the run one pause at a time (never one pause inside another, which
// would hold the operation for as long as the errors come); the site's own error lines on the
// console are no script errors and pause nothing.
TEST_F(DriverTest, ScriptErrorsOfTheReadingViewPauseOneAtATime) {
    // A pause of 100 ms, five times the gap between errors; the suite's pace again afterwards.
    struct Pace {
        Environment before = Environment::get();
        // Copies the current environment, runs this test at time scale 0.1, and restores the copy
        // in the destructor, which also runs when an assertion leaves the test early.
        Pace() {
            Environment slower = before;
            slower.timeScale = 0.1;
            Environment::set(slower);
        }
        ~Pace() { Environment::set(before); }
    } pace;
    // Read after the scale change, so it is the pause at scale 0.1.
    const int pause = scaled(Pause::ScriptError);
    // hesapla reads a property of an undeclared name and so throws an uncaught ReferenceError;
    // bildir only writes an error line to the console.
    h->server.setPage(QStringLiteral("/errors.html"),
                      "<html><body><p>hata</p><script>"
                      "function hesapla() { return tanimsizNesne.deger; }"
                      "function bildir() { console.error('Sunucu yanıtı alınamadı: 500'); }"
                      "</script></body></html>");
    const ScriptErrorCase cases[] = {
        {"uncaught errors of the page", "hesapla()", true},
        {"the site's own console.error lines", "bildir()", false},
    };
    for (const ScriptErrorCase& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(h->loadWeb(h->server.url(QStringLiteral("/errors.html"))));
        int sent = 0;
        QTimer burst;
        burst.setInterval(20);
        // Ticks every 20 ms: the first 50 ticks run the statement, and the 51st stops the timer,
        // which also ends the waiting loop below.
        QObject::connect(&burst, &QTimer::timeout, [&] {
            if (++sent > 50)
                burst.stop();
            else
                h->views.webView()->page()->runJavaScript(QString::fromUtf8(c.statement));
        });
        burst.start();
        qint64 longest = 0;
        QElapsedTimer all;
        all.start();
        // Each turn is one zero-length wait of the session; a turn that takes a script-error pause
        // lasts one pause, and nested pauses would make a single turn last two or more. The 10 s
        // bound ends the loop if the timer stalls.
        while (burst.isActive() && all.elapsed() < 10000) {
            QElapsedTimer turn;
            turn.start();
            h->session.guard([&] { h->session.pr_SureBekle(0); });
            longest = std::max(longest, turn.elapsed());
        }
        burst.stop();
        // The burst's last error reports arrive now, not in the next case.
        nothingHappensWithin(3 * pause, "a pause of this burst's errors reaching the next case");
        // Uncaught errors must make at least one turn last a pause but no turn reach three;
        // console lines must keep every turn shorter than one pause.
        if (c.pauses) {
            EXPECT_GE(longest, pause);
            EXPECT_LT(longest, 3 * pause);
        } else {
            EXPECT_LT(longest, pause);
        }
    }
}

// One call of the element walk: text, class, tag and flag are its arguments; clicks are
// "key=count" per view; buttonList is the expected gButtonList afterwards.
struct WalkCase {
    const char* name;
    const char* body;
    const char* text;
    QString cls;
    const char* tag;
    bool flag;
    bool result;
    const char* webClicks;
    const char* chromClicks;
    QStringList buttonList;
    int currentEnvelopeRow;   // MemTebligatList's current row afterwards (starts at 2)
    Page page;                // the active page afterwards
};

TEST_F(DriverTest, ElementWalkAppliesTagIdAndClassRules) {
    // First case: the tag rule takes the A elements whose text is exactly "Zarf" (z1, z2 and a
    // second z1). An id already clicked is skipped, so each view counts z1=1 z2=1, and gButtonList
    // holds z1 then z2. z3 is left out because its text is "Zarf Aç". The list, whose rows are z2,
    // z1 and x, ends on row 0, the row of z2.
    const WalkCase cases[] = {
        {"tag rule clicks each id once in both views and positions the list",
         "<a id='z1' data-k='z1'>Zarf</a><a id='z2' data-k='z2'>Zarf</a><a id='z1' data-k='z1b'>Zarf</a>"
         "<a id='z3' data-k='z3'>Zarf Aç</a>",
         "Zarf", {}, "A", false, true, "z1=1 z2=1", "z1=1 z2=1", {"z1", "z2"}, 0, Page::TSChrom},
        {"id rule ends the walk after the class-rule clicks before it",
         "<div class='c' data-k='c1'>Git</div><button id='b1' data-k='b1'>Git</button>"
         "<button id='b2' data-k='b2'>Git</button><div class='c' data-k='c2'>Git</div>",
         "Git", QStringLiteral("c"), "", true, true, "b1=1 c1=1", "b1=1", {}, 2, Page::TSChrom},
        {"id rule takes the element inside that carries the text, not a menu holding only it",
         "<div id='menu' data-k='m'><div class='row'><span id='item' data-k='i'>Git</span></div></div>", "Git", {}, "",
         true, true, "i=1", "i=1", {}, 2, Page::TSChrom},
        {"id rule without the flag clicks in the reading view only",
         "<button id='b1' data-k='b1'>Git</button>", "Git", {}, "", false, true, "b1=1", "", {}, 2, Page::TSWeb},
        {"class rule alone gives false",
         "<div class='c' data-k='c1'>Git</div><div class='c' data-k='c2'>Git</div><div class='d' data-k='d'>Git</div>",
         "Git", QStringLiteral("c"), "", true, false, "c1=1 c2=1", "", {}, 2, Page::TSWeb},
        {"empty class matches only elements without a class",
         "<div data-k='n'>Git</div><div class='c' data-k='c'>Git</div>", "Git", {}, "", true, false, "n=1", "", {}, 2,
         Page::TSWeb},
        {"comparisons are whole and untrimmed",
         "<button id='b1' data-k='b1'>Git ve Gel</button><button id='b2' data-k='b2'>git</button>"
         "<button id='Git' data-k='b3'>Başka</button>",
         "Git", {}, "BUTTON", true, false, "", "", {}, 2, Page::TSWeb},
        {"nothing matches", "<p>metin</p>", "Yok", {}, "", true, false, "", "", {}, 2, Page::TSWeb},
    };
    for (const WalkCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Serves the body, inside the click-counting page, to both views under /walk.html.
        ASSERT_TRUE(h->showBoth(QStringLiteral("/walk.html"), counterPage(c.body)));
        Session& s = h->session;
        // A fresh three-row list per case with current row 2, so a case that never calls the
        // locate callback leaves row 2.
        TebligatList list;
        for (const char* id : {"z2", "z1", "x"}) {
            TebligatRecord row;
            row.ZARF_INDIR_BUTON_NAME = QString::fromUtf8(id);
            list.rows().append(row);
        }
        list.setCurrent(2);
        // Set to TSGiris before the call, so any page the walk switches to shows in the check
        // below.
        h->ui.page = Page::TSGiris;

        // The callback forwards each id the walk hands over to locateEnvelope on this case's list.
        const bool result = s.driver.fn_ElemanBulTikla(QString::fromUtf8(c.text), c.cls, QString::fromUtf8(c.tag), c.flag,
                                                       [&list](const QString& id) { list.locateEnvelope(id); });

        EXPECT_EQ(result, c.result);
        EXPECT_EQ(clicksOf(h->evalWeb(kClicksScript)), QString::fromUtf8(c.webClicks));
        EXPECT_EQ(clicksOf(h->evalChrom(kClicksScript)), QString::fromUtf8(c.chromClicks));
        EXPECT_EQ(s.driver.gButtonList, c.buttonList);
        EXPECT_EQ(list.current(), c.currentEnvelopeRow);
        EXPECT_EQ(h->ui.page, c.page);
    }
}

TEST_F(DriverTest, ElementWalkGivesFalseWhenTheReadingViewFails) {
    // Two elements with the same text; the tag rule's lookup by id finds nothing to click.
    ASSERT_TRUE(h->showBoth(QStringLiteral("/walk.html"), counterPage("<a data-k='a'>Zarf</a>")));
    // Called without the locate callback; the walk must give false and click nothing in the acting
    // view.
    EXPECT_FALSE(h->session.driver.fn_ElemanBulTikla(QStringLiteral("Zarf"), {}, QStringLiteral("A"), false));
    EXPECT_EQ(clicksOf(h->evalChrom(kClicksScript)), QString());
}

// The actionability wait: an element the page builds late is given once it is there; one that
// never comes gives nothing once the budget has passed, and not much later.
TEST_F(DriverTest, AwaitElementGivesTheLateElementOrNothingPastItsBudget) {
    // The button is added to the host 300 ms after the page loads.
    ASSERT_TRUE(h->showBoth(QStringLiteral("/late.html"),
                            counterPage("<div id='host'></div><script>setTimeout(function () {"
                                        "var b = document.createElement('button'); b.id = 'gec'; b.textContent = 'Geç';"
                                        "document.getElementById('host').appendChild(b); }, 300);</script>")));
    // A lookup by id that reads back the element's innerText as the first value.
    Query q;
    q.source = Source::ById;
    q.arg = QStringLiteral("gec");
    q.props = {Prop::InnerText};
    // At the tests' time scale 0.01, five wait limits are 3 s: room for the 300 ms of the page
    // on a busy machine.
    const auto late = h->session.driver.awaitElement(q, QStringLiteral("test: the late button"), 5 * Pause::WaitLimit);
    ASSERT_TRUE(late.has_value());
    EXPECT_EQ(late->values.value(0), QStringLiteral("Geç"));

    // No element with this id ever appears on the page.
    q.arg = QStringLiteral("hic");
    QElapsedTimer timer;
    timer.start();
    EXPECT_FALSE(h->session.driver.awaitElement(q, QStringLiteral("test: a button that never comes"), Pause::WaitLimit));
    // The empty result must come no earlier than the scaled budget and less than 2 s after it.
    EXPECT_GE(timer.elapsed(), scaled(Pause::WaitLimit));
    EXPECT_LT(timer.elapsed(), scaled(Pause::WaitLimit) + 2000);
}

} // namespace
} // namespace etb::test
