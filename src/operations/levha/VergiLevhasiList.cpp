/*
 * Turns the tax plate table, copied from the page into a text matrix, into plate rows and picks
 * the one to download. The cell rule adds the select button's id in the button column.
 * levhaTablosuMu checks the header row, and levhaSatirlari reads rows until the no-record text.
 * onayZamaniOku and istenenYilOku parse the approval time and the wanted year that levhaSec
 * chooses by. cevapGelmedi tells a stale page from a fresh answer, and the remaining functions
 * build log lines from the given prefix.
 */
#include "operations/levha/VergiLevhasiList.h"

#include "browser/TableReading.h"

#include <QRegularExpression>

namespace etb {

namespace {

const QString kKayitBulunamadi = QStringLiteral("Kayıt bulunamadı.");
constexpr int kButtonColumn = 4;

// Without leading and trailing characters up to U+0020 (blanks and control characters).
QString trimmedText(const QString& text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    // Both loops stop when begin meets end, so a text of blanks only gives an empty string, and "
    // 12 " gives "12".
    while (begin < end && text.at(begin).unicode() <= 0x20)
        ++begin;
    while (end > begin && text.at(end - 1).unicode() <= 0x20)
        --end;
    return text.mid(begin, end - begin);
}

QString plateButtonId(const QString& html) {
    static const QStringList markers{QStringLiteral("class=\"csc-mini-button\"")};
    return fn_HucredenIdAl(html, markers, QStringLiteral("\" style="));
}

} // namespace

// Each text is cut to its field's size: 50, 250, 200, 50 and 50 characters.
VergiLevhasiRow VergiLevhasiRow::fitted(VergiLevhasiRow row) {
    row.OnayKodu.truncate(50);
    row.VergiDairesi.truncate(250);
    row.VergiTuru.truncate(200);
    row.OnayZamani.truncate(50);
    row.ButonName.truncate(50);
    return row;
}

const CellRule& vergiLevhasiCells() {
    // Only the button column needs its HTML; there the button id is appended ahead of the cell's
    // own text.
    static const CellRule rule{{kButtonColumn}, [](TextMatrix& grid, int row, int col, const RawCell& cell) {
                                   if (col == kButtonColumn)
                                       grid.append(row, plateButtonId(cell.html));
                                   grid.append(row, cell.text);
                               }};
    return rule;
}

QVector<int> levhaHtmlColumns() { return vergiLevhasiCells().htmlColumns; }

void levhaCells(const RawRow& cells, TextMatrix& grid, int row) {
    pr_SatirGrideAktar(cells, grid, row, vergiLevhasiCells());
}

void levhaTablosunuAktar(const RawTable& table, TextMatrix& grid) {
    pr_TabloGrideAktar(table, grid, vergiLevhasiCells());
}

bool levhaTablosuMu(const TextMatrix& grid) {
    // An empty grid, or one whose row 0 differs from kLevhaBasliklari in any listed column, is not
    // the plate table; the comparison is exact and case-sensitive.
    if (grid.rowCount() < 1)
        return false;
    for (int col = 0; col < kLevhaBasliklari.size(); ++col)
        if (grid.cell(col, 0) != kLevhaBasliklari.at(col))
            return false;
    return true;
}

QVector<VergiLevhasiRow> levhaSatirlari(const TextMatrix& grid, const std::function<void()>& beforeEachRow) {
    QVector<VergiLevhasiRow> rows;
    if (!levhaTablosuMu(grid))
        return rows;
    // Data starts below the header row. beforeEachRow also runs for the no-record row, which is
    // dropped along with every row after it.
    for (int r = 1; r < grid.rowCount(); ++r) {
        if (beforeEachRow)
            beforeEachRow();
        if (grid.cell(0, r) == kKayitBulunamadi)
            break;
        rows.append(VergiLevhasiRow::fitted(
            {grid.cell(0, r), grid.cell(1, r), grid.cell(2, r), grid.cell(3, r), grid.cell(kButtonColumn, r)}));
    }
    return rows;
}

bool cevapGelmedi(const LevhaOkumasi& simdi, const std::optional<LevhaOkumasi>& sonCevap) {
    // Without a table the answer has not come. With one, it counts as not come only when the query
    // changed but the page still lists the same non-empty approval codes. For example, query A
    // showed codes X and Y, and query B still shows X and Y. A first query, a repeated query or an
    // empty code list counts as answered.
    if (!simdi.tabloVar)
        return true;
    return sonCevap && !simdi.onayKodlari.isEmpty() && simdi.sorgu != sonCevap->sorgu &&
           simdi.onayKodlari == sonCevap->onayKodlari;
}

std::optional<OnayZamani> onayZamaniOku(const QString& onayZamani) {
    QString metin = onayZamani;
    // Slashes become dots, so both separators read alike; the returned text keeps this replacement
    // but not the trimming.
    metin.replace(QLatin1Char('/'), QLatin1Char('.'));
    // Day.month.year, then optionally hour:minute and optionally :second; ASCII digits only.
    static const QRegularExpression form(QStringLiteral(
        "^([0-9]{1,2})\\.([0-9]{1,2})\\.([0-9]{4})(?:[ \\t]+([0-9]{1,2}):([0-9]{1,2})(?::([0-9]{1,2}))?)?$"));
    const QRegularExpressionMatch m = form.match(trimmedText(metin));
    if (!m.hasMatch())
        return std::nullopt;
    // Missing time groups capture empty text, which converts to 0, so a date alone reads as
    // midnight. Out-of-range parts, such as day 31 of month 2 or hour 24, make QDate or QTime
    // invalid.
    const QDate tarih(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
    const QTime saat(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt());
    if (!tarih.isValid() || !saat.isValid())
        return std::nullopt;
    return OnayZamani{metin, tarih, saat};
}

std::optional<int> istenenYilOku(const QString& gPosDonemYil) {
    // At most nine digits keep toInt within int range; " 42 " gives 42 and "4a" gives no value.
    static const QRegularExpression digits(QStringLiteral("^[+-]?[0-9]{1,9}$"));
    const QString text = trimmedText(gPosDonemYil);
    if (!digits.match(text).hasMatch())
        return std::nullopt;
    return text.toInt();
}

LevhaSecimi levhaSec(const QVector<VergiLevhasiRow>& rows, std::optional<int> istenenYil, const QString& klavuz) {
    LevhaSecimi secim;
    // Rows with an unreadable approval time, or with no button id or one equal to kEkleme, are
    // logged and skipped. The first usable row is the fallback, and a negative satir means none
    // yet. A row of the wanted year replaces it and ends the search. For example, with usable
    // years Y1, Y2, Y3 and Y2 wanted, index 1 is picked with istenenYil true; otherwise index 0
    // stays with istenenYil false.
    for (int i = 0; i < rows.size(); ++i) {
        const VergiLevhasiRow& row = rows.at(i);
        const std::optional<OnayZamani> zaman = onayZamaniOku(row.OnayZamani);
        if (!zaman) {
            secim.loglar << klavuz + QStringLiteral(" onay zamanı okunamayan vergi levhası atlandı: ") + row.OnayKodu +
                                QStringLiteral(" (\"") + row.OnayZamani + QStringLiteral("\")");
            continue;
        }
        if (row.ButonName.isEmpty() || row.ButonName == kEkleme) {
            secim.loglar << klavuz + QStringLiteral(" seçme düğmesi olmayan vergi levhası atlandı: ") + row.OnayKodu;
            continue;
        }
        const bool wanted = istenenYil && zaman->tarih.year() == *istenenYil;
        if (secim.satir < 0 || wanted) {
            secim.satir = i;
            secim.ButonName = row.ButonName;
            secim.yil = QString::number(zaman->tarih.year());
            secim.tarih = zaman->metin;
            secim.istenenYil = wanted;
        }
        if (wanted)
            break;
    }
    return secim;
}

LevhaNumaralari levhaNumaralari(const QString& vergino, const QString& TCNo) {
    // Lengths are measured after trimming, but the untrimmed texts are stored. The query runs only
    // for a 10-character vergino or an 11-character TCNo.
    const qsizetype vknLength = trimmedText(vergino).size();
    const qsizetype tcLength = trimmedText(TCNo).size();
    LevhaNumaralari out;
    if (vknLength == 10)
        out.vergiNoAlani = vergino;
    else if (tcLength == 10)
        out.vergiNoAlani = TCNo;
    if (tcLength == 11)
        out.tcKimlikNoAlani = TCNo;
    out.sorgula = vknLength == 10 || tcLength == 11;
    return out;
}

QString isleriBasliyorSatiri(const QString& klavuz) { return klavuz + QStringLiteral(" işleri başlıyor"); }

QString hataliNumaraSatiri(const QString& klavuz) {
    return klavuz + QStringLiteral(" Vergi no veya TCKN bilgisi hatalı kontrol ediniz");
}

QString levhaBulunamadiSatiri(const QString& klavuz) { return klavuz + QStringLiteral(" Vergi levhası bulunamadı"); }

QString isleriBittiSatiri(const QString& klavuz) { return klavuz + QStringLiteral(" işleri bitti"); }

QString indirilenLevhaSatiri(const QString& klavuz, const QString& yil) {
    return klavuz + QStringLiteral(" Vergi Levhası Onay Yılı ") + yil;
}

QString istenenYilHataliSatiri(const QString& gPosDonemYil) {
    return QStringLiteral("Vergi levhası yılı bir sayı değil (\"") + gPosDonemYil +
           QStringLiteral("\"); her firmanın listedeki ilk vergi levhası indirilecek.");
}

QString cevapGelmediSatiri(const QString& klavuz) {
    return klavuz + QStringLiteral(" Vergi levhası sorgusunun cevabı beklenen sürede gelmedi; sayfadaki vergi levhaları bu firmanın değil, kaydedilmedi.");
}

QString kapanisMesaji(const QStringList& indirilenler) {
    // An empty list gives an empty message; otherwise every line ends with a newline, and the
    // closing sentence follows.
    if (indirilenler.isEmpty())
        return QString();
    QString text;
    for (const QString& line : indirilenler)
        text += line + QLatin1Char('\n');
    return text + QStringLiteral("Firmalarına ait Vergi levhaları indirilmiştir.");
}

} // namespace etb
