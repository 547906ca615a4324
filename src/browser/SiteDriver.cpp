// The site driver's own steps: the acting view's statements and button clicks, and the walk
// over the reading view's tables.
#include "browser/SiteDriver.h"

#include "browser/ChromScripts.h"
#include "browser/ScriptLiteral.h"
#include "runtime/Timing.h"

#include <memory>

namespace etb {

SiteDriver::SiteDriver(ActingView& chrom, ReadingView& web, Waiter& waiter, DriverHooks hooks)
    : chrom_(chrom), web_(web), waiter_(waiter), hooks_(std::move(hooks)) {}

void SiteDriver::runChromScript(const QString& code) { chrom_.runScript(code); }

void SiteDriver::pr_GuvenliCikis() {
    show(false);
    bool present = false;
    try {
        if (const auto logout = elementWithId(web_, QStringLiteral("gen__1010"))) {
            web_.click(*logout);
            present = true;
        }
    } catch (const DomError& e) {
        // The logout is a courtesy to the site; a failed lookup changes nothing for the run,
        // so it goes to the tool's own output, not into the run's log.
        qWarning("the safe logout could not look for its link: %s", e.what());
    }
    // The close does not wait long for a page that has gone elsewhere.
    if (!present)
        return;
    const int before = chrom_.departures();
    if (!pr_ChromButtonClik(QStringLiteral("gen__1010"), {}, Pause::LogoutElementLimit))
        return;
    // The click is only queued in the page: a tool that ends at once often cancels its request.
    // The close waits, briefly, until the site has answered it (the page leaves), or the limit
    // passes.
    if (!waiter_.waitFor(QStringLiteral("pr_GuvenliCikis: the site's answer to the logout (the acting view's page leaving)"),
                         Pause::LogoutReachLimit,
                         [this, before] { return chrom_.departures() > before || !chrom_.pageAlive(); }))
        qWarning("the logout was not seen reaching the site within its limit");
}

bool SiteDriver::pr_ChromButtonClik(const QString& id, const QString& whenCellShows, int budgetMs) {
    show(true);
    pr_SureBekle(Pause::ChromClick);
    // With a cell to show, the acting view's page must be showing this answer, not an earlier one.
    const bool there =
        whenCellShows.isEmpty()
            ? awaitActingElement(waiter_.now(), id,
                                 QStringLiteral("pr_ChromButtonClik: the element \"%1\" in the acting view").arg(id), budgetMs)
            : awaitActingCondition(waiter_.now(), ChromScripts::elementWhileCellShows(id, whenCellShows),
                                   QStringLiteral("pr_ChromButtonClik: the element \"%1\" in the acting view, its page "
                                                  "showing \"%2\"")
                                       .arg(id, whenCellShows),
                                   budgetMs);
    if (!there) {
        notThere(QLatin1Char('"') + id + QLatin1Char('"'));
        return false;
    }
    CodeStr = whenCellShows.isEmpty() ? ChromScripts::clickById(id) : ChromScripts::clickByIdWhenCellShows(id, whenCellShows);
    runChromScript(CodeStr);
    return true;
}

bool SiteDriver::awaitActingElement(qint32 start, const QString& id, const QString& what, int budgetMs) {
    // An element without an id cannot be asked for; its statement goes as it is.
    if (id.isEmpty())
        return true;
    return awaitActingCondition(start, QStringLiteral("document.getElementById(") + jsLiteral(id) +
                                           QStringLiteral(") !== null"),
                                what, budgetMs);
}

bool SiteDriver::awaitActingCondition(qint32 start, const QString& expression, const QString& what, int budgetMs) {
    // One question at a time; the answer arrives from the event loop while the waiter pumps.
    struct Asking {
        bool pending = false;
        bool holds = false;
    };
    const auto asking = std::make_shared<Asking>();
    bool gone = false;
    const bool came = waiter_.waitForFrom(start, what, budgetMs, [&] {
        // A page whose renderer has ended will never show it.
        if (!chrom_.pageAlive()) {
            gone = true;
            return true;
        }
        if (!asking->holds && !asking->pending) {
            asking->pending = true;
            chrom_.ask(expression, [asking](bool holds) {
                asking->pending = false;
                asking->holds = holds;
            });
        }
        return asking->holds;
    });
    return came && !gone;
}

QString notThereLine(const QString& element, const QString& outcome) {
    return QStringLiteral("Beklenen öğe sayfada belirmedi: ") + element + QStringLiteral("; ") + outcome;
}

void SiteDriver::notThere(const QString& element) { notDone(QStringLiteral("the element ") + element, notThereLine(element)); }

void SiteDriver::notDone(const QString& what, const QString& line) {
    if (hooks_.stepNotDone)
        hooks_.stepNotDone(what, line);
    else
        log(line);
}

void SiteDriver::pr_TablolariTara(const TableReader& reader) {
    const QVector<RawTable> tables = web_.tables(reader.rule.htmlColumns);
    if (reader.open)
        reader.open();
    for (const RawTable& table : tables) {
        if (reader.pumpPerTable)
            waiter_.pumpOnce(0);
        if (!table.isTable)
            continue;
        pr_TabloGrideAktar(table, SGrd, reader.rule);
        if (reader.takeOver)
            reader.takeOver(SGrd);
    }
}

} // namespace etb
