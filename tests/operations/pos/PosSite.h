#pragma once

#include "OperationHandler.h"

#include <QList>
#include <QMap>
#include <QString>

class SiteState;

// One result row of the POS query, as the site shows it. The amount is the text the
// page writes ("1.250,50"); a scenario may give it as a number, which the site then
// writes the Turkish way with two decimals.
struct ScenarioPosRow {
    QString bankaVergiKimlikNo;
    QString bankaAdi;
    QString uyeIsyeriNo;
    QString tutar;
};

// The POS block of a scenario:
//   "pos": {"periods": {"2019-03": [rows…]}, "queryDelayMs": 0, "yearListFirst": false,
//           "shownPeriod": "2019-02", "emptyWhileLoadingMs": 0}
struct PosScenario {
    QMap<QString, QList<ScenarioPosRow>> periods;  // "yyyy-MM" -> rows; a period not listed has none
    int queryDelayMs = 0;                          // the result comes this late after "TAMAM"
    bool yearListFirst = false;                    // the year list stands before the month list
    QString shownPeriod;                           // "yyyy-MM" the lists show at first ("": the previous month)
    int emptyWhileLoadingMs = 0;                   // the result shows "Kayıt bulunamadı." this long while the query is out

    static bool fromJson(const QJsonObject& root, PosScenario* out, QString* error);
};

// The taxpayer file ("Mükellef Dosyası") and its POS query under "/api/pos/": the file's
// summary ("dosya"), the query form's period lists ("donem") and the query ("sorgu",
// event "pos-query").
class PosSite : public OperationHandler {
public:
    explicit PosSite(SiteState* state);

    QString pathPrefix() const override { return QStringLiteral("/api/pos/"); }
    QStringList pageScripts() const override { return {QStringLiteral("/static/js/pos.js")}; }
    QStringList pageStyles() const override { return {QStringLiteral("/static/css/pos.css")}; }
    // Its page script and style sheet sit in its own folder (tests/operations/pos/).
    QString pageFolder() const override;
    QList<IdRange> idRanges() const override { return {{10000, 19999}}; }
    bool handle(const Request& request, const ExchangePtr& exchange, AppSession* session) override;
    bool checkScenario(const QJsonObject& scenario, QString* error) const override;
    void takeScenario(const QJsonObject& scenario) override;
    void reset() override {}
    QJsonObject pageConfig() const override;

    // "2019" and "3" or "03" -> "2019-03"; empty when either is not a number in range.
    static QString periodKey(const QString& yil, const QString& ay);
    // 1250.5 -> "1.250,50".
    static QString turkishAmount(double value);

private:
    void file(const ExchangePtr& exchange);
    void periods(const ExchangePtr& exchange);
    void query(AppSession* session, const Request& request, const ExchangePtr& exchange);

    SiteState* state_;
    PosScenario scenario_;
};
