/*
 * Supplies the cell rules for the two notification tables read from the site. In columns 6 and 8
 * the grid gets the id that fn_HucredenIdAl takes from the cell's HTML, using that table's button
 * image-title markers and the style-width text; every other column keeps the cell's plain text.
 */
#include "operations/tebligat/TebligatCells.h"

namespace etb {

namespace {
const QString kStyleWidth = QStringLiteral("\" style=\"width");

QString envelopeId(const QString& html) {
    static const QStringList markers{QStringLiteral("img title=\"Zarf Aç\""),
                                     QStringLiteral("img title=\"Zarf İçeriği Gör\"")};
    return fn_HucredenIdAl(html, markers, kStyleWidth);
}

QString documentId(const QString& html) {
    static const QStringList markers{QStringLiteral("img title=\"Belge İndir\"")};
    return fn_HucredenIdAl(html, markers, kStyleWidth);
}
} // namespace

const CellRule& tebligatListCells() {
    // Built once on first call and returned by reference. The {6, 8} list and the lambda's own
    // column test name the same columns, so a change to one needs the same change to the other.
    static const CellRule rule{{6, 8}, [](TextMatrix& grid, int row, int col, const RawCell& cell) {
                                   grid.append(row, (col == 6 || col == 8) ? envelopeId(cell.html) : cell.text);
                               }};
    return rule;
}

const CellRule& tebligatBelgeCells() {
    static const CellRule rule{{6, 8}, [](TextMatrix& grid, int row, int col, const RawCell& cell) {
                                   grid.append(row, (col == 6 || col == 8) ? documentId(cell.html) : cell.text);
                               }};
    return rule;
}

} // namespace etb
