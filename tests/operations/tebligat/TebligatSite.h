#pragma once

#include "DocumentStore.h"
#include "OperationHandler.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QString>
#include <QVector>

class SiteState;

// One notification of the e-notification box, as a scenario describes it.
struct ScenarioNotification {
    QString gonderenBirim;
    QString vergiDairesi;      // shown in the document table; the sending office when absent
    QString gondermeTarihi;
    QString tebligTarihi;
    QString belgeTuru;
    QString belgeNo;           // also the key of its document in the "document" event
    QString zarf;              // "Zarf Aç", "Zarf İçeriği Gör" or "" (no envelope image)
    bool confirmation = true;  // the reading-confirmation pop-up appears before opening
    QString pdfText;
    DocumentOptions document;  // file name ("Tebligat_<belgeNo>.pdf" when absent), delays, failures
};

// The e-notification block of a scenario: "tebligat": {"notifications", "messagePopup",
// "messagePopupTamam", "messageText", "confirmationDelayMs", "successPopupDelayMs",
// "emptyWhileLoadingMs"}. The same keys at the top level of the scenario are read too; a key
// in the block wins.
struct TebligatScenario {
    bool messagePopup = true;
    bool messagePopupTamam = true;
    QString messageText;  // the message pop-up's text; a default naming the unread count when empty
    int confirmationDelayMs = 0;
    int successPopupDelayMs = 0;
    int emptyWhileLoadingMs = 0;  // the list shows "Kayıt bulunamadı." this long while its call is out
    QList<ScenarioNotification> notifications;

    // The keys, in the block and at the top level.
    static QStringList keys();

    static bool fromJson(const QJsonObject& root, TebligatScenario* out, QString* error);
};

// The e-notification pages' calls under "/api/tebligat/": the notification list
// ("liste") and the envelope open ("zarf"); the notifications' documents.
class TebligatSite : public OperationHandler {
public:
    explicit TebligatSite(SiteState* state);

    QString pathPrefix() const override { return QStringLiteral("/api/tebligat/"); }
    QStringList pageScripts() const override { return {QStringLiteral("/static/js/tebligat.js")}; }
    // Its page script sits in its own folder (tests/operations/tebligat/).
    QString pageFolder() const override;
    QList<IdRange> idRanges() const override { return {{1200, 1399}, {2000, 9999}}; }
    bool handle(const Request& request, const ExchangePtr& exchange, AppSession* session) override;
    bool checkScenario(const QJsonObject& scenario, QString* error) const override;
    void takeScenario(const QJsonObject& scenario) override;
    // Its block and its keys at the top level.
    QStringList scenarioKeys() const override;
    void reset() override;
    QJsonObject pageConfig() const override;
    QJsonObject controlState() const override;

private:
    // What happened to one notification since the scenario was loaded.
    struct NotificationState {
        bool opened = false;  // its envelope has been opened (it was read)
        QString openedAt;     // "dd.MM.yyyy HH:mm:ss"
        QString documentKey;  // the address key of its document in the store
    };

    void list(AppSession* session, const Request& request, const ExchangePtr& exchange);
    void openEnvelope(AppSession* session, const Request& request, const ExchangePtr& exchange);
    QString fileName(int index) const;

    SiteState* state_;
    TebligatScenario scenario_;
    QVector<NotificationState> notes_;
    QHash<QString, QSet<int>> viewed_;  // session token -> notifications whose envelope content it was shown
};
