// The captcha id as the tool takes it out of the markup of the frame's "cid" element: the
// site writes the value without quotes as the element's last attribute; Chromium gives the
// element back with the value in quotes. And what the frames of the login page decide.
#include "login/Captcha.h"

#include "runtime/Environment.h"
#include "session/Session.h"
#include "support/Fakes.h"
#include "login/LoginFlow.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace {

struct MarkupCase {
    const char* name;
    const char* markup;
    const char* id;
};

class CaptchaIdFromMarkup : public testing::TestWithParam<MarkupCase> {};

TEST_P(CaptchaIdFromMarkup, TakesTheId) {
    const MarkupCase& c = GetParam();
    EXPECT_EQ(etb::captchaIdFromMarkup(QString::fromUtf8(c.markup)), QString::fromUtf8(c.id)) << c.markup;
}

INSTANTIATE_TEST_SUITE_P(
    Markup, CaptchaIdFromMarkup,
    testing::Values(
        MarkupCase{"Unquoted", R"(<input type="hidden" name="cid" id="cid" value=abc>)", "abc"},
        MarkupCase{"ChromiumQuoted", R"(<input type="hidden" name="cid" id="cid" value="abc">)", "abc"},
        MarkupCase{"SingleQuoted", R"(<input type="hidden" id="cid" value='x7Q-2'>)", "x7Q-2"},
        // Chromium keeps the attributes in the order of the source: the value need not be last.
        MarkupCase{"QuotedNotLast", R"(<input value="k2M9" type="hidden" name="cid" id="cid">)", "k2M9"},
        MarkupCase{"EmptyQuoted", R"(<input type="hidden" id="cid" value="">)", ""},
        MarkupCase{"NoValue", R"(<input type="hidden" name="cid" id="cid">)", ""},
        MarkupCase{"Empty", "", ""}),
    [](const testing::TestParamInfo<MarkupCase>& info) { return std::string(info.param.name); });

// The captcha as the login page is shown: what the frames of the reading view give decides
// whether the captcha is shown and a code is asked for. Frames that cannot be read say nothing
// about the page having no captcha: the person is told, the captcha and its refresh stay, and
// no login goes out without a code.
const QString kNotLoaded = QStringLiteral("Doğrulama kodu yüklenemedi. Lütfen Tekrar deneyiniz.");
const QString kCodeMissing = QStringLiteral("Doğrulama kodunu giriniz.");

const etb::Ctl kCaptchaControls[] = {etb::Ctl::CaptchaImg,       etb::Ctl::CaptchaImgTC,     etb::Ctl::BtnCapthcaYenile,
                                     etb::Ctl::LblDogrulamaKodu, etb::Ctl::EdtDogrulamaKodu, etb::Ctl::LblDogrulamaKoduTC,
                                     etb::Ctl::EdtDogrulamaKoduTC};

// A reading view whose frames are given by the test; without them, reading them fails.
class FramesView : public etb::test::FakeReadingView {
public:
    std::optional<QStringList> frames;
    QStringList frameElementHtml(const QString&) override {
        if (!frames)
            throw etb::DomError("a frame of the page could not be read");
        return *frames;
    }
};

struct CaptchaRig {
    CaptchaRig() {
        etb::Environment env = etb::Environment::fromProcess();
        env.timeScale = 1.0;
        etb::Environment::set(env);
        session = std::make_unique<etb::Session>(
            etb::Services{ui, dialogs, chrom, web, portal, http, db, waiter},
            etb::CommandLine({etb::kLaunchToken, "KULLANICI1", "parola1", "sifre1", "Giriş", "KullaniciGirisi", "",
                              "", "", "", "", ""}));
        session->MemLog.open();
        loginFlow(*session).startAfresh(etb::LoginKind::Kullanici);
        http.answer = [](const etb::HttpRequest&) {
            etb::HttpResponse r;
            r.transferOk = true;
            r.status = 200;
            r.body = "JPEG";
            return r;
        };
    }
    bool loginSent() const { return chrom.scripts.filter(QStringLiteral("giris()")).size() > 0; }

    etb::test::FakeTicks ticks;
    etb::test::FakePump pump{&ticks, 250};
    etb::Waiter waiter{ticks, pump};
    etb::test::FakeFormUi ui;
    etb::test::FakeDialogs dialogs;
    etb::test::FakeActingView chrom, portal;
    FramesView web;
    etb::test::FakeHttpClient http;
    etb::test::FakeHostDatabase db;
    std::unique_ptr<etb::Session> session;
};

struct FramesCase {
    const char* name;
    std::optional<QStringList> frames;   // none: the frames cannot be read
    bool shown;                          // the captcha controls are visible
    const char* id;
    QStringList messages;
    bool codeAsked;                      // the login needs a typed code
};
void PrintTo(const FramesCase& c, std::ostream* os) { *os << c.name; }

std::string joined(const QStringList& texts) { return texts.join(QLatin1Char('|')).toStdString(); }

class CaptchaOnTheLoginPage : public testing::TestWithParam<FramesCase> {};

TEST_P(CaptchaOnTheLoginPage, FollowsWhatTheFramesGive) {
    const FramesCase& c = GetParam();
    CaptchaRig r;
    etb::Session& s = *r.session;
    r.web.frames = c.frames;

    const bool shown = loginFlow(s).fn_ShowCaptchaKodu();

    EXPECT_EQ(shown, !QString::fromUtf8(c.id).isEmpty());
    for (etb::Ctl ctl : kCaptchaControls)
        EXPECT_EQ(r.ui.controlVisible(ctl), c.shown) << etb::ctlName(ctl).toStdString();
    EXPECT_EQ(loginFlow(s).CaptchaIDValue().toStdString(), c.id);
    EXPECT_EQ(joined(r.dialogs.texts()), joined(c.messages));
    EXPECT_EQ(r.http.requests.size(), shown ? 1 : 0);

    // The login with an empty code field.
    r.dialogs.boxes.clear();
    const bool sent = loginFlow(s).pr_VedopGiris();
    EXPECT_EQ(sent, !c.codeAsked);
    EXPECT_EQ(r.loginSent(), !c.codeAsked);
    EXPECT_EQ(joined(r.dialogs.texts()), c.codeAsked ? joined({kCodeMissing}) : std::string());
}

INSTANTIATE_TEST_SUITE_P(
    Frames, CaptchaOnTheLoginPage,
    testing::Values(
        FramesCase{"CaptchaFrame", QStringList{QString(), QStringLiteral("<input type=\"hidden\" id=\"cid\" value=\"k2M9\">")},
                   true, "k2M9", {}, true},
        FramesCase{"NoCaptchaOnThePage", QStringList{QString(), QString()}, false, "", {}, false},
        FramesCase{"FramesCannotBeRead", std::nullopt, true, "", {kNotLoaded}, true}),
    [](const testing::TestParamInfo<FramesCase>& info) { return std::string(info.param.name); });

TEST(CaptchaOnTheLoginPage, RefreshAfterAnUnreadableIdFetchesTheCaptcha) {
    CaptchaRig r;
    etb::Session& s = *r.session;
    loginFlow(s).fn_ShowCaptchaKodu();
    ASSERT_EQ(joined(r.dialogs.texts()), joined({kNotLoaded}));
    EXPECT_EQ(r.ui.focused, etb::Ctl::BtnCapthcaYenile);

    r.web.frames = QStringList{QStringLiteral("<input type=\"hidden\" id=\"cid\" value=\"k2M9\">")};
    loginFlow(s).BtnCapthcaYenileClick();

    EXPECT_EQ(loginFlow(s).CaptchaIDValue().toStdString(), "k2M9");
    EXPECT_EQ(joined(r.dialogs.texts()), joined({kNotLoaded}));   // nothing more to tell
    ASSERT_EQ(r.http.requests.size(), 1);
    EXPECT_EQ(r.ui.focused, etb::Ctl::EdtDogrulamaKodu);
    for (etb::Ctl ctl : kCaptchaControls)
        EXPECT_TRUE(r.ui.controlVisible(ctl)) << etb::ctlName(ctl).toStdString();
}

} // namespace
