#include "operations/pos/PosQuery.h"

#include "browser/ReadingView.h"
#include "operations/pos/PosMenuSteps.h"
#include "operations/pos/PosPeriod.h"
#include "operations/pos/PosState.h"
#include "operations/pos/PosStatements.h"
#include "runtime/Timing.h"
#include "session/Session.h"
#include "login/LoginFlow.h"
#include "session/RunFailure.h"

#include <exception>

namespace etb {

namespace {

const QString kPosBilgileri = QStringLiteral("Pos Bilgileri");
const QString kNotWritten = QStringLiteral(" Kdv tablosuna yazılmadı.");

// A failure after which nothing is written into the host's VAT table: its line in the log,
// which the host gets back, and the same text shown to the person.
void posFailed(Session& session, const QString& line, FailureKind kind = FailureKind::NotThere) {
    RunFailure failure = goesOn(kind, QStringLiteral("the POS query: ") + line, line, line);
    failure.messageKind = MessageKind::Error;
    sayFailure(session, failure);
}

// The elements of class "csc-combobox" of the reading view, with their ids, texts and the
// values selected now.
const QVector<Prop> kListProps{Prop::Id, Prop::TextContent, Prop::Value};
QVector<Element> periodListElements(ReadingView& web) {
    Query lists;
    lists.source = Source::ByClass;
    lists.arg = QStringLiteral("csc-combobox");
    lists.props = kListProps;
    return web.query(lists);
}

QVector<PosPeriodListShown> periodListsShown(ReadingView& web) {
    QVector<PosPeriodListShown> shown;
    for (const Element& e : periodListElements(web))
        shown.append({e.get(kListProps, Prop::TextContent), e.get(kListProps, Prop::Value)});
    return shown;
}

// The result table: a table of the reading view holding the first header.
Query resultTables() {
    Query q;
    q.source = Source::ByTag;
    q.arg = QStringLiteral("TABLE");
    q.any = {Rule{{Test{Prop::TextContent, Test::Contains, posHeaders().first()}}}};
    return q;
}

// The query form's period lists stand on the page (the month list and the year list), within
// the element limit. A page that never shows them is reported by the period check that follows.
void awaitPeriodLists(Session& session) {
    session.services.waiter.waitFor(
        QStringLiteral("BtnPosKontrolClick: the month and year lists (class \"csc-combobox\") of the POS query form"),
        Pause::ElementLimit, [&] {
            try {
                bool month = false;
                bool year = false;
                for (const PosPeriodListShown& list : periodListsShown(session.services.web)) {
                    month = month || posPeriodListOf(list.textContent) == PosPeriodList::Month;
                    year = year || posPeriodListOf(list.textContent) == PosPeriodList::Year;
                }
                return month && year;
            } catch (const DomError& e) {
                qCDebug(lcWaits).noquote() << "the POS period lists:" << QString::fromUtf8(e.what());
                return false;
            }
        });
}

// The answer to "TAMAM": the rows are read once a new result table holds rows or says there
// are none, within the usual wait limit; "none" is believed only once the page has stopped
// loading (its empty text stands while its data request is on the way). False when no answer
// came: nothing is written then, the host's figure is kept rather than replaced by one that was
// not read.
bool awaitPosResult(Session& session, PosTakeOver& result) {
    Query answer = resultTables();
    answer.any.first().all.append(Test{Prop::Marked, Test::Equals, QString()});
    answer.limit = 1;
    RequestsSettle settle(Pause::EmptySettle);
    return session.services.waiter.waitFor(
        QStringLiteral("BtnPosKontrolClick: the answer to \"TAMAM\", a new POS result table with rows or "
                       "\"Kayıt bulunamadı.\" with the page's requests settled, in the reading view"),
        Pause::WaitLimit, [&] {
            if (session.services.web.query(answer).isEmpty()) {
                settle.forget();
                return false;
            }
            result = pr_GetPosList(session);
            if (result.failed || (result.answered() && result.rowsTaken > 0))
                return true;
            if (!result.answered()) {
                settle.forget();
                return false;
            }
            return settle.settled(session.services.web, session.services.waiter.now());
        });
}

// The period's total into Df45 of its kdvy row.
void writePosTotal(Session& session) {
    const PosTotal total = fn_PosToplamTutar(posState(session).MemPos);
    if (!total.ok) {
        posFailed(session, total.error);
        return;
    }
    QVariantMap values;
    QString error;
    if (!posKdvyUpdateValues(total.total, posState(session).gPosDonemYil, posState(session).gPosDonemAy, &values, &error)) {
        posFailed(session, error);
        return;
    }
    try {
        session.services.db.exec(UpdateKdvyDf45, values);
    } catch (const std::exception& e) {
        session.pr_LogYaz(QStringLiteral("Pos toplamı Kdv tablosuna yazılamadı: ") + QString::fromUtf8(e.what()));
        throw;
    }
}

// The query, from the taxpayer file's menu item to the total in the host's VAT table. A
// failure of the reading view reaches the caller; nothing is written then.
void runPosQuery(Session& session) {
    SiteDriver& driver = session.driver;
    // The taxpayer file, its "Pos Bilgileri" entry and the query form's tab, all three found
    // within the one wait budget that the first step starts.
    if (!session.driver.pr_MenuSayfasinaGit(MenuSteps::posTaxpayerFile()))
        return;
    if (!session.driver.pr_MenuSayfasinaGit(MenuSteps::posInfoEntry()))
        return;
    if (!session.driver.pr_MenuSayfasinaGit(MenuSteps::posQueryTab()))
        return;
    driver.pr_AltMenuTikla(kPosBilgileri);

    // The period. The query runs only while the page shows exactly the wanted month and year:
    // a list without the wanted option, or a year list before the month list, would make the
    // site answer for another period, whose total must not land in this month's row.
    awaitPeriodLists(session);
    choosePosPeriod(session);
    const QString mismatch = posPeriodMismatch(periodListsShown(session.services.web), posState(session).gPosDonemAy, posState(session).gPosDonemYil);
    if (!mismatch.isEmpty()) {
        posFailed(session, mismatch + kNotWritten);
        return;
    }

    // What stands on the page before the query is not its answer: the tables are marked, and
    // the answer is a result table that was not there.
    session.services.web.markAll(resultTables());
    // The query button, pressed in the reading view only.
    if (!driver.fn_DegerleTikla(QStringLiteral("TAMAM"), QStringLiteral("csc-button"), false)) {
        posFailed(session, QStringLiteral("Pos sorgusu yapılamadı: \"TAMAM\" düğmesine basılamadı.") + kNotWritten);
        return;
    }
    session.pr_SureBekle(Pause::PosAfterQuery);

    PosTakeOver result;
    if (!awaitPosResult(session, result)) {
        posFailed(session, QStringLiteral("Pos sorgusunun sonucu alınamadı (sonuç tablosu gelmedi).") + kNotWritten);
        return;
    }
    if (result.failed) {
        posFailed(session, result.error);
        return;
    }

    writePosTotal(session);
}

} // namespace

void BtnPosKontrolClick(Session& session) {
    const IndicatorsRunning indicators(session.services.ui);
    // The period being queried is shown from the login to the hand-back.
    const PosState& st = posState(session);
    RunProgress progress(session.services.progress, session.services.waiter);
    progress.stage(QStringLiteral("Pos bilgileri sorgulanıyor: %1/%2").arg(st.gPosDonemAy, st.gPosDonemYil));

    // Log in; on failure the prologue has said what there is to say and the form stays on its
    // login page.
    if (!loginFlow(session).pr_OturumAc().loggedIn())
        return;

    // From here on the form is hidden: however the run ends, the form is closed.
    const FormClosedAtEnd closeAtEnd(session.services.ui);

    try {
        runPosQuery(session);
    } catch (const DomError& e) {
        posFailed(session, QStringLiteral("Pos bilgileri okunamadı: ") + QString::fromUtf8(e.what()) + QLatin1Char('.') + kNotWritten,
                  FailureKind::PageError);
    }
}

void choosePosPeriod(Session& session) {
    ReadingView& web = session.services.web;
    const QVector<Element> found = periodListElements(web);
    QStringList texts;
    for (const Element& e : found)
        texts << e.get(kListProps, Prop::TextContent);

    for (const PosPeriodStep& step : posPeriodWalk(texts)) {
        // The list element of the same id; its first option with the wanted value is selected
        // (no change event: the page reads the selection when the query button is pressed).
        const auto list = elementWithId(web, found.at(step.index).get(kListProps, Prop::Id));
        if (!list)
            continue;
        const bool month = step.list == PosPeriodList::Month;
        const QString wanted = month ? posState(session).gPosDonemAy : posState(session).gPosDonemYil;
        if (web.selectOption(*list, wanted) < 0)
            session.pr_LogYaz((month ? QStringLiteral("Pos dönemi: ay listesinde %1 değeri yok.")
                                     : QStringLiteral("Pos dönemi: yıl listesinde %1 değeri yok."))
                                  .arg(wanted));
    }
}

TableReader posReader(Session& session, PosList& memPos, PosTakeOver* found) {
    Waiter* waiter = &session.services.waiter;
    TableReader reader;
    reader.rule = plainCells();
    reader.pumpPerTable = true;
    reader.open = [&memPos] {
        if (!memPos.isOpen())
            memPos.open();
    };
    reader.takeOver = [&memPos, found, waiter](const TextMatrix& grid) {
        // A failed amount is kept: nothing of this read may be written.
        if (found->failed)
            return;
        const PosTakeOver table = takeOverPosTable(grid, memPos, [waiter] { waiter->pumpOnce(0); });
        if (!table.recognised)
            return;
        if (table.failed) {
            *found = table;
            return;
        }
        found->recognised = true;
        found->noRecords = found->noRecords || table.noRecords;
        found->rowsTaken += table.rowsTaken;
    };
    return reader;
}

PosTakeOver pr_GetPosList(Session& session) {
    PosTakeOver found;
    session.driver.pr_TablolariTara(posReader(session, posState(session).MemPos, &found));
    return found;
}

} // namespace etb
