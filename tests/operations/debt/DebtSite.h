#pragma once
// The training site's side of the debt status: the page "Borç Durumu Sorgulama" opens (its
// script, served by the handler itself) and the one call it makes for the total. Scenario
// block "debtStatus": {"total": text shown as the total, "delayMs": the call's delay}.
#include "OperationHandler.h"

class SiteState;

class DebtSite : public OperationHandler {
public:
    explicit DebtSite(SiteState* state) : state_(state) {}

    QString pathPrefix() const override { return QStringLiteral("/api/borc/"); }
    QStringList pageScripts() const override { return {QStringLiteral("/borc/debt.js")}; }
    QList<IdRange> idRanges() const override { return {{50000, 50099}}; }

    bool handle(const Request& request, const ExchangePtr& exchange, AppSession* session) override;
    bool checkScenario(const QJsonObject& scenario, QString* error) const override;
    void takeScenario(const QJsonObject& scenario) override;
    // Its block is named apart from its prefix.
    QStringList scenarioKeys() const override { return {QStringLiteral("debtStatus")}; }
    void reset() override { requests_ = 0; }
    QJsonObject controlState() const override;

private:
    struct Block {
        QString total;
        int delayMs = 0;
    };
    static bool read(const QJsonObject& scenario, Block* out, QString* error);

    SiteState* state_;
    Block block_;
    int requests_ = 0;
};
