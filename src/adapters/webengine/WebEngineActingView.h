#pragma once
#include "browser/ReadingView.h"

#include <QPointer>
#include <QWebEnginePage>
#include <QWebEngineScript>

namespace etb {

// An acting view on a Qt WebEngine page: scripts run in the main frame, nothing comes back;
// only the questions whether a condition holds (an element is there) get an answer.
class WebEngineActingView : public ActingView {
public:
    explicit WebEngineActingView(QWebEnginePage* page);

    void load(const QUrl& url) override {
        if (page_)
            page_->load(url);
    }
    void runScript(const QString& code) override {
        if (page_)
            page_->runJavaScript(code, QWebEngineScript::MainWorld);
    }
    QUrl url() const override { return page_ ? page_->url() : QUrl(); }
    void ask(const QString& expression, std::function<void(bool holds)> answer) override;
    bool pageAlive() const override { return !dead_; }
    int departures() const override { return departures_; }

private:
    QPointer<QWebEnginePage> page_;
    bool dead_ = false;
    int departures_ = 0;
};

} // namespace etb
