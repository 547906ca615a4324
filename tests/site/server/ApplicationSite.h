#pragma once

#include "HttpFrontEnd.h"
#include "OperationHandler.h"
#include "SiteState.h"

#include <QList>
#include <QObject>

#include <functional>
#include <memory>
#include <vector>

// The tax office application: login page with captcha frames, captcha pictures,
// the logged-in application (menu, logout), the documents and the static files.
// Everything else an operation's pages call goes to that operation's handler,
// found by its path prefix. The site knows no operation itself: it serves the
// handlers it is given (every operation's: addSiteOperations, Operations.h).
class ApplicationSite : public QObject {
public:
    explicit ApplicationSite(SiteState* state, QObject* parent = nullptr);

    // Adds an operation's handler; its prefix must be new. Add operations before the
    // scenario is loaded.
    void addOperation(std::unique_ptr<OperationHandler> operation);

    void handle(const Request& request, const ExchangePtr& exchange);

    // Why a handler cannot join the operations added so far: its path prefix is malformed,
    // overlaps another's or covers one of the site's own paths, or its id ranges are none,
    // empty, or overlap each other, another operation's or the site's own. Empty when it can.
    static QString conflict(const OperationHandler& candidate, const QList<const OperationHandler*>& added,
                            const QStringList& ownPaths);
    // The element ids of the login page, the application shell and the main menu.
    static const OperationHandler::IdRange kOwnIds;

private:
    // One address of the common part.
    struct Route {
        QString path;
        bool postOnly = false;
        bool needsSession = false;  // 401 unless the token names a live session
        std::function<void(const Request&, const ExchangePtr&, AppSession*)> answer;
    };

    void dispatch(const Request& request, const ExchangePtr& exchange);
    OperationHandler* operationFor(const QString& path) const;
    bool serveOperationFile(const Request& request, const ExchangePtr& exchange) const;

    void loginPage(const ExchangePtr& exchange);
    void captchaFrame(const Request& request, const ExchangePtr& exchange);
    void captchaPicture(const Request& request, const ExchangePtr& exchange);
    void login(const Request& request, const ExchangePtr& exchange, bool tckn);
    void answerLogin(const QJsonObject& values, const ExchangePtr& exchange, bool tckn);
    void applicationPage(const Request& request, const ExchangePtr& exchange);
    void menu(AppSession* session, const Request& request, const ExchangePtr& exchange);
    void logout(const Request& request, const ExchangePtr& exchange);
    void pageDelay(const Request& request, const ExchangePtr& exchange);
    void pageFault(const Request& request, const ExchangePtr& exchange);
    void vknQuery(const Request& request, const ExchangePtr& exchange);

    void sendPage(const QString& name, const ExchangePtr& exchange,
                  const std::function<void(class PageTemplate&)>& fill);

    SiteState* state_;
    QList<Route> routes_;
    std::vector<std::unique_ptr<OperationHandler>> operations_;
};
