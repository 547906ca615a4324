#pragma once
#include <QWebEnginePage>
#include <functional>

namespace etb {

// The acting view's page: the page's alert, confirm and prompt boxes are never shown; each
// goes to onDialog at once (inside Chromium's task: the handler must not wait or pump).
// Confirm and prompt are answered "cancel".
// A page the site opens in a new window (window.open, target=_blank) is made in the same
// profile, without a view: its address is handed to this page as a download, so the document
// reaches the profile's download event (a new window's first navigation that turns into a
// download is dropped by the browser without one), and the window is closed then, when its
// page asks to close, or with this page (when the tool ends).
class ActingPage : public QWebEnginePage {
    Q_OBJECT
public:
    using QWebEnginePage::QWebEnginePage;
    std::function<void(const QString& message)> onDialog;
    // The pages opened in new windows that are still open.
    int openWindows() const;

protected:
    QWebEnginePage* createWindow(WebWindowType type) override;
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;

private:
    ActingPage* opener_ = nullptr;   // set on a page opened in a new window
    void javaScriptAlert(const QUrl& origin, const QString& msg) override;
    bool javaScriptConfirm(const QUrl& origin, const QString& msg) override;
    bool javaScriptPrompt(const QUrl& origin, const QString& msg, const QString& defaultValue,
                          QString* result) override;
};

// The reading view's page: its script boxes are swallowed, and an uncaught script error of
// the page is reported to onScriptError (inside Chromium's task: post anything slow).
class ReadingPage : public QWebEnginePage {
    Q_OBJECT
public:
    using QWebEnginePage::QWebEnginePage;
    std::function<void()> onScriptError;

protected:
    void javaScriptAlert(const QUrl& origin, const QString& msg) override;
    bool javaScriptConfirm(const QUrl& origin, const QString& msg) override;
    bool javaScriptPrompt(const QUrl& origin, const QString& msg, const QString& defaultValue,
                          QString* result) override;
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message, int line,
                                  const QString& source) override;
};

} // namespace etb
