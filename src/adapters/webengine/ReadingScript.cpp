#include "adapters/webengine/ReadingScript.h"

#include "browser/ReadingView.h"

#include <QFile>

// The page scripts are a resource of a static library: naming its initialiser keeps it linked
// in and registers it (this cannot be done inside a namespace).
static void registerPageScripts() { Q_INIT_RESOURCE(etb_page_scripts); }

namespace etb {

namespace {
const char* const kLibraryPath = ":/etb/scripts/reading.js";

// Read once; empty when the resource is missing.
const QString& library() {
    static const QString text = [] {
        registerPageScripts();
        QFile file(QString::fromLatin1(kLibraryPath));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }();
    return text;
}
} // namespace

QString readingScriptFor(const QByteArray& requestJson) {
    const QString& lib = library();
    if (lib.isEmpty())
        throw DomError(std::string("the reading view's page library ") + kLibraryPath + " could not be loaded");
    return lib + QStringLiteral("window.__etbLib(") + QString::fromUtf8(requestJson) + QStringLiteral(");");
}

} // namespace etb
