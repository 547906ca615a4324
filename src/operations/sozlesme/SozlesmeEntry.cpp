#include "operations/sozlesme/SozlesmeEntry.h"

#include "dialog/Dialogs.h"
#include "operations/sozlesme/SozlesmeMenu.h"
#include "runtime/Timing.h"
#include "session/Session.h"
#include "login/LoginFlow.h"
#include "session/RunFailure.h"
#include "session/RunState.h"

namespace etb {

namespace {

// The query that finds a step's field in the reading view, with its value.
Query fieldQuery(const FillStep& step) {
    Query q;
    q.limit = 1;
    q.props = {Prop::Value};
    if (step.mode == FillMode::Tooltip) {
        q.source = Source::ByTag;
        q.arg = step.tag;
        q.any = {Rule{{Test{Prop::Title, Test::PrefixContains, step.name, 255}}}};
    } else {
        q.source = Source::ByClass;
        q.arg = step.cls;
        q.any = {Rule{{Test{Prop::ParentOuterHTML, Test::Contains, step.marker()}}}};
    }
    return q;
}

// What the reading view's form holds in a step's field now; nothing when the field is not
// there or the page could not say.
std::optional<QString> heldValue(Session& session, const FillStep& step) {
    try {
        const QVector<Element> found = session.services.web.query(fieldQuery(step));
        if (!found.isEmpty())
            return found.first().values.value(0);
    } catch (const DomError& e) {
        session.pr_LogYaz(QStringLiteral("Alan okunamadı: ") + step.name + QStringLiteral(": ") +
                          QString::fromUtf8(e.what()));
    }
    return std::nullopt;
}

} // namespace

void BtnYeniEBeyannameAracilikSorumlulukSozlesmesiClick(Session& session) {
    runSozlesmeForm(session, SozlesmeForm::Responsibility);
}

void BtnYeniEBeyannameAracilikSozlesmesiDefterClick(Session& session) {
    runSozlesmeForm(session, SozlesmeForm::Ledger);
}

void BtnMeslekOdalariAracilikSorumlulukSozlesmesiClick(Session& session) {
    runSozlesmeForm(session, SozlesmeForm::Chambers);
}

void runSozlesmeForm(Session& session, SozlesmeForm form) {
    // The indicators run until the handler ends, however it ends.
    const IndicatorsRunning indicators(session.services.ui);

    // Log in; the prologue maximizes the form and brings the operation's view to the front.
    if (!loginFlow(session).pr_OturumAc().loggedIn())
        return;

    // The menu item, then the form's entry, both within one wait budget started at the menu
    // item; a load error or alert meanwhile ends the run quietly.
    SiteDriver& driver = session.driver;
    if (!driver.pr_MenuSayfasinaGit(SozlesmeMenu::menu(form)))
        return;
    if (!driver.pr_MenuSayfasinaGit(SozlesmeMenu::entry(form)))
        return;
    session.pr_SureBekle(Pause::SozlesmeMenuStep);
    driver.pr_AltMenuTikla(SozlesmeMenu::entryText(form));
    session.pr_SureBekle(Pause::SozlesmeMenuStep);

    // Each block right after its own read: a read that fails ends the run with the earlier
    // blocks already filled. The form is built after its entry's click, as late as the site
    // likes: each step waits for its field (within the element limit) before it writes.
    SozlesmeValues values;
    QVector<FillStep> filled;
    QStringList notDone;
    for (const SozlesmeRead read : contractReads(form)) {
        readInto(session.services.db, read, runState(session).gKlavuz(), &values);
        for (const FillStep& step : blockSteps(form, read, values)) {
            if (!performFillStep(driver, step))
                notDone << step.name;
            if (step.mode != FillMode::Button)
                filled << step;
        }
    }

    // Every field read back in the reading view: one that does not hold its value is named in
    // the log and in the message; the form stays on screen for the person to complete.
    for (const FillStep& step : filled) {
        const std::optional<QString> held = heldValue(session, step);
        if (held && *held == step.value)
            continue;
        session.pr_LogYaz(QStringLiteral("Alan doldurulamadı: ") + step.name +
                          (held ? QStringLiteral(" (sayfadaki değer: \"") + *held + QStringLiteral("\")")
                                : QStringLiteral(" (alan sayfada yok)")));
        if (!notDone.contains(step.name))
            notDone << step.name;
    }
    if (!notDone.isEmpty()) {
        sayFailure(session, goesOn(FailureKind::NotTaken,
                                   QStringLiteral("the contract form: fields that did not take their value: ") +
                                       notDone.join(QStringLiteral(", ")),
                                   QString(),
                                   QStringLiteral("Formda şu alanlar doldurulamadı: ") + notDone.join(QStringLiteral(", ")) +
                                       QStringLiteral(". Lütfen bu alanları sitede tamamlayınız.")));
    }
    // The form stays on screen; the person reviews and submits it on the site.
    runState(session).handOverPage();
}

bool performFillStep(SiteDriver& driver, const FillStep& step) {
    switch (step.mode) {
    case FillMode::Plain:
        return driver.pr_AlanDoldur(step.marker(), step.cls, step.value, false);
    case FillMode::Date:
        return driver.pr_AlanDoldur(step.marker(), step.cls, step.value, true);
    case FillMode::Tooltip:
        return driver.pr_IdDegerYaz(step.tag, step.name, step.value, QString(), QString());
    case FillMode::List:
        return driver.pr_IdDegerYaz(step.tag, QString(), step.value, step.cls, step.marker());
    case FillMode::Button:
        return driver.pr_SinifElemanTikla(step.cls, step.value, true);
    }
    return false;
}

} // namespace etb
