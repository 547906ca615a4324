// The login flow's captcha: the login page in both views, the captcha id read from its frame,
// the picture into the form, and its refresh.
#include "adapters/Registry.h"
#include "runtime/Environment.h"
#include "login/LoginFlow.h"
#include "login/ViewEvents.h"
#include "session/RunFailure.h"
#include "session/RunState.h"
#include "runtime/Timing.h"
#include "browser/ChromScripts.h"
#include "login/Captcha.h"

namespace etb {

namespace {

const QString kCaptchaNotLoaded = QStringLiteral("Doğrulama kodu yüklenemedi. Lütfen Tekrar deneyiniz.");

// The seven captcha controls shown or hidden together (the T.C. page's refresh button stays).
constexpr Ctl kCaptchaControls[] = {Ctl::CaptchaImg,       Ctl::CaptchaImgTC,       Ctl::BtnCapthcaYenile,
                                    Ctl::LblDogrulamaKodu, Ctl::EdtDogrulamaKodu,   Ctl::LblDogrulamaKoduTC,
                                    Ctl::EdtDogrulamaKoduTC};

} // namespace

bool LoginFlow::downloadCaptchaPicture() {
    HttpRequest req;
    req.url = captchaPictureUrl(CaptchaIDValue_);
    req.headers = {{"Accept", "text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8"},
                   {"User-Agent", "Mozilla/3.0 (compatible; Indy Library)"}};
    req.connectTimeoutMs = scaled(Pause::HttpConnect);
    req.stallMs = scaled(Pause::HttpStall);
    req.totalMs = scaled(Pause::CaptchaTotal);
    const HttpResponse resp = s.http.get(req);
    s.waiter.pumpOnce();
    if (!resp.transferOk) {
        session_.pr_LogYaz(QStringLiteral("Doğrulama kodu resmi alınamadı: ") + resp.error);
        return false;
    }
    // An error status is not a failure of the request itself; the answer is shown if it
    // is a picture at all.
    if (!s.ui.setCaptchaPicture(resp.body)) {
        session_.pr_LogYaz(QStringLiteral("Doğrulama kodu resmi gösterilemedi (HTTP ") + QString::number(resp.status) +
                  QStringLiteral(")."));
    }
    return true;
}

bool LoginFlow::fn_ShowCaptchaKodu() {
    const IndicatorsRunning indicators(s.ui);
    gCaptchaYuklendi_ = false;

    // The browser version check.
    const QString version = fn_IEVersiyonOku(QStringLiteral("Version"));
    if (!version.isEmpty()) {
        bool ok = false;
        const int major = version.section(QLatin1Char('.'), 0, 0).toInt(&ok);
        if (ok && major >= 1 && major <= 10)
            BilgiMesaji(s.dialogs, QStringLiteral("İnternet Explorer ın son sürümü de kurulu olmalıdır. Aksi halde "
                                                  "program düzgün çalışmaya bilir"));
    }

    // The login page in both views.
    const QUrl root = Environment::get().siteUrl;
    s.chrom.load(root);
    s.web.navigate(root);
    const QString what = QStringLiteral("fn_ShowCaptchaKodu: the login page complete in the reading view (ready state 4) at %1")
                             .arg(root.toString());
    if (!s.waiter.waitFor(what, Pause::WaitLimit, [this] { return s.web.readyState() >= 4; })) {
        sayFailure(session_, RunFailure{.kind = FailureKind::NotThere,
                                        .where = what,
                                        .message = QStringLiteral("Internet Server bağlantısı kurulamıyor!... Lütfen işlemi "
                                                                  "tekrarlayınız.")});
        throw SilentAbort{};
    }

    // The captcha id, read from the page's frames.
    CaptchaIDValue_.clear();
    CaptchaIDValue_ = fn_GetCaptchaIDValue();

    // The captcha controls show when the page has a captcha.
    for (Ctl c : kCaptchaControls)
        s.ui.setControlVisible(c, gCaptchaKoduVar_);
    s.ui.setHint(Ctl::CaptchaImg, CaptchaIDValue_);
    s.ui.setHint(Ctl::CaptchaImgTC, CaptchaIDValue_);

    // No captcha: nothing more to show.
    if (!gCaptchaKoduVar_)
        return false;
    const Ctl refresh = gTCKimlikNoGirisi_ ? Ctl::BtnCapthcaYenileTC : Ctl::BtnCapthcaYenile;
    // A captcha whose id could not be read: the person is told and may refresh.
    if (CaptchaIDValue_.isEmpty()) {
        BilgiMesaji(s.dialogs, kCaptchaNotLoaded);
        s.ui.focus(refresh);
        return false;
    }
    // The picture, fetched by the tool itself.
    if (!downloadCaptchaPicture()) {
        BilgiMesaji(s.dialogs, kCaptchaNotLoaded);
        gCaptchaYuklendi_ = false;
        return false;
    }
    // Shown; a moment for the page.
    gCaptchaYuklendi_ = true;
    session_.pr_SureBekle(Pause::CaptchaShown);
    // The id goes into the page's captcha frame, so the code typed is checked against it.
    if (gCaptchaYuklendi_) {
        const QString frame = gTCKimlikNoGirisi_ ? QStringLiteral("captchaTCKN") : QStringLiteral("captchaKKODU");
        if (gKullaniciGirisi_ || gTCKimlikNoGirisi_) {
            driver.CodeStr = ChromScripts::captchaId(frame, CaptchaIDValue_);
            driver.runChromScript(driver.CodeStr);
        }
        if (gKullaniciGirisi_)
            s.ui.focus(Ctl::EdtDogrulamaKodu);
        return true;
    }
    // Otherwise the refresh button is the way on.
    s.ui.focus(refresh);
    return false;
}

QString LoginFlow::fn_GetCaptchaIDValue() {
    session_.pr_SureBekle(Pause::CaptchaFrameRead);
    QString result;
    gCaptchaKoduVar_ = false;
    QStringList frames;
    try {
        frames = s.web.frameElementHtml(QStringLiteral("cid"));
    } catch (const DomError& e) {
        // Frames that could not be read say nothing about the page having no captcha: the
        // captcha stays (a code is asked for) and its id is missing, which the caller reports.
        session_.pr_LogYaz(QStringLiteral("Doğrulama kodu okunamadı: ") + QString::fromUtf8(e.what()));
        gCaptchaKoduVar_ = true;
        return {};
    }
    for (const QString& markup : frames) {
        if (markup.isEmpty())
            continue;
        gCaptchaKoduVar_ = true;
        result = captchaIdFromMarkup(markup);
        if (!result.isEmpty())
            break;
    }
    return result;
}

void LoginFlow::BtnCapthcaYenileClick() {
    if (!CaptchaIDValue_.isEmpty() && !runState(session_).gHataOlustu()) {
        if (!downloadCaptchaPicture()) {
            BilgiMesaji(s.dialogs, kCaptchaNotLoaded);
            gCaptchaYuklendi_ = false;
            return;
        }
        gCaptchaYuklendi_ = true;
    } else {
        fn_ShowCaptchaKodu();
    }
    if (!CaptchaIDValue_.isEmpty()) {
        s.ui.focus(gTCKimlikNoGirisi_ ? Ctl::EdtDogrulamaKoduTC : Ctl::EdtDogrulamaKodu);
    } else {
        BilgiMesaji(s.dialogs, kCaptchaNotLoaded);
        s.ui.focus(gTCKimlikNoGirisi_ ? Ctl::BtnCapthcaYenileTC : Ctl::BtnCapthcaYenile);
    }
}

} // namespace etb
