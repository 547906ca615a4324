// The site's bad day, run in-process: a fault day's seed draws the same faults for the same
// requests (none at rate 0), each kind of fault is raised alone by its explicit key and recorded
// as a "fault" event, what the answers do matches what was recorded, a scenario key the site
// does not know is refused by name (while every scenario kept in the tests is read), and a list
// whose rows are kept back shows the site's empty text in a real browser while its call is out.
#include "support/PageScript.h"
#include "support/TrainingSite.h"
#include "support/WaitUntil.h"

#include "SiteRig.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QTimer>

#include <functional>

namespace {

using etb::test::js;
using etb::test::load;
using etb::test::str;
using etb::test::waitUntil;

QJsonObject faultDay(int seed, double rate) {
    return {{QStringLiteral("seed"), seed}, {QStringLiteral("rate"), rate}};
}

// What became of a request, seen on the wire: "reset" (dropped without an answer), "stall" (the
// head and part of the body, then nothing within the wait), else the status; the body as read.
struct Outcome {
    QString what;
    QByteArray body;
    qint64 length = -1;  // the head's Content-Length
};

// Shared by every fixture here: talks to the in-process site over raw sockets, so a dropped or
// half-sent answer is seen as it arrives rather than smoothed over by an HTTP client, and reads
// back the site's recorded fault events.
class FaultFixture : protected InProcessSite {
protected:
    // Appends the current session token as a query parameter, choosing "&" when the path already
    // has a query. For example, "/api/tebligat/liste?bosBekleme=600" becomes
    // "/api/tebligat/liste?bosBekleme=600&token=..." rather than gaining a second "?".
    QString withToken(const QString& path) const {
        return path + (path.contains(QLatin1Char('?')) ? QStringLiteral("&") : QStringLiteral("?")) +
               QStringLiteral("token=") + token;
    }

    // A request on a socket of its own, waited for waitMs at most.
    Outcome fetch(const QByteArray& verb, const QString& pathAndQuery, const QByteArray& body = {}, int waitMs = 1500) {
        // A fresh socket per request, so an answer one fault left half-sent can't bleed into the
        // next request.
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, port);
        // With no connection, the outcome is a plain label that none of the expected outcomes
        // match, so the assertions that follow fail.
        if (!socket.waitForConnected(2000))
            return {QStringLiteral("no connection"), {}, -1};
        // The request is written by hand, with "Connection: close" so the site ends the connection
        // after answering. Content-Length is always sent, and is 0 for a GET.
        socket.write(verb + ' ' + pathAndQuery.toUtf8() + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n" +
                     "Content-Type: application/json\r\nContent-Length: " + QByteArray::number(body.size()) +
                     "\r\n\r\n" + body);
        // Collects every byte read, across all readyRead signals.
        QByteArray received;
        bool closed = false;
        QEventLoop loop;
        // Leaves the loop early once the head has arrived and the body holds at least
        // Content-Length bytes. Without a Content-Length header the length is -1, so the loop
        // waits for the disconnect or the timer instead.
        QObject::connect(&socket, &QTcpSocket::readyRead, &loop, [&] {
            received += socket.readAll();
            // The body starts 4 bytes past this index, after the blank line. Those 4 bytes are why
            // 4 is taken off the size in the check below.
            const qsizetype end = received.indexOf("\r\n\r\n");
            const qint64 length = end < 0 ? -1 : contentLength(received.left(end));
            if (end >= 0 && length >= 0 && received.size() - end - 4 >= length)
                loop.quit();
        });
        // A disconnect before any head is what tells a reset apart from a stall below.
        QObject::connect(&socket, &QTcpSocket::disconnected, &loop, [&] {
            closed = true;
            loop.quit();
        });
        // The overall cap on the wait. A stalled answer never completes, so it is this timer that
        // ends the loop for it.
        QTimer::singleShot(waitMs, &loop, &QEventLoop::quit);
        loop.exec();
        // Picks up any bytes that arrived between the last readyRead and the loop ending.
        received += socket.readAll();
        const qsizetype end = received.indexOf("\r\n\r\n");
        // No complete head: a closed connection counts as "reset", while one still open when the
        // timer fired counts as "stall".
        if (end < 0)
            return {closed ? QStringLiteral("reset") : QStringLiteral("stall"), {}, -1};
        Outcome out;
        out.length = contentLength(received.left(end));
        out.body = received.mid(end + 4);
        // A body shorter than its Content-Length is a stall, even if a head arrived. Otherwise the
        // status is the second space-separated word of the status line, so "HTTP/1.1 503 Service
        // Unavailable" gives "503". With no Content-Length the length is -1, which no body size is
        // below.
        out.what = out.body.size() < out.length ? QStringLiteral("stall")
                                                : QString::fromLatin1(received.left(end).split(' ').value(1));
        return out;
    }

    // Case-insensitive search of the head for Content-Length. Lines are split on '\n', so the
    // trailing '\r' is removed by trimmed(). mid(15) skips the 15 characters of "content-length:".
    // The result is -1 when the header is missing.
    static qint64 contentLength(const QByteArray& head) {
        for (const QByteArray& line : head.split('\n'))
            if (line.toLower().startsWith("content-length:"))
                return line.mid(15).trimmed().toLongLong();
        return -1;
    }

    // The fault events as "point=faultKind", in order.
    QStringList faults() {
        // Built from InProcessSite's recorded "fault" events. Tests compare these strings exactly,
        // including their order and count.
        QStringList out;
        for (const QJsonObject& e : events(QStringLiteral("fault")))
            out << e.value(QStringLiteral("point")).toString() + QLatin1Char('=') +
                       e.value(QStringLiteral("faultKind")).toString();
        return out;
    }
};

// Adds the fixed request sequence that the seeded fault-day tests replay and compare.
class SiteFaultDayTest : public ::testing::Test, protected FaultFixture {
protected:
    // One fixed sequence of requests, three times over: pages, the application's calls and the
    // pages' fault asks. What each did, as "request -> outcome".
    QStringList requestSequence() {
        // Ten requests per round over three rounds give the thirty fault points that the seed
        // test's bounds refer to.
        QStringList out;
        for (int round = 0; round < 3; ++round) {
            // Covers the login page, the application page, the application's data calls and the
            // fault asks that pages make for named points. The ms=0 on the asks keeps any list
            // delay out of the run.
            const QList<std::pair<QByteArray, QString>> requests = {
                {"GET", QStringLiteral("/")},
                {"GET", withToken(QStringLiteral("/uygulama/anasayfa"))},
                {"GET", withToken(QStringLiteral("/api/tebligat/liste"))},
                {"GET", QStringLiteral("/api/fault?point=list:tebligat&ms=0")},
                {"GET", QStringLiteral("/api/fault?point=open:tebligat&ms=0")},
                {"GET", withToken(QStringLiteral("/api/pos/dosya"))},
                {"GET", QStringLiteral("/api/fault?point=open:pos&ms=0")},
                {"GET", QStringLiteral("/api/fault?point=list:pos&ms=0")},
                {"POST", withToken(QStringLiteral("/api/pos/sorgu"))},
                {"GET", QStringLiteral("/api/fault?point=list:levha&ms=0")},
            };
            for (const auto& [verb, path] : requests) {
                // The POST carries a period body. Each request waits at most 400 ms, so a stall
                // costs 400 ms rather than the default 1500.
                const Outcome o = fetch(verb, path, verb == "POST" ? QByteArray(R"({"ay":"03","yil":"2019"})") : QByteArray(), 400);
                QString what = o.what;
                // A successful fault ask is labelled by the kind the site returned. A missing kind
                // leaves the bare "kind:", which later code treats as "no fault drawn".
                if (path.startsWith(QStringLiteral("/api/fault")) && o.what == QStringLiteral("200"))
                    what = QStringLiteral("kind:") + QJsonDocument::fromJson(o.body).object().value(QStringLiteral("kind")).toString();
                // What the login and application pages do when they open, decided as they are sent.
                for (const char* kind : {"alert", "scriptError"}) {
                    // A page-side fault shows in the sent HTML either as embedded JSON
                    // "openFault":{"kind":...} or as a data-alert / data-script-error attribute.
                    // An attribute counts only when its value is not empty, meaning the next byte
                    // after the opening quote is not a closing quote.
                    const QString mark = QString::fromLatin1(kind) == QStringLiteral("alert") ? QStringLiteral("data-alert=\"")
                                                                                              : QStringLiteral("data-script-error=\"");
                    if (QString::fromUtf8(o.body).contains(QStringLiteral("\"openFault\":{\"kind\":\"%1\"").arg(QLatin1String(kind))) ||
                        (o.body.contains(mark.toUtf8()) && !o.body.contains(mark.toUtf8() + '"')))
                        what += QStringLiteral(" open:") + QLatin1String(kind);
                }
                // Labels each request without its query, adding back only the fault point. For
                // example, "/api/fault?point=list:pos&ms=0" becomes "GET /api/fault?list:pos ->
                // kind:...", and a tokened call becomes "GET /api/pos/dosya -> 200".
                out << QString::fromLatin1(verb) + QLatin1Char(' ') + path.section(QLatin1Char('?'), 0, 0) +
                           path.section(QLatin1String("point="), 1).section(QLatin1Char('&'), 0, 0).prepend(
                               path.contains(QStringLiteral("point=")) ? QStringLiteral("?") : QString()) +
                           QStringLiteral(" -> ") + what;
            }
        }
        return out;
    }
};

TEST_F(SiteFaultDayTest, TheSameSeedDrawsTheSameFaultsForTheSameRequests) {
    // Seed 11 at rate 0.5 over the thirty points. The bounds below reject both a day that draws
    // almost nothing and one that fails every point.
    const QJsonObject scenario = demoWith({{QStringLiteral("faultDay"), faultDay(11, 0.5)}});
    ASSERT_EQ(loadScenario(scenario), QString());
    // The outcomes are kept so they can be matched against the recorded events, and later against
    // a replay.
    const QStringList outcomes = requestSequence();
    const QStringList first = faults();
    ASSERT_GE(first.size(), 5) << "thirty fault points at rate 0.5: " << first.join(QLatin1Char(' ')).toStdString();
    ASSERT_LT(first.size(), 30) << first.join(QLatin1Char(' ')).toStdString();

    // What the answers did is what was recorded: every answer that failed, dropped or stalled
    // has its fault event, and every page-side fault reached its page.
    QStringList seen;
    // Rebuilds the expected fault list from what the wire showed, in request order, so it must
    // equal the event list element for element.
    for (const QString& o : outcomes) {
        const QString request = o.section(QStringLiteral(" -> "), 0, 0);
        const QString what = o.section(QStringLiteral(" -> "), 1).section(QLatin1Char(' '), 0, 0);
        const QString opened = o.section(QStringLiteral(" open:"), 1);
        const QString path = request.section(QLatin1Char(' '), 1).section(QLatin1Char('?'), 0, 0);
        // Transport faults map to "page:<path>=reset" or "=stall".
        if (what == QStringLiteral("reset") || what == QStringLiteral("stall"))
            seen << QStringLiteral("page:") + path + QLatin1Char('=') + what;
        else if (what == QStringLiteral("500"))
            seen << QStringLiteral("page:") + path + QStringLiteral("=status");
        else if (what.startsWith(QStringLiteral("kind:")) && what != QStringLiteral("kind:"))
            seen << request.section(QLatin1Char('?'), 1) + QLatin1Char('=') + what.mid(5);
        else if (what != QStringLiteral("kind:")) {
            // Anything else must be a plain 200.
            EXPECT_EQ(what.toInt(), 200) << o.toStdString();
        }
        // Page-open faults are recorded under the page: "open:giris" for the login page "/", and
        // "open:uygulama" otherwise (the application page).
        if (!opened.isEmpty())
            seen << (path == QStringLiteral("/") ? QStringLiteral("open:giris=") : QStringLiteral("open:uygulama=")) + opened;
    }
    EXPECT_EQ(seen, first) << outcomes.join(QLatin1Char('\n')).toStdString();
    // Each point draws only the kinds it supports.
    for (const QString& f : first) {
        const QString kind = f.section(QLatin1Char('='), 1);
        if (f.startsWith(QStringLiteral("list:")))
            EXPECT_EQ(kind, QStringLiteral("emptyWhileLoading")) << f.toStdString();
        else if (f.startsWith(QStringLiteral("open:")))
            EXPECT_TRUE(kind == QStringLiteral("alert") || kind == QStringLiteral("scriptError")) << f.toStdString();
        else if (f.startsWith(QStringLiteral("page:/api/")))
            EXPECT_TRUE(kind == QStringLiteral("reset") || kind == QStringLiteral("status")) << f.toStdString();
        else
            EXPECT_TRUE(kind == QStringLiteral("reset") || kind == QStringLiteral("status") || kind == QStringLiteral("stall"))
                << f.toStdString();
    }

    // A reset starts the generator afresh: the same requests, the same faults.
    ASSERT_EQ(send("POST", QStringLiteral("/_control/reset")).status, 200);
    // The session is opened again for the same user, and withToken picks up the new token for the
    // replay.
    token = state.openSession(QStringLiteral("kullaniciKodu"))->token;
    // After the reset the same requests must give the same outcomes and the same fault events.
    EXPECT_EQ(requestSequence(), outcomes);
    EXPECT_EQ(faults(), first);

    // Loading it again too, with a slow day beside it (its own generator); another seed draws others.
    QJsonObject slow = scenario;
    // A slow day with its own seed. If it shared the fault generator, its draws would shift the
    // fault draws and the comparison with first would fail.
    slow.insert(QStringLiteral("slowDay"), QJsonObject{{QStringLiteral("seed"), 3}, {QStringLiteral("maxMs"), 20}});
    ASSERT_EQ(loadScenario(slow), QString());
    requestSequence();
    EXPECT_EQ(faults(), first);
    // Delay events show the slow day actually ran alongside the faults.
    EXPECT_FALSE(events(QStringLiteral("delay")).isEmpty());
    // Seed 12 at the same rate must produce a different fault list.
    ASSERT_EQ(loadScenario(demoWith({{QStringLiteral("faultDay"), faultDay(12, 0.5)}})), QString());
    requestSequence();
    EXPECT_NE(faults(), first);
}

TEST_F(SiteFaultDayTest, RateZeroAndNoFaultDayRaiseNothing) {
    // Runs once with rate 0 and once with no faultDay at all.
    for (const QJsonObject& changes : {QJsonObject{{QStringLiteral("faultDay"), faultDay(11, 0)}}, QJsonObject{}}) {
        ASSERT_EQ(loadScenario(demoWith(changes)), QString());
        // Each answer must be a plain 200 or a fault ask with no kind.
        for (const QString& o : requestSequence())
            EXPECT_TRUE(o.endsWith(QStringLiteral(" -> 200")) || o.endsWith(QStringLiteral(" -> kind:"))) << o.toStdString();
        EXPECT_TRUE(faults().isEmpty()) << faults().join(QLatin1Char(' ')).toStdString();
        // No page-error events may appear either.
        EXPECT_TRUE(events(QStringLiteral("page-error")).isEmpty());
    }
}

// Each kind raised alone by its explicit key: what the request sees, and the fault recorded once.
struct ExplicitCase {
    const char* name;
    QJsonObject changes;
    QByteArray verb;
    const char* path;  // with the token when it starts with "/api/" or is the application page
    const char* seen;  // "reset", "stall", a status, "kind:<kind>" (a fault ask's answer) or "body:<text>"
    const char* point;
    const char* faultKind;
};
// Makes gtest print the case's name instead of dumping its bytes.
void PrintTo(const ExplicitCase& c, std::ostream* os) { *os << c.name; }

// One test instance per ExplicitCase, each raising a single fault through its own scenario key.
class SiteExplicitFault : public ::testing::TestWithParam<ExplicitCase>, protected FaultFixture {};

TEST_P(SiteExplicitFault, IsRaisedAndRecorded) {
    const ExplicitCase& c = GetParam();
    ASSERT_EQ(loadScenario(demoWith(c.changes)), QString());
    // The session's token where the request needs one (it changes with every load).
    auto path = [&] {
        // Every /api/ call takes the token, except fault asks. The application page takes it as
        // well, and the login page "/" does not.
        const QString p = QString::fromLatin1(c.path);
        const bool call = p.startsWith(QStringLiteral("/api/")) && !p.startsWith(QStringLiteral("/api/fault"));
        return call || p == QStringLiteral("/uygulama/anasayfa") ? withToken(p) : p;
    };
    // A taxpayer number for the POST cases. GETs send an empty body.
    const QByteArray body = c.verb == "POST" ? QByteArray(R"({"vergiNo":"1234567890"})") : QByteArray();
    const Outcome o = fetch(c.verb, path(), body);
    const QString seen = QString::fromLatin1(c.seen);
    // A fault ask must answer 200 with the expected kind. A "body:" case must answer 200 with the
    // text somewhere in the page. Otherwise the outcome label itself must match.
    if (seen.startsWith(QStringLiteral("kind:"))) {
        ASSERT_EQ(o.what, QStringLiteral("200"));
        EXPECT_EQ(QJsonDocument::fromJson(o.body).object().value(QStringLiteral("kind")).toString(), seen.mid(5))
            << o.body.constData();
    } else if (seen.startsWith(QStringLiteral("body:"))) {
        ASSERT_EQ(o.what, QStringLiteral("200"));
        EXPECT_TRUE(QString::fromUtf8(o.body).contains(seen.mid(5))) << o.body.left(600).constData();
    } else {
        EXPECT_EQ(o.what, seen);
    }
    // A stall sends exactly half the declared body. For example, a Content-Length of 1000 leaves
    // 500 bytes read before the wait ran out.
    if (seen == QStringLiteral("stall")) {
        EXPECT_EQ(o.body.size(), o.length / 2) << "half the body, then nothing";
    }
    // The request records exactly one fault, with the case's point and kind.
    EXPECT_EQ(faults(), QStringList{QString::fromLatin1(c.point) + QLatin1Char('=') + QString::fromLatin1(c.faultKind)});

    // Without the key the same request goes as usual and records nothing.
    ASSERT_EQ(loadScenario(demoWith({})), QString());
    // Replays the request under the plain demo. Any ms=N is rewritten to ms=0, so the list ask in
    // emptyPosResult ("ms=300") answers without waiting.
    const Outcome plain = fetch(c.verb, path().replace(QRegularExpression(QStringLiteral("ms=\\d+")), QStringLiteral("ms=0")), body);
    EXPECT_EQ(plain.what, QStringLiteral("200"));
    // Without the key, a fault ask answers with no kind.
    if (seen.startsWith(QStringLiteral("kind:"))) {
        EXPECT_EQ(QJsonDocument::fromJson(plain.body).object().value(QStringLiteral("kind")).toString(), QString());
    }
    EXPECT_TRUE(faults().isEmpty());
}

// The alert text shared by several scenarios below; only whether it arrives is checked, never its
// meaning.
const QString kNotice = QStringLiteral("Sistem bakımı nedeniyle işlem yapılamamaktadır.");

// Each case's name becomes its test name through the lambda at the end.
INSTANTIATE_TEST_SUITE_P(
    Kinds, SiteExplicitFault,
    ::testing::Values(
        ExplicitCase{"resetOfTheFilesCall",
                     {{QStringLiteral("pageErrors"), QJsonObject{{QStringLiteral("/api/pos/dosya"), QStringLiteral("reset")}}}},
                     "GET", "/api/pos/dosya", "reset", "page:/api/pos/dosya", "reset"},
        ExplicitCase{"statusOfThePlateQuery",
                     {{QStringLiteral("pageErrors"), QJsonObject{{QStringLiteral("/api/levha/sorgu"), 503}}}},
                     "POST", "/api/levha/sorgu", "503", "page:/api/levha/sorgu", "status"},
        ExplicitCase{"stallOfTheApplicationPage",
                     {{QStringLiteral("pageErrors"),
                       QJsonObject{{QStringLiteral("/uygulama/anasayfa"), QJsonObject{{QStringLiteral("kind"), QStringLiteral("stall")}}}}}},
                     "GET", "/uygulama/anasayfa", "stall", "page:/uygulama/anasayfa", "stall"},
        ExplicitCase{"alertOfThePosPage", {{QStringLiteral("pageAlerts"), QJsonObject{{QStringLiteral("pos"), kNotice}}}},
                     "GET", "/api/fault?point=open:pos&ms=0", "kind:alert", "open:pos", "alert"},
        ExplicitCase{"alertOfTheMergePage", {{QStringLiteral("pageAlerts"), QJsonObject{{QStringLiteral("sgk"), kNotice}}}},
                     "GET", "/api/fault?point=open:sgk&ms=0", "kind:alert", "open:sgk", "alert"},
        ExplicitCase{"scriptErrorOfThePlatePage",
                     {{QStringLiteral("scriptErrors"), QJsonObject{{QStringLiteral("levha"), QStringLiteral("liste is undefined")}}}},
                     "GET", "/api/fault?point=open:levha&ms=0", "kind:scriptError", "open:levha", "scriptError"},
        ExplicitCase{"scriptErrorOfTheLoginPage",
                     {{QStringLiteral("scriptErrors"), QJsonObject{{QStringLiteral("giris"), QStringLiteral("giris is undefined")}}}},
                     "GET", "/", "body:data-script-error=\"giris is undefined\"", "open:giris", "scriptError"},
        ExplicitCase{"alertOfTheApplicationPage",
                     {{QStringLiteral("pageAlerts"), QJsonObject{{QStringLiteral("uygulama"), QStringLiteral("Duyuru")}}}},
                     "GET", "/uygulama/anasayfa", "body:\"openFault\":{\"kind\":\"alert\",\"text\":\"Duyuru\"}", "open:uygulama",
                     "alert"},
        ExplicitCase{"emptyPosResult",
                     {{QStringLiteral("pos"), QJsonObject{{QStringLiteral("emptyWhileLoadingMs"), 300}}}},
                     "GET", "/api/fault?point=list:pos&ms=300", "kind:emptyWhileLoading", "list:pos", "emptyWhileLoading"}),
    [](const ::testing::TestParamInfo<ExplicitCase>& i) { return std::string(i.param.name); });

// The rows kept back after an "emptyWhileLoading" fault come that much later (times the time
// scale), and a fault ask answers the ms the page passes on.
TEST_F(SiteFaultDayTest, AnEmptyListsRowsComeAsLateAsTheFaultSays) {
    // Asks for 1200 ms at a time scale of 0.5, so both the answer and the record should say 600
    // ms.
    ASSERT_EQ(loadScenario(demoWith({{QStringLiteral("tebligat"), QJsonObject{{QStringLiteral("emptyWhileLoadingMs"), 1200}}},
                                     {QStringLiteral("timeScale"), 0.5}})),
              QString());
    // The ask passes ms=1200 and gets back the scaled 600.
    const Answer ask = get(QStringLiteral("/api/fault?point=list:tebligat&ms=1200"));
    EXPECT_EQ(ask.object().value(QStringLiteral("ms")).toInt(), 600);
    const QList<QJsonObject> recorded = events(QStringLiteral("fault"));
    ASSERT_EQ(recorded.size(), 1);
    // The single fault event carries the scaled value too.
    EXPECT_EQ(recorded.at(0).value(QStringLiteral("ms")).toInt(), 600);
    // A list call told to hold back 600 ms must take at least 580 ms (a 20 ms allowance) and still
    // return all three demo rows.
    const Answer list = get(withToken(QStringLiteral("/api/tebligat/liste?bosBekleme=600")));
    EXPECT_EQ(list.status, 200);
    EXPECT_GE(list.ms, 580);
    EXPECT_EQ(list.object().value(QStringLiteral("bildirimler")).toArray().size(), 3);
    // The same list without bosBekleme must come well before the held-back time.
    EXPECT_LT(get(withToken(QStringLiteral("/api/tebligat/liste"))).ms, 400) << "a load without the fault comes at once";

    // An unknown list name, an unknown point prefix and a negative ms are each refused with 400.
    for (const char* bad : {"/api/fault?point=list:yok&ms=0", "/api/fault?point=kapat:pos", "/api/fault?point=list:pos&ms=-1"})
        EXPECT_EQ(get(QString::fromLatin1(bad)).status, 400) << bad;
}

// A scenario key the site does not know refuses the scenario with the key's name; the scenario in
// use stays.
struct UnknownCase {
    const char* name;
    QJsonObject changes;
    const char* named;  // in the reason
};
void PrintTo(const UnknownCase& c, std::ostream* os) { *os << c.name; }

class SiteUnknownKey : public ::testing::TestWithParam<UnknownCase>, protected FaultFixture {};

TEST_P(SiteUnknownKey, RefusesTheScenarioByName) {
    const UnknownCase& c = GetParam();
    // Loads a marker scenario first (pos.queryDelayMs = 7), so the last check can prove a refused
    // load leaves the current scenario in place.
    ASSERT_EQ(loadScenario(demoWith({{QStringLiteral("pos"), QJsonObject{{QStringLiteral("queryDelayMs"), 7}}}})), QString());
    // Posted straight to the control endpoint, so the refusal's status and body can be read as
    // they are.
    const Answer refused = send("POST", QStringLiteral("/_control/scenario"), QJsonDocument(demoWith(c.changes)).toJson());
    EXPECT_EQ(refused.status, 400);
    // The body must contain the key's path. Nested keys are joined with "." and array entries use
    // "[i]", for example "tebligat.notifications[0].documentInlne".
    EXPECT_TRUE(refused.body.contains(c.named)) << refused.body.constData();
    // The marker value 7 must survive the refused load.
    EXPECT_EQ(state.scenario().source.value(QStringLiteral("pos")).toObject().value(QStringLiteral("queryDelayMs")).toInt(), 7);
}

// A minimal notification whose only extra key is the one under test, set to true.
QJsonObject notification(const QString& key) {
    return {{QStringLiteral("belgeNo"), QStringLiteral("1")}, {key, true}};
}

// Covers unknown keys at every level: top level, inside blocks, inside arrays, pages that don't
// exist, an out-of-range rate, a missing seed, and an unknown page-error kind, whose reason must
// mention "stall".
INSTANTIATE_TEST_SUITE_P(
    Cases, SiteUnknownKey,
    ::testing::Values(
        UnknownCase{"topLevel", {{QStringLiteral("emptyWhileLoadingMS"), 500}}, "unknown scenario key \"emptyWhileLoadingMS\""},
        UnknownCase{"pageAlertsMistyped", {{QStringLiteral("pageAlert"), QJsonObject{}}}, "\"pageAlert\""},
        UnknownCase{"inABlock", {{QStringLiteral("pos"), QJsonObject{{QStringLiteral("emptyWhileLoading"), 500}}}},
                    "\"pos.emptyWhileLoading\""},
        UnknownCase{"inABlockInsideABlock",
                    {{QStringLiteral("sgk"), QJsonObject{{QStringLiteral("autoSelect"), QJsonObject{{QStringLiteral("afterMS"), 5}}}}}},
                    "\"sgk.autoSelect.afterMS\""},
        UnknownCase{"inANotification",
                    {{QStringLiteral("notifications"), QJsonArray{notification(QStringLiteral("confirmaton"))}}},
                    "\"notifications[0].confirmaton\""},
        UnknownCase{"inANotificationOfTheBlock",
                    {{QStringLiteral("tebligat"),
                      QJsonObject{{QStringLiteral("notifications"), QJsonArray{notification(QStringLiteral("documentInlne"))}}}}},
                    "\"tebligat.notifications[0].documentInlne\""},
        UnknownCase{"inAPlateOfATaxpayer",
                    {{QStringLiteral("levha"),
                      QJsonObject{{QStringLiteral("mukellefler"),
                                   QJsonArray{QJsonObject{{QStringLiteral("levhalar"),
                                                           QJsonArray{QJsonObject{{QStringLiteral("onayKodu"), QStringLiteral("A")},
                                                                                  {QStringLiteral("onayZamni"), QStringLiteral("x")}}}}}}}}}},
                    "\"levha.mukellefler[0].levhalar[0].onayZamni\""},
        UnknownCase{"inAPosRow",
                    {{QStringLiteral("pos"),
                      QJsonObject{{QStringLiteral("periods"),
                                   QJsonObject{{QStringLiteral("2019-03"), QJsonArray{QJsonObject{{QStringLiteral("tutr"), 1}}}}}}}}},
                    "\"pos.periods.2019-03[0].tutr\""},
        UnknownCase{"inTheUser", {{QStringLiteral("user"), QJsonObject{{QStringLiteral("parloa"), QStringLiteral("x")}}}},
                    "\"user.parloa\""},
        UnknownCase{"inAPageError",
                    {{QStringLiteral("pageErrors"),
                      QJsonObject{{QStringLiteral("/"), QJsonObject{{QStringLiteral("kind"), QStringLiteral("reset")},
                                                                    {QStringLiteral("time"), 1}}}}}},
                    "\"pageErrors./.time\""},
        UnknownCase{"inTheFaultDay", {{QStringLiteral("faultDay"), QJsonObject{{QStringLiteral("seed"), 1}, {QStringLiteral("rate"), 0.1},
                                                                                {QStringLiteral("rte"), 0.1}}}},
                    "\"faultDay.rte\""},
        UnknownCase{"anAlertOfAPageThereIsNot", {{QStringLiteral("pageAlerts"), QJsonObject{{QStringLiteral("tebligt"), kNotice}}}},
                    "unknown page \"tebligt\" in \"pageAlerts\""},
        UnknownCase{"aScriptErrorOfAPageThereIsNot",
                    {{QStringLiteral("scriptErrors"), QJsonObject{{QStringLiteral("levh"), QStringLiteral("x")}}}},
                    "unknown page \"levh\" in \"scriptErrors\""},
        UnknownCase{"aFaultDayRateAboveOne", {{QStringLiteral("faultDay"), faultDay(1, 1.5)}}, "\"faultDay\""},
        UnknownCase{"aFaultDayWithoutSeed", {{QStringLiteral("faultDay"), QJsonObject{{QStringLiteral("rate"), 0.5}}}},
                    "\"faultDay\""},
        UnknownCase{"aPageErrorOfAnUnknownKind",
                    {{QStringLiteral("pageErrors"), QJsonObject{{QStringLiteral("/"), QStringLiteral("slow")}}}},
                    "\"stall\""}),
    [](const ::testing::TestParamInfo<UnknownCase>& i) { return std::string(i.param.name); });

// Every scenario the tests keep, and the keys of the bad day, are read: refusing unknown keys
// refuses none of them.
TEST_F(SiteFaultDayTest, EveryScenarioOfTheTestsIsRead) {
    // Collects every JSON file under the site's scenarios directory and its sibling operations
    // directory, subdirectories included.
    QStringList files;
    for (const QString& dir : {TrainingSite::siteDir() + QStringLiteral("/scenarios"), TrainingSite::siteDir() + QStringLiteral("/../operations")}) {
        QDirIterator it(dir, {QStringLiteral("*.json")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            files << it.next();
    }
    // At least nine files are required, so a wrong directory that finds nothing can't pass without
    // checking anything.
    ASSERT_GE(files.size(), 9);
    for (const QString& file : files) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << file.toStdString();
        // Each kept scenario must load with an empty reason, meaning nothing was refused.
        EXPECT_EQ(loadScenario(QJsonDocument::fromJson(f.readAll()).object()), QString()) << file.toStdString();
    }
    // Uses every key of the bad day at once, including the per-list delays, alerts for seven
    // pages, a script error, and a page error limited by "times".
    const QJsonObject everyBadDayKey = demoWith({
        {QStringLiteral("faultDay"), faultDay(1, 0.25)},
        {QStringLiteral("emptyWhileLoadingMs"), 100},
        {QStringLiteral("tebligat"), QJsonObject{{QStringLiteral("emptyWhileLoadingMs"), 100}}},
        {QStringLiteral("pos"), QJsonObject{{QStringLiteral("emptyWhileLoadingMs"), 100}}},
        {QStringLiteral("levha"), QJsonObject{{QStringLiteral("emptyWhileLoadingMs"), 100}}},
        {QStringLiteral("pageAlerts"), QJsonObject{{QStringLiteral("giris"), kNotice}, {QStringLiteral("uygulama"), kNotice},
                                                   {QStringLiteral("tebligat"), kNotice}, {QStringLiteral("pos"), kNotice},
                                                   {QStringLiteral("levha"), kNotice}, {QStringLiteral("sozlesme"), kNotice},
                                                   {QStringLiteral("sgk"), kNotice}}},
        {QStringLiteral("scriptErrors"), QJsonObject{{QStringLiteral("pos"), kNotice}}},
        {QStringLiteral("pageErrors"), QJsonObject{{QStringLiteral("/"), QJsonObject{{QStringLiteral("kind"), QStringLiteral("stall")},
                                                                                     {QStringLiteral("times"), 1}}}}},
    });
    EXPECT_EQ(loadScenario(everyBadDayKey), QString());
}

// ---- in a real browser ----

class RecordingPage : public QWebEnginePage {
public:
    using QWebEnginePage::QWebEnginePage;
    // What the page raised: alert texts, and messages logged at error level. The tests treat an
    // uncaught script error as one of these error messages.
    QStringList alerts, errors;

protected:
    // Records the alert instead of showing a dialog, so the test never blocks on it.
    void javaScriptAlert(const QUrl&, const QString& message) override { alerts << message; }
    // Only error-level console messages are kept; info and warning messages are dropped.
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message, int, const QString&) override {
        if (level == ErrorMessageLevel)
            errors << message;
    }
};

using View = etb::test::PageView<RecordingPage>;

// Counts the page's calls still out (window.__callsOut).
const QString kCountCalls = QStringLiteral(
    "(function(){window.__callsOut=0;var send=XMLHttpRequest.prototype.send;"
    "XMLHttpRequest.prototype.send=function(b){var x=this;window.__callsOut++;"
    "x.addEventListener('loadend',function(){window.__callsOut--;});return send.call(x,b);};})()");

// One list whose rows are kept back, with the steps in the browser that lead to it.
struct EmptyCase {
    const char* name;
    QJsonObject changes;
    // Steps run in order. Each one waits for its element, then sets the value, or clicks when the
    // value is null.
    QList<std::pair<const char*, const char*>> steps;  // {id, value}: writes the value, or clicks when none
    const char* table;
    const char* row;    // a text of the rows kept back
    const char* point;
};
void PrintTo(const EmptyCase& c, std::ostream* os) { *os << c.name; }

// One browser test per list. The owner object gives the view a parent for the test's lifetime.
class SiteEmptyWhileLoading : public ::testing::TestWithParam<EmptyCase>, protected FaultFixture {
protected:
    QObject owner;
};

TEST_P(SiteEmptyWhileLoading, ShowsTheEmptyTextWhileTheCallIsOutThenTheRows) {
    const EmptyCase& c = GetParam();
    ASSERT_EQ(loadScenario(demoWith(c.changes)), QString());
    // View creates its page under the fixture's owner object.
    View view(&owner);
    // Opens the application page with the session token from the scenario just loaded.
    ASSERT_TRUE(load(view.page, QUrl(QStringLiteral("http://127.0.0.1:%1/uygulama/anasayfa?token=%2").arg(port).arg(token))));
    // The counter is injected after the page loads, so it counts only requests sent from here on,
    // such as the list call the steps trigger.
    js(view.page, kCountCalls);
    for (const auto& [id, value] : c.steps) {
        const QString element = QStringLiteral("document.getElementById(%1)").arg(str(QString::fromLatin1(id)));
        ASSERT_TRUE(waitUntil(std::string("the element ") + id, [&] { return js(view.page, element + QStringLiteral("!==null")).toBool(); }));
        // Sets the value on elements given a value and clicks the rest. The id and value are
        // quoted for JavaScript by str.
        js(view.page, value ? element + QStringLiteral(".value=%1;").arg(str(QString::fromLatin1(value))) : element + QStringLiteral(".click();"));
    }
    // Reads the table's visible text, or an empty string while the table doesn't exist yet.
    const QString table = QStringLiteral("(function(){var t=document.getElementById(%1);return t?t.innerText:'';})()")
                              .arg(str(QString::fromLatin1(c.table)));
    const QString empty = QStringLiteral("Kayıt bulunamadı.");
    // Waits for the site's empty text, which the test expects to show while the rows are held
    // back.
    ASSERT_TRUE(waitUntil("the empty text in the table", [&] { return js(view.page, table).toString().contains(empty); }));
    // Times from the moment the empty text is first seen.
    QElapsedTimer shown;
    shown.start();
    // While the empty text shows, the rows' request must still be pending, which tells a held-back
    // load apart from a genuinely empty result.
    EXPECT_GT(js(view.page, QStringLiteral("window.__callsOut")).toInt(), 0) << "the rows' call is still out";
    EXPECT_FALSE(js(view.page, table).toString().contains(QString::fromUtf8(c.row)));
    // The kept-back row text must then arrive.
    ASSERT_TRUE(waitUntil("the rows after the empty text",
                          [&] { return js(view.page, table).toString().contains(QString::fromUtf8(c.row)); }));
    // The scenarios hold back for 1500 ms. The 1000 ms floor allows for the time spent reaching
    // the empty text and the checks before the timer started.
    EXPECT_GE(shown.elapsed(), 1000) << "the empty text stood for the fault's 1500 ms, less the checks";
    EXPECT_FALSE(js(view.page, table).toString().contains(empty));
    // Exactly one fault is recorded, for the case's list.
    EXPECT_EQ(faults(), QStringList{QString::fromLatin1(c.point) + QStringLiteral("=emptyWhileLoading")});
    // Holding rows back must not cause any script errors on the page.
    EXPECT_TRUE(view.page->errors.isEmpty()) << view.page->errors.join(QLatin1Char('|')).toStdString();
}

// A POS block that holds its result back for 1500 ms and has one row in period 2019-03. The row's
// "1.250,50" is the text the posResult case waits for.
const QJsonObject kPosBlock{
    {QStringLiteral("emptyWhileLoadingMs"), 1500},
    {QStringLiteral("shownPeriod"), QStringLiteral("2019-03")},
    {QStringLiteral("periods"),
     QJsonObject{{QStringLiteral("2019-03"), QJsonArray{QJsonObject{{QStringLiteral("bankaAdi"), QStringLiteral("Eğitim Bankası")},
                                                                    {QStringLiteral("tutar"), QStringLiteral("1.250,50")}}}}}}};
// A plate block that holds back for 1500 ms. Its one taxpayer's vergiNo matches the value typed in
// the plateQuery steps, and its plate code is the row text expected.
const QJsonObject kLevhaBlock{
    {QStringLiteral("emptyWhileLoadingMs"), 1500},
    {QStringLiteral("mukellefler"),
     QJsonArray{QJsonObject{{QStringLiteral("vergiNo"), QStringLiteral("1234567890")},
                            {QStringLiteral("levhalar"), QJsonArray{QJsonObject{{QStringLiteral("onayKodu"), QStringLiteral("VL-2019-1")}}}}}}}};

// Three lists: notifications, POS result and plate query. Each names the table to read and the
// fault point expected. The notification case also sets messagePopup to false.
INSTANTIATE_TEST_SUITE_P(
    Lists, SiteEmptyWhileLoading,
    ::testing::Values(
        EmptyCase{"notificationList",
                  {{QStringLiteral("tebligat"), QJsonObject{{QStringLiteral("emptyWhileLoadingMs"), 1500}}},
                   {QStringLiteral("messagePopup"), false}},
                  {{"gen__1102", nullptr}}, "gen__1221", "2024010001", "list:tebligat"},
        EmptyCase{"posResult", {{QStringLiteral("pos"), kPosBlock}},
                  {{"gen__1101", nullptr}, {"gen__10120", nullptr}, {"gen__10213", nullptr}}, "gen__10221", "1.250,50", "list:pos"},
        EmptyCase{"plateQuery", {{QStringLiteral("levha"), kLevhaBlock}},
                  {{"gen__1104", nullptr}, {"gen__20004", nullptr}, {"gen__20013", "1234567890"}, {"gen__20017", nullptr}},
                  "gen__20021", "VL-2019-1", "list:levha"}),
    [](const ::testing::TestParamInfo<EmptyCase>& i) { return std::string(i.param.name); });

// The alert and the script error of an operation's page, raised in the browser when it opens.
TEST_F(SiteFaultDayTest, AnOperationsPageRaisesItsAlertOrScriptErrorWhenItOpens) {
    // Owns the view for this one test.
    QObject owner;
    ASSERT_EQ(loadScenario(demoWith({{QStringLiteral("pageAlerts"), QJsonObject{{QStringLiteral("pos"), kNotice}}},
                                     {QStringLiteral("scriptErrors"), QJsonObject{{QStringLiteral("sgk"), QStringLiteral("sgk is undefined")}}}})),
              QString());
    View view(&owner);
    ASSERT_TRUE(load(view.page, QUrl(QStringLiteral("http://127.0.0.1:%1/uygulama/anasayfa?token=%2").arg(port).arg(token))));
    // Waits for the menu element before clicking it. The wait labels describe what each click is
    // expected to open.
    ASSERT_TRUE(waitUntil("the menu", [&] { return js(view.page, QStringLiteral("!!document.getElementById('gen__1101')")).toBool(); }));
    js(view.page, QStringLiteral("document.getElementById('gen__1101').click();"));
    // The POS alert must arrive without any script error.
    ASSERT_TRUE(waitUntil("the POS page's alert", [&] { return view.page->alerts.contains(kNotice); }));
    EXPECT_TRUE(view.page->errors.isEmpty());
    // The second click must raise the merge page's script error.
    js(view.page, QStringLiteral("document.getElementById('gen__1105').click();"));
    ASSERT_TRUE(waitUntil("the merge page's uncaught error",
                          [&] { return !view.page->errors.filter(QStringLiteral("sgk is undefined")).isEmpty(); }));
    // Opening the second page must not add a second alert.
    EXPECT_EQ(view.page->alerts.size(), 1);
    // The two faults are recorded once each, in the order the pages were opened.
    EXPECT_EQ(faults(), (QStringList{QStringLiteral("open:pos=alert"), QStringLiteral("open:sgk=scriptError")}));
}

}  // namespace
