/*
 * Turns the host's branch query rows into SgkBranch values and maps a stored workplace kind to the
 * text shown for it.
 */
#include "operations/sgk/SgkBranch.h"

namespace etb {

QVector<SgkBranch> branchesOf(const HostRows& rows) {
    QVector<SgkBranch> out;
    out.reserve(rows.count());
    for (int i = 0; i < rows.count(); ++i) {
        // Row i is read by column name, and the values must follow the order of SgkBranch's
        // fields.
        const auto v = [&](const char* column) { return rows.value(i, QString::fromLatin1(column)); };
        out.append({v("IsyeriTuru"), v("subeno"), v("isyeri_kodu"), v("subea"), v("vergino"), v("IsyeriKodu"),
                    v("YeniUniteKodu"), v("EskiUniteKodu"), v("IsyeriSiraNo"), v("IlKodu"),
                    v("AltIsverenNumarasi")});
    }
    return out;
}

QString workplaceKindText(const QString& value) {
    bool ok = false;
    // " 1 " trims to 1 and shows "Merkez"; "01" also parses to 1; "x" fails to parse and comes
    // back unchanged.
    const int kind = value.trimmed().toInt(&ok);
    if (ok && kind == 1)
        return QStringLiteral("Merkez");
    if (ok && kind == 3)
        return QStringLiteral("Mükellefiyetsiz Şube");
    return value;
}

} // namespace etb
