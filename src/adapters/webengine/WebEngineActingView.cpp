#include "adapters/webengine/WebEngineActingView.h"

#include <memory>

namespace etb {

WebEngineActingView::WebEngineActingView(QWebEnginePage* page) : page_(page) {
    // The connections live as long as the page (the views' owner deletes the pages first).
    QObject::connect(page, &QWebEnginePage::renderProcessTerminated, page, [this] { dead_ = true; });
    QObject::connect(page, &QWebEnginePage::loadStarted, page, [this] {
        dead_ = false;
        ++departures_;
    });
    QObject::connect(page, &QWebEnginePage::urlChanged, page, [this] { ++departures_; });
}

void WebEngineActingView::ask(const QString& expression, std::function<void(bool holds)> answer) {
    // A page that is gone, or whose renderer process ended, answers nothing: "not there" at once.
    if (!page_ || dead_) {
        answer(false);
        return;
    }
    // The callback is kept until the page answers or goes; a lost answer (a navigation, a page
    // destroyed) comes as an invalid value, which counts as "not there".
    auto reply = std::make_shared<std::function<void(bool)>>(std::move(answer));
    page_->runJavaScript(QStringLiteral("!!(") + expression + QLatin1Char(')'), QWebEngineScript::MainWorld,
                         [reply](const QVariant& v) { (*reply)(v.isValid() && v.toBool()); });
}

} // namespace etb
