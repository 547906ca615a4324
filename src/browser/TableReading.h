#pragma once
#include "browser/ReadingView.h"
#include "browser/TextMatrix.h"

#include <QStringList>
#include <functional>

namespace etb {

// How the cells of one reader are copied into the matrix (cells counted from 0 in their row):
// the columns whose innerHTML the rule needs, and the copy of one cell, which appends to the
// row what the cell gives (usually its text; a button id for a button column; the plate
// column gives two).
struct CellRule {
    QVector<int> htmlColumns;
    std::function<void(TextMatrix& grid, int row, int col, const RawCell& cell)> copy;
};

// innerText of every cell.
const CellRule& plainCells();

// A reader of result tables: its cell rule and its own part. The table walk copies every
// table of the reading view into the driver's matrix under `rule` and, after each table,
// calls takeOver, which looks at row 0 of the matrix to recognise its table and turns the
// data rows into records.
//   open:         opens the reader's memory table when it is not open (called once, before
//                 the first table; may be empty).
//   pumpPerTable: pump the event queue at the start of each table's turn.
struct TableReader {
    CellRule rule = plainCells();
    bool pumpPerTable = false;
    std::function<void()> open;
    std::function<void(const TextMatrix&)> takeOver;
};

// Copies one table into the matrix: exactly as many matrix rows as table rows.
void pr_TabloGrideAktar(const RawTable& table, TextMatrix& grid, const CellRule& rule);

// Copies one table row into matrix row `row` (emptied first; the matrix widens to the
// row's cell count). A cell that could not be read gives an empty text.
void pr_SatirGrideAktar(const RawRow& cells, TextMatrix& grid, int row, const CellRule& rule);

// The id of the button drawn in a cell: after the first marker found (the second is tried
// when the first does not occur), from the first id=" to the delimiter. "Ekleme" when the
// marker, the id or the delimiter is missing.
QString fn_HucredenIdAl(const QString& html, const QStringList& markers, const QString& delimiter);

inline const QString kEkleme = QStringLiteral("Ekleme");

} // namespace etb
