#include "adapters/webengine/ReadingScript.h"

#include "browser/ReadingView.h"

#include <QFile>
#include <QWebEngineScript>

// The page scripts are a resource of a static library: naming its initialiser keeps it linked
// in and registers it (this cannot be done inside a namespace).
static void registerPageScripts() { Q_INIT_RESOURCE(etb_page_scripts); }

namespace etb {

namespace {
const char* const kLibraryPath = ":/etb/scripts/reading.js";
const char* const kCounterPath = ":/etb/scripts/requests.js";

// A page script of the resource, read once; empty when it is missing.
QString resourceText(const char* path) {
    registerPageScripts();
    QFile file(QString::fromLatin1(path));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

const QString& library() {
    static const QString text = resourceText(kLibraryPath);
    return text;
}

const QString& counter() {
    static const QString text = resourceText(kCounterPath);
    return text;
}
} // namespace

QWebEngineScript requestCounterScript() {
    const QString& source = counter();
    if (source.isEmpty())
        throw DomError(std::string("the reading view's request count ") + kCounterPath + " could not be loaded");
    QWebEngineScript script;
    script.setName(QStringLiteral("etb-request-count"));
    script.setSourceCode(source);
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setWorldId(QWebEngineScript::MainWorld);
    script.setRunsOnSubFrames(true);
    return script;
}

QString requestCountScript() {
    return QStringLiteral(
        "(function () {"
        " var f = window.__etbRequests;"
        " if (typeof f !== 'function')"
        "  return JSON.stringify({ok: false, e: 'the page has no count of its requests (its document came before it)'});"
        " try { return JSON.stringify({ok: true, r: f()}); }"
        " catch (x) { return JSON.stringify({ok: false, e: String(x && x.message ? x.message : x)}); }"
        "})();");
}

QString readingScriptFor(const QByteArray& requestJson) {
    const QString& lib = library();
    if (lib.isEmpty())
        throw DomError(std::string("the reading view's page library ") + kLibraryPath + " could not be loaded");
    return lib + QStringLiteral("window.__etbLib(") + QString::fromUtf8(requestJson) + QStringLiteral(");");
}

} // namespace etb
