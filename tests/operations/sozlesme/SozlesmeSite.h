#pragma once

#include "OperationHandler.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

class SiteState;

// A taxpayer that "Getir" on the contract forms knows, by tax number or T.C. number.
struct SozlesmeMukellef {
    QString vkn;
    QString tckn;
    QString unvan;
};

// The contract pages' block of a scenario:
// "sozlesme": {"mukellefler": [...], "getirDelayMs": N, "refusingFields": [...]}.
struct SozlesmeScenario {
    QList<SozlesmeMukellef> mukellefler;
    int getirDelayMs = 0;  // "Getir" answers this late
    QStringList refusingFields;  // fields (by marker name) whose page empties any value put into them

    static bool fromJson(const QJsonObject& root, SozlesmeScenario* out, QString* error);
};

// The contract pages' calls under "/api/sozlesme/": a form's data when it opens ("form"), the
// fields a form reports ("degerler", event form-values) and "Getir" ("getir": events
// form-values and getir, answered with the taxpayer's name).
class SozlesmeSite : public OperationHandler {
public:
    explicit SozlesmeSite(SiteState* state);

    QString pathPrefix() const override { return QStringLiteral("/api/sozlesme/"); }
    QStringList pageScripts() const override { return {QStringLiteral("/static/js/sozlesme.js")}; }
    // Its page script sits in its own folder (tests/operations/sozlesme/).
    QString pageFolder() const override;
    QList<IdRange> idRanges() const override { return {{30000, 39999}}; }
    bool handle(const Request& request, const ExchangePtr& exchange, AppSession* session) override;
    bool checkScenario(const QJsonObject& scenario, QString* error) const override;
    void takeScenario(const QJsonObject& scenario) override;
    void reset() override {}
    QJsonObject pageConfig() const override;

    // The forms' names as the pages and the events give them.
    static bool knownForm(const QString& form);

private:
    void formData(AppSession* session, const Request& request, const ExchangePtr& exchange);
    void values(AppSession* session, const Request& request, const ExchangePtr& exchange);
    void getir(AppSession* session, const Request& request, const ExchangePtr& exchange);

    SiteState* state_;
    SozlesmeScenario scenario_;
};
