#include "runtime/Environment.h"
#include "session/Session.h"
#include "runtime/Timing.h"
#include "browser/ChromScripts.h"

namespace etb {

void Session::portalStartFirstHalf() {
    s.ui.setActivePage(Page::TSInteraktifVergiDairesi);
    s.portal.load(Environment::get().portalUrl);
    s.ui.setCaption(QStringLiteral("İnteraktif Vergi Dairesi"));
    gInteraktifVergiDairesiYuklendi = false;
    pr_SureBekle(Pause::PortalStep);
}

void Session::portalStartSecondHalf() {
    s.waiter.pumpOnce();
    pr_SureBekle(Pause::PortalStep);
    gInteraktifVergiDairesineGirisYapildi = true;
    s.waiter.flagWait(
        driver.Sure, driver.Sure2, [this] { return gInteraktifVergiDairesiYuklendi; },
        [this] {
            BilgiMesaji(s.dialogs, QStringLiteral("İnteraktif Vergi Dairesi Yüklemedi.Lütfen daha sonra tekrar deneyin..."));
            gInteraktifVergiDairesineGirisYapildi = false;
        },
        QStringLiteral("interactive tax office start: the portal's login page loaded (gInteraktifVergiDairesiYuklendi)"));
    pr_SureBekle(Pause::PortalStep);
    s.portal.runScript(ChromScripts::portalUserCode(cmd.kullaniciKodu()));
    s.portal.runScript(ChromScripts::portalPassword(cmd.sifre()));
    s.portal.runScript(ChromScripts::portalLoginClick());
    pr_SureBekle(Pause::PortalStep);
    gInteraktifVergiDairesiSifreGir = true;
    s.ui.maximize();
}

void Session::chrInteraktifVergiDairesiAddressChange(const QUrl& url) {
    if (!url.toString().contains(QStringLiteral("token=")) || !gInteraktifVergiDairesiSifreGir)
        return;
    mirrorIntoReadingView(url);
    s.ui.setActivePage(Page::TSWeb);
}

void Session::portalLogout() {
    s.portal.runScript(ChromScripts::portalLogoutClick());
}

} // namespace etb
