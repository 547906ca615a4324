/*
 * Supplies the cell rule for the tax plate table. Only column 4's innerHTML is read.
 */
#include "operations/levha/LevhaCells.h"

namespace etb {

const CellRule& vergiLevhasiCells() {
    static const CellRule rule{{4}, [](TextMatrix& grid, int row, int col, const RawCell& cell) {
                                   if (col == 4) {
                                       static const QStringList markers{QStringLiteral("class=\"csc-mini-button\"")};
                                       // The button id is appended before the cell's own text, so
                                       // every later cell lands one column right.
                                       grid.append(row, fn_HucredenIdAl(cell.html, markers, QStringLiteral("\" style=")));
                                   }
                                   grid.append(row, cell.text);
                               }};
    return rule;
}

} // namespace etb
