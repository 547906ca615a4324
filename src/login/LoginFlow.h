#pragma once
#include "session/Session.h"

#include <QString>

namespace etb {

// The login: the captcha of the login page, the login sent with the fields of the login
// page in use, the site's answer awaited and its alerts, as the tool names them. The run
// keeps it as its own state (made on first use).
class LoginFlow {
public:
    explicit LoginFlow(Session& session);

    bool gCaptchaYuklendi = false;
    bool gGirisBasarili = false;
    QString CaptchaIDValue;
    qint16 gDogurlamaKoduHatasi = 0;
    bool gKullaniciGirisi = false;
    bool gTCKimlikNoGirisi = false;
    QString gLoginHata;
    bool gCaptchaKoduVar = false;
    // The latest alert was a rejected captcha code, answered by the alert handler itself.
    bool codeRejected = false;

    bool fn_ShowCaptchaKodu();
    // The picture for CaptchaIDValue into both pictures; false when the request failed.
    bool downloadCaptchaPicture();
    QString fn_GetCaptchaIDValue();
    void BtnCapthcaYenileClick();
    bool pr_VedopGiris();
    // The login prologue, as the running operation varies it; true when logged in and the
    // operation goes on.
    bool pr_OturumAc();
    void BtnGirisYapClick();
    // Chromium's script dialog: called inside the browser's callback, answers at once.
    void ChromJsdialog(const QString& message);
    void EdtDogrulamaKoduKeyDownEnter(bool tcPage);
    // The operation button that Enter in a code field clicks, by name ("": Enter does nothing).
    QString enterButton(bool tcPage) const;

private:
    Session& session_;
    Services& s;
    SiteDriver& driver;
};

LoginFlow& loginFlow(Session& session);

} // namespace etb
