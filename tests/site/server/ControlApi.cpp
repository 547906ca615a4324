/*
 * Answers the control requests under /_control/, which read and steer the site's shared state
 * rather than serve pages. The name after the prefix picks one branch, and some branches also
 * depend on the method: a POST of "scenario" loads a scenario, while any other method reads it
 * back. "reset" acts only on POST, and a name with no branch gets a 404. The captcha, events,
 * scenario and state branches only read from SiteState.
 */
#include "ControlApi.h"

#include <QJsonDocument>

bool handleControlRequest(SiteState* state, const Request& request, const ExchangePtr& exchange) {
    static const QString prefix = QStringLiteral("/_control/");
    // False lets the caller route the request elsewhere; every path under the prefix is answered
    // here and returns true, even an unknown one.
    if (!request.path.startsWith(prefix))
        return false;
    const QString what = request.path.mid(prefix.size());
    if (what == QStringLiteral("captcha")) {
        const CaptchaEntry* entry = state->captcha(request.param(QStringLiteral("id")));
        if (!entry)
            exchange->sendText(404, QStringLiteral("unknown captcha id"));
        else
            exchange->sendText(200, entry->code);
    } else if (what == QStringLiteral("events")) {
        exchange->sendJson(QJsonDocument(state->events()).toJson(QJsonDocument::Compact));
    } else if (what == QStringLiteral("scenario") && request.isPost()) {
        Scenario scenario;
        QString error;
        // The `||` short-circuits, so load runs only when the JSON parsed; either failure fills
        // error, which goes back as the 400 text.
        if (!Scenario::fromJson(request.body, &scenario, &error) || !state->load(scenario, &error))
            exchange->sendText(400, error);
        else
            exchange->sendText(200, QStringLiteral("ok"));
    } else if (what == QStringLiteral("scenario")) {
        exchange->sendJson(QJsonDocument(state->scenario().source).toJson(QJsonDocument::Compact));
    } else if (what == QStringLiteral("reset") && request.isPost()) {
        state->reset();
        exchange->sendText(200, QStringLiteral("ok"));
    } else if (what == QStringLiteral("state")) {
        // Each operation's own entries, e.g. "notifications".
        QJsonObject out;
        for (const OperationHandler* operation : state->operations()) {
            const QJsonObject own = operation->controlState();
            // Entries are merged flat into one object, so a key given by two operations keeps the
            // value of the later one in state->operations() order.
            for (auto it = own.begin(); it != own.end(); ++it)
                out.insert(it.key(), it.value());
        }
        exchange->sendJson(QJsonDocument(out).toJson(QJsonDocument::Compact));
    } else {
        exchange->sendText(404, QStringLiteral("unknown control request"));
    }
    return true;
}
