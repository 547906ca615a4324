/*
 * Computes where a tax plate is filed and writes it there twice: once under the data root's
 * "eVergi_Levhaları" folder and once under "talpodata/<key>/DÖKÜMANLAR/Vergi_Levhaları". Both
 * copies share the same sanitized file name. Each copy's folder is created on demand. The second
 * write runs only when the first answered "".
 */
#include "operations/levha/LevhaFiles.h"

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
    if (!QDir().mkpath(folder))
        return QStringLiteral("Klasör oluşturulamadı: %1").arg(QDir::toNativeSeparators(folder));
    return writeDocument(path, body);
}

} // namespace

LevhaPaths levhaPaths(const QString& dataRoot, const LevhaNaming& a) {
    LevhaPaths y;
    // The whole composed name is sanitized, not its parts, so the year, key and time cannot add
    // separators.
    y.fileName = guvenliDosyaAdi(vergiLevhasiDosyaAdi(a.year, a.klavuz, a.approvalTime));
    y.firstFolder = dataRoot + QStringLiteral("eVergi_Levhaları/");
    y.firstFile = y.firstFolder + y.fileName;
    y.secondFolder = dataRoot + QStringLiteral("talpodata/") + keyFolder(a.klavuz) +
                     QStringLiteral("/DÖKÜMANLAR/Vergi_Levhaları/");
    y.secondFile = y.secondFolder + y.fileName;
    return y;
}

QString saveLevha(const QString& dataRoot, const LevhaNaming& naming, const QByteArray& body) {
    const LevhaPaths y = levhaPaths(dataRoot, naming);
    const QString first = writeCopy(y.firstFolder, y.firstFile, body);
    if (!first.isEmpty())
        return first;
    return writeCopy(y.secondFolder, y.secondFile, body);
}

} // namespace etb
