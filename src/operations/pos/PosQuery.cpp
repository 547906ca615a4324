#include "operations/pos/PosQuery.h"

#include "operations/pos/PosMenuRows.h"
#include "operations/pos/PosPeriod.h"
#include "operations/pos/PosState.h"
#include "operations/pos/PosStatements.h"
#include "session/Session.h"

#include <exception>

namespace etb {

namespace {

const QString kPosBilgileri = QStringLiteral("Pos Bilgileri");

// A failure after which nothing is written into the host's VAT table: its line in the log,
// which the host gets back, and the same text shown to the person.
void posFailed(Session& session, const QString& line) {
    session.pr_LogYaz(line);
    HataMesaji(session.s.dialogs, line);
}

// The query, from the taxpayer file's menu item to the total in the host's VAT table. A
// failure of the reading view reaches the caller; nothing is written then.
void posSorgula(Session& session) {
    SiteDriver& driver = session.driver;
    // The taxpayer file, its "Pos Bilgileri" entry and the query form's tab, all three found
    // within the one wait budget that the first step starts.
    if (!driver.pr_MenuSayfasinaGit(MenuSteps::posMukellefDosyasi()))
        return;
    if (!driver.pr_MenuSayfasinaGit(MenuSteps::posBilgileri()))
        return;
    if (!driver.pr_MenuSayfasinaGit(MenuSteps::posSorgula()))
        return;
    driver.pr_AltMenuTikla(kPosBilgileri);

    // The period, and the query button pressed in the reading view only.
    pr_PosDonemSec(session);
    driver.fn_DegerleTikla(QStringLiteral("TAMAM"), QStringLiteral("csc-button"), false);

    // The result comes over the network: the rows are read once the result table holds rows
    // or says there are none, within the usual wait limit. A result that never comes writes
    // nothing: the host's figure is kept rather than replaced by one that was not read.
    PosTakeOver result;
    session.s.waiter.flagWait(
        driver.Sure, driver.Sure2,
        [&] {
            result = pr_GetPosList(session);
            return result.answered() || result.failed;
        },
        [&] {
            posFailed(session,
                      QStringLiteral("Pos sorgusunun sonucu alınamadı (sonuç tablosu gelmedi). Kdv tablosuna yazılmadı."));
        },
        QStringLiteral("BtnPosKontrolClick: the POS result table with rows or \"Kayıt bulunamadı.\" in the reading view"));
    if (result.failed) {
        posFailed(session, result.error);
        return;
    }

    // The total into Df45 of the period's kdvy row.
    const PosTotal total = fn_PosToplamTutar(posState(session).MemPos);
    if (!total.ok) {
        posFailed(session, total.error);
        return;
    }
    QVariantMap values;
    QString error;
    if (!posKdvyUpdateValues(total.total, session.gPosDonemYil, session.gPosDonemAy, &values, &error)) {
        posFailed(session, error);
        return;
    }
    try {
        session.s.db.exec(UpdateKdvyDf45, values);
    } catch (const std::exception& e) {
        session.pr_LogYaz(QStringLiteral("Pos toplamı Kdv tablosuna yazılamadı: ") + QString::fromUtf8(e.what()));
        throw;
    }
}

} // namespace

void BtnPosKontrolClick(Session& session) {
    const IndicatorsRunning indicators(session.s.ui);

    // Log in; on failure the prologue has said what there is to say and the form stays on its
    // login page.
    session.pr_OturumAc();
    if (!session.gGirisBasarili)
        return;

    // From here on the form is hidden: however the run ends, the form is closed.
    const FormClosedAtEnd closeAtEnd(session.s.ui);

    try {
        posSorgula(session);
    } catch (const DomError& e) {
        session.pr_LogYaz(QStringLiteral("Pos bilgileri okunamadı: ") + QString::fromUtf8(e.what()) +
                          QStringLiteral(". Kdv tablosuna yazılmadı."));
        throw;
    }
}

void pr_PosDonemSec(Session& session) {
    ReadingView& web = session.s.web;
    Query lists;
    lists.source = Source::ByClass;
    lists.arg = QStringLiteral("csc-combobox");
    lists.props = {Prop::Id, Prop::TextContent};
    const QVector<Element> found = web.query(lists);
    QStringList texts;
    for (const Element& e : found)
        texts << e.get(lists.props, Prop::TextContent);

    for (const PosPeriodStep& step : posPeriodWalk(texts)) {
        // The list element of the same id; its first option with the wanted value is selected
        // (no change event: the page reads the selection when the query button is pressed).
        const auto list = elementWithId(web, found.at(step.index).get(lists.props, Prop::Id));
        if (!list)
            continue;
        web.selectOption(*list,
                         step.list == PosPeriodList::Month ? session.gPosDonemAy : session.gPosDonemYil);
    }
}

TableReader posReader(Session& session, PosList& memPos, PosTakeOver* found) {
    Waiter* waiter = &session.s.waiter;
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
