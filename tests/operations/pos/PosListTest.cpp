// The POS reader's take-over of a copied table into MemPos and the total of its amounts.
#include "operations/pos/PosList.h"

#include <gtest/gtest.h>

using namespace etb;

namespace {

// A matrix filled as the plain copy fills it: each row emptied, then its cells appended.
TextMatrix matrix(const QList<QStringList>& rows) {
    TextMatrix m;
    m.setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r) {
        m.clearRow(r);
        m.widenTo(int(rows.at(r).size()));
        for (const QString& cell : rows.at(r))
            m.append(r, cell);
    }
    return m;
}

// The header the take-over compares letter for letter: the last case of the first test changes
// only "Adı" to "Adi", and the table is then not recognised at all.
const QStringList kHeader{"Banka Vergi Kimlik No", "Banka Adı", "Üye İşyeri No", "Tutar"};

// Only the amount and, at need, the bank name vary; the bank literal holds non-ASCII letters, so
// it goes through fromUtf8 like the amount.
QStringList row(const char* amount, const char* bank = "Örnek Bankası A.Ş.") {
    return {"1234567890", QString::fromUtf8(bank), "000123456", QString::fromUtf8(amount)};
}

TEST(PosTakeOver, ReadsTheResultTableUpToItsEndMarker) {
    struct Case {
        const char* name;
        QList<QStringList> table;
        bool recognised, noRecords, answered;
        int rowsTaken;
        const char* total;  // of MemPos afterwards
    };
    // Amounts are in the Turkish form, dot for thousands and comma for decimals: "1.250,50" +
    // "0,25" gives 1250.75. The total's text drops trailing zeros, so "1.000" + "500,00" reads
    // "1500". At the marker the rows stop, and noRecords is set even though one row was taken. The
    // row after the marker is never converted, since "not read" would otherwise fail the case.
    const QList<Case> cases = {
        {"two amounts", {kHeader, row("1.250,50"), row("0,25")}, true, false, true, 2, "1250.75"},
        {"a whole-number total", {kHeader, row("1.000"), row("500,00")}, true, false, true, 2, "1500"},
        {"no records", {kHeader, {"Kayıt bulunamadı."}}, true, true, true, 0, "0"},
        {"rows end at the marker", {kHeader, row("10,00"), {"Kayıt bulunamadı."}, row("not read")},
         true, true, true, 1, "10"},
        {"the header only: no answer yet", {kHeader}, true, false, false, 0, "0"},
        {"another table", {{"Vergi Kimlik No", "1234567890", "Unvan", "ÖRNEK A.Ş."}}, false, false, false, 0, "0"},
        {"a header differing in one letter", {{"Banka Vergi Kimlik No", "Banka Adi", "Üye İşyeri No", "Tutar"},
                                              row("1,00")}, false, false, false, 0, "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PosList memPos;
        memPos.open();
        const PosTakeOver t = takeOverPosTable(matrix(c.table), memPos);
        EXPECT_EQ(t.recognised, c.recognised);
        EXPECT_EQ(t.noRecords, c.noRecords);
        // In these cases answered() holds only when a row was taken or the marker was read; a bare
        // header gives neither.
        EXPECT_EQ(t.answered(), c.answered);
        // No case here fails, not even the unrecognised tables, which simply take nothing.
        EXPECT_FALSE(t.failed);
        EXPECT_EQ(t.rowsTaken, c.rowsTaken);
        // memPos was opened empty, so its count must equal the rows taken.
        EXPECT_EQ(memPos.count(), c.rowsTaken);
        const PosTotal total = fn_PosToplamTutar(memPos);
        // An opened list sums even when empty, giving 0; only the unopened list of the last test
        // refuses.
        ASSERT_TRUE(total.ok);
        EXPECT_EQ(total.total.toDecimalText(), QString::fromUtf8(c.total));
    }
}

TEST(PosTakeOver, AnAmountThatDoesNotConvertTakesNothingOfTheTable) {
    struct Case {
        const char* name;
        const char* amount;
    };
    // The failing row comes second, after a good one.
    const QList<Case> cases = {{"empty cell", ""}, {"blank cell", "   "}, {"English amount", "1250.50"},
                               {"text", "yok"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PosList memPos;
        memPos.open();
        memPos.append(PosEntry{"1", "Önceki tablo", "2", Currency::fromUnits(10000)});
        const PosTakeOver t = takeOverPosTable(matrix({kHeader, row("1.250,50"), row(c.amount)}), memPos);
        EXPECT_TRUE(t.recognised);
        EXPECT_TRUE(t.failed);
        EXPECT_FALSE(t.answered());
        EXPECT_EQ(t.failedRow, 2);
        // An empty cell is reported as one blank, the way empty text cells are stored. The
        // three-blank cell is reported as it stands. "1250.50" is refused rather than read with a
        // dot decimal.
        EXPECT_EQ(t.failedText, QString::fromUtf8(*c.amount ? c.amount : " "));
        EXPECT_TRUE(t.error.contains(QStringLiteral("2. satır"))) << qPrintable(t.error);
        // All or nothing: the good first row is not kept either, so rowsTaken is 0.
        EXPECT_EQ(t.rowsTaken, 0);
        EXPECT_EQ(memPos.count(), 1);  // what was there before stays, nothing is added
    }
}

// The first row's cells exceed the field sizes: 60 digits are cut to 50 and 300 letters to 250.
// The cut counts characters, not UTF-8 bytes, since "Ş" takes two bytes.
TEST(PosTakeOver, RowsKeepTheirCellsCutToTheFieldSizesAndThePumpRunsPerRow) {
    const QString longName(300, QChar(u'Ş'));
    PosList memPos;
    memPos.open();
    int turns = 0;
    const PosTakeOver t = takeOverPosTable(
        matrix({kHeader, {QString(60, '1'), longName, "", "2,5"}, row("3"), {"Kayıt bulunamadı."}}), memPos,
        [&] { ++turns; });
    ASSERT_EQ(t.rowsTaken, 2);
    // The pump is not called for the header row.
    EXPECT_EQ(turns, 3);  // both rows and the end marker
    const PosEntry& first = memPos.rows().at(0);
    EXPECT_EQ(first.BankaVergiKimlikNo, QString(50, '1'));
    EXPECT_EQ(first.BankaAdi, QString(250, QChar(u'Ş')));
    EXPECT_EQ(first.UyeIsyeriNo, QStringLiteral(" "));  // an empty text cell stays one blank
    // Units are ten-thousandths: "2,5" is 2.5 × 10000 = 25000. Likewise Currency::fromUnits(10000)
    // in the test above is one whole unit.
    EXPECT_EQ(first.Tutar.units(), 25000);
    EXPECT_EQ(memPos.rows().at(1).BankaAdi, QStringLiteral("Örnek Bankası A.Ş."));
}

TEST(PosTotal, NoSumWithoutAReadOrBeyondTheRange) {
    PosList never;
    const PosTotal unread = fn_PosToplamTutar(never);
    EXPECT_FALSE(unread.ok);
    EXPECT_FALSE(unread.error.isEmpty());

    PosList huge;
    huge.open();
    // qint64 max plus 1 does not fit, so the sum reports failure instead of wrapping.
    huge.append(PosEntry{"", "", "", Currency::fromUnits(std::numeric_limits<qint64>::max())});
    huge.append(PosEntry{"", "", "", Currency::fromUnits(1)});
    const PosTotal overflow = fn_PosToplamTutar(huge);
    EXPECT_FALSE(overflow.ok);
    EXPECT_FALSE(overflow.error.isEmpty());

    // Rows of two tables add up; a refund takes away.
    PosList two;
    two.open();
    // A second take-over appends to what the first left rather than replacing it: 1250.50 + 0.25 −
    // 0.50 = 1250.25.
    takeOverPosTable(matrix({kHeader, row("1.250,50")}), two);
    takeOverPosTable(matrix({kHeader, row("0,25"), row("-0,50")}), two);
    EXPECT_EQ(fn_PosToplamTutar(two).total.toDecimalText(), QStringLiteral("1250.25"));
}

} // namespace
