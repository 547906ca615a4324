#include "DebtSite.h"

#include "SiteState.h"

#include <QFile>
#include <QJsonDocument>

bool DebtSite::read(const QJsonObject& scenario, Block* out, QString* error) {
    const QJsonValue value = scenario.value(QStringLiteral("debtStatus"));
    if (value.isUndefined())
        return true;
    if (!value.isObject()) {
        *error = QStringLiteral("\"debtStatus\" must be an object");
        return false;
    }
    const QJsonObject block = value.toObject();
    const QJsonValue total = block.value(QStringLiteral("total"));
    const QJsonValue delay = block.value(QStringLiteral("delayMs"));
    if (!total.isUndefined() && !total.isString()) {
        *error = QStringLiteral("\"debtStatus.total\" must be a string");
        return false;
    }
    if (!delay.isUndefined() && !delay.isDouble()) {
        *error = QStringLiteral("\"debtStatus.delayMs\" must be a number");
        return false;
    }
    out->total = total.toString();
    out->delayMs = delay.toInt();
    return true;
}

bool DebtSite::checkScenario(const QJsonObject& scenario, QString* error) const {
    Block checked;
    return read(scenario, &checked, error);
}

void DebtSite::takeScenario(const QJsonObject& scenario) {
    Block taken;
    QString error;
    if (read(scenario, &taken, &error))
        block_ = taken;
}

bool DebtSite::handle(const Request& request, const ExchangePtr& exchange, AppSession* session) {
    // The page's script, from this folder.
    if (request.path == QStringLiteral("/borc/debt.js")) {
        QFile script(QStringLiteral(ETB_DEBT_DIR "/debt.js"));
        if (!script.open(QIODevice::ReadOnly))
            return false;
        exchange->send(200, "application/javascript; charset=utf-8", script.readAll());
        return true;
    }
    if (request.path != pathPrefix() + QStringLiteral("durum") || !session)
        return false;
    ++requests_;
    state_->record(QStringLiteral("debt-status"), {{QStringLiteral("token"), session->token}});
    const QByteArray answer = QJsonDocument(QJsonObject{{QStringLiteral("ok"), true},
                                                        {QStringLiteral("toplam"), block_.total}})
                                  .toJson(QJsonDocument::Compact);
    state_->later(state_->delay(QStringLiteral("debt-status"), block_.delayMs), state_,
                  [exchange, answer] { exchange->sendJson(answer); });
    return true;
}

QJsonObject DebtSite::controlState() const {
    return {{QStringLiteral("debtStatus"), QJsonObject{{QStringLiteral("requests"), requests_}}}};
}
