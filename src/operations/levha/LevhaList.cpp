/*
 * Turns the tax plate table read from the page into records and picks the plate each company gets.
 * The cell rule puts the selection button's id in column 4, isLevhaTable checks the header row,
 * and levhaRows collects the data rows. chooseLevha reads each row's approval time and prefers the
 * wanted year. The remaining functions choose the form fields for the company's numbers and build
 * the batch's log and closing texts.
 */
#include "operations/levha/LevhaList.h"

#include "browser/TableReading.h"

#include <QRegularExpression>

namespace etb {

namespace {

// Column 0 holds this text when the query found nothing, and levhaRows stops there.
const QString kKayitBulunamadi = QStringLiteral("Kayıt bulunamadı.");
// Column 4 holds the button id because the cell rule inserts it before that cell's text. The
// cell's text then sits in column 5.
constexpr int kButtonColumn = 4;

// Without leading and trailing characters up to U+0020 (blanks and control characters).
QString trimmedText(const QString& text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    // Example: "  2023\t" gives "2023". A text of blanks only gives "" because begin meets end.
    while (begin < end && text.at(begin).unicode() <= 0x20)
        ++begin;
    while (end > begin && text.at(end - 1).unicode() <= 0x20)
        --end;
    return text.mid(begin, end - begin);
}

QString levhaButtonId(const QString& html) {
    static const QStringList markers{QStringLiteral("class=\"csc-mini-button\"")};
    return fn_HucredenIdAl(html, markers, QStringLiteral("\" style="));
}

} // namespace

LevhaRecord LevhaRecord::fitted(LevhaRecord row) {
    // QString::truncate leaves shorter texts unchanged, so only overlong fields are cut.
    row.OnayKodu.truncate(50);
    row.VergiDairesi.truncate(250);
    row.VergiTuru.truncate(200);
    row.OnayZamani.truncate(50);
    row.ButonName.truncate(50);
    return row;
}

const CellRule& levhaCellRule() {
    // The rule is built once and shared. Its column list {4} is also what levhaHtmlColumns
    // answers.
    static const CellRule rule{{kButtonColumn}, [](TextMatrix& grid, int row, int col, const RawCell& cell) {
                                   if (col == kButtonColumn)
                                       grid.append(row, levhaButtonId(cell.html));
                                   grid.append(row, cell.text);
                               }};
    return rule;
}

QVector<int> levhaHtmlColumns() { return levhaCellRule().htmlColumns; }

void copyLevhaRow(const RawRow& cells, TextMatrix& grid, int row) {
    pr_SatirGrideAktar(cells, grid, row, levhaCellRule());
}

void copyLevhaTable(const RawTable& table, TextMatrix& grid) {
    pr_TabloGrideAktar(table, grid, levhaCellRule());
}

bool isLevhaTable(const TextMatrix& grid) {
    if (grid.rowCount() < 1)
        return false;
    // grid.cell takes the column first, then the row. Only columns 0 to 3 are compared, so extra
    // columns do not matter.
    for (int col = 0; col < kLevhaHeaders.size(); ++col)
        if (grid.cell(col, 0) != kLevhaHeaders.at(col))
            return false;
    return true;
}

QVector<LevhaRecord> levhaRows(const TextMatrix& grid, const std::function<void()>& beforeEachRow) {
    QVector<LevhaRecord> rows;
    if (!isLevhaTable(grid))
        return rows;
    for (int r = 1; r < grid.rowCount(); ++r) {
        if (beforeEachRow)
            beforeEachRow();
        // The callback runs before this check, so it also runs for the stopping row. Rows after
        // that row are never read.
        if (grid.cell(0, r) == kKayitBulunamadi)
            break;
        rows.append(LevhaRecord::fitted(
            {grid.cell(0, r), grid.cell(1, r), grid.cell(2, r), grid.cell(3, r), grid.cell(kButtonColumn, r)}));
    }
    return rows;
}

std::optional<ApprovalTime> readApprovalTime(const QString& text) {
    QString shown = text;
    // Slashes become dots before matching, and ApprovalTime keeps this dotted text untrimmed.
    shown.replace(QLatin1Char('/'), QLatin1Char('.'));
    // Day.month.year, then optionally hour:minute and optionally :second; ASCII digits only.
    static const QRegularExpression form(QStringLiteral(
        "^([0-9]{1,2})\\.([0-9]{1,2})\\.([0-9]{4})(?:[ \\t]+([0-9]{1,2}):([0-9]{1,2})(?::([0-9]{1,2}))?)?$"));
    const QRegularExpressionMatch m = form.match(trimmedText(shown));
    if (!m.hasMatch())
        return std::nullopt;
    // QDate takes year, month and day, so the captures are used in the order 3, 2, 1. For example,
    // "05/03/2023 14:07" gives 5 March 2023 at 14:07:00.
    const QDate date(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
    // Missing hour, minute or second captures are empty and convert to 0, so a date alone means
    // midnight.
    const QTime time(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt());
    // The pattern still lets through values such as 31.02.2023 or 25:00, which QDate and QTime
    // reject here.
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    return ApprovalTime{shown, date, time};
}

std::optional<int> readWantedYear(const QString& gPosDonemYil) {
    // At most nine digits keeps the value inside int's range, so toInt cannot overflow.
    static const QRegularExpression digits(QStringLiteral("^[+-]?[0-9]{1,9}$"));
    const QString text = trimmedText(gPosDonemYil);
    if (!digits.match(text).hasMatch())
        return std::nullopt;
    return text.toInt();
}

LevhaChoice chooseLevha(const QVector<LevhaRecord>& rows, std::optional<int> wantedYear, const QString& klavuz) {
    LevhaChoice choice;
    for (int i = 0; i < rows.size(); ++i) {
        const LevhaRecord& row = rows.at(i);
        const std::optional<ApprovalTime> approval = readApprovalTime(row.OnayZamani);
        // An unreadable row is logged and also listed in unreadable, while a row without a button
        // is only logged.
        if (!approval) {
            choice.logLines << klavuz + QStringLiteral(" onay zamanı okunamayan vergi levhası atlandı: ") + row.OnayKodu +
                                QStringLiteral(" (\"") + row.OnayZamani + QStringLiteral("\")");
            choice.unreadable << row.OnayKodu;
            continue;
        }
        if (row.ButonName.isEmpty() || row.ButonName == kEkleme) {
            choice.logLines << klavuz + QStringLiteral(" seçme düğmesi olmayan vergi levhası atlandı: ") + row.OnayKodu;
            continue;
        }
        // Without a wanted year, wanted stays false, so only the first usable row is ever taken.
        const bool wanted = wantedYear && approval->date.year() == *wantedYear;
        // Example: with usable rows from 2022 then 2023 and 2023 wanted, row 0 is taken first. Row
        // 1 then replaces it and the loop stops with wantedYear true.
        if (choice.row < 0 || wanted) {
            choice.row = i;
            choice.ButonName = row.ButonName;
            choice.year = QString::number(approval->date.year());
            choice.approvalTime = approval->text;
            choice.wantedYear = wanted;
        }
        if (wanted)
            break;
    }
    return choice;
}

CompanyNumbers companyNumbers(const QString& vergino, const QString& TCNo) {
    const qsizetype vknLength = trimmedText(vergino).size();
    const qsizetype tcLength = trimmedText(TCNo).size();
    CompanyNumbers out;
    // A 10-character vergino fills the tax field. An empty vergino with an 11-character TCNo fills
    // only the identity field and still queries. A 10-character TCNo fills the tax field but
    // leaves query false.
    if (vknLength == 10)
        out.taxNumberField = vergino;
    else if (tcLength == 10)
        out.taxNumberField = TCNo;
    if (tcLength == 11)
        out.identityNumberField = TCNo;
    out.query = vknLength == 10 || tcLength == 11;
    return out;
}

QString companyStartLine(const QString& klavuz) { return klavuz + QStringLiteral(" işleri başlıyor"); }

QString wrongNumberLine(const QString& klavuz) {
    return klavuz + QStringLiteral(" Vergi no veya TCKN bilgisi hatalı kontrol ediniz");
}

QString noLevhaLine(const QString& klavuz) { return klavuz + QStringLiteral(" Vergi levhası bulunamadı"); }

QString companyDoneLine(const QString& klavuz) { return klavuz + QStringLiteral(" işleri bitti"); }

QString downloadedLevhaLine(const QString& klavuz, const QString& year) {
    return klavuz + QStringLiteral(" Vergi Levhası Onay Yılı ") + year;
}

QString wantedYearNotANumberLine(const QString& gPosDonemYil) {
    return QStringLiteral("Vergi levhası yılı bir sayı değil (\"") + gPosDonemYil +
           QStringLiteral("\"); her firmanın listedeki ilk vergi levhası indirilecek.");
}

QString noAnswerLine(const QString& klavuz) {
    return klavuz + QStringLiteral(" Vergi levhası sorgusunun cevabı (vergi levhası tablosu) beklenen sürede gelmedi; "
                                   "bu firmanın vergi levhası alınamadı.");
}

QString unreadableLevhaLine(const QString& klavuz, const QStringList& approvalCodes) {
    return klavuz + QStringLiteral(" Vergi levhasının onay zamanı okunamadı: ") + approvalCodes.join(QStringLiteral(", "));
}

QString closingMessage(const QStringList& indirilenler, const QStringList& failures) {
    QString text;
    // Example: one saved line and one failure give "line\nFirmalarına…\n\nVergi levhası alınamayan
    // firmalar:\nfailure". When there are only failures, the text starts with the heading and no
    // blank line.
    if (!indirilenler.isEmpty()) {
        for (const QString& line : indirilenler)
            text += line + QLatin1Char('\n');
        text += QStringLiteral("Firmalarına ait Vergi levhaları indirilmiştir.");
    }
    if (!failures.isEmpty()) {
        if (!text.isEmpty())
            text += QStringLiteral("\n\n");
        text += QStringLiteral("Vergi levhası alınamayan firmalar:");
        for (const QString& line : failures)
            text += QLatin1Char('\n') + line;
    }
    return text;
}

} // namespace etb
