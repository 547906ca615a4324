// The site's slow day and time scale, run in-process: a seed draws the same delays for the same
// requests (and other delays for another seed), every applied delay is recorded with its point,
// the time scale multiplies explicit and drawn delays alike, and bad values refuse the scenario.
#include "support/TrainingSite.h"

#include "SiteRig.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

namespace {

QJsonObject slowDay(int seed, int maxMs) {
    return {{QStringLiteral("seed"), seed}, {QStringLiteral("maxMs"), maxMs}};
}

class SiteSlowDayTest : public ::testing::Test, protected InProcessSite {
protected:
    QString withToken(const QString& path) const {
        return path + (path.contains(QLatin1Char('?')) ? QStringLiteral("&") : QStringLiteral("?")) +
               QStringLiteral("token=") + token;
    }

    // One fixed sequence of requests: pages' delay asks, the application's calls, a POS query.
    void requestSequence() {
        EXPECT_EQ(get(QStringLiteral("/api/delay?point=menu:E-Tebligat%20%C4%B0%C5%9Flemleri&ms=0")).status, 200);
        EXPECT_EQ(get(withToken(QStringLiteral("/api/tebligat/liste"))).status, 200);
        EXPECT_EQ(get(QStringLiteral("/api/delay?point=confirmation&ms=0")).status, 200);
        EXPECT_EQ(send("POST", withToken(QStringLiteral("/api/tebligat/zarf?sira=0")), "{}").status, 200);
        EXPECT_EQ(send("POST", withToken(QStringLiteral("/api/pos/sorgu")), R"({"ay":"03","yil":"2019"})").status, 200);
        EXPECT_EQ(get(QStringLiteral("/api/delay?point=download&ms=0")).status, 200);
    }

    // The delay events as "point=ms", in order.
    QStringList delays() {
        QStringList out;
        for (const QJsonObject& e : events(QStringLiteral("delay")))
            out << e.value(QStringLiteral("point")).toString() + QLatin1Char('=') +
                       QString::number(e.value(QStringLiteral("ms")).toInt());
        return out;
    }
};

TEST_F(SiteSlowDayTest, TheSameSeedDrawsTheSameDelaysForTheSameRequests) {
    // Draws up to 100 s at a thousandth: 0 to 100 ms each.
    const QJsonObject scenario = demoWith({{QStringLiteral("slowDay"), slowDay(7, 100000)},
                                           {QStringLiteral("timeScale"), 0.001}});
    ASSERT_EQ(loadScenario(scenario), QString());
    requestSequence();
    const QStringList first = delays();

    // Every delay point passed is recorded once, with a drawn delay within the bounds.
    const QStringList points = {QStringLiteral("menu:E-Tebligat İşlemleri"), QStringLiteral("page:/api/tebligat/liste"),
                                QStringLiteral("confirmation"), QStringLiteral("page:/api/tebligat/zarf"),
                                QStringLiteral("page:/api/pos/sorgu"), QStringLiteral("pos-query"),
                                QStringLiteral("download")};
    ASSERT_EQ(first.size(), points.size()) << first.join(QLatin1Char(' ')).toStdString();
    int sum = 0;
    for (int i = 0; i < points.size(); ++i) {
        EXPECT_EQ(first.at(i).section(QLatin1Char('='), 0, 0), points.at(i));
        const int ms = first.at(i).section(QLatin1Char('='), 1).toInt();
        EXPECT_GE(ms, 0);
        EXPECT_LE(ms, 100);
        sum += ms;
    }
    EXPECT_GT(sum, 0) << "seven draws up to 100 ms were all 0";

    // A reset starts the generator afresh: the same requests, the same delays.
    ASSERT_EQ(send("POST", QStringLiteral("/_control/reset")).status, 200);
    token = state.openSession(QStringLiteral("kullaniciKodu"))->token;
    requestSequence();
    EXPECT_EQ(delays(), first);

    // Loading the same scenario again gives them too; another seed gives other delays.
    ASSERT_EQ(loadScenario(scenario), QString());
    requestSequence();
    EXPECT_EQ(delays(), first);
    QJsonObject other = scenario;
    other.insert(QStringLiteral("slowDay"), slowDay(8, 100000));
    ASSERT_EQ(loadScenario(other), QString());
    requestSequence();
    EXPECT_NE(delays(), first);
}

// The delay a page asks for: the explicit one plus the draw, and what the server answers is what
// it recorded.
TEST_F(SiteSlowDayTest, APagesDelayAskGetsTheExplicitDelayPlusTheDrawAndIsRecorded) {
    ASSERT_EQ(loadScenario(demoWith({{QStringLiteral("slowDay"), slowDay(3, 50000)},
                                     {QStringLiteral("timeScale"), 0.002}})),
              QString());
    const InProcessSite::Answer a = get(QStringLiteral("/api/delay?point=element:tebligatListesi&ms=4000"));
    ASSERT_EQ(a.status, 200);
    const int ms = a.object().value(QStringLiteral("ms")).toInt();
    EXPECT_GE(ms, 8);    // 4000 explicit at 0.002
    EXPECT_LE(ms, 108);  // plus up to 50000 drawn
    const QStringList recorded = delays();
    EXPECT_EQ(recorded, QStringList{QStringLiteral("element:tebligatListesi=") + QString::number(ms)});

    for (const char* bad : {"/api/delay?point=&ms=0", "/api/delay?point=download&ms=-5", "/api/delay?point=download"})
        EXPECT_EQ(get(QString::fromLatin1(bad)).status, 400) << bad;
    EXPECT_EQ(delays(), recorded) << "a refused ask draws nothing";
}

// The time scale multiplies an explicit delay, on the server (the answer comes that late) and in
// what a page is told to wait. On a slow day the applied delay is recorded; without one the
// events stay as they were.
struct ScaleCase {
    const char* name;
    double timeScale;  // below 0: the key left out
    int explicitMs;
    int expectedMs;    // waited (and recorded on the slow day)
    bool slowDay;      // a slow day that draws nothing (maxMs 0)
};
void PrintTo(const ScaleCase& c, std::ostream* os) { *os << c.name; }

class SiteTimeScale : public ::testing::TestWithParam<ScaleCase>, protected InProcessSite {};

TEST_P(SiteTimeScale, MultipliesTheExplicitDelay) {
    const ScaleCase& c = GetParam();
    QJsonObject changes{{QStringLiteral("pageDelayMs"), QJsonObject{{QStringLiteral("/api/tebligat/liste"), c.explicitMs}}}};
    if (c.timeScale >= 0)
        changes.insert(QStringLiteral("timeScale"), c.timeScale);
    if (c.slowDay)
        changes.insert(QStringLiteral("slowDay"), slowDay(5, 0));
    ASSERT_EQ(loadScenario(demoWith(changes)), QString());
    const InProcessSite::Answer list = get(QStringLiteral("/api/tebligat/liste?token=") + token);
    ASSERT_EQ(list.status, 200);
    EXPECT_GE(list.ms, c.expectedMs - 20);
    EXPECT_LT(list.ms, c.expectedMs + 250);
    const QList<QJsonObject> recorded = events(QStringLiteral("delay"));
    if (c.slowDay) {
        ASSERT_EQ(recorded.size(), 1);
        EXPECT_EQ(recorded.at(0).value(QStringLiteral("point")).toString(), QStringLiteral("page:/api/tebligat/liste"));
        EXPECT_EQ(recorded.at(0).value(QStringLiteral("ms")).toInt(), c.expectedMs);
    } else {
        EXPECT_TRUE(recorded.isEmpty());
    }

    // A page's explicit delay is scaled alike.
    const InProcessSite::Answer ask =
        get(QStringLiteral("/api/delay?point=confirmation&ms=%1").arg(c.explicitMs));
    EXPECT_EQ(ask.object().value(QStringLiteral("ms")).toInt(), c.expectedMs);
}

INSTANTIATE_TEST_SUITE_P(Cases, SiteTimeScale,
                         ::testing::Values(ScaleCase{"half", 0.5, 600, 300, true},
                                           ScaleCase{"double", 2.0, 150, 300, true},
                                           ScaleCase{"defaultIsOne", -1.0, 300, 300, true},
                                           ScaleCase{"zeroTakesTheDelayAway", 0.0, 600, 0, true},
                                           ScaleCase{"halfWithoutASlowDay", 0.5, 600, 300, false},
                                           ScaleCase{"noDelayWithoutASlowDay", 1.0, 0, 0, false}),
                         [](const ::testing::TestParamInfo<ScaleCase>& i) { return std::string(i.param.name); });

// A bad value refuses the whole scenario with the key's name; the scenario in use stays.
struct BadCase {
    const char* name;
    const char* key;
    QJsonValue value;
};
void PrintTo(const BadCase& c, std::ostream* os) { *os << c.name; }

class SiteSlowDayRefused : public ::testing::TestWithParam<BadCase>, protected InProcessSite {};

TEST_P(SiteSlowDayRefused, TheScenarioWithTheReason) {
    const BadCase& c = GetParam();
    ASSERT_EQ(loadScenario(demoWith({{QStringLiteral("slowDay"), slowDay(1, 10)}})), QString());
    const InProcessSite::Answer refused =
        send("POST", QStringLiteral("/_control/scenario"),
             QJsonDocument(demoWith({{QString::fromLatin1(c.key), c.value}})).toJson());
    EXPECT_EQ(refused.status, 400);
    EXPECT_TRUE(refused.body.contains(QByteArray("\"") + c.key + "\"")) << refused.body.constData();
    EXPECT_TRUE(state.scenario().slowDay.on);
    EXPECT_EQ(state.scenario().slowDay.maxMs, 10);
    EXPECT_EQ(state.scenario().timeScale, 1.0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SiteSlowDayRefused,
    ::testing::Values(BadCase{"negativeTimeScale", "timeScale", -0.5},
                      BadCase{"textTimeScale", "timeScale", QStringLiteral("0.1")},
                      BadCase{"nullTimeScale", "timeScale", QJsonValue::Null},
                      BadCase{"slowDayNotAnObject", "slowDay", 5},
                      BadCase{"negativeSeed", "slowDay", slowDay(-1, 100)},
                      BadCase{"fractionalSeed", "slowDay",
                              QJsonObject{{QStringLiteral("seed"), 1.5}, {QStringLiteral("maxMs"), 100}}},
                      BadCase{"negativeMaxMs", "slowDay", slowDay(1, -3)},
                      BadCase{"maxMsMissing", "slowDay", QJsonObject{{QStringLiteral("seed"), 1}}},
                      BadCase{"seedAsText", "slowDay",
                              QJsonObject{{QStringLiteral("seed"), QStringLiteral("1")}, {QStringLiteral("maxMs"), 100}}}),
    [](const ::testing::TestParamInfo<BadCase>& i) { return std::string(i.param.name); });

} // namespace
