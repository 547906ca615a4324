#pragma once

#include "OperationHandler.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

class SiteState;

// A taxpayer the merge page's selection window lists.
struct SgkMukellef {
    QString tcknvkn;
    QString unvan;
};

// The merge page's block of a scenario:
// "sgk": {"mukellefler": [{"tcknvkn", "unvan"}], "autoSelect": {"tcknvkn", "afterMs"},
//         "isyeriKodlari": [...], "iller": [...], "saveAnswer": "ok", "popupAutoCloseMs": 0,
//         "textFields": [...]}
struct SgkScenario {
    QList<SgkMukellef> mukellefler;
    QString autoSelect;          // the taxpayer the window picks by itself ("" none)
    int autoSelectAfterMs = 1000;
    QStringList isyeriKodlari;
    QStringList iller;
    QString saveAnswer = QStringLiteral("ok");  // "ok" confirms; other text is the error window's
    int popupAutoCloseMs = 0;    // above 0: the answer window closes this late
    QStringList textFields;      // form controls shown as plain text (no value can be put into them)

    static bool fromJson(const QJsonObject& root, SgkScenario* out, QString* error);
};

// The merge page's calls under "/api/sgk/": "yeniKayit" (event sgk-new-record),
// "mukellefPenceresi" (event sgk-taxpayer-window, answered with the taxpayers and autoSelect),
// "mukellefSecildi" (event sgk-taxpayer-selected) and "kaydet" (event sgk-save, answered with
// the confirmation or the error text).
class SgkSite : public OperationHandler {
public:
    explicit SgkSite(SiteState* state);

    QString pathPrefix() const override { return QStringLiteral("/api/sgk/"); }
    QStringList pageScripts() const override { return {QStringLiteral("/static/js/sgk.js")}; }
    // Its page script sits in its own folder (tests/operations/sgk/).
    QString pageFolder() const override;
    QList<IdRange> idRanges() const override { return {{40000, 49999}}; }
    bool handle(const Request& request, const ExchangePtr& exchange, AppSession* session) override;
    bool checkScenario(const QJsonObject& scenario, QString* error) const override;
    void takeScenario(const QJsonObject& scenario) override;
    void reset() override {}
    QJsonObject pageConfig() const override;

    // The confirmation the page shows after an accepted save.
    static QString confirmationText();

private:
    SiteState* state_;
    SgkScenario scenario_;
};
