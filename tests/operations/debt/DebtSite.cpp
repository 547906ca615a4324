/*
 * Serves the training site's side of the debt status: the page script read from this handler's
 * folder, and the status call, which counts the request, records a "debt-status" event with the
 * session's token and answers with the scenario's total. Both checkScenario and takeScenario go
 * through read. controlState reports the request count, which reset sets back to zero.
 */
#include "DebtSite.h"

#include "ScenarioBlock.h"
#include "SiteState.h"

#include <QFile>
#include <QJsonDocument>

bool DebtSite::read(const QJsonObject& scenario, Block* out, QString* error) {
    ScenarioBlock block = ScenarioBlock::of(scenario, QStringLiteral("debtStatus"));
    Block read;
    read.total = block.text("total");
    read.delayMs = block.milliseconds("delayMs");
    // finish runs before anything is written to out, so a failing block leaves the caller's Block
    // unchanged.
    if (!block.finish(error))
        return false;
    *out = read;
    return true;
}

bool DebtSite::checkScenario(const QJsonObject& scenario, QString* error) const {
    Block checked;
    return read(scenario, &checked, error);
}

void DebtSite::takeScenario(const QJsonObject& scenario) {
    Block taken;
    QString error;
    // On a block that fails to parse, block_ keeps its earlier total and delay.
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
    // Other paths, and calls with no session, are declined with false.
    if (request.path != pathPrefix() + QStringLiteral("durum") || !session)
        return false;
    ++requests_;
    state_->record(QStringLiteral("debt-status"), {{QStringLiteral("token"), session->token}});
    const QByteArray answer = QJsonDocument(QJsonObject{{QStringLiteral("ok"), true},
                                                        {QStringLiteral("toplam"), block_.total}})
                                  .toJson(QJsonDocument::Compact);
    // The reply is deferred by the delay SiteState gives for "debt-status" from the block's
    // delayMs; the exchange and answer are captured by value for that later send.
    state_->later(state_->delay(QStringLiteral("debt-status"), block_.delayMs), state_,
                  [exchange, answer] { exchange->sendJson(answer); });
    return true;
}

QJsonObject DebtSite::controlState() const {
    return {{QStringLiteral("debtStatus"), QJsonObject{{QStringLiteral("requests"), requests_}}}};
}
