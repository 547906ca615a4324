#include "adapters/webengine/WebEnginePages.h"

namespace etb {

void ActingPage::javaScriptAlert(const QUrl&, const QString& msg) {
    if (onDialog)
        onDialog(msg);
}

bool ActingPage::javaScriptConfirm(const QUrl&, const QString& msg) {
    if (onDialog)
        onDialog(msg);
    return false;
}

bool ActingPage::javaScriptPrompt(const QUrl&, const QString& msg, const QString&, QString*) {
    if (onDialog)
        onDialog(msg);
    return false;
}

void ReadingPage::javaScriptAlert(const QUrl&, const QString&) {}

bool ReadingPage::javaScriptConfirm(const QUrl&, const QString&) { return false; }

bool ReadingPage::javaScriptPrompt(const QUrl&, const QString&, const QString&, QString*) { return false; }

void ReadingPage::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message, int,
                                           const QString&) {
    // Only an error that the page's scripts left uncaught is a script error: Chromium reports
    // those (exceptions and rejected promises) as "Uncaught …". The site's own console.error
    // lines, failed resource loads and the like are not.
    if (level == ErrorMessageLevel && message.startsWith(QLatin1String("Uncaught")) && onScriptError)
        onScriptError();
}

} // namespace etb
