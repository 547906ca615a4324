#include "login/LoginFlow.h"
#include "login/ViewEvents.h"
#include "session/RunFailure.h"
#include "session/RunState.h"
#include "runtime/Timing.h"

#include <vector>

namespace etb {

namespace {
const QString kNoServer = QStringLiteral("Internet Server bağlantısı kurulamıyor!... Lütfen işlemi tekrarlayınız.");
const QString kLoginPageError = QStringLiteral("Giriş sırasında sayfa yüklenemedi (%1). İşlem yapılamadı, lütfen tekrar deneyiniz.");
}

LoginResult LoginFlow::pr_OturumAc() {
    const PrologueVariant& v = session_.running.prologue;
    RunState& run = runState(session_);
    ViewEvents& views = viewEvents(session_);
    if (v.checksFirst && !pr_VedopGiris())
        return {LoginOutcome::Ended};
    // The indicators run while the operation does; the flags start afresh.
    s.ui.setIndicatorsRunning(true);
    // After a rejected code the user was given a new captcha: the alert about the old code
    // says nothing about this attempt.
    if (v.clearsLoginHata || codeRejected_)
        gLoginHata_.clear();
    gGirisBasarili_ = false;
    views.forgetPageLoad();
    run.clearFailure();
    codeRejected_ = false;
    // The login goes out (unless a field check stopped it).
    if (!v.checksFirst && !pr_VedopGiris())
        return {LoginOutcome::Ended};
    // The site is given time to answer; the tax plates hide the form already now.
    session_.pr_SureBekle(Pause::AfterLoginSent);
    if (v.hideBeforeWait)
        s.ui.hideForm();
    const LoginResult result = awaitLoginAnswer();
    if (result.loggedIn())
        loggedIn();
    return result;
}

LoginResult LoginFlow::awaitLoginAnswer() {
    const PrologueVariant& v = session_.running.prologue;
    RunState& run = runState(session_);
    ViewEvents& views = viewEvents(session_);
    // The site's answer: a loaded page, an alert or a page error, within the wait limit.
    if (!s.waiter.waitFor(QStringLiteral("pr_OturumAc: the site's answer to the login (a page loaded, or an alert "
                                         "or a page error)"),
                          Pause::WaitLimit, [&run, &views] { return run.gHataOlustu() || views.gSayfaYuklendi(); })) {
        RunFailure noAnswer{.kind = FailureKind::NoAnswer,
                            .where = QStringLiteral("pr_OturumAc: no answer of the site to the login within the wait "
                                                    "limit (a page loaded, an alert or a page error)"),
                            .logLine = v.timeoutLogs ? kNoServer : QString(),
                            .message = kNoServer,
                            .logsOut = v.timeoutSafeLogout,
                            .endsRun = true};
        sayFailure(session_, noAnswer);
        return {LoginOutcome::NoAnswer};
    }
    // A page loaded without a login and without an error: its logged-in address may still be
    // on its way to the token bridge. It counts before the outcome is read.
    if (views.gSayfaYuklendi() && !gGirisBasarili_ && !run.gHataOlustu())
        views.awaitQueuedAddressChanges();
    // The bridge may have mirrored the logged-in address while the acting view still loads that
    // page: its own load error, when it comes, must be known before the login counts.
    if (gGirisBasarili_ && !run.gHataOlustu())
        views.awaitActingViewLoad();
    if (!run.gHataOlustu())
        return {gGirisBasarili_ ? LoginOutcome::LoggedIn : LoginOutcome::Ended};
    // The run failed while the login awaited its answer: nothing goes on, or is logged, as
    // logged in (the close still logs out of the session the site opened).
    gGirisBasarili_ = false;
    // A rejected code was answered by the alert handler itself (a new captcha, or the end of
    // the program past the limit).
    if (codeRejected_)
        return {LoginOutcome::Ended};
    // Any other alert, of the login or of the logged-in page (after the token address), is the
    // site's rejection: the person hears its text and the program closes.
    if (!gLoginHata_.isEmpty()) {
        sayFailure(session_, RunFailure{.kind = FailureKind::SiteAlert,
                                        .where = QStringLiteral("pr_OturumAc: the site answered the login with an "
                                                                "alert: ") + gLoginHata_,
                                        .message = gLoginHata_ + QStringLiteral("\r\n") +
                                                   QStringLiteral("Kullanıcı bilgilerinizi kontrol edip tekrar deneyiniz."),
                                        .closes = true});
        return {LoginOutcome::Rejected, gLoginHata_};
    }
    // A page that failed to load during the wait (its load error said it in the log and keeps
    // its evidence) ends the operation, even when its address already carried the token. The
    // person hears it; the login page stays for another try.
    if (views.loadErrors() > 0) {
        sayFailure(session_, RunFailure{.kind = FailureKind::LoadError,
                                        .where = QStringLiteral("pr_OturumAc: a page failed to load during the login: ") +
                                                 views.lastLoadError(),
                                        .message = kLoginPageError.arg(views.lastLoadError()),
                                        .messageKind = MessageKind::Error});
        return {LoginOutcome::PageError, views.lastLoadError()};
    }
    return {LoginOutcome::Ended};
}

void LoginFlow::loggedIn() {
    const PrologueVariant& v = session_.running.prologue;
    if (v.stopIndicatorsOnSuccess)
        s.ui.setIndicatorsRunning(false);
    if (v.hideOnSuccess)
        s.ui.hideForm();
    if (v.pageOnSuccess)
        s.ui.setActivePage(*v.pageOnSuccess);
    if (v.maximizeOnSuccess)
        s.ui.maximize();
    viewEvents(session_).forgetPageLoad();
    if (v.logSuccess)
        session_.pr_LogYaz(QStringLiteral("Sistem başarıyla giriş yapıldı."));
}

} // namespace etb
