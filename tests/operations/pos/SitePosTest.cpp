// The POS pages' calls of the training site, run in-process: the query's answer per period
// and its "pos-query" event, the delay of the answer, the period lists of the query form, and
// the "pos" block of a scenario (a refused block leaves the scenario in use whole).

#include "support/TrainingSite.h"

#include "ApplicationSite.h"
#include "ControlApi.h"
#include "HttpFrontEnd.h"
#include "SiteRig.h"
#include "PosSite.h"
#include "Scenario.h"
#include "SiteState.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>

namespace {

// Reads the "pos" scenario file and puts each given key onto its "pos" block; keys not given keep
// the file's values.
QJsonObject posScenario(const QJsonObject& posChanges = {}) {
    QFile f(TrainingSite::scenarioPath(QStringLiteral("pos")));
    f.open(QIODevice::ReadOnly);
    QJsonObject scenario = QJsonDocument::fromJson(f.readAll()).object();
    QJsonObject pos = scenario.value(QStringLiteral("pos")).toObject();
    for (auto it = posChanges.begin(); it != posChanges.end(); ++it)
        pos.insert(it.key(), it.value());
    scenario.insert(QStringLiteral("pos"), pos);
    return scenario;
}

// Every test starts from the file's scenario with no answer delay, so queries answer at once
// unless a test loads another scenario.
class SitePosTest : public ::testing::Test, protected InProcessSite {
protected:
    void SetUp() override { load(posScenario({{QStringLiteral("queryDelayMs"), 0}})); }

    // loadScenario answers an empty string when the scenario is taken, and its error text
    // otherwise.
    void load(const QJsonObject& json) { ASSERT_EQ(loadScenario(json), QString()); }

    // ay and yil go in a JSON body; with withToken false the token parameter is left off, which
    // the session check answers with 401.
    Answer query(const QString& ay, const QString& yil, bool withToken = true) {
        const QString path = QStringLiteral("/api/pos/sorgu") + (withToken ? QStringLiteral("?token=") + token : QString());
        return send("POST", path,
                    QJsonDocument(QJsonObject{{QStringLiteral("ay"), ay}, {QStringLiteral("yil"), yil}}).toJson());
    }

    QList<QJsonObject> queryEvents() { return events(QStringLiteral("pos-query")); }
};

TEST_F(SitePosTest, TheQueryAnswersThePeriodsRowsAndRecordsWhatWasSelected) {
    struct Case {
        const char* ay;
        const char* yil;
        QStringList amounts;  // of the rows answered; none: the page shows "Kayıt bulunamadı."
    };
    // 2019-03 and 2019-04 carry rows in the file, 2019-05 is listed with none, 2018-03 is absent,
    // and empty ay and yil make no period; every one still answers 200 with "ok" true.
    const QList<Case> cases = {
        {"03", "2019", {"1.250,50", "0,25"}},
        {"04", "2019", {"1.000,00", "500,00"}},
        {"05", "2019", {}},   // listed without rows
        {"03", "2018", {}},   // not listed
        {"", "", {}},         // nothing selected
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.yil) + "-" + c.ay);
        const Answer a = query(QString::fromLatin1(c.ay), QString::fromLatin1(c.yil));
        ASSERT_EQ(a.status, 200);
        EXPECT_TRUE(a.object().value(QStringLiteral("ok")).toBool());
        QStringList amounts;
        for (const QJsonValue& row : a.object().value(QStringLiteral("kayitlar")).toArray())
            amounts << row.toObject().value(QStringLiteral("tutar")).toString();
        EXPECT_EQ(amounts, c.amounts);
        // An event is recorded for every query, rows or none, holding ay and yil as sent and the
        // session's token.
        const QJsonObject event = queryEvents().last();
        EXPECT_EQ(event.value(QStringLiteral("ay")).toString(), QString::fromLatin1(c.ay));
        EXPECT_EQ(event.value(QStringLiteral("yil")).toString(), QString::fromLatin1(c.yil));
        EXPECT_EQ(event.value(QStringLiteral("token")).toString(), token);
    }
    // The row's text fields come through unchanged, leading zeros of the member number included.
    const QJsonObject first = query(QStringLiteral("03"), QStringLiteral("2019"))
                                  .object().value(QStringLiteral("kayitlar")).toArray().at(0).toObject();
    EXPECT_EQ(first.value(QStringLiteral("bankaVergiKimlikNo")).toString(), QStringLiteral("1234567890"));
    EXPECT_EQ(first.value(QStringLiteral("bankaAdi")).toString(), QStringLiteral("Anadolu Katılım Bankası A.Ş."));
    EXPECT_EQ(first.value(QStringLiteral("uyeIsyeriNo")).toString(), QStringLiteral("000100234567"));

    // Behind the session check, and only as a POST with a body.
    EXPECT_EQ(query(QStringLiteral("03"), QStringLiteral("2019"), false).status, 401);
    // The query path answers only POST; a GET finds nothing there.
    EXPECT_EQ(send("GET", QStringLiteral("/api/pos/sorgu?token=") + token).status, 404);
    // A body that is not JSON is refused with 400.
    EXPECT_EQ(send("POST", QStringLiteral("/api/pos/sorgu?token=") + token, "ay=03").status, 400);
}

TEST_F(SitePosTest, TheAnswerComesAsLateAsTheScenarioSaysTheEventAtOnce) {
    // The timer fires only while send waits in an event loop; at 300 ms, well inside the 700 ms
    // delay, the event must already be there, so it is recorded on arrival and only the answer is
    // held back.
    load(posScenario({{QStringLiteral("queryDelayMs"), 700}}));
    bool recordedEarly = false;
    QTimer::singleShot(300, [&] { recordedEarly = queryEvents().size() == 1; });
    QElapsedTimer clock;
    clock.start();
    const Answer a = query(QStringLiteral("03"), QStringLiteral("2019"));
    // 650 rather than 700 leaves room for timer slack.
    EXPECT_GE(clock.elapsed(), 650);
    EXPECT_EQ(a.object().value(QStringLiteral("kayitlar")).toArray().size(), 2);
    EXPECT_TRUE(recordedEarly);
}

TEST_F(SitePosTest, TheQueryFormListsTheYearsRunTogetherAndItsOrder) {
    for (const bool yearFirst : {false, true}) {
        SCOPED_TRACE(yearFirst ? "year list first" : "month list first");
        load(posScenario({{QStringLiteral("yearListFirst"), yearFirst}}));
        const QJsonObject donem = send("GET", QStringLiteral("/api/pos/donem?token=") + token).object();
        QString years;
        for (const QJsonValue& y : donem.value(QStringLiteral("yillar")).toArray())
            years += y.toString();
        EXPECT_TRUE(years.contains(QStringLiteral("20192018201720162015201420132012"))) << qPrintable(years);
        // Years start at the current year and run down past 2019 to 2012, so their joined text
        // holds "2019…2012" in one piece; yilOnce follows yearListFirst and the shown month has
        // two digits.
        EXPECT_TRUE(years.startsWith(QString::number(QDate::currentDate().year())));
        EXPECT_EQ(donem.value(QStringLiteral("yilOnce")).toBool(), yearFirst);
        EXPECT_EQ(donem.value(QStringLiteral("ay")).toString().size(), 2);
    }
    // A period of the scenario outside the usual years is offered too.
    load(posScenario({{QStringLiteral("periods"), QJsonObject{{QStringLiteral("2008-12"), QJsonArray{}}}}}));
    // The only period given is 2008-12, older than the usual years, so 2008 comes last in the
    // list.
    const QJsonArray years = send("GET", QStringLiteral("/api/pos/donem?token=") + token)
                                 .object().value(QStringLiteral("yillar")).toArray();
    EXPECT_EQ(years.last().toString(), QStringLiteral("2008"));
}

// A refused "pos" block answers 400 with text naming the part at fault, and the scenario in use
// stays whole: 2019-03 still answers the file's two rows.
TEST_F(SitePosTest, AScenarioWithARefusedPosBlockIsNotLoaded) {
    struct Case {
        const char* name;
        QJsonValue pos;
        const char* reason;
    };
    // goodRow holds only "tutar", which the other cases use so that the key or the shape is the
    // only thing refused.
    const QJsonObject goodRow{{QStringLiteral("tutar"), QStringLiteral("9,99")}};
    const QList<Case> cases = {
        {"not an object", QJsonArray{}, "\"pos\""},
        {"periods not an object", QJsonObject{{QStringLiteral("periods"), QJsonArray{}}}, "pos.periods"},
        {"a period key of one digit", QJsonObject{{QStringLiteral("periods"), QJsonObject{{QStringLiteral("2019-3"), QJsonArray{goodRow}}}}}, "2019-3"},
        {"a month 13", QJsonObject{{QStringLiteral("periods"), QJsonObject{{QStringLiteral("2019-13"), QJsonArray{}}}}}, "2019-13"},
        {"rows not an array", QJsonObject{{QStringLiteral("periods"), QJsonObject{{QStringLiteral("2019-06"), goodRow}}}}, "2019-06"},
        {"a row not an object", QJsonObject{{QStringLiteral("periods"), QJsonObject{{QStringLiteral("2019-06"), QJsonArray{5}}}}}, "2019-06"},
        {"an amount neither text nor number", QJsonObject{{QStringLiteral("periods"), QJsonObject{{QStringLiteral("2019-06"), QJsonArray{QJsonObject{{QStringLiteral("tutar"), true}}}}}}}, "tutar"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QJsonObject scenario = posScenario();
        scenario.insert(QStringLiteral("pos"), c.pos);
        // Sent straight to the control path, since load() asserts that the scenario is taken.
        const Answer refused = send("POST", QStringLiteral("/_control/scenario"), QJsonDocument(scenario).toJson());
        EXPECT_EQ(refused.status, 400);
        EXPECT_TRUE(refused.body.contains(c.reason)) << refused.body.constData();
        EXPECT_EQ(query(QStringLiteral("03"), QStringLiteral("2019")).object().value(QStringLiteral("kayitlar")).toArray().size(), 2);
    }

    // An amount given as a number is written the Turkish way; "3" finds the period "03".
    load(posScenario({{QStringLiteral("periods"), QJsonObject{{QStringLiteral("2019-03"), QJsonArray{
        QJsonObject{{QStringLiteral("tutar"), 1250.5}}, QJsonObject{{QStringLiteral("tutar"), 1234567}}}}}}}));
    QStringList amounts;
    // "3" finds the period "2019-03"; numeric amounts are written with dots for thousands, a comma
    // and two decimals: 1250.5 becomes "1.250,50" and 1234567 becomes "1.234.567,00".
    for (const QJsonValue& row : query(QStringLiteral("3"), QStringLiteral("2019")).object().value(QStringLiteral("kayitlar")).toArray())
        amounts << row.toObject().value(QStringLiteral("tutar")).toString();
    EXPECT_EQ(amounts, (QStringList{QStringLiteral("1.250,50"), QStringLiteral("1.234.567,00")}));
}

}  // namespace
