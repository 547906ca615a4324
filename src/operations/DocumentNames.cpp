/*
 * Builds the file names that documents are saved under, each as a plain string function with no
 * shared state. One adds ".pdf" only when it is missing, one builds a tax plate name from its
 * parts, and one replaces characters a file name may not hold with "_".
 */
#include "operations/DocumentNames.h"

namespace etb {

QString belgeDosyaAdi(const QString& fileName) {
    // When a name has fewer than four characters, right(4) returns the whole name, so "a" becomes
    // "a.pdf", while "Belge.Pdf" is kept as it is.
    if (fileName.right(4).toUpper() == QLatin1String(".PDF"))
        return fileName;
    return fileName + QStringLiteral(".pdf");
}

QString vergiLevhasiDosyaAdi(const QString& yil, const QString& klavuz, const QString& onayTarihi) {
    QString zaman = onayTarihi;
    zaman.replace(QLatin1Char('.'), QLatin1Char('_'))
        .replace(QLatin1Char(' '), QLatin1Char('_'))
        .replace(QLatin1Char(':'), QLatin1Char('_'));
    return yil + QLatin1Char('_') + klavuz + QStringLiteral("_Vergi_Levhası_") + zaman + QStringLiteral(".pdf");
}

QString guvenliDosyaAdi(const QString& name) {
    static const QString forbidden = QStringLiteral("\\/:*?\"<>|");
    QString safe = name;
    // The loop runs by reference over the copy's UTF-16 units, so "a/b:c" becomes "a_b_c".
    for (QChar& c : safe)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f || forbidden.contains(c))
            c = QLatin1Char('_');
    return safe;
}

} // namespace etb
