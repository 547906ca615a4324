// The POS query end to end against the training site, as the host starts it: the captcha,
// "Pos Kontrol", the taxpayer file's POS page, the period, the result table, and the month's
// total in the host's kdvy table, with the form closed at the end. Each case is a scenario
// and what the run must leave in kdvy.
#include "app/MainForm.h"
#include "app/ProgressWindow.h"
#include "session/Session.h"
#include "support/SiteLogin.h"
#include "support/ToolRun.h"
#include "login/LoginFlow.h"
#include "session/RunState.h"
#include "session/RunFailure.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QTimer>

#include <gtest/gtest.h>

#include <optional>

namespace {

std::string str(const QString& s) { return s.toStdString(); }

// Pauses and limits at a tenth: the wait limit of 60000 ms is 6 s here.
constexpr double kScale = 0.1;
int scaledMs(int ms) { return int(ms * kScale); }

const QString kNotWritten = QStringLiteral("Kdv tablosuna yazılmadı.");

QJsonObject posRow(const QString& bank, const QString& merchant, const QString& amount) {
    return {{QStringLiteral("bankaVergiKimlikNo"), bank},
            {QStringLiteral("bankaAdi"), QStringLiteral("Anadolu Katılım Bankası A.Ş.")},
            {QStringLiteral("uyeIsyeriNo"), merchant},
            {QStringLiteral("tutar"), amount}};
}

// The training site's POS periods: March 2019 with two amounts, April with a whole total,
// May without rows; March 2018 and February 2019 as neighbours that must not be read.
QJsonObject periods() {
    return {{QStringLiteral("2019-03"), QJsonArray{posRow(QStringLiteral("1234567890"), QStringLiteral("000100234567"),
                                                          QStringLiteral("1.250,50")),
                                                   posRow(QStringLiteral("9876543210"), QStringLiteral("004500981122"),
                                                          QStringLiteral("0,25"))}},
            {QStringLiteral("2019-04"), QJsonArray{posRow(QStringLiteral("1234567890"), QStringLiteral("000100234567"),
                                                          QStringLiteral("1.000,00")),
                                                   posRow(QStringLiteral("1234567890"), QStringLiteral("000100234568"),
                                                          QStringLiteral("500,00"))}},
            {QStringLiteral("2019-05"), QJsonArray{}},
            {QStringLiteral("2019-02"), QJsonArray{posRow(QStringLiteral("1234567890"), QStringLiteral("1"), QStringLiteral("7,00"))}},
            {QStringLiteral("2018-03"), QJsonArray{posRow(QStringLiteral("1234567890"), QStringLiteral("1"), QStringLiteral("9,00"))}}};
}

QJsonObject scenario(const QJsonObject& pos, const QJsonObject& extra) {
    QJsonObject s =
        etb::test::loginScenario(QStringLiteral("ÖRNEK GIDA SANAYİ VE TİCARET A.Ş."), {{QStringLiteral("pos"), pos}});
    for (auto it = extra.begin(); it != extra.end(); ++it)
        s.insert(it.key(), it.value());
    return s;
}

// The host's kdvy rows before every run: (year, month, Df45).
struct KdvyRow {
    int yil;
    int ay;
    const char* df45;
};
constexpr KdvyRow kKdvy[] = {{2019, 2, "11.11"}, {2019, 3, "22.22"}, {2019, 4, "33.33"}, {2018, 3, "44.44"}};

enum class End {
    Written,      // the total went into the period's row, the form closed, no message
    NotWritten,   // nothing written, the failure logged and shown, the form closed
    Abandoned,    // the shared wait budget ran out: nothing written, said aloud, the form closed
    LoginRefused, // the login prologue says why and closes; nothing written
    PageAlert,    // the POS page's alert ends the run: the alert and the step's line logged, one
                  // message naming the page, evidence; nothing written
};

struct PosCase {
    const char* name;
    QJsonObject pos;         // the scenario's "pos" block
    QJsonObject extra;       // other scenario keys (delays, a refused login)
    const char* ay;          // the host's month argument
    const char* yil;         // the host's year argument
    End end;
    // The query the page sent (ay, yil); empty ay: the page's own first month; none: no query.
    std::optional<std::pair<QString, QString>> query;
    // Df45 of (yil, ay) afterwards, as the host database gives it back (none: not checked).
    std::optional<QString> df45;
    // NotWritten: what the failure's line and message say besides that nothing was written.
    const char* said = "";
};
void PrintTo(const PosCase& c, std::ostream* os) { *os << c.name; }

// The page shows February 2019 at first: a neighbour of the periods asked.
QJsonObject pos(int queryDelayMs = 0, bool yearListFirst = false, QJsonObject p = periods()) {
    return {{QStringLiteral("periods"), p},
            {QStringLiteral("queryDelayMs"), queryDelayMs},
            {QStringLiteral("yearListFirst"), yearListFirst},
            {QStringLiteral("shownPeriod"), QStringLiteral("2019-02")}};
}

// The same block on a bad day: every result shows the site's "Kayıt bulunamadı." this long
// while its data call is still out, then its rows.
QJsonObject stillLoading(QJsonObject block, int ms) {
    block.insert(QStringLiteral("emptyWhileLoadingMs"), ms);
    return block;
}

QJsonObject withEmptyAmount() {
    QJsonObject p = periods();
    p.insert(QStringLiteral("2019-03"),
             QJsonArray{posRow(QStringLiteral("1234567890"), QStringLiteral("000100234567"), QStringLiteral("1.250,50")),
                        posRow(QStringLiteral("9876543210"), QStringLiteral("004500981122"), QString())});
    return p;
}

std::pair<QString, QString> period(const char* ay, const char* yil) {
    return {QString::fromLatin1(ay), QString::fromLatin1(yil)};
}

const PosCase kCases[] = {
    {"MarchOf2019IsChosenAndSummed", pos(), {}, "3", "2019", End::Written, period("03", "2019"), QStringLiteral("1250.75")},
    {"WholeNumberTotal", pos(), {}, "04", "2019", End::Written, period("04", "2019"), QStringLiteral("1500")},
    {"NoRecordsWritesZero", pos(), {}, "5", "2019", End::Written, period("05", "2019"), QStringLiteral("0")},
    // Later than the old fixed 500 ms (50 ms here), well within the wait limit.
    {"SlowResultIsStillRead", pos(scaledMs(30000)), {}, "3", "2019", End::Written, period("03", "2019"),
     QStringLiteral("1250.75")},
    // The result's empty text while its data call is out is not the site's answer: the month's
    // rows are read once the page has stopped loading, never a 0 in their stead; a month
    // without rows still gets its 0 once the call has answered.
    {"ResultStillLoadingIsNotTakenForNoRecords", stillLoading(pos(), scaledMs(15000)), {}, "3", "2019", End::Written,
     period("03", "2019"), QStringLiteral("1250.75")},
    {"NoRecordsAfterLoadingWritesZero", stillLoading(pos(), scaledMs(15000)), {}, "5", "2019", End::Written,
     period("05", "2019"), QStringLiteral("0")},
    {"EmptyAmountWritesNothing", pos(0, false, withEmptyAmount()), {}, "3", "2019", End::NotWritten,
     period("03", "2019"), QStringLiteral("22.22")},
    {"ResultThatNeverComesWritesNothing", pos(scaledMs(200000)), {}, "3", "2019", End::NotWritten,
     period("03", "2019"), QStringLiteral("22.22")},
    // The page would answer for another period than the one asked: no query, nothing written
    // (not February's total into March). The walk ends at the year list, so the month stays
    // as the page shows it; a year or a month the lists do not hold stays as shown too.
    {"YearListBeforeMonthList", pos(0, true), {}, "3", "2019", End::NotWritten, std::nullopt, QStringLiteral("22.22"),
     "ay listesinde istenen ay (03) seçilemedi, sayfada 02 seçili."},
    {"YearTheListDoesNotHold", pos(), {}, "3", "2009", End::NotWritten, std::nullopt, std::nullopt,
     "yıl listesinde istenen yıl (2009) seçilemedi, sayfada 2019 seçili."},
    {"MonthTheListDoesNotHold", pos(), {}, "13", "2019", End::NotWritten, std::nullopt, std::nullopt,
     "ay listesinde istenen ay (13) seçilemedi, sayfada 02 seçili."},
    // The menu item after 50 s of the budget, the tree entry 35 s after the tree: each wait
    // alone would do, the two together pass the one budget of the three waits.
    {"SharedWaitBudgetRunsOut", pos(),
     {{QStringLiteral("menuDelayMs"), QJsonObject{{QStringLiteral("Mükellef Dosyası"), scaledMs(50000)}}},
      {QStringLiteral("elementDelayMs"), QJsonObject{{QStringLiteral("Pos Bilgileri"), scaledMs(35000)}}}},
     "3", "2019", End::Abandoned, std::nullopt, QStringLiteral("22.22"),
     "Pos Bilgileri"},
    {"LoginRefused", pos(), {{QStringLiteral("loginAlert"), QStringLiteral("Kullanıcı kodu veya şifre hatalı.")}}, "3",
     "2019", End::LoginRefused, std::nullopt, QStringLiteral("22.22")},
    {"PageAlertIsSaidAloud", pos(),
     {{QStringLiteral("pageAlerts"),
       QJsonObject{{QStringLiteral("pos"), QStringLiteral("İşleminiz şu anda gerçekleştirilemiyor. Lütfen daha sonra tekrar deneyiniz.")}}}},
     "3", "2019", End::PageAlert, std::nullopt, QStringLiteral("22.22")},
};

class PosQuery : public testing::TestWithParam<PosCase> {};

TEST_P(PosQuery, WritesTheMonthsTotalOrNothing) {
    const PosCase& c = GetParam();
    ToolRun run(kScale);
    ASSERT_TRUE(run.startSite(scenario(c.pos, c.extra))) << str(run.site.errorString());
    for (const KdvyRow& r : kKdvy)
        run.query(QStringLiteral("INSERT INTO kdvy (Cyili, Ayindex, Df45) VALUES (%1, %2, %3)")
                      .arg(r.yil)
                      .arg(r.ay)
                      .arg(QString::fromLatin1(r.df45)));

    QStringList arguments = run.arguments(QStringLiteral("PosKontrol"));
    arguments[9] = QString::fromLatin1(c.ay);
    arguments[10] = QString::fromLatin1(c.yil);
    ASSERT_TRUE(run.launch(arguments));
    run.typeCode(run.captchaCode());
    // The progress window's texts while the query runs (its form is hidden meanwhile).
    etb::ProgressWindow* progress = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* p = qobject_cast<etb::ProgressWindow*>(w))
            progress = p;
    QStringList progressTexts;
    QTimer watch;
    watch.setInterval(10);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (progress && progress->isVisible() && !progressTexts.contains(progress->text()))
            progressTexts << progress->text();
    });
    watch.start();
    run.press(etb::Control("BtnPosKontrol"));

    ASSERT_TRUE(run.waitClosed(60000)) << str(run.logLines().join(QLatin1Char('\n')));
    watch.stop();
    // The period being queried showed from the login to the hand-back, whatever the outcome.
    // (The month as the run takes it: two digits.)
    EXPECT_TRUE(progressTexts.contains(QStringLiteral("Pos bilgileri sorgulanıyor: %1/%2")
                                           .arg(QString::fromLatin1(c.ay).toInt(), 2, 10, QLatin1Char('0'))
                                           .arg(QString::fromLatin1(c.yil))))
        << str(progressTexts.join(QStringLiteral(" | ")));
    EXPECT_TRUE(progress && !progress->isVisible()) << "hidden at the hand-back";
    const QStringList log = run.logLines();
    const QStringList dialogs = run.dialogs.texts();
    SCOPED_TRACE(str(QStringLiteral("log:\n") + log.join(QLatin1Char('\n')) + QStringLiteral("\ndialogs:\n") +
                     dialogs.join(QLatin1Char('\n'))));

    // The query the page sent, with the options selected when "TAMAM" was pressed.
    const QList<QJsonObject> queries = run.site.eventsOfKind(QStringLiteral("pos-query"));
    if (c.query) {
        ASSERT_EQ(queries.size(), 1);
        EXPECT_EQ(queries.first().value(QStringLiteral("ay")).toString(), c.query->first);
        EXPECT_EQ(queries.first().value(QStringLiteral("yil")).toString(), c.query->second);
    } else {
        EXPECT_TRUE(queries.isEmpty());
    }

    // A result meant to show empty while loading did so (the site says when it held one back).
    if (c.pos.value(QStringLiteral("emptyWhileLoadingMs")).toInt() > 0) {
        int held = 0;
        for (const QJsonObject& e : run.site.eventsOfKind(QStringLiteral("fault")))
            held += e.value(QStringLiteral("faultKind")).toString() == QStringLiteral("emptyWhileLoading") &&
                    e.value(QStringLiteral("point")).toString() == QStringLiteral("list:pos");
        EXPECT_GE(held, 1);
    }

    // kdvy: the period's row as expected, every other row as the host left it.
    const QString wantedYil = QString::fromLatin1(c.yil);
    const int wantedAy = QString::fromLatin1(c.ay).toInt();
    const QVector<QVariantMap> rows = run.query(QStringLiteral("SELECT Cyili, Ayindex, Df45 FROM kdvy ORDER BY ID"));
    ASSERT_EQ(rows.size(), qsizetype(std::size(kKdvy)));
    for (int i = 0; i < rows.size(); ++i) {
        const QVariantMap& row = rows.at(i);
        SCOPED_TRACE(i);
        EXPECT_EQ(row.value(QStringLiteral("Cyili")).toInt(), kKdvy[i].yil);
        EXPECT_EQ(row.value(QStringLiteral("Ayindex")).toInt(), kKdvy[i].ay);
        const bool target = kKdvy[i].yil == wantedYil.toInt() && kKdvy[i].ay == wantedAy;
        if (!target) {
            EXPECT_EQ(row.value(QStringLiteral("Df45")).toString(), QString::fromLatin1(kKdvy[i].df45));
        } else if (c.df45) {
            EXPECT_EQ(row.value(QStringLiteral("Df45")).toString(), *c.df45);
        }
    }

    switch (c.end) {
    case End::Written:
        EXPECT_TRUE(dialogs.isEmpty());
        EXPECT_TRUE(log.contains(QStringLiteral("Mükellef Dosyası sayfasına ulaşılmaya çalışıyor.")));
        break;
    case End::NotWritten: {
        bool logged = false;
        for (const QString& line : log)
            logged = logged || line.endsWith(kNotWritten);
        EXPECT_TRUE(logged) << "the failure has no line in the log";
        ASSERT_EQ(dialogs.size(), 1);
        EXPECT_TRUE(dialogs.first().contains(kNotWritten));
        EXPECT_TRUE(dialogs.first().contains(QString::fromUtf8(c.said)));
        break;
    }
    case End::Abandoned: {
        // The first wait found the menu item and clicked it; the run ended at the second.
        bool menuClicked = false;
        for (const QJsonObject& e : run.site.eventsOfKind(QStringLiteral("menu")))
            menuClicked = menuClicked || e.value(QStringLiteral("item")).toString() == QStringLiteral("Mükellef Dosyası");
        EXPECT_TRUE(menuClicked);
        EXPECT_TRUE(runState(run.session()).gHataOlustu());
        // The element waited for, in the log and in the message.
        const QString element = QString::fromUtf8(c.said);
        EXPECT_TRUE(log.contains(QStringLiteral("Beklenen öğe sayfada belirmedi: \"") + element +
                                 QStringLiteral("\"; işlem sonlandırıldı.")));
        EXPECT_EQ(dialogs, QStringList{QStringLiteral("\"") + element +
                                       QStringLiteral("\" sayfaya gelmedi!... Lütfen işlemi tekrarlayınız.")});
        break;
    }
    case End::PageAlert: {
        const QString alert =
            c.extra.value(QStringLiteral("pageAlerts")).toObject().value(QStringLiteral("pos")).toString();
        // The page the step awaited when the alert came, in the log and in the one message.
        const QString suffix = QStringLiteral(" Lütfen işlemi tekrarlayınız.");
        EXPECT_TRUE(log.contains(alert));
        ASSERT_EQ(dialogs.size(), 1);
        EXPECT_TRUE(dialogs.first().endsWith(QStringLiteral("\" sayfasına ulaşılamadı.") + suffix)) << str(dialogs.first());
        EXPECT_TRUE(log.contains(dialogs.first().chopped(suffix.size()))) << "the log does not name the page that failed";
        EXPECT_FALSE(etb::evidenceFolder(run.session()).isEmpty());
        break;
    }
    case End::LoginRefused:
        EXPECT_FALSE(loginFlow(run.session()).gGirisBasarili());
        EXPECT_TRUE(run.site.eventsOfKind(QStringLiteral("menu")).isEmpty());
        ASSERT_EQ(dialogs.size(), 1);
        EXPECT_TRUE(dialogs.first().startsWith(c.extra.value(QStringLiteral("loginAlert")).toString()));
        break;
    }

    // A run that logged in logs out again, however it ended.
    if (c.end != End::LoginRefused) {
        bool loggedOut = false;
        for (const QJsonObject& e : run.site.eventsOfKind(QStringLiteral("logout")))
            loggedOut = loggedOut || e.value(QStringLiteral("known")).toBool();
        EXPECT_TRUE(loggedOut);
    }
}

INSTANTIATE_TEST_SUITE_P(Scenarios, PosQuery, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<PosCase>& i) { return std::string(i.param.name); });

} // namespace
