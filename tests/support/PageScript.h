#pragma once
// Small helpers of the tests that drive real browser pages directly (the training site's
// page tests): run a script and await its answer, load an address, write a text as a
// script's string literal, let the event loop run for a while.
#include <QString>
#include <QUrl>
#include <QVariant>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

#include <utility>

namespace etb::test {

// Runs a script in the page's main world; its answer, or an invalid value past the time.
QVariant js(QWebEnginePage* page, const QString& script, int timeoutMs = 5000);
// Loads the address and waits (15 s at most) for the load to finish; whether it did.
bool load(QWebEnginePage* page, const QUrl& url);
// The text as a double-quoted, escaped script string literal.
QString str(const QString& text);

// One shown browser view with its own off-the-record profile and a page of type P, made as
// P(profile, args...). Its page (and the windows the page opened) go before its profile.
template <typename P = QWebEnginePage>
struct PageView {
    template <typename... Args>
    explicit PageView(QObject* owner, Args&&... args)
        : profile(new QWebEngineProfile(owner)), page(new P(profile, std::forward<Args>(args)...)) {
        widget.setPage(page);
        widget.resize(1280, 900);
        widget.show();
    }
    ~PageView() {
        widget.setPage(nullptr);
        delete page;
        delete profile;
    }
    PageView(const PageView&) = delete;
    PageView& operator=(const PageView&) = delete;

    QWebEngineProfile* profile;
    P* page;
    QWebEngineView widget;
};

} // namespace etb::test
