/*
 * Builds the two paths of a tax plate document under a data root and writes the body to both. The
 * first copy goes to the shared "eVergi_Levhaları" folder, the second to a folder under
 * "talpodata" named after the company key. Each write creates its folder first and answers "" or a
 * reason. The second copy is tried only after the first has succeeded.
 */
#include "operations/levha/LevhaDosyalari.h"

#include "operations/DocumentNames.h"
#include "operations/Documents.h"

#include <QDir>

namespace etb {

namespace {

// The company key as one folder name that cannot leave its parent.
QString keyFolder(const QString& klavuz) {
    QString folder = guvenliDosyaAdi(klavuz);
    bool dotsOnly = true;
    for (const QChar c : folder)
        dotsOnly = dotsOnly && c == QLatin1Char('.');
    if (folder.isEmpty() || dotsOnly)
        folder = QString(folder.size() > 0 ? folder.size() : 1, QLatin1Char('_'));
    return folder;
}

// Writes one copy, making its folder when it is missing; "" or the reason.
QString writeCopy(const QString& folder, const QString& path, const QByteArray& body) {
    // QDir::mkpath also answers true when the folder already exists, so a repeated save goes
    // straight to the write.
    if (!QDir().mkpath(folder))
        return QStringLiteral("Klasör oluşturulamadı: %1").arg(QDir::toNativeSeparators(folder));
    return writeDocument(path, body);
}

} // namespace

LevhaYollari levhaYollari(const QString& anaDizin, const LevhaAdlandirma& a) {
    LevhaYollari y;
    y.dosyaAdi = guvenliDosyaAdi(vergiLevhasiDosyaAdi(a.yil, a.klavuz, a.tarih));
    y.ilkKlasor = anaDizin + QStringLiteral("eVergi_Levhaları/");
    y.ilkDosya = y.ilkKlasor + y.dosyaAdi;
    y.ikinciKlasor = anaDizin + QStringLiteral("talpodata/") + keyFolder(a.klavuz) +
                     QStringLiteral("/DÖKÜMANLAR/Vergi_Levhaları/");
    y.ikinciDosya = y.ikinciKlasor + y.dosyaAdi;
    return y;
}

QString levhaKaydet(const QString& anaDizin, const LevhaAdlandirma& adlandirma, const QByteArray& body) {
    const LevhaYollari y = levhaYollari(anaDizin, adlandirma);
    const QString first = writeCopy(y.ilkKlasor, y.ilkDosya, body);
    if (!first.isEmpty())
        return first;
    // When this second write fails, the first copy stays on disk.
    return writeCopy(y.ikinciKlasor, y.ikinciDosya, body);
}

} // namespace etb
