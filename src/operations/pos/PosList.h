#pragma once
#include "browser/TextMatrix.h"
#include "operations/pos/PosAmount.h"

#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>

namespace etb {

// One POS result row (a row of MemPos).
struct PosEntry {
    QString BankaVergiKimlikNo;  // 50, column 0: tax number of the bank
    QString BankaAdi;            // 250, column 1: name of the bank
    QString UyeIsyeriNo;         // 50, column 2: merchant number
    Currency Tutar;              // column 3: the amount
};

// MemPos: the POS result rows of the run. Opened by the first read and never emptied.
class PosList {
public:
    void open() { open_ = true; }
    void close() { open_ = false; }
    bool isOpen() const { return open_; }

    const QVector<PosEntry>& rows() const { return rows_; }
    int count() const { return int(rows_.size()); }

    // Appends a row, each text cut to its field's size.
    void append(PosEntry row);

    static PosEntry fitted(PosEntry row);

private:
    bool open_ = false;
    QVector<PosEntry> rows_;
};

// The headers of the result table, columns 0 to 3: "Banka Vergi Kimlik No", "Banka Adı",
// "Üye İşyeri No", "Tutar".
const QStringList& posHeaders();
// The text of column 0 that ends the rows: "Kayıt bulunamadı.".
inline const QString kKayitBulunamadi = QStringLiteral("Kayıt bulunamadı.");

// Row 0 of the matrix holds the result table's headers (whole texts, case-sensitive).
bool isPosResultTable(const TextMatrix& m);

// What the take-over of one copied table found.
struct PosTakeOver {
    bool recognised = false;  // the table is the result table
    bool noRecords = false;   // its rows ended at "Kayıt bulunamadı."
    int rowsTaken = 0;        // rows added to MemPos
    bool failed = false;      // an amount did not convert: no row of this table was taken
    int failedRow = -1;       // the matrix row of that amount
    QString failedText;       // the amount cell as read (a single blank for an empty cell)
    QString error;            // the failure as a log line

    // The site answered: rows were read, or the table says there are none. (A result
    // table with its header only is not an answer yet.)
    bool answered() const { return recognised && !failed && (rowsTaken > 0 || noRecords); }
};

// The take-over of the POS reader, after a table was copied into the matrix with the plain
// cell rule: when row 0 holds the result table's headers, the rows from 1 on become MemPos
// rows (columns 0 to 3) up to a row whose column 0 is "Kayıt bulunamadı.". Every amount is
// read with Currency::fromTurkishText; when one does not convert (an empty cell included),
// nothing of this table is added and the result says which row failed. beforeRow, when
// given, runs before each row is looked at (the reader pumps the event queue there).
PosTakeOver takeOverPosTable(const TextMatrix& m, PosList& memPos, const std::function<void()>& beforeRow = {});

// The total of fn_PosToplamTutar: the sum of the amounts of MemPos, or why there is none.
struct PosTotal {
    bool ok = false;
    Currency total;
    QString error;  // the failure as a log line
};

// fn_PosToplamTutar: the sum of every Tutar of MemPos, exact to four decimals. An open MemPos
// without rows (the site said "Kayıt bulunamadı.") sums to 0. Not a sum: MemPos never opened
// (no result was read), or a sum out of the amount's range.
PosTotal fn_PosToplamTutar(const PosList& memPos);

} // namespace etb
