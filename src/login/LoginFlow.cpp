#include "login/LoginFlow.h"

#include "login/ViewEvents.h"
#include "session/RunFailure.h"
#include "session/RunState.h"
#include "runtime/Timing.h"
#include "browser/ReadingView.h"
#include "browser/ChromScripts.h"

#include <utility>
#include <vector>

namespace etb {

namespace {

struct FieldCheck {
    Ctl field;
    const char* message;
};

// The checks of each login kind, in order; the code field is checked only with a captcha.
const std::vector<FieldCheck> kTcChecks = {
    {Ctl::EdtTCKimlikNo, "T.C. kimlik numarasını giriniz."},
    {Ctl::EdtGun, "Doğum tarihi \"Gün\"ünü giriniz."},
    {Ctl::EdtAy, "Doğum tarihi \"Ay\"nı giriniz."},
    {Ctl::EdtYil, "Doğum tarihi \"Yıl\"ınızı giriniz."},
    {Ctl::EdtAnne1, "Anne kızlık soyadının 1. harfını giriniz."},
    {Ctl::EdtAnne2, "Anne kızlık soyadının 2. harfını giriniz."},
    {Ctl::EdtYakinTCNo, "Yakın T.C. kimlik numarasını giriniz."},
};
const char* const kCodeMissing = "Doğrulama kodunu giriniz.";

// The site's login form: element id <- control, in the order they are filled.
const std::vector<std::pair<const char*, Ctl>> kUserFields = {
    {"kullaniciKodu", Ctl::EdtKullaniciKodu}, {"parola", Ctl::EdtParola}, {"sifre", Ctl::EdtSifre}};
const std::vector<std::pair<const char*, Ctl>> kTcFields = {
    {"tc", Ctl::EdtTCKimlikNo}, {"gun", Ctl::EdtGun},   {"ay", Ctl::EdtAy},           {"yil", Ctl::EdtYil},
    {"ak1", Ctl::EdtAnne1},     {"ak2", Ctl::EdtAnne2}, {"tcYakin", Ctl::EdtYakinTCNo}};

} // namespace

bool LoginFlow::pr_VedopGiris() {
    auto fail = [this](Ctl field, const char* message) {
        BilgiMesaji(s.dialogs, QString::fromUtf8(message));
        s.ui.focus(field);
        return false;
    };
    if (gKullaniciGirisi_) {
        if (gCaptchaKoduVar_ && s.ui.text(Ctl::EdtDogrulamaKodu).isEmpty())
            return fail(Ctl::EdtDogrulamaKodu, kCodeMissing);
        // The statements need the login page itself: a load of it still under way ends first.
        // That load's end is no answer to this login.
        ViewEvents& views = viewEvents(session_);
        views.awaitActingViewLoad();
        views.forgetPageLoad();
        for (const auto& [id, ctl] : kUserFields)
            driver.runChromScript(ChromScripts::valueById(QString::fromLatin1(id), s.ui.text(ctl)));
        if (gCaptchaKoduVar_)
            driver.runChromScript(ChromScripts::valueById(QStringLiteral("dkKKODU"), s.ui.text(Ctl::EdtDogrulamaKodu)));
        driver.runChromScript(ChromScripts::loginSubmit());
        return true;
    }
    if (gTCKimlikNoGirisi_) {
        for (const FieldCheck& c : kTcChecks)
            if (s.ui.text(c.field).isEmpty())
                return fail(c.field, c.message);
        if (gCaptchaKoduVar_ && s.ui.text(Ctl::EdtDogrulamaKoduTC).isEmpty())
            return fail(Ctl::EdtDogrulamaKoduTC, kCodeMissing);
        ViewEvents& views = viewEvents(session_);
        views.awaitActingViewLoad();
        views.forgetPageLoad();
        for (const auto& [id, ctl] : kTcFields)
            driver.runChromScript(ChromScripts::valueById(QString::fromLatin1(id), s.ui.text(ctl)));
        if (gCaptchaKoduVar_)
            driver.runChromScript(ChromScripts::valueById(QStringLiteral("dkTCKN"), s.ui.text(Ctl::EdtDogrulamaKoduTC)));
        driver.runChromScript(ChromScripts::loginSubmitTckn());
        return true;
    }
    // No login page is in use (an unknown login kind): nothing can be sent.
    return false;
}

LoginResult LoginFlow::BtnGirisYapClick() {
    const IndicatorsRunning indicators(s.ui);
    // Logged in: the user works in the reading view until closing the window.
    return pr_OturumAc();
}

void LoginFlow::ChromJsdialog(const QString& message) {
    // Runs inside the browser's dialog callback: only flags and the log line here; the
    // dialog is answered as handled (nothing shown) by the caller.
    runState(session_).markFailed();
    gLoginHata_ = message;
    session_.pr_LogYaz(message);
    if (message.contains(QStringLiteral("Kullanıcı")) || message.contains(QStringLiteral("Parola")) ||
        message.contains(QStringLiteral("Şifre")))
        return;   // the waiting prologue reports it
    if (!gCaptchaKoduVar_)
        return;
    if (gDogurlamaKoduHatasi_ > 3) {
        codeRejected_ = true;
        session_.post([this, message] {
            sayFailure(session_, RunFailure{.kind = FailureKind::SiteAlert,
                                            .where = QStringLiteral("the login: the site rejected the code too often: ") + message,
                                            .logLine = QStringLiteral("Sistem doğrulama kodunu çözemedi. Program sonlandırılacak."),
                                            .message = message + QStringLiteral(" Lütfen daha sonra tekrar deneyiniz."),
                                            .closes = true});
        });
    } else if (message.contains(QStringLiteral("Doğrulama"))) {
        codeRejected_ = true;
        gDogurlamaKoduHatasi_ = qint16(gDogurlamaKoduHatasi_ + 1);
        session_.post([this] {
            BtnCapthcaYenileClick();
            s.ui.focus(gTCKimlikNoGirisi_ ? Ctl::EdtDogrulamaKoduTC : Ctl::EdtDogrulamaKodu);
        });
    }
}

void LoginFlow::EdtDogrulamaKoduKeyDownEnter(bool tcPage) {
    if (const QString button = enterButton(tcPage); !button.isEmpty())
        s.ui.click(button);
}

QString LoginFlow::enterButton(bool tcPage) const {
    const RunningOperation& running = session_.running;
    if (running.keyword != session_.cmd.keyword())
        return {};   // an unknown keyword has no operation button
    // One operation is active at a time: its own button of that page, if the page has one.
    return tcPage ? running.buttonTC : running.button;
}

LoginFlow::LoginFlow(Session& session) : session_(session), s(session.services), driver(session.driver) {}

LoginFlow& loginFlow(Session& session) { return session.state<LoginFlow>(); }

} // namespace etb
