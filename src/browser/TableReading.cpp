/*
 * Copies result tables read from the page into a text matrix, one matrix row per table row,
 * through a CellRule that decides what each readable cell appends. pr_TabloGrideAktar sizes the
 * matrix and hands each row to pr_SatirGrideAktar, which clears the row, widens the matrix when
 * needed, and calls the rule per cell. plainCells is the default rule, and fn_HucredenIdAl pulls a
 * button id out of a cell's HTML.
 */
#include "browser/TableReading.h"

namespace etb {

// Needs no innerHTML columns and ignores the column index: each cell appends its text.
const CellRule& plainCells() {
    static const CellRule rule{{}, [](TextMatrix& grid, int row, int, const RawCell& cell) {
                                   grid.append(row, cell.text);
                               }};
    return rule;
}

// The id search starts at the marker, so an id=" before the marker is never taken. For example,
// html `<b>X</b><a id="k9" >` with markers {"X"} and delimiter `"` gives "k9".
QString fn_HucredenIdAl(const QString& html, const QStringList& markers, const QString& delimiter) {
    qsizetype at = -1;
    for (const QString& marker : markers) {
        at = html.indexOf(marker);
        if (at >= 0)
            break;
    }
    if (at < 0)
        return kEkleme;
    static const QString idOpen = QStringLiteral("id=\"");
    const qsizetype idAt = html.indexOf(idOpen, at);
    if (idAt < 0)
        return kEkleme;
    const qsizetype begin = idAt + idOpen.size();
    const qsizetype end = html.indexOf(delimiter, begin);
    if (end < 0)
        return kEkleme;
    return html.mid(begin, end - begin);
}

void pr_SatirGrideAktar(const RawRow& cells, TextMatrix& grid, int row, const CellRule& rule) {
    grid.clearRow(row);
    if (cells.size() > grid.colCount())
        grid.widenTo(int(cells.size()));
    for (int j = 0; j < cells.size(); ++j) {
        const RawCell& cell = cells.at(j);
        if (!cell.ok)
            grid.append(row, QString());
        else
            rule.copy(grid, row, j, cell);
    }
}

void pr_TabloGrideAktar(const RawTable& table, TextMatrix& grid, const CellRule& rule) {
    grid.setRowCount(int(table.rows.size()));
    for (int i = 0; i < table.rows.size(); ++i)
        pr_SatirGrideAktar(table.rows.at(i), grid, i, rule);
}

} // namespace etb
