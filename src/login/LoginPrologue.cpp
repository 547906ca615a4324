#include "login/LoginFlow.h"
#include "login/ViewEvents.h"
#include "session/Evidence.h"
#include "session/RunState.h"
#include "runtime/Timing.h"

#include <vector>

namespace etb {

namespace {
const QString kNoServer = QStringLiteral("Internet Server bağlantısı kurulamıyor!... Lütfen işlemi tekrarlayınız.");
}

bool LoginFlow::pr_OturumAc() {
    const PrologueVariant& v = session_.running.prologue;
    RunState& run = runState(session_);
    ViewEvents& views = viewEvents(session_);
    if (v.checksFirst && !pr_VedopGiris())
        return false;
    // The indicators run while the operation does; the flags start afresh.
    s.ui.setIndicatorsRunning(true);
    // After a rejected code the user was given a new captcha: the alert about the old code
    // says nothing about this attempt.
    if (v.clearsLoginHata || codeRejected)
        gLoginHata.clear();
    gGirisBasarili = false;
    views.gSayfaYuklendi = false;
    run.gHataOlustu = false;
    codeRejected = false;
    // The login goes out (unless a field check stopped it).
    if (!v.checksFirst && !pr_VedopGiris())
        return false;
    // The site is given time to answer; the tax plates hide the form already now.
    session_.pr_SureBekle(Pause::AfterLoginSent);
    if (v.hideBeforeWait)
        s.ui.hideForm();
    // The site's answer: a loaded page, an alert or a page error, within the wait limit.
    s.waiter.flagWait(
        driver.Sure, driver.Sure2, [&run, &views] { return run.gHataOlustu || views.gSayfaYuklendi; },
        [this, &v, &run] {
            keepEvidence(session_, QStringLiteral("pr_OturumAc: no answer of the site to the login within the wait limit (a page "
                                        "loaded, an alert or a page error)"));
            BilgiMesaji(s.dialogs, kNoServer);
            if (v.timeoutLogs)
                session_.pr_LogYaz(kNoServer);
            if (v.timeoutSafeLogout)
                driver.pr_GuvenliCikis();
            run.gHataOlustu = true;
        },
        QStringLiteral("pr_OturumAc: the site's answer to the login (a page loaded: gSayfaYuklendi, or an alert "
                       "or page error: gHataOlustu)"));
    // A page loaded without a login and without an error: its logged-in address may still be
    // on its way to the token bridge. It counts before the outcome is read.
    if (views.gSayfaYuklendi && !gGirisBasarili && !run.gHataOlustu)
        views.awaitQueuedAddressChanges();
    // The bridge may have mirrored the logged-in address while the acting view still loads that
    // page: its own load error, when it comes, must be known before the login counts.
    if (gGirisBasarili && !run.gHataOlustu)
        views.awaitActingViewLoad();
    // A rejected code was answered by the alert handler itself (a new captcha, or the
    // end of the program past the limit); other alerts are reported here. An alert of the
    // logged-in page (after the token address) ends the operation as well: nothing goes on as
    // logged in (the close still logs out of the session the site opened).
    if (!v.checksFirst && run.gHataOlustu && !gLoginHata.isEmpty() && !codeRejected) {
        gGirisBasarili = false;
        keepEvidence(session_, QStringLiteral("pr_OturumAc: the site answered the login with an alert: ") + gLoginHata);
        BilgiMesaji(s.dialogs, gLoginHata + QStringLiteral("\r\n") +
                                   QStringLiteral("Kullanıcı bilgilerinizi kontrol edip tekrar deneyiniz."));
        s.ui.requestClose();
        return false;
    }
    // A page that failed to load during the wait (the error is in the log) ends the
    // operation silently, even when its address already carried the token: nothing may go
    // on, or be logged, as logged in.
    if (run.gHataOlustu) {
        if (!codeRejected)
            keepEvidence(session_, gLoginHata.isEmpty()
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
    views.gSayfaYuklendi = false;
    if (v.logSuccess)
        session_.pr_LogYaz(QStringLiteral("Sistem başarıyla giriş yapıldı."));
    return true;
}

} // namespace etb
