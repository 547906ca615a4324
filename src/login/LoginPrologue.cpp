#include "session/Session.h"
#include "runtime/Timing.h"

#include <vector>

namespace etb {

namespace {
const QString kNoServer = QStringLiteral("Internet Server bağlantısı kurulamıyor!... Lütfen işlemi tekrarlayınız.");
}

bool Session::pr_OturumAc() {
    const PrologueVariant& v = running.prologue;
    if (v.checksFirst && !pr_VedopGiris())
        return false;
    // The indicators run while the operation does; the flags start afresh.
    s.ui.setIndicatorsRunning(true);
    // After a rejected code the user was given a new captcha: the alert about the old code
    // says nothing about this attempt.
    if (v.clearsLoginHata || codeRejected)
        gLoginHata.clear();
    gGirisBasarili = false;
    gSayfaYuklendi = false;
    gHataOlustu = false;
    codeRejected = false;
    // The login goes out (unless a field check stopped it).
    if (!v.checksFirst && !pr_VedopGiris())
        return false;
    // The site is given time to answer; the tax plates hide the form already now.
    pr_SureBekle(Pause::AfterLoginSent);
    if (v.hideBeforeWait)
        s.ui.hideForm();
    // The site's answer: a loaded page, an alert or a page error, within the wait limit.
    s.waiter.flagWait(
        driver.Sure, driver.Sure2, [this] { return gHataOlustu || gSayfaYuklendi; },
        [this, &v] {
            keepEvidence(QStringLiteral("pr_OturumAc: no answer of the site to the login within the wait limit (a page "
                                        "loaded, an alert or a page error)"));
            BilgiMesaji(s.dialogs, kNoServer);
            if (v.timeoutLogs)
                pr_LogYaz(kNoServer);
            if (v.timeoutSafeLogout)
                pr_GuvenliCikis();
            gHataOlustu = true;
        },
        QStringLiteral("pr_OturumAc: the site's answer to the login (a page loaded: gSayfaYuklendi, or an alert "
                       "or page error: gHataOlustu)"));
    // A page loaded without a login and without an error: its logged-in address may still be
    // on its way to the token bridge. It counts before the outcome is read.
    if (gSayfaYuklendi && !gGirisBasarili && !gHataOlustu)
        awaitQueuedAddressChanges();
    // The bridge may have mirrored the logged-in address while the acting view still loads that
    // page: its own load error, when it comes, must be known before the login counts.
    if (gGirisBasarili && !gHataOlustu)
        awaitActingViewLoad();
    // A rejected code was answered by the alert handler itself (a new captcha, or the
    // end of the program past the limit); other alerts are reported here. An alert of the
    // logged-in page (after the token address) ends the operation as well: nothing goes on as
    // logged in (the close still logs out of the session the site opened).
    if (!v.checksFirst && gHataOlustu && !gLoginHata.isEmpty() && !codeRejected) {
        gGirisBasarili = false;
        keepEvidence(QStringLiteral("pr_OturumAc: the site answered the login with an alert: ") + gLoginHata);
        BilgiMesaji(s.dialogs, gLoginHata + QStringLiteral("\r\n") +
                                   QStringLiteral("Kullanıcı bilgilerinizi kontrol edip tekrar deneyiniz."));
        s.ui.requestClose();
        return false;
    }
    // A page that failed to load during the wait (the error is in the log) ends the
    // operation silently, even when its address already carried the token: nothing may go
    // on, or be logged, as logged in.
    if (gHataOlustu) {
        if (!codeRejected)
            keepEvidence(gLoginHata.isEmpty()
                             ? QStringLiteral("pr_OturumAc: a page failed while the login awaited the logged-in page")
                             : QStringLiteral("pr_OturumAc: the site answered the login with an alert: ") + gLoginHata);
        gGirisBasarili = false;
    }
    if (!gGirisBasarili)
        return false;
    if (v.stopIndicatorsOnSuccess)
        s.ui.setIndicatorsRunning(false);
    if (v.hideOnSuccess)
        s.ui.hideForm();
    if (v.pageOnSuccess)
        s.ui.setActivePage(*v.pageOnSuccess);
    if (v.maximizeOnSuccess)
        s.ui.maximize();
    gSayfaYuklendi = false;
    if (v.logSuccess)
        pr_LogYaz(QStringLiteral("Sistem başarıyla giriş yapıldı."));
    return true;
}

} // namespace etb
