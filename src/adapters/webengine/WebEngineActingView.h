#pragma once
#include "browser/ReadingView.h"

#include <QPointer>
#include <QWebEnginePage>
#include <QWebEngineScript>

namespace etb {

// An acting view on a Qt WebEngine page: scripts run in the main frame, nothing comes back;
// only the question whether an element is there gets an answer.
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
    void askElement(const QString& id, std::function<void(bool present)> answer) override;
    bool pageAlive() const override { return !dead_; }

private:
    QPointer<QWebEnginePage> page_;
    bool dead_ = false;
};

} // namespace etb
