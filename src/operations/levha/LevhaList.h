#pragma once
#include "browser/ReadingView.h"
#include "browser/TableReading.h"
#include "browser/TextMatrix.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QTime>
#include <QVector>

#include <functional>
#include <optional>

namespace etb {

// One plate of the company being processed (a row of MemVergiLevhasi).
struct LevhaRecord {
    QString OnayKodu;      // 50: approval code
    QString VergiDairesi;  // 250: tax office
    QString VergiTuru;     // 200: tax type
    QString OnayZamani;    // 50: approval time as the site shows it
    QString ButonName;     // 50: id of the row's selection button, or "Ekleme"

    // The row with each field cut to its size.
    static LevhaRecord fitted(LevhaRecord row);
};

// --- Reading the plate table --------------------------------------------------------------

// The header texts of the plate table, columns 0 to 3 of its first row.
inline const QStringList kLevhaHeaders{QStringLiteral("Onay Kodu"), QStringLiteral("Vergi Dairesi"),
                                         QStringLiteral("Vergi Türü"), QStringLiteral("Onay Zamanı")};

// The tax-plate cell rule, as the table walk takes it: cell 4 gives the plate button's id,
// then its text; the later cells therefore land one column to the right.
const CellRule& levhaCellRule();

// The columns whose innerHTML the tax-plate cell rule reads.
QVector<int> levhaHtmlColumns();

// The tax-plate cell rule for one table row: appends to matrix row `row`, cell by cell, the
// cell's innerText; for cell 4 first the id of its "csc-mini-button" button (from the cell's
// innerHTML, "Ekleme" without one) and then its innerText, so the id stands in column 4 and
// every later cell one column right of its table position. A cell that could not be taken
// appends an empty text. The matrix row is emptied and the matrix widened first.
void copyLevhaRow(const RawRow& cells, TextMatrix& grid, int row);

// One table copied into the matrix under the tax-plate rule: as many matrix rows as table
// rows, each emptied, the matrix widened to the row's cells, then copyLevhaRow.
void copyLevhaTable(const RawTable& table, TextMatrix& grid);

// The matrix holds the plate table: row 0 reads the four headers in columns 0 to 3 (whole
// texts, case-sensitive).
bool isLevhaTable(const TextMatrix& grid);

// The plates of the plate table in the matrix, rows 1 on, up to a row whose column 0 is
// "Kayıt bulunamadı."; columns 0 to 4 give OnayKodu, VergiDairesi, VergiTuru, OnayZamani and
// ButonName (each cut to its size). Nothing when the matrix holds another table.
// beforeEachRow runs before each data row is looked at (the reader pumps events there).
QVector<LevhaRecord> levhaRows(const TextMatrix& grid, const std::function<void()>& beforeEachRow = {});

// --- Choosing the plate ---------------------------------------------------------------------

// An approval time read in the site's own format: day/month/year hour:minute:second, whatever
// the machine's date settings.
struct ApprovalTime {
    QString text;  // the site's text with every "/" turned into "." (gVergiLevhasiTarih)
    QDate date;
    QTime time;
};

// Reads "dd/mm/yyyy hh:mm:ss" ("/" read as "."); day, month, hour, minute and second may have
// one or two digits, the seconds or the whole time may be missing (midnight), blanks around
// are ignored. Nothing for a text that is not such a time or names no real date or time.
std::optional<ApprovalTime> readApprovalTime(const QString& text);

// The wanted year (argument 11) as a whole number; nothing when it is not one (blanks around
// are ignored).
std::optional<int> readWantedYear(const QString& gPosDonemYil);

// The plate a company gets.
struct LevhaChoice {
    int row = -1;           // index of the chosen row; -1: none (no button is pressed)
    QString ButonName;      // its selection button
    QString year;           // gVergiLevhasiYil: its approval year
    QString approvalTime;   // gVergiLevhasiTarih: its approval time with "." for "/"
    bool wantedYear = false;  // it is the wanted year's plate (else the first usable row)
    QStringList logLines;   // a line per row passed over, in row order
    QStringList unreadable; // the approval codes of the rows whose approval time did not read
};

// The plate of the wanted year, or else the first usable row. A row is usable when its
// approval time reads (readApprovalTime) and it has a selection button; any other row is passed
// over with a log line under the company's key and the choice goes on with the next. The
// first row of the wanted year wins; without a wanted year (or none of its rows) the first
// usable row.
LevhaChoice chooseLevha(const QVector<LevhaRecord>& rows, std::optional<int> wantedYear, const QString& klavuz);

// --- The company's numbers --------------------------------------------------------------------

// What the query form gets for one company. Lengths are counted without leading and trailing
// blanks and control characters; the values written are the host's, untrimmed.
struct CompanyNumbers {
    std::optional<QString> taxNumberField;     // into the tax number field (rel="mukellefVergiNo")
    std::optional<QString> identityNumberField;  // into the identity number field (rel="mukellefTCKimlikNo")
    bool query = false;                      // "TAMAM" is pressed; otherwise the wrong-number line
};

// A 10-character vergino goes into the tax number field; otherwise a 10-character TCNo does.
// An 11-character TCNo also goes into the identity field. The query runs only with a
// 10-character vergino or an 11-character TCNo.
CompanyNumbers companyNumbers(const QString& vergino, const QString& TCNo);

// --- Log lines and the closing message ----------------------------------------------------------

QString companyStartLine(const QString& klavuz);   // klavuz + " işleri başlıyor"
QString wrongNumberLine(const QString& klavuz);     // klavuz + " Vergi no veya TCKN bilgisi hatalı kontrol ediniz"
QString noLevhaLine(const QString& klavuz);  // klavuz + " Vergi levhası bulunamadı"
QString companyDoneLine(const QString& klavuz);      // klavuz + " işleri bitti"
// The line a saved plate adds to gEVergiLevhasiIndirilenFirmaListesi.
QString downloadedLevhaLine(const QString& klavuz, const QString& year);
// A wanted year that is not a whole number: every company gets its first plate.
QString wantedYearNotANumberLine(const QString& gPosDonemYil);
// The query's answer did not come within its limit: nothing the page shows is saved for it.
QString noAnswerLine(const QString& klavuz);
// A company with plates whose approval time did not read (a failure of the batch).
QString unreadableLevhaLine(const QString& klavuz, const QStringList& approvalCodes);
// The closing message: every saved plate's line followed by a line break, then
// "Firmalarına ait Vergi levhaları indirilmiştir."; then, when plates could not be had, a
// heading and their lines. "" when there is neither (no message).
QString closingMessage(const QStringList& indirilenler, const QStringList& failures = {});

} // namespace etb
