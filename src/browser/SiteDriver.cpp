// The site driver's own steps: the acting view's statements and button clicks, and the walk
// over the reading view's tables.
#include "browser/SiteDriver.h"

#include "browser/ChromScripts.h"
#include "runtime/Timing.h"

namespace etb {

SiteDriver::SiteDriver(ActingView& chrom, ReadingView& web, Waiter& waiter, DriverHooks hooks)
    : chrom_(chrom), web_(web), waiter_(waiter), hooks_(std::move(hooks)) {}

void SiteDriver::runChromScript(const QString& code) { chrom_.runScript(code); }

void SiteDriver::pr_ChromButtonClik(const QString& id, const QString& whenCellShows) {
    show(true);
    pr_SureBekle(Pause::ChromClick);
    CodeStr = whenCellShows.isEmpty() ? ChromScripts::clickById(id) : ChromScripts::clickByIdWhenCellShows(id, whenCellShows);
    runChromScript(CodeStr);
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
