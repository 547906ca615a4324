// The application page fails to load after a login the site accepted: its address already
// carries the token, but the run must not go on as logged in. The error is in the log, the
// operation ends with a message naming the browser's error, and the login page stays. Also so on the attempt after a
// wrong code: the site's old alert about the code is not reported for the page error. The
// login page itself failing at start-up is told, and the window stays open for its refresh.
#include "LoginKit.h"

#include "app/MainForm.h"
#include "session/Session.h"
#include "login/LoginFlow.h"
#include "session/RunFailure.h"

#include <gtest/gtest.h>

namespace {

using etb::Control;
using etb::Ctl;
using namespace logintest;
using etb::test::nothingHappensWithin;

struct PageErrorCase {
    const char* name;
    const char* keyword;
    etb::Control button;
    bool afterWrongCode;   // a first attempt with a wrong code, then a new captcha
};
void PrintTo(const PageErrorCase& c, std::ostream* os) { *os << c.name; }

class ApplicationPageError : public testing::TestWithParam<PageErrorCase> {};

TEST_P(ApplicationPageError, EndsTheOperationAloud) {
    const PageErrorCase& c = GetParam();
    QJsonObject sc = scenario(true);
    sc.insert(QStringLiteral("pageErrors"), QJsonObject{{QStringLiteral("/uygulama/anasayfa"), QStringLiteral("reset")}});
    ToolRun run(kScale);
    ASSERT_TRUE(run.startSite(sc)) << run.site.errorString().toStdString();
    ASSERT_TRUE(run.launch(run.arguments(QString::fromUtf8(c.keyword))));
    etb::Session& s = run.session();
    if (c.afterWrongCode) {
        const QString first = loginFlow(s).CaptchaIDValue();
        run.typeCode(QStringLiteral("YANLIS"));
        run.press(c.button);
        ASSERT_TRUE(run.waitUntil("a new captcha shown after the wrong code", [&] { return newCaptchaShown(run, first); }, 10000));
        ASSERT_EQ(run.site.eventsOfKind(QStringLiteral("login-rejected")).size(), 1);
    }
    run.typeCode(run.captchaCode());

    run.press(c.button);

    ASSERT_EQ(run.site.eventsOfKind(QStringLiteral("login")).size(), 1);
    ASSERT_FALSE(run.site.eventsOfKind(QStringLiteral("page-error")).isEmpty());
    const QStringList log = run.logLines();
    EXPECT_FALSE(log.filter(QStringLiteral("Sayfa yüklenirken hata oluştu.")).isEmpty()) << log.join('|').toStdString();
    EXPECT_FALSE(log.contains(QStringLiteral("Sistem başarıyla giriş yapıldı."))) << log.join('|').toStdString();
    EXPECT_FALSE(loginFlow(s).gGirisBasarili());
    const QStringList texts = run.dialogs.texts();
    ASSERT_EQ(texts.size(), 1) << texts.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(texts[0].startsWith(QStringLiteral("Giriş sırasında sayfa yüklenemedi ("))) << texts[0].toStdString();
    EXPECT_FALSE(etb::evidenceFolder(s).isEmpty()) << "the page error kept no evidence";
    EXPECT_EQ(run.form().activePage(), etb::Page::TSGiris);
    EXPECT_TRUE(run.form().isShowing());
    EXPECT_TRUE(run.site.eventsOfKind(QStringLiteral("menu")).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Modes, ApplicationPageError,
                         testing::Values(PageErrorCase{"PlainLogin", "Giriş", etb::Control("BtnGirisYap"), false},
                                         PageErrorCase{"ETebligat", "TebligatKontrol", etb::Control("BtnETebligatKontrol"), false},
                                         PageErrorCase{"ETebligatAfterWrongCode", "TebligatKontrol",
                                                       etb::Control("BtnETebligatKontrol"), true}),
                         [](const testing::TestParamInfo<PageErrorCase>& info) { return std::string(info.param.name); });

// The login page cannot be had when the tool starts: the person is told with the browser's own
// error (the log line as it happened), and the window stays open, its captcha refresh button
// loading the page again. Unreachable for good (nothing listens on the site's port any more), or
// for a moment (the page's first loads fail): then the refresh loads it and the login succeeds.
TEST(LoginPageAtStart, AFailedLoadIsToldAndTheWindowStaysOpenForTheRefresh) {
    const QString logged = QStringLiteral("Sayfa yüklenirken hata oluştu. Progam sonladırlacak. ");
    const QString told = QStringLiteral("Giriş sayfası yüklenemedi (");
    for (const bool blip : {false, true}) {
        SCOPED_TRACE(blip ? "a blip" : "unreachable");
        QJsonObject sc = scenario(true);
        if (blip)
            sc.insert(QStringLiteral("pageErrors"),
                      QJsonObject{{QStringLiteral("/"), QJsonObject{{QStringLiteral("kind"), QStringLiteral("reset")},
                                                                   {QStringLiteral("times"), 2}}}});
        ToolRun run(kScale);
        ASSERT_TRUE(run.startSite(sc)) << run.site.errorString().toStdString();
        if (!blip)
            run.site.stop();
        ASSERT_TRUE(run.launch(run.arguments(QStringLiteral("Giriş"))));
        ASSERT_TRUE(run.waitUntil("the person told that the login page did not load",
                                  [&] { return !run.dialogs.texts().filter(told).isEmpty(); }, 20000))
            << run.dialogs.texts().join(QLatin1Char('|')).toStdString();
        const QString text = run.dialogs.texts().filter(told).first();
        EXPECT_GT(text.size(), told.size() + 2) << "the browser's error follows";
        EXPECT_FALSE(run.logLines().filter(logged).isEmpty()) << run.logLines().join('|').toStdString();
        EXPECT_TRUE(nothingHappensWithin(1000, "the tool closed by a failed load at start", [&] { return run.closed(); }));
        EXPECT_FALSE(run.closed()) << "a failed load at start closed the tool";
        EXPECT_TRUE(run.form().controlVisible(Ctl::BtnCapthcaYenile));
        if (!blip)
            continue;
        // The refresh loads the page; the login goes through.
        run.press(Ctl::BtnCapthcaYenile);
        ASSERT_TRUE(run.waitUntil("the captcha shown after the refresh",
                                  [&] { return !loginFlow(run.session()).CaptchaIDValue().isEmpty(); }, 20000));
        run.typeCode(run.captchaCode());
        run.press(etb::Control("BtnGirisYap"));
        EXPECT_TRUE(loginFlow(run.session()).gGirisBasarili()) << run.logLines().join('|').toStdString();
        EXPECT_EQ(run.site.eventsOfKind(QStringLiteral("login")).size(), 1);
    }
}

// The application page raises an alert right after the login (a notice of the site): the
// prologue tells the person and the operation ends there. Nothing is done or logged as logged
// in: no menu step is taken, and the window closes (logging out of the session the site opened).
struct PageAlertCase {
    const char* name;
    const char* keyword;
    etb::Control button;
};
void PrintTo(const PageAlertCase& c, std::ostream* os) { *os << c.name; }

class ApplicationPageAlert : public testing::TestWithParam<PageAlertCase> {};

TEST_P(ApplicationPageAlert, EndsTheOperationAtTheAlert) {
    const PageAlertCase& c = GetParam();
    const QString notice = QStringLiteral("Sistem bakımı nedeniyle bazı işlemler yapılamayacaktır.");
    QJsonObject sc = scenario(true);
    sc.insert(QStringLiteral("pageAlerts"), QJsonObject{{QStringLiteral("uygulama"), notice}});
    ToolRun run(kScale);
    ASSERT_TRUE(run.startSite(sc)) << run.site.errorString().toStdString();
    ASSERT_TRUE(run.launch(run.arguments(QString::fromUtf8(c.keyword))));
    run.typeCode(run.captchaCode());

    run.press(c.button);

    ASSERT_TRUE(run.waitClosed(60000));
    ASSERT_EQ(run.site.eventsOfKind(QStringLiteral("login")).size(), 1);
    const QStringList log = run.logLines();
    EXPECT_TRUE(log.contains(notice)) << log.join('|').toStdString();
    EXPECT_FALSE(log.contains(QStringLiteral("Sistem başarıyla giriş yapıldı."))) << log.join('|').toStdString();
    const QStringList texts = run.dialogs.texts();
    ASSERT_EQ(texts.size(), 1) << texts.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(texts[0].startsWith(notice)) << texts[0].toStdString();
    EXPECT_FALSE(loginFlow(run.session()).gGirisBasarili());
    EXPECT_TRUE(run.site.eventsOfKind(QStringLiteral("menu")).isEmpty());
    // The session the site opened is ended (once; both views click the logout).
    int ended = 0;
    for (const QJsonObject& e : run.site.eventsOfKind(QStringLiteral("logout")))
        ended += e.value(QStringLiteral("known")).toBool() && !e.value(QStringLiteral("alreadyEnded")).toBool();
    EXPECT_EQ(ended, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Operations, ApplicationPageAlert,
    testing::Values(PageAlertCase{"ETebligat", "TebligatKontrol", etb::Control("BtnETebligatKontrol")},
                    PageAlertCase{"Pos", "PosKontrol", etb::Control("BtnPosKontrol")},
                    PageAlertCase{"VergiLevhasi", "EVergiLevhasi", etb::Control("BtnEVergiLevhasi")},
                    PageAlertCase{"Sozlesme", "YeniEBeyannameAracilikSorumlulukSozlesmesi",
                                  etb::Control("BtnYeniEBeyannameAracilikSorumlulukSozlesmesi")}),
    [](const testing::TestParamInfo<PageAlertCase>& info) { return std::string(info.param.name); });

} // namespace
