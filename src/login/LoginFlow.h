#pragma once
#include "session/Session.h"

#include <QString>

namespace etb {

// How a login ended.
enum class LoginOutcome {
    LoggedIn,    // the logged-in page is there
    Rejected,    // the site answered with an alert (its text is given); the person was told
    NoAnswer,    // the site did not answer within the wait limit; the person was told
    PageError,   // a page failed to load meanwhile (the browser's text is given)
    Ended,       // the run ended otherwise: a field check, a rejected code, a dead browser process
};

struct LoginResult {
    LoginOutcome outcome = LoginOutcome::Ended;
    QString siteText{};   // the site's alert (Rejected) or the browser's load error (PageError)
    bool loggedIn() const { return outcome == LoginOutcome::LoggedIn; }
};

// The login: the captcha of the login page, the login sent with the fields of the login
// page in use, the site's answer awaited and its alerts, as the tool names them. The run
// keeps it as its own state (made on first use).
class LoginFlow {
public:
    explicit LoginFlow(Session& session);

    // The login's state, as the tool names it: read here, changed by the login itself (the
    // views and the start-up tell it through the operations below).
    bool gGirisBasarili() const { return gGirisBasarili_; }
    const QString& CaptchaIDValue() const { return CaptchaIDValue_; }
    qint16 gDogurlamaKoduHatasi() const { return gDogurlamaKoduHatasi_; }
    bool gKullaniciGirisi() const { return gKullaniciGirisi_; }
    bool gTCKimlikNoGirisi() const { return gTCKimlikNoGirisi_; }
    // The site's latest alert ("" when none since the login started afresh).
    const QString& gLoginHata() const { return gLoginHata_; }
    bool gCaptchaKoduVar() const { return gCaptchaKoduVar_; }

    // The start-up: the login page in use (by argument 6), no captcha shown yet; once the
    // person can type, no code rejected yet.
    void startAfresh(LoginKind kind) {
        CaptchaIDValue_.clear();
        gKullaniciGirisi_ = kind == LoginKind::Kullanici;
        gTCKimlikNoGirisi_ = kind == LoginKind::TCKimlik;
    }
    void noCodeRejectedYet() { gDogurlamaKoduHatasi_ = 0; }
    // What the views tell the login: a logged-in (token) address came up; the login no longer
    // counts (the token bridge could not bring the reading view after it).
    void tokenAddressReached() { gGirisBasarili_ = true; }
    void dropLogin() { gGirisBasarili_ = false; }
    // The site's latest alert is forgotten (a new attempt).
    void forgetAlert() { gLoginHata_.clear(); }

    bool fn_ShowCaptchaKodu();
    // The picture for CaptchaIDValue into both pictures; false when the request failed.
    bool downloadCaptchaPicture();
    QString fn_GetCaptchaIDValue();
    void BtnCapthcaYenileClick();
    bool pr_VedopGiris();
    // The login prologue, as the running operation varies it. Whatever did not log in has been
    // said aloud (or ended the run) when it returns; the operation goes on only when logged in.
    LoginResult pr_OturumAc();
    LoginResult BtnGirisYapClick();
    // Chromium's script dialog: called inside the browser's callback, answers at once.
    void ChromJsdialog(const QString& message);
    void EdtDogrulamaKoduKeyDownEnter(bool tcPage);
    // The operation button that Enter in a code field clicks, by name ("": Enter does nothing).
    QString enterButton(bool tcPage) const;

private:
    // The site's answer to the login sent: awaited within the wait limit and read.
    LoginResult awaitLoginAnswer();
    // What the running operation does once logged in (the form, the page in front, the log).
    void loggedIn();

    bool gCaptchaYuklendi_ = false;
    bool gGirisBasarili_ = false;
    QString CaptchaIDValue_;
    qint16 gDogurlamaKoduHatasi_ = 0;
    bool gKullaniciGirisi_ = false;
    bool gTCKimlikNoGirisi_ = false;
    QString gLoginHata_;
    bool gCaptchaKoduVar_ = false;
    // The latest alert was a rejected captcha code, answered by the alert handler itself.
    bool codeRejected_ = false;

    Session& session_;
    Services& s;
    SiteDriver& driver;
};

LoginFlow& loginFlow(Session& session);

} // namespace etb
