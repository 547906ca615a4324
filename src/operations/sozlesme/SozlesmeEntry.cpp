#include "operations/sozlesme/SozlesmeEntry.h"

#include "operations/sozlesme/SozlesmeMenu.h"
#include "runtime/Timing.h"
#include "session/Session.h"

namespace etb {

void BtnYeniEBeyannameAracilikSorumlulukSozlesmesiClick(Session& session) {
    pr_SozlesmeGirisi(session, ContractForm::Sorumluluk);
}

void BtnYeniEBeyannameAracilikSozlesmesiDefterClick(Session& session) {
    pr_SozlesmeGirisi(session, ContractForm::Defter);
}

void BtnMeslekOdalariAracilikSorumlulukSozlesmesiClick(Session& session) {
    pr_SozlesmeGirisi(session, ContractForm::MeslekOdalari);
}

void pr_SozlesmeGirisi(Session& session, ContractForm form) {
    // The indicators run until the handler ends, however it ends.
    const IndicatorsRunning indicators(session.s.ui);

    // Log in; the prologue maximizes the form and brings the operation's view to the front.
    session.pr_OturumAc();
    if (!session.gGirisBasarili)
        return;

    // The menu item, then the form's entry, both within one wait budget started at the menu
    // item; a load error or alert meanwhile ends the run quietly.
    SiteDriver& driver = session.driver;
    if (!driver.pr_MenuSayfasinaGit(SozlesmeMenu::menu(form)))
        return;
    if (!driver.pr_MenuSayfasinaGit(SozlesmeMenu::entry(form)))
        return;
    session.pr_SureBekle(Pause::ContractMenuStep);
    driver.pr_AltMenuTikla(SozlesmeMenu::entryText(form));
    session.pr_SureBekle(Pause::ContractMenuStep);

    // Each block right after its own read: a read that fails ends the run with the earlier
    // blocks already filled.
    ContractValues values;
    for (const ContractRead read : contractReads(form)) {
        readInto(session.s.db, read, session.gKlavuz, &values);
        for (const FillStep& step : blockSteps(form, read, values))
            pr_SozlesmeAdimi(driver, step);
    }
    // The form stays on screen, filled; the person reviews and submits it on the site.
}

void pr_SozlesmeAdimi(SiteDriver& driver, const FillStep& step) {
    switch (step.mode) {
    case FillMode::Plain:
        driver.pr_AlanDoldur(step.marker(), step.cls, step.value, false);
        return;
    case FillMode::Date:
        driver.pr_AlanDoldur(step.marker(), step.cls, step.value, true);
        return;
    case FillMode::Tooltip:
        driver.pr_IdDegerYaz(step.tag, step.name, step.value, QString(), QString());
        return;
    case FillMode::List:
        driver.pr_IdDegerYaz(step.tag, QString(), step.value, step.cls, step.marker());
        return;
    case FillMode::Button:
        driver.pr_SinifElemanTikla(step.cls, step.value, true);
        return;
    }
}

} // namespace etb
