/*
 * Serves files from the site's "static" folder for "/static/..." paths. Both the folder and the
 * requested file are resolved to canonical paths, which resolve links and "..", and a missing file
 * resolves to empty. Anything missing or outside the folder gets a 404. serveFile sends the whole
 * file with a suffix-based content type and no-cache.
 */
#include "StaticFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// The suffix is compared in lower case, so "LOGO.PNG" is served as image/png. Unknown suffixes
// fall back to octet-stream.
QByteArray contentTypeFor(const QString& path) {
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QStringLiteral("css")) return "text/css; charset=utf-8";
    if (suffix == QStringLiteral("js")) return "application/javascript; charset=utf-8";
    if (suffix == QStringLiteral("svg")) return "image/svg+xml";
    if (suffix == QStringLiteral("png")) return "image/png";
    if (suffix == QStringLiteral("gif")) return "image/gif";
    if (suffix == QStringLiteral("ico")) return "image/x-icon";
    if (suffix == QStringLiteral("html")) return "text/html; charset=utf-8";
    return "application/octet-stream";
}

}  // namespace

bool serveStaticFile(const QString& siteDir, const Request& request, const ExchangePtr& exchange) {
    static const QString prefix = QStringLiteral("/static/");
    if (!request.path.startsWith(prefix))
        return false;
    const QString base = QDir(siteDir + QStringLiteral("/static")).canonicalPath();
    const QString wanted = QFileInfo(base + QLatin1Char('/') + request.path.mid(prefix.size())).canonicalFilePath();
    // The trailing '/' keeps a sibling such as "static2/x" from passing the prefix test. An empty
    // canonical path means the folder or file does not exist.
    if (base.isEmpty() || wanted.isEmpty() || !wanted.startsWith(base + QLatin1Char('/'))) {
        exchange->sendText(404, QStringLiteral("Dosya bulunamadı."));
        return true;
    }
    serveFile(wanted, exchange);
    return true;
}

void serveFile(const QString& file, const ExchangePtr& exchange) {
    QFile f(file);
    // Directories and unreadable files get the same 404 as missing ones.
    if (!QFileInfo(file).isFile() || !f.open(QIODevice::ReadOnly)) {
        exchange->sendText(404, QStringLiteral("Dosya bulunamadı."));
        return;
    }
    exchange->send(200, contentTypeFor(file), f.readAll(), {{"Cache-Control", "no-cache"}});
}
