#pragma once

#include "DocumentStore.h"
#include "OperationHandler.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QVector>

class SiteState;

// One approved tax plate of a company, as a scenario describes it.
struct ScenarioLevha {
    QString onayKodu;    // also the key of its document in the "document" event
    QString vergiDairesi;
    QString vergiTuru;
    QString onayZamani;  // shown as given ("dd/mm/yyyy hh:mm:ss")
    QString pdfText;
    DocumentOptions document;  // file name ("VergiLevhasi_<onayKodu>.pdf" when absent), delays, failures
};

// A taxpayer of the plate pages, found by its tax number or its identity number.
struct ScenarioMukellef {
    QString vergiNo;
    QString tcKimlikNo;
    QList<ScenarioLevha> levhalar;
};

// The tax plate block of a scenario: "levha": {"mukellefler", "viewDelayMs", "viewInNewWindow",
// "queryDelayMs", "queryDelaysMs", "emptyWhileLoadingMs"}.
struct LevhaScenario {
    QList<ScenarioMukellef> mukellefler;
    int viewDelayMs = 0;           // the document follows "Görüntüle" this late
    int queryDelayMs = 0;          // the query's answer is shown this late after "TAMAM"
    QList<int> queryDelaysMs;      // and the n-th query of the run (in arrival order) this much later
    bool viewInNewWindow = false;  // the document is opened from a new window (window.open)
    int emptyWhileLoadingMs = 0;   // each query's table shows "Kayıt bulunamadı." this long while the query is out

    static bool fromJson(const QJsonObject& root, LevhaScenario* out, QString* error);
};

// The tax plate pages' calls under "/api/levha/": the query of a taxpayer's plates ("sorgu")
// and the request to show one ("goruntule"); the plates' documents.
class LevhaSite : public OperationHandler {
public:
    explicit LevhaSite(SiteState* state);

    QString pathPrefix() const override { return QStringLiteral("/api/levha/"); }
    QStringList pageScripts() const override { return {QStringLiteral("/static/js/levha.js")}; }
    // Its page script sits in its own folder (tests/operations/levha/).
    QString pageFolder() const override;
    QList<IdRange> idRanges() const override { return {{20000, 29999}}; }
    bool handle(const Request& request, const ExchangePtr& exchange, AppSession* session) override;
    bool checkScenario(const QJsonObject& scenario, QString* error) const override;
    void takeScenario(const QJsonObject& scenario) override;
    void reset() override;
    QJsonObject controlState() const override;
    QJsonObject pageConfig() const override;

private:
    void query(AppSession* session, const Request& request, const ExchangePtr& exchange);
    void view(AppSession* session, const Request& request, const ExchangePtr& exchange);
    QString fileName(const ScenarioLevha& levha) const;

    SiteState* state_;
    LevhaScenario scenario_;
    QVector<QVector<QString>> documentKeys_;  // [taxpayer][plate] -> address key in the store
    int queries_ = 0;                         // queries answered since the scenario's start
};
