#include "login/ViewEvents.h"

#include "login/LoginFlow.h"
#include "runtime/Timing.h"
#include "session/RunFailure.h"
#include "session/RunState.h"

#include <memory>

namespace etb {

ViewEvents::ViewEvents(Session& session) : session_(session), s(session.services), driver(session.driver) {}

ViewEvents& viewEvents(Session& session) { return session.state<ViewEvents>(); }

void ViewEvents::ChromLoadStart() { chromLoading_ = true; }

void ViewEvents::ChromLoadEnd() {
    chromLoading_ = false;
    gSayfaYuklendi_ = true;
}

void ViewEvents::ChromLoadError(const QString& errorText) {
    ++loadErrors_;
    lastLoadError_ = errorText;
    // The line and the run's flag at once, inside the browser's report; the rest of the failure
    // (the evidence) from the event loop.
    session_.pr_LogYaz(QStringLiteral("Sayfa yüklenirken hata oluştu. Progam sonladırlacak. ") + errorText);
    runState(session_).markFailed();
    session_.post([this, errorText] {
        sayFailure(session_, RunFailure{.kind = FailureKind::LoadError,
                                        .where = QStringLiteral("a page of the acting view failed to load: ") + errorText});
    });
}

void ViewEvents::mirrorIntoReadingView(const QUrl& url) {
    s.web.navigate(url);
    const QString what = QStringLiteral("token bridge: the reading view's document complete (ready state 4) at %1")
                             .arg(url.toString(QUrl::RemoveQuery));
    if (s.waiter.waitFor(what, Pause::WaitLimit, [this] { return s.web.readyState() >= 4; }))
        return;
    loginFlow(session_).dropLogin();
    sayFailure(session_, RunFailure{.kind = FailureKind::NotThere,
                                    .where = what,
                                    .logLine = QStringLiteral("Internet Server bağlantısı kurulamıyor. Program sonlandırılacak"),
                                    .message = QStringLiteral("Internet Server bağlantısı kurulamıyor!... Program sonlandırılacak."),
                                    .closes = true});
    throw SilentAbort{};
}

void ViewEvents::ChromAddressChange(const QUrl& url) {
    const QString address = url.toString(QUrl::FullyEncoded);
    if (!address.contains(QStringLiteral("token="), Qt::CaseSensitive))
        return;
    // From here the site holds a session of ours, whatever becomes of the wait that asked.
    tokenAddressSeen_ = true;
    mirrorIntoReadingView(url);
    loginFlow(session_).tokenAddressReached();
    gSayfaYuklendi_ = true;
}

void ViewEvents::awaitQueuedAddressChanges() {
    // An address change reaches the bridge in two queued steps (the browser's own report of
    // it, then the views' call of the bridge), while a load end is handled as it comes; the
    // load end of a logged-in page can therefore be in before its address. A queued marker
    // runs after what was queued before it: two rounds see both steps through.
    for (int round = 0; round < 2; ++round) {
        const auto ran = std::make_shared<bool>(false);
        session_.post([ran] { *ran = true; });
        if (!s.waiter.waitFor(QStringLiteral("awaitQueuedAddressChanges: the address changes queued before the "
                                             "page's load end (round %1 of 2)")
                                  .arg(round + 1),
                              Pause::WaitLimit, [ran] { return *ran; }))
            return;
    }
}

void ViewEvents::WebBrowserDownloadComplete() { gSayfaYuklendi_ = true; }

void ViewEvents::WebBrowserShowScriptError() {
    // The error is swallowed (the view shows nothing); only the pause remains.
    session_.pr_SureBekle(Pause::ScriptError);
}

void ViewEvents::awaitActingViewLoad() {
    // Bounded by the wait limit; a page that never ends its load is left to the operation's
    // own waits, as before.
    const RunState& run = runState(session_);
    s.waiter.waitFor(QStringLiteral("awaitActingViewLoad: the acting view's load of the logged-in page to end "
                                    "(or its load error)"),
                     Pause::WaitLimit, [this, &run] { return !chromLoading_ || run.gHataOlustu(); });
    if (run.gHataOlustu())
        return;
    // The page's own scripts run once more after its load end (an alert the page raises right
    // after its load among them): one answer of the page comes only after them, so such an
    // alert is known before the page is taken as it stands.
    const auto answered = std::make_shared<bool>(false);
    s.chrom.ask(QStringLiteral("true"), [answered](bool) { *answered = true; });
    // A run that fails meanwhile (its browser process gone) stops waiting at once.
    s.waiter.waitFor(QStringLiteral("awaitActingViewLoad: an answer of the acting view's page after its load end "
                                    "(the scripts it ran first, an alert among them)"),
                     Pause::ScriptAnswer, [answered, &run] { return *answered || run.gHataOlustu(); });
}

void ViewEvents::browserProcessEnded(const QString& view, const QString& how) {
    // After the hand-back the views are going anyway.
    RunState& rs = runState(session_);
    if (rs.closeHandled())
        return;
    // Once the page is the person's (a form they are completing) the tool stays open, and the
    // person hears which view went and whether it is the one they work in; before that the run
    // ends. Either way the death is logged and its evidence kept, in one place.
    const bool staysOpen = rs.pageHandedOver();
    RunFailure ended{.kind = FailureKind::BrowserEnded,
                     .where = QStringLiteral("%1: the page's renderer process ended%2 (%3)")
                                  .arg(view, staysOpen ? QStringLiteral(" after the page was handed to the person") : QString(), how),
                     .logLine = QStringLiteral("Tarayıcı işlemi beklenmedik şekilde sonlandı (%1: %2). ").arg(view, how) +
                                (staysOpen ? QStringLiteral("Sayfa kullanıcıda olduğundan program açık kalıyor.")
                                           : QStringLiteral("Program sonlandırılacak.")),
                     .message = QStringLiteral("Tarayıcı işlemi beklenmedik şekilde sonlandı!... Program sonlandırılacak."),
                     // A running operation stops at its next test of the flag; the close ends its waits.
                     .endsRun = !staysOpen,
                     .closes = !staysOpen};
    if (staysOpen) {
        const Page front = s.ui.activePage();
        const bool theirs = (front == Page::TSChrom && view == QLatin1String("Chrom")) ||
                            (front == Page::TSWeb && view == QLatin1String("WebBrowser"));
        ended.message = theirs ? QStringLiteral("Üzerinde çalıştığınız sayfanın tarayıcı işlemi (%1) beklenmedik şekilde "
                                                "sonlandı; sayfa artık kullanılamaz. İşiniz bittiğinde programı kapatınız.")
                                     .arg(view)
                               : QStringLiteral("Tarayıcı işlemi (%1) beklenmedik şekilde sonlandı. Üzerinde çalıştığınız "
                                                "sayfa etkilenmedi; işiniz bittiğinde programı her zamanki gibi kapatınız.")
                                     .arg(view);
    }
    sayFailure(session_, ended);
}

} // namespace etb
