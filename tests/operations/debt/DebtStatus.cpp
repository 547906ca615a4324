/*
 * Runs a test-only operation: its table row points the run at debtStatusClick, which logs in, goes
 * to the "Borç Durumu Sorgulama" menu page and polls the reading view for the total's element
 * until it holds text. A total found goes into the run's log; a wait that runs out is reported as
 * an error failure through sayFailure.
 */
#include "DebtStatus.h"

#include "browser/MenuStep.h"
#include "dialog/Dialogs.h"
#include "operations/OperationTable.h"
#include "runtime/Timing.h"
#include "session/FormUi.h"
#include "session/Session.h"
#include "login/LoginFlow.h"
#include "session/RunFailure.h"

namespace debt {

using namespace etb;

namespace {

const QString kMenuItem = QStringLiteral("Borç Durumu Sorgulama");
const QString kMenuClass = QStringLiteral("csc-rospan csc-title cursor-pointer iv-app-menu-item csc-title-selected");
// The total on the page, given by the site's debt page.
const QString kTotalId = QStringLiteral("gen__50010");

// Built once on first use; every call returns the same step.
const MenuStep& debtMenuItem() {
    static const MenuStep m = menuStep(QStringLiteral("Borç durumu sayfasına ulaşılmaya çalışıyor."), true, 0,
                                       kMenuItem, kMenuClass, {}, {}, 0, kMenuItem, kMenuClass, true, 200);
    return m;
}

// The same line serves as the failure's text in each of its three places, so the message shown
// matches the log.
void failed(Session& session, const QString& line) {
    RunFailure failure = goesOn(FailureKind::NotThere, QStringLiteral("the debt status: ") + line, line, line);
    failure.messageKind = MessageKind::Error;
    sayFailure(session, failure);
}

// The page's total once the site has answered: the element stands and holds text.
void readTotal(Session& session) {
    Query total;
    total.source = Source::ById;
    total.arg = kTotalId;
    total.props = {Prop::TextContent};
    QString text;
    const bool came = session.services.waiter.waitFor(
        QStringLiteral("DebtStatus: the debt total (id %1) in the reading view").arg(kTotalId), Pause::WaitLimit,
        [&] {
            const QVector<Element> found = session.services.web.query(total);
            // Only the first match is read, and whitespace-only text counts as not yet arrived, so
            // the wait goes on.
            text = found.isEmpty() ? QString() : found.first().get(total.props, Prop::TextContent).trimmed();
            return !text.isEmpty();
        });
    if (!came) {
        failed(session, QStringLiteral("Borç durumu alınamadı (toplam gelmedi)."));
        return;
    }
    session.pr_LogYaz(QStringLiteral("Borç durumu: ") + text);
}

void debtStatusClick(Session& session) {
    const IndicatorsRunning indicators(session.services.ui);
    // A failed login returns before closeAtEnd exists, so this guard does not close the form on
    // that path.
    if (!loginFlow(session).pr_OturumAc().loggedIn())
        return;
    // From here on the form is hidden: however the run ends, the form is closed.
    const FormClosedAtEnd closeAtEnd(session.services.ui);
    // On a failed menu step the run ends here; closeAtEnd still closes the form.
    if (!session.driver.pr_MenuSayfasinaGit(debtMenuItem()))
        return;
    readTotal(session);
}

} // namespace

// The row is built once; on success the prologue hides the form and brings Page::TSChrom to the
// front.
const OperationRow& debtStatusRow() {
    static const OperationRow row{
        .keyword = kKeyword,
        .caption = QStringLiteral("Borç Durumu"),
        .opensDatabase = true,
        .buttonCaption = QStringLiteral("Borç Durumu"),
        .button = QStringLiteral("BtnDebtStatus"),
        .buttonTC = QStringLiteral("BtnDebtStatusTC"),
        .prologue = {.hideOnSuccess = true, .pageOnSuccess = Page::TSChrom},
        .run = &debtStatusClick,
    };
    return row;
}

} // namespace debt
