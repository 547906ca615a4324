#include "adapters/webengine/WebEnginePages.h"

#include <QWebEngineSettings>

namespace etb {

int ActingPage::openWindows() const { return int(findChildren<ActingPage*>(Qt::FindDirectChildrenOnly).size()); }

QWebEnginePage* ActingPage::createWindow(WebWindowType) {
    auto* page = new ActingPage(profile(), this);
    page->opener_ = this;
    page->onDialog = onDialog;
    connect(page, &QWebEnginePage::windowCloseRequested, page, &QObject::deleteLater);
    return page;
}

bool ActingPage::acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) {
    if (!opener_ || !isMainFrame)
        return QWebEnginePage::acceptNavigationRequest(url, type, isMainFrame);
    // The window's address is fetched by its opener as a download (a navigation of a new
    // window that turns into a download is dropped by the browser without a download event),
    // and the window has done its work.
    opener_->download(url);
    deleteLater();
    return false;
}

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
