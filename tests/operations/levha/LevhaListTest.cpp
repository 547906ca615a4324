// The plate table of one company read into plates, and the plate chosen from them: the
// tax-plate cell rule, the approval times in the site's own format, the wanted year, the
// company's numbers in the query form.
#include "operations/levha/LevhaList.h"

#include <QLocale>
#include <gtest/gtest.h>

using namespace etb;

namespace {

// A cell that was taken, carrying only its text; the third field, where button() puts markup,
// stays empty.
RawCell text(const QString& t) { return RawCell{true, t, QString()}; }

// Cell 4 as the site draws it: the selection button, its id right before style=.
RawCell button(const QString& id) {
    // copyLevhaTable is expected to find the id in this markup, e.g. "gen__20104" from the id
    // attribute that comes right before style=.
    return RawCell{true, QString(),
                   QStringLiteral("<input type=\"button\" class=\"csc-mini-button\" id=\"%1\" style=\"width:60px\" "
                                  "value=\"Seç\">").arg(id)};
}

// A five-cell plate row; the fifth cell is either a button or plain text, so tests can build rows
// that lack a button.
RawRow plateRow(const QString& kod, const QString& approval, const RawCell& fifth) {
    return {text(kod), text(QStringLiteral("Kadıköy V.D.")), text(QStringLiteral("Gelir Vergisi")), text(approval), fifth};
}

// The real plate table's header; the tests rely on exactly these texts, since a header with "Vergi
// türü" in lower case and only four cells is not taken as the plate table.
RawRow header() {
    return {text("Onay Kodu"), text("Vergi Dairesi"), text("Vergi Türü"), text("Onay Zamanı"), text("Seç")};
}

// A record built directly, so chooseLevha can be tested without going through the table reading.
LevhaRecord plate(const QString& kod, const QString& approval, const QString& buton) {
    return {kod, QStringLiteral("Kadıköy V.D."), QStringLiteral("Gelir Vergisi"), approval, buton};
}

TEST(LevhaTable, Cell4GivesTheButtonIdAndLaterCellsShiftRight) {
    RawTable table;
    table.rows = {header(),
                  plateRow("A1", "12/03/2019 10:15:30", button("gen__20104")),
                  // No button in cell 4; a cell that could not be taken.
                  plateRow("A2", "13/03/2019 10:15:30", text("yok")),
                  {text("A3"), RawCell{false, {}, {}}, text("Gelir"), text("14/03/2019 08:00:00"), button("gen__20124")}};
    // grid.cell takes the column first, then the row: cell(4, 1) is column 4 of the first plate
    // row.
    TextMatrix grid;
    copyLevhaTable(table, grid);
    ASSERT_EQ(grid.rowCount(), 4);
    EXPECT_EQ(grid.colCount(), 5);
    EXPECT_TRUE(isLevhaTable(grid));
    // Column 4 holds the button id, or "Ekleme" where the cell has no button, and this includes
    // the header row whose cell only says "Seç".
    EXPECT_EQ(grid.cell(4, 0), "Ekleme");  // the header row too: no button, then its text
    EXPECT_EQ(grid.cell(0, 0), "Onay Kodu");
    EXPECT_EQ(grid.cell(4, 1), "gen__20104");
    EXPECT_EQ(grid.cell(4, 2), "Ekleme");
    // A cell that could not be taken reads as a single blank, not an empty string.
    EXPECT_EQ(grid.cell(1, 3), " ");
    EXPECT_EQ(grid.cell(4, 3), "gen__20124");
    EXPECT_EQ(levhaHtmlColumns(), QVector<int>{4});

    // A wider row widens the matrix: the text of cell 4 then stands in column 5.
    table.rows[1].append(text("ek"));
    // Copying again into the same grid takes the new width: 6 columns now, with the button cell's
    // empty text moved to column 5 as " ".
    copyLevhaTable(table, grid);
    EXPECT_EQ(grid.colCount(), 6);
    EXPECT_EQ(grid.cell(4, 1), "gen__20104");
    EXPECT_EQ(grid.cell(5, 1), " ");

    // The header is not a plate: three rows give three records. The row without a button still
    // comes back, carrying "Ekleme", and only chooseLevha passes it over.
    const QVector<LevhaRecord> rows = levhaRows(grid);
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows.at(0).OnayKodu, "A1");
    EXPECT_EQ(rows.at(0).VergiDairesi, "Kadıköy V.D.");
    EXPECT_EQ(rows.at(0).VergiTuru, "Gelir Vergisi");
    EXPECT_EQ(rows.at(0).OnayZamani, "12/03/2019 10:15:30");
    EXPECT_EQ(rows.at(0).ButonName, "gen__20104");
    EXPECT_EQ(rows.at(1).ButonName, "Ekleme");
    EXPECT_EQ(rows.at(2).VergiDairesi, " ");
}

// Reading stops at the first "Kayıt bulunamadı." row, so A9 after it is never read; a table whose
// header differs gives no plates at all.
TEST(LevhaTable, OnlyThePlateTableGivesPlatesUpToTheEndMarker) {
    struct Case {
        const char* name;
        QVector<RawRow> rows;
        int plates;
    };
    const QList<Case> cases = {
        {"end marker after one plate",
         {header(), plateRow("A1", "12/03/2019 10:15:30", button("gen__20104")),
          {text("Kayıt bulunamadı."), text(""), text(""), text(""), text("")},
          plateRow("A9", "12/03/2019 10:15:30", button("gen__20194"))},
         1},
        {"no plate", {header(), {text("Kayıt bulunamadı.")}}, 0},
        {"header only", {header()}, 0},
        {"another table",
         {{text("Onay Kodu"), text("Vergi Dairesi"), text("Vergi türü"), text("Onay Zamanı")},
          plateRow("A1", "12/03/2019 10:15:30", button("gen__20104"))},
         0},
        {"no rows", {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RawTable table;
        table.rows = c.rows;
        TextMatrix grid;
        copyLevhaTable(table, grid);
        // The callback counts the rows looked at; at most one call per row below the header is
        // allowed, so "no rows" allows none.
        int looked = 0;
        EXPECT_EQ(levhaRows(grid, [&] { ++looked; }).size(), c.plates);
        EXPECT_LE(looked, std::max(0, int(c.rows.size()) - 1));
    }

    // Every field is cut to its size.
    RawTable table;
    // Each field over its limit is cut: 80 → 50 for code, time and button id, 300 → 250 for the
    // office, 300 → 200 for the tax type.
    table.rows = {header(), {text(QString(80, 'K')), text(QString(300, 'D')), text(QString(300, 'T')),
                             text(QString(80, 'Z')), button(QString(80, 'b'))}};
    TextMatrix grid;
    copyLevhaTable(table, grid);
    // value(0) gives an empty record when nothing was read, so a missing row fails the size checks
    // instead of crashing.
    const LevhaRecord r = levhaRows(grid).value(0);
    EXPECT_EQ(r.OnayKodu.size(), 50);
    EXPECT_EQ(r.VergiDairesi.size(), 250);
    EXPECT_EQ(r.VergiTuru.size(), 200);
    EXPECT_EQ(r.OnayZamani.size(), 50);
    EXPECT_EQ(r.ButonName.size(), 50);
}

// The times are day first: "1/3/2019 9:05" is 1 March 2019 at 09:05:00. Single digits, a missing
// seconds part (0) and a missing time (midnight) are accepted, and dots may stand in place of
// slashes. The shown text only turns slashes into dots and keeps the surrounding blanks.
// Impossible dates, hour 24, an AM/PM suffix, ISO order and two-digit years are refused.
TEST(LevhaChoice, ApprovalTimesReadInTheSitesFormatWhateverTheLocale) {
    struct Case {
        const char* text;
        const char* shown;  // nullptr: does not read
        int y, mo, d, h, mi, s;
    };
    const QList<Case> cases = {
        {"12/03/2019 10:15:30", "12.03.2019 10:15:30", 2019, 3, 12, 10, 15, 30},
        {"01/12/2018 00:00:01", "01.12.2018 00:00:01", 2018, 12, 1, 0, 0, 1},
        {"1/3/2019 9:05", "1.3.2019 9:05", 2019, 3, 1, 9, 5, 0},
        {" 12/03/2019 ", " 12.03.2019 ", 2019, 3, 12, 0, 0, 0},
        {"12.03.2019 10:15:30", "12.03.2019 10:15:30", 2019, 3, 12, 10, 15, 30},
        {"31/02/2019 10:15:30", nullptr, 0, 0, 0, 0, 0, 0},
        {"12/03/2019 24:00:00", nullptr, 0, 0, 0, 0, 0, 0},
        {"03/12/2019 10:15:30 PM", nullptr, 0, 0, 0, 0, 0, 0},
        {"2019-03-12 10:15:30", nullptr, 0, 0, 0, 0, 0, 0},
        {"12/03/19 10:15:30", nullptr, 0, 0, 0, 0, 0, 0},
        {"", nullptr, 0, 0, 0, 0, 0, 0},
        {"Onay bekliyor", nullptr, 0, 0, 0, 0, 0, 0},
    };
    // The default locale is set once for English (US) and once for Turkish, to show the reading
    // does not follow it, and restored afterwards so later tests see the original.
    const QLocale saved;
    for (const QLocale& locale : {QLocale(QLocale::English, QLocale::UnitedStates), QLocale(QLocale::Turkish)}) {
        QLocale::setDefault(locale);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.text) + " in " + locale.name().toStdString());
            const std::optional<ApprovalTime> z = readApprovalTime(QString::fromUtf8(c.text));
            ASSERT_EQ(z.has_value(), c.shown != nullptr);
            if (!z)
                continue;
            EXPECT_EQ(z->text, QString::fromUtf8(c.shown));
            EXPECT_EQ(z->date, QDate(c.y, c.mo, c.d));
            EXPECT_EQ(z->time, QTime(c.h, c.mi, c.s));
        }
    }
    QLocale::setDefault(saved);

    // The year is read after trimming and must be a whole integer; "20l8", "2018a" and "2018.5"
    // give nothing.
    EXPECT_EQ(readWantedYear("2018"), 2018);
    EXPECT_EQ(readWantedYear(" 2018 "), 2018);
    for (const char* notANumber : {"", "  ", "20l8", "2018a", "yok", "2018.5"})
        EXPECT_EQ(readWantedYear(QString::fromUtf8(notANumber)), std::nullopt) << notANumber;
}

// The expected rule is the first usable row of the wanted year, otherwise the first usable row,
// with wantedYear telling which one happened. Rows with an unreadable time or with "Ekleme" in
// place of a button are skipped, one log line each, every line starting with the company code.
// When nothing is usable, row is -1 and the texts are empty. Example: with 2015 wanted, row 0 is
// taken, giving year "2017" and wantedYear false.
TEST(LevhaChoice, TheWantedYearsPlateOrTheFirstUsableRowAndBadRowsArePassedOver) {
    const QVector<LevhaRecord> years = {plate("K17", "10/01/2017 09:00:00", "gen__20104"),
                                            plate("K18", "11/02/2018 10:15:30", "gen__20114"),
                                            plate("K19", "12/03/2019 11:30:00", "gen__20124")};
    struct Case {
        const char* name;
        QVector<LevhaRecord> rows;
        std::optional<int> wanted;
        int row;
        const char* year;
        const char* approvalTime;
        bool wantedYear;
        int logLines;
    };
    const QList<Case> cases = {
        {"2018 wanted", years, 2018, 1, "2018", "11.02.2018 10:15:30", true, 0},
        {"2015 not among them", years, 2015, 0, "2017", "10.01.2017 09:00:00", false, 0},
        {"no wanted year", years, std::nullopt, 0, "2017", "10.01.2017 09:00:00", false, 0},
        {"the first of two in the wanted year",
         {plate("K18a", "01/01/2018 00:00:00", "gen__20104"), plate("K18b", "02/01/2018 00:00:00", "gen__20114")},
         2018, 0, "2018", "01.01.2018 00:00:00", true, 0},
        {"a bad time first: passed over, the wanted year still found",
         {plate("KX", "bilinmiyor", "gen__20104"), years.at(0), years.at(1)}, 2018, 2, "2018", "11.02.2018 10:15:30",
         true, 1},
        {"a bad time first, no wanted year: the next row",
         {plate("KX", "", "gen__20104"), years.at(2)}, std::nullopt, 1, "2019", "12.03.2019 11:30:00", false, 1},
        {"a row without its button is passed over",
         {plate("KE", "11/02/2018 10:15:30", "Ekleme"), years.at(0)}, 2018, 1, "2017", "10.01.2017 09:00:00", false, 1},
        {"only bad rows", {plate("KX", "32/01/2018 10:00:00", "gen__20104")}, 2018, -1, "", "", false, 1},
        {"no rows", {}, 2018, -1, "", "", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const LevhaChoice s = chooseLevha(c.rows, c.wanted, QStringLiteral("00123"));
        EXPECT_EQ(s.row, c.row);
        // The chosen row's button id is copied; when no row was chosen it stays empty.
        EXPECT_EQ(s.ButonName, c.row >= 0 ? c.rows.at(c.row).ButonName : QString());
        EXPECT_EQ(s.year, QString::fromUtf8(c.year));
        EXPECT_EQ(s.approvalTime, QString::fromUtf8(c.approvalTime));
        EXPECT_EQ(s.wantedYear, c.wantedYear);
        ASSERT_EQ(s.logLines.size(), c.logLines);
        for (const QString& line : s.logLines)
            EXPECT_TRUE(line.startsWith("00123 ")) << line.toStdString();
    }
}

// The trimmed lengths decide: a 10-character tax number fills the tax field, a 10-character
// identity goes there otherwise, and an 11-character identity fills the identity field. The query
// happens only for a 10-character tax number or an 11-character identity, so 9 and 10 fill a field
// without querying.
TEST(LevhaNumbers, TheLengthRulesFillTheFieldsAndDecideTheQuery) {
    struct Case {
        const char* vergino;
        const char* tcno;
        const char* taxNumberField;   // nullptr: not written
        const char* identityField;        // nullptr: not written
        bool query;
    };
    const QList<Case> cases = {
        {"1234567890", "12345678901", "1234567890", "12345678901", true},
        // A 10-character identity goes into the tax number field, but is no query.
        {"123456789", "1234567890", "1234567890", nullptr, false},
        {"", "12345678901", nullptr, "12345678901", true},
        {"1234567890", "", "1234567890", nullptr, true},
        // Lengths count without the blanks around; the values go untrimmed.
        {" 1234567890 ", "\t12345678901", " 1234567890 ", "\t12345678901", true},
        {"12345678901", "123", nullptr, nullptr, false},
        {"", "", nullptr, nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.vergino) + " / " + c.tcno);
        const CompanyNumbers n = companyNumbers(QString::fromUtf8(c.vergino), QString::fromUtf8(c.tcno));
        EXPECT_EQ(n.taxNumberField, c.taxNumberField ? std::optional<QString>(QString::fromUtf8(c.taxNumberField)) : std::nullopt);
        EXPECT_EQ(n.identityNumberField, c.identityField ? std::optional<QString>(QString::fromUtf8(c.identityField)) : std::nullopt);
        EXPECT_EQ(n.query, c.query);
    }
}

// The closing message lists the downloaded lines, each followed by a newline, then the closing
// sentence; it is empty when nothing came. Failed companies follow after a blank line under their
// heading, or stand alone when none was saved.
TEST(LevhaTexts, LinesAndTheClosingMessage) {
    EXPECT_EQ(wrongNumberLine("00123"), "00123 Vergi no veya TCKN bilgisi hatalı kontrol ediniz");
    EXPECT_EQ(noLevhaLine("00123"), "00123 Vergi levhası bulunamadı");
    EXPECT_EQ(closingMessage({downloadedLevhaLine("00123", "2018"), downloadedLevhaLine("00124", "2019")}),
              "00123 Vergi Levhası Onay Yılı 2018\n00124 Vergi Levhası Onay Yılı 2019\n"
              "Firmalarına ait Vergi levhaları indirilmiştir.");
    EXPECT_EQ(closingMessage({}), "");
    // Plates that could not be had follow, under their heading; alone when none was saved.
    const QStringList failed{"00125 Vergi levhası indirilemedi: belge beklenen sürede gelmedi."};
    EXPECT_EQ(closingMessage({downloadedLevhaLine("00123", "2018")}, failed),
              "00123 Vergi Levhası Onay Yılı 2018\nFirmalarına ait Vergi levhaları indirilmiştir.\n\n"
              "Vergi levhası alınamayan firmalar:\n00125 Vergi levhası indirilemedi: belge beklenen sürede gelmedi.");
    EXPECT_EQ(closingMessage({}, failed),
              "Vergi levhası alınamayan firmalar:\n00125 Vergi levhası indirilemedi: belge beklenen sürede gelmedi.");
}

} // namespace
