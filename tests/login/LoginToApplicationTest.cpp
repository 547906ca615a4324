// The plain login mode ("Giriş") end to end against the training site, for both login kinds,
// with and without a captcha on the login page: the values the site receives (credentials
// with quotes and backslashes), the application shown in the reading view, and the logout
// the site sees when the window is closed.
#include "LoginKit.h"

#include "app/MainForm.h"
#include "session/Session.h"
#include "login/LoginFlow.h"
#include "session/RunState.h"

#include <gtest/gtest.h>

#include <QTest>
#include <QTimer>
#include <QUrlQuery>

namespace {

using etb::Ctl;
using etb::Page;
using namespace logintest;

// The controls that show or hide with the captcha (the T.C. page's refresh button stays).
const Ctl kCaptchaControls[] = {Ctl::CaptchaImg,       Ctl::CaptchaImgTC,     Ctl::BtnCapthcaYenile,
                                Ctl::LblDogrulamaKodu, Ctl::EdtDogrulamaKodu, Ctl::LblDogrulamaKoduTC,
                                Ctl::EdtDogrulamaKoduTC};

// The User-Agent of the tool's own picture requests.
const char* const kToolAgent = "Mozilla/3.0 (compatible; Indy Library)";

struct LoginCase {
    const char* name;
    bool tc;        // T.C. identity login (else user code)
    bool captcha;   // the login page carries a captcha
    bool foreignFrame = false;   // a frame of another origin stands before the captcha frames
};

class PlainLogin : public testing::TestWithParam<LoginCase> {};

TEST_P(PlainLogin, ReachesTheApplicationAndLogsOutAtClose) {
    const LoginCase& c = GetParam();
    ToolRun run(kScale);
    QJsonObject sc = scenario(c.captcha);
    if (c.foreignFrame)
        sc.insert(QStringLiteral("loginForeignFrame"), true);
    ASSERT_TRUE(run.startSite(sc)) << run.site.errorString().toStdString();
    ASSERT_TRUE(run.launch(run.arguments(QStringLiteral("Giriş"),
                                         c.tc ? QStringLiteral("TCKimlikNoGirisi") : QStringLiteral("KullaniciGirisi"))));
    etb::Session& s = run.session();

    // The captcha: shown with an id the site knows, or not asked at all.
    for (Ctl ctl : kCaptchaControls)
        EXPECT_EQ(run.form().controlVisible(ctl), c.captcha) << etb::ctlName(ctl).toStdString();
    EXPECT_TRUE(run.form().controlVisible(Ctl::BtnCapthcaYenileTC));
    QString code;
    if (c.captcha) {
        code = run.captchaCode();
        ASSERT_FALSE(code.isEmpty()) << "captcha id " << loginFlow(s).CaptchaIDValue().toStdString();
        // The refresh button fetches the picture of the same id again, as the tool's own request.
        const QString id = loginFlow(s).CaptchaIDValue();
        const auto toolFetches = [&] {
            int n = 0;
            for (const QJsonObject& e : run.site.eventsOfKind(QStringLiteral("captcha-image")))
                n += e.value(QStringLiteral("id")).toString() == id &&
                     e.value(QStringLiteral("userAgent")).toString() == QLatin1String(kToolAgent);
            return n;
        };
        EXPECT_EQ(toolFetches(), 1);
        run.press(c.tc ? Ctl::BtnCapthcaYenileTC : Ctl::BtnCapthcaYenile);
        EXPECT_EQ(toolFetches(), 2);
        EXPECT_EQ(loginFlow(s).CaptchaIDValue(), id);
        // Typed in lower case, key by key: the field turns it to upper case as typed.
        QTest::keyClicks(run.form().control(c.tc ? Ctl::EdtDogrulamaKoduTC : Ctl::EdtDogrulamaKodu), code.toLower());
    } else {
        EXPECT_TRUE(loginFlow(s).CaptchaIDValue().isEmpty());
    }
    if (c.tc)
        fillTcFields(run);

    run.press(c.tc ? etb::Control("BtnGirisYapTC") : etb::Control("BtnGirisYap"));

    EXPECT_TRUE(run.dialogs.texts().isEmpty()) << run.dialogs.texts().join(QLatin1Char('|')).toStdString();
    ASSERT_TRUE(loginFlow(s).gGirisBasarili());
    const QList<QJsonObject> calls = loginCalls(run);
    ASSERT_EQ(calls.size(), 1);
    const QJsonObject login = calls.first();
    ASSERT_EQ(login.value(QStringLiteral("kind")).toString(), QStringLiteral("login"));
    const QJsonObject values = login.value(QStringLiteral("values")).toObject();
    if (c.tc) {
        const QJsonObject tc = run.scenario.value(QStringLiteral("tcUser")).toObject();
        for (const TcField& f : kTcFields)
            EXPECT_EQ(values.value(QLatin1String(f.key)), tc.value(QLatin1String(f.key))) << f.key;
    } else {
        const QJsonObject user = run.scenario.value(QStringLiteral("user")).toObject();
        for (const char* key : {"kullaniciKodu", "parola", "sifre"})
            EXPECT_EQ(values.value(QLatin1String(key)), user.value(QLatin1String(key))) << key;
    }
    const QString codeKey = c.tc ? QStringLiteral("dkTCKN") : QStringLiteral("dkKKODU");
    EXPECT_EQ(values.value(codeKey).toString(), code);   // empty: no code sent
    EXPECT_EQ(values.value(QStringLiteral("cid")).toString(), loginFlow(s).CaptchaIDValue());

    // The application in the reading view, in front.
    const QString token = login.value(QStringLiteral("token")).toString();
    const QUrl shown = s.services.web.url();
    EXPECT_EQ(QUrlQuery(shown).queryItemValue(QStringLiteral("token")), token) << shown.toString().toStdString();
    EXPECT_EQ(run.form().activePage(), Page::TSWeb);
    EXPECT_FALSE(run.closed());

    run.press(Ctl::BtnKapat);
    ASSERT_TRUE(run.waitClosed());
    EXPECT_TRUE(run.logLines().contains(QStringLiteral("Program kullanıcı tarafından sonlandırıldı.")));
    const auto loggedOut = [&] {
        for (const QJsonObject& e : run.site.eventsOfKind(QStringLiteral("logout")))
            if (e.value(QStringLiteral("token")).toString() == token && e.value(QStringLiteral("known")).toBool())
                return true;
        return false;
    };
    EXPECT_TRUE(run.waitUntil("the logout of the session the login opened", loggedOut, 10000));
}

INSTANTIATE_TEST_SUITE_P(LoginKinds, PlainLogin,
                         testing::Values(LoginCase{"UserCode", false, true}, LoginCase{"TCIdentity", true, true},
                                         LoginCase{"UserCodeWithoutCaptcha", false, false},
                                         LoginCase{"TCIdentityWithoutCaptcha", true, false},
                                         LoginCase{"UserCodeBehindAForeignFrame", false, true, true}),
                         [](const testing::TestParamInfo<LoginCase>& info) { return std::string(info.param.name); });

// The login answer keeps the login page and only puts the token into its address's fragment
// (a move within the document, without a load): the reading view sent to that address must
// count as arrived, and the run goes on logged in, with the application in both views.
TEST(LoginWithinThePage, ReachesTheApplicationWhenOnlyTheFragmentChanges) {
    ToolRun run(kScale);
    QJsonObject sc = scenario(true);
    sc.insert(QStringLiteral("loginTokenInFragment"), true);
    ASSERT_TRUE(run.startSite(sc)) << run.site.errorString().toStdString();
    ASSERT_TRUE(run.launch(run.arguments(QStringLiteral("Giriş"))));
    etb::Session& s = run.session();
    run.typeCode(run.captchaCode());

    run.press(etb::Control("BtnGirisYap"));

    EXPECT_TRUE(run.dialogs.texts().isEmpty()) << run.dialogs.texts().join(QLatin1Char('|')).toStdString();
    ASSERT_TRUE(loginFlow(s).gGirisBasarili());
    const QList<QJsonObject> logins = run.site.eventsOfKind(QStringLiteral("login"));
    ASSERT_EQ(logins.size(), 1);
    const QString token = logins.first().value(QStringLiteral("token")).toString();
    EXPECT_EQ(s.services.web.url().fragment(), QStringLiteral("token=") + token);
    EXPECT_EQ(run.form().activePage(), Page::TSWeb);
    EXPECT_FALSE(run.closed());
    // Both views open the application of that session in the page's frame.
    const auto applicationLoads = [&] {
        int n = 0;
        for (const QJsonObject& e : run.site.eventsOfKind(QStringLiteral("page")))
            n += e.value(QStringLiteral("token")).toString() == token && e.value(QStringLiteral("valid")).toBool();
        return n;
    };
    EXPECT_TRUE(run.waitUntil("the application of the session loaded in both views", [&] { return applicationLoads() == 2; },
                              10000))
        << applicationLoads();
}

// The prologue's waits let clicks and keys through: pressing the button again, or Enter in the
// code box, while the site is still answering must not send a second login.
TEST(LoginRunsOnce, ASecondPressOrEnterDuringTheWaitSendsNoSecondLogin) {
    ToolRun run(kScale);
    QJsonObject sc = scenario(true);
    sc.insert(QStringLiteral("loginDelayMs"), 1500);
    ASSERT_TRUE(run.startSite(sc)) << run.site.errorString().toStdString();
    ASSERT_TRUE(run.launch(run.arguments(QStringLiteral("Giriş"))));
    run.typeCode(run.captchaCode());

    bool pressedAgain = false;
    QTimer::singleShot(400, &run.form(), [&] {
        run.press(etb::Control("BtnGirisYap"));
        QTest::keyClick(run.form().control(Ctl::EdtDogrulamaKodu), Qt::Key_Return);
        pressedAgain = true;
    });
    run.press(etb::Control("BtnGirisYap"));

    EXPECT_TRUE(pressedAgain);
    EXPECT_TRUE(loginFlow(run.session()).gGirisBasarili());
    EXPECT_EQ(loginCalls(run).size(), 1);
    EXPECT_TRUE(run.dialogs.texts().isEmpty()) << run.dialogs.texts().join(QLatin1Char('|')).toStdString();

    // Once the run has ended, the button works again (a new login after the first).
    EXPECT_FALSE(runState(run.session()).operationRunning());
}

} // namespace
