#include "login/Portal.h"
#include "session/RunFailure.h"

#include "runtime/Environment.h"
#include "login/ViewEvents.h"
#include "session/Session.h"
#include "runtime/Timing.h"
#include "browser/ChromScripts.h"

namespace etb {

PortalState& portalState(Session& session) { return session.state<PortalState>(); }

void portalStartFirstHalf(Session& session) {
    Services& s = session.services;
    s.ui.setActivePage(Page::TSInteraktifVergiDairesi);
    s.portal.load(Environment::get().portalUrl);
    s.ui.setCaption(QStringLiteral("İnteraktif Vergi Dairesi"));
    portalState(session).pageLoading();
    session.pr_SureBekle(Pause::PortalStep);
}

void portalStartSecondHalf(Session& session) {
    Services& s = session.services;
    PortalState& portal = portalState(session);
    s.waiter.pumpOnce();
    session.pr_SureBekle(Pause::PortalStep);
    portal.loginSent();
    const QString what =
        QStringLiteral("interactive tax office start: the portal's login page loaded (gInteraktifVergiDairesiYuklendi)");
    if (!s.waiter.waitFor(what, Pause::WaitLimit, [&portal] { return portal.gInteraktifVergiDairesiYuklendi(); })) {
        portal.loginGivenUp();
        sayFailure(session, RunFailure{.kind = FailureKind::NotThere,
                                       .where = what,
                                       .message = QStringLiteral("İnteraktif Vergi Dairesi Yüklemedi.Lütfen daha sonra "
                                                                 "tekrar deneyin...")});
        throw SilentAbort{};
    }
    session.pr_SureBekle(Pause::PortalStep);
    s.portal.runScript(ChromScripts::portalUserCode(session.cmd.kullaniciKodu()));
    s.portal.runScript(ChromScripts::portalPassword(session.cmd.sifre()));
    s.portal.runScript(ChromScripts::portalLoginClick());
    session.pr_SureBekle(Pause::PortalStep);
    portal.credentialsFilled();
    s.ui.maximize();
}

void chrInteraktifVergiDairesiLoadEnd(Session& session) { portalState(session).pageLoaded(); }

void chrInteraktifVergiDairesiAddressChange(Session& session, const QUrl& url) {
    if (!url.toString().contains(QStringLiteral("token=")) || !portalState(session).gInteraktifVergiDairesiSifreGir())
        return;
    viewEvents(session).mirrorIntoReadingView(url);
    session.services.ui.setActivePage(Page::TSWeb);
}

void portalLogout(Session& session) {
    ActingView& portal = session.services.portal;
    const int before = portal.departures();
    portal.runScript(ChromScripts::portalLogoutClick());
    // The click is only queued in the page: the tool that ends at once often cancels its
    // request before it leaves. The close waits, briefly, until the portal has answered it
    // (its page leaves for the next one), or the limit passes.
    if (!session.services.waiter.waitFor(QStringLiteral("portalLogout: the portal's answer to its logout (the page leaving)"),
                                  Pause::LogoutReachLimit,
                                  [&portal, before] { return portal.departures() > before || !portal.pageAlive(); }))
        qWarning("the portal's logout was not seen reaching the site within its limit");
}

} // namespace etb
