/*
 * Reads the POS result table from a text matrix into the run's MemPos list and sums the amounts.
 * takeOverPosTable checks the header row, converts every amount before adding any row, and reports
 * where it stopped. fn_PosToplamTutar then adds the stored amounts with an overflow check on each
 * step.
 */
#include "operations/pos/PosList.h"

namespace etb {

PosEntry PosList::fitted(PosEntry r) {
    r.BankaVergiKimlikNo.truncate(50);
    r.BankaAdi.truncate(250);
    r.UyeIsyeriNo.truncate(50);
    return r;
}

void PosList::append(PosEntry row) { rows_.append(fitted(std::move(row))); }

const QStringList& posHeaders() {
    static const QStringList headers{QStringLiteral("Banka Vergi Kimlik No"), QStringLiteral("Banka Adı"),
                                     QStringLiteral("Üye İşyeri No"), QStringLiteral("Tutar")};
    return headers;
}

bool isPosResultTable(const TextMatrix& m) {
    if (m.rowCount() < 1)
        return false;
    const QStringList& headers = posHeaders();
    for (int col = 0; col < headers.size(); ++col)
        if (m.cell(col, 0) != headers.at(col))
            return false;
    return true;
}

PosTakeOver takeOverPosTable(const TextMatrix& m, PosList& memPos, const std::function<void()>& beforeRow) {
    PosTakeOver result;
    if (!isPosResultTable(m))
        return result;
    result.recognised = true;

    // Every row is read before any is added, so that a failed amount leaves MemPos as it was.
    QVector<PosEntry> rows;
    // One slot for each row below the header row; the guard keeps the count from going negative.
    rows.reserve(m.rowCount() > 1 ? m.rowCount() - 1 : 0);
    for (int r = 1; r < m.rowCount(); ++r) {
        if (beforeRow)
            beforeRow();
        // The no-record row ends the table, but rows read before it are still added.
        if (m.cell(0, r) == kKayitBulunamadi) {
            result.noRecords = true;
            break;
        }
        const QString amount = m.cell(3, r);
        const std::optional<Currency> amountValue = Currency::fromTurkishText(amount);
        // failedRow is the matrix row, so the first data row is reported as 1. The message shows
        // the trimmed cell, while failedText keeps it as read.
        if (!amountValue) {
            result.failed = true;
            result.failedRow = r;
            result.failedText = amount;
            result.error = QStringLiteral("Pos tutarı okunamadı (%1. satır, Tutar: \"%2\"). Kdv tablosuna yazılmadı.")
                               .arg(r)
                               .arg(amount.trimmed());
            return result;
        }
        rows.append(PosEntry{m.cell(0, r), m.cell(1, r), m.cell(2, r), *amountValue});
    }
    // append passes each row through fitted, so texts are cut to 50, 250 and 50 characters.
    for (const PosEntry& row : rows)
        memPos.append(row);
    result.rowsTaken = int(rows.size());
    return result;
}

PosTotal fn_PosToplamTutar(const PosList& memPos) {
    PosTotal result;
    if (!memPos.isOpen()) {
        result.error = QStringLiteral("Pos bilgileri okunamadı. Kdv tablosuna yazılmadı.");
        return result;
    }
    Currency sum;
    for (const PosEntry& row : memPos.rows()) {
        const std::optional<Currency> next = Currency::add(sum, row.Tutar);
        // A sum beyond the 64-bit range of ten-thousandths gives this error instead of wrapping
        // around.
        if (!next) {
            result.error = QStringLiteral("Pos tutarlarının toplamı hesaplanamadı. Kdv tablosuna yazılmadı.");
            return result;
        }
        sum = *next;
    }
    result.ok = true;
    result.total = sum;
    return result;
}

} // namespace etb
