#include "TebligatSite.h"

#include "PdfDocument.h"
#include "ScenarioBlock.h"
#include "SiteState.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

namespace {

// Compact JSON, the body form every answer of this site uses.
QByteArray json(const QJsonObject& o) { return QJsonDocument(o).toJson(QJsonDocument::Compact); }

// Local time in the same "dd.MM.yyyy HH:mm:ss" form that NotificationState::openedAt holds.
QString now() { return QDateTime::currentDateTime().toString(QStringLiteral("dd.MM.yyyy HH:mm:ss")); }

// Gives the PDF a title of type and number, for example "Ödeme Emri 2024020002", then a heading, a
// six-row field table and the scenario's free text.
PdfContent notificationPdf(const ScenarioNotification& n) {
    return {n.belgeTuru + QLatin1Char(' ') + n.belgeNo,
            QStringLiteral("ELEKTRONİK TEBLİGAT"),
            {{QStringLiteral("Gönderen Birim"), n.gonderenBirim},
             {QStringLiteral("Vergi Dairesi"), n.vergiDairesi},
             {QStringLiteral("Tebliğ Edilen Belge Türü"), n.belgeTuru},
             {QStringLiteral("Belge No"), n.belgeNo},
             {QStringLiteral("Gönderme Tarihi"), n.gondermeTarihi},
             {QStringLiteral("Tebliğ Tarihi"), n.tebligTarihi}},
            n.pdfText};
}

// The notifications under "notifications" of the keys.
QList<ScenarioNotification> readNotifications(ScenarioBlock& keys) {
    // Items are read in scenario order, which is also their "sira" position on the site.
    // vergiDairesi falls back to the sending office, and zarf falls back to "Zarf Aç".
    QList<ScenarioNotification> out;
    for (ScenarioBlock& n : keys.items("notifications", QStringLiteral("notification"))) {
        ScenarioNotification sn;
        sn.gonderenBirim = n.text("gonderenBirim");
        sn.vergiDairesi = n.text("vergiDairesi", sn.gonderenBirim);
        sn.gondermeTarihi = n.text("gondermeTarihi");
        sn.tebligTarihi = n.text("tebligTarihi");
        sn.belgeTuru = n.text("belgeTuru");
        sn.belgeNo = n.text("belgeNo");
        sn.zarf = n.text("zarf", QStringLiteral("Zarf Aç"));
        // Any other non-empty envelope text is refused, so only the two texts that list can
        // produce, or no envelope at all, get through.
        if (!sn.zarf.isEmpty() && sn.zarf != QStringLiteral("Zarf Aç") &&
            sn.zarf != QStringLiteral("Zarf İçeriği Gör"))
            n.refuse(QStringLiteral("notification \"zarf\" must be \"Zarf Aç\", \"Zarf İçeriği Gör\" or \"\""));
        sn.confirmation = n.flag("confirmation", true);
        sn.pdfText = n.text("pdfText");
        sn.document = DocumentOptions::fromJson(n);
        out.append(sn);
    }
    return out;
}

}  // namespace

// Each key is read with the value gathered so far as its default, so a key in the block wins over
// the top level and an absent key keeps the struct's default. The notification list is replaced as
// a whole, not merged: if both levels name "notifications", only the block's list is kept.
bool TebligatScenario::fromJson(const QJsonObject& root, TebligatScenario* out, QString* error) {
    TebligatScenario s;
    // The keys stood at the top level before they had a block; both are read, the
    // block's keys over the top level's.
    ScenarioBlock topLevel = ScenarioBlock::topLevel(root);
    ScenarioBlock block = ScenarioBlock::of(root, QStringLiteral("tebligat"));
    for (ScenarioBlock* keys : {&topLevel, &block}) {
        s.messagePopup = keys->flag("messagePopup", s.messagePopup);
        s.messagePopupTamam = keys->flag("messagePopupTamam", s.messagePopupTamam);
        s.messageText = keys->text("messageText", s.messageText);
        s.confirmationDelayMs = keys->milliseconds("confirmationDelayMs", s.confirmationDelayMs);
        s.successPopupDelayMs = keys->milliseconds("successPopupDelayMs", s.successPopupDelayMs);
        s.emptyWhileLoadingMs = keys->milliseconds("emptyWhileLoadingMs", s.emptyWhileLoadingMs);
        if (keys->has("notifications"))
            s.notifications = readNotifications(*keys);
    }
    // Both levels must finish without error. out is written only when they do, so on failure the
    // caller's scenario stays as it was.
    if (!topLevel.finish(error) || !block.finish(error))
        return false;
    *out = s;
    return true;
}

QStringList TebligatScenario::keys() {
    return {QStringLiteral("notifications"),       QStringLiteral("messagePopup"),
            QStringLiteral("messagePopupTamam"),   QStringLiteral("messageText"),
            QStringLiteral("confirmationDelayMs"), QStringLiteral("successPopupDelayMs"),
            QStringLiteral("emptyWhileLoadingMs")};
}

TebligatSite::TebligatSite(SiteState* state) : state_(state) {}

// The block's own name plus every key, since the same keys are also accepted at the top level.
QStringList TebligatSite::scenarioKeys() const { return QStringList{QStringLiteral("tebligat")} + TebligatScenario::keys(); }

QString TebligatSite::pageFolder() const { return QStringLiteral(ETB_PAGE_FOLDER); }

// Parses into a throwaway value only to report whether the scenario would load.
bool TebligatSite::checkScenario(const QJsonObject& scenario, QString* error) const {
    TebligatScenario checked;
    return TebligatScenario::fromJson(scenario, &checked, error);
}

// The error is dropped here. If parsing fails, scenario_ keeps its previous value, because
// fromJson writes out only on success.
void TebligatSite::takeScenario(const QJsonObject& scenario) {
    QString error;
    TebligatScenario::fromJson(scenario, &scenario_, &error);
}

void TebligatSite::reset() {
    notes_.clear();
    viewed_.clear();
    // The state is built in the same order as the scenario's notifications, so notes_.at(i) always
    // belongs to notification i.
    for (int i = 0; i < scenario_.notifications.size(); ++i) {
        const ScenarioNotification& n = scenario_.notifications.at(i);
        NotificationState s;
        // An envelope shown as "Zarf İçeriği Gör" was opened before this run.
        s.opened = n.zarf == QStringLiteral("Zarf İçeriği Gör");
        if (s.opened)
            s.openedAt = n.tebligTarihi;
        Document document;
        document.key = n.belgeNo;
        document.options = n.document;
        document.options.fileName = fileName(i);
        // The lambda holds its own copy of the notification, so the PDF is rendered from it only
        // when make is called.
        document.make = [n] { return renderPdf(notificationPdf(n)); };
        document.eventDetails = {{QStringLiteral("sira"), i}, {QStringLiteral("belgeNo"), n.belgeNo}};
        // The key the store returns is kept, so controlState and list can later ask for the
        // document's address and request count.
        s.documentKey = state_->documents().add(document);
        notes_.append(s);
    }
}

// emptyWhileLoadingMs is nested under "tebligat" in the page's configuration, while the other
// values sit at its top level.
QJsonObject TebligatSite::pageConfig() const {
    return {{QStringLiteral("messagePopup"), scenario_.messagePopup},
            {QStringLiteral("messagePopupTamam"), scenario_.messagePopupTamam},
            {QStringLiteral("confirmationDelayMs"), scenario_.confirmationDelayMs},
            {QStringLiteral("successPopupDelayMs"), scenario_.successPopupDelayMs},
            {QStringLiteral("tebligat"), QJsonObject{{QStringLiteral("emptyWhileLoadingMs"), scenario_.emptyWhileLoadingMs}}}};
}

// One entry per notification, in scenario order, with the store's request count and address for
// its document.
QJsonObject TebligatSite::controlState() const {
    QJsonArray notes;
    for (const NotificationState& n : notes_)
        notes.append(QJsonObject{{QStringLiteral("opened"), n.opened},
                                 {QStringLiteral("openedAt"), n.openedAt},
                                 {QStringLiteral("documentRequests"), state_->documents().requests(n.documentKey)},
                                 {QStringLiteral("documentPath"), state_->documents().address(n.documentKey)}});
    return {{QStringLiteral("notifications"), notes}};
}

// Without a session nothing is served. The path after the prefix picks the call, for example
// "/api/tebligat/liste" gives "liste". "zarf" is served only as a POST, and everything else is
// left to other handlers.
bool TebligatSite::handle(const Request& request, const ExchangePtr& exchange, AppSession* session) {
    if (!session)
        return false;
    const QString call = request.path.mid(pathPrefix().size());
    if (call == QStringLiteral("liste")) {
        list(session, request, exchange);
        return true;
    }
    if (call == QStringLiteral("zarf") && request.isPost()) {
        openEnvelope(session, request, exchange);
        return true;
    }
    return false;
}

// An explicit file name wins. Otherwise every character outside letters, digits, "_", "." and "-"
// becomes "_", so "2024/7" gives "Tebligat_2024_7.pdf". An empty number falls back to the 1-based
// position, so index 0 gives "Tebligat_1.pdf".
QString TebligatSite::fileName(int index) const {
    const ScenarioNotification& n = scenario_.notifications.at(index);
    if (!n.document.fileName.isEmpty())
        return n.document.fileName;
    QString number = n.belgeNo;
    number.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_.-]")), QStringLiteral("_"));
    return QStringLiteral("Tebligat_%1.pdf").arg(number.isEmpty() ? QString::number(index + 1) : number);
}

void TebligatSite::list(AppSession* session, const Request& request, const ExchangePtr& exchange) {
    // What the requesting session has opened, looked up by its token. A session that has opened
    // nothing gets an empty set.
    const QSet<int> viewed = viewed_.value(session->token);
    QJsonArray list;
    int unread = 0;
    for (int i = 0; i < scenario_.notifications.size(); ++i) {
        const ScenarioNotification& n = scenario_.notifications.at(i);
        const NotificationState& st = notes_.at(i);
        QString zarf;
        // A notification without an envelope shows none. Otherwise the text follows the current
        // state, so an opened envelope reads "Zarf İçeriği Gör", and only "Zarf Aç" rows count as
        // unread.
        if (!n.zarf.isEmpty())
            zarf = st.opened ? QStringLiteral("Zarf İçeriği Gör") : QStringLiteral("Zarf Aç");
        if (zarf == QStringLiteral("Zarf Aç"))
            ++unread;
        QJsonObject o{{QStringLiteral("sira"), i},
                      {QStringLiteral("gonderenBirim"), n.gonderenBirim},
                      {QStringLiteral("vergiDairesi"), n.vergiDairesi},
                      {QStringLiteral("gondermeTarihi"), n.gondermeTarihi},
                      {QStringLiteral("tebligTarihi"), n.tebligTarihi},
                      {QStringLiteral("belgeTuru"), n.belgeTuru},
                      {QStringLiteral("belgeNo"), n.belgeNo},
                      {QStringLiteral("zarf"), zarf},
                      {QStringLiteral("onay"), n.confirmation},
                      {QStringLiteral("okunmaTarihi"), st.openedAt}};
        // The document is offered only to a session that opened this envelope itself. A
        // notification opened before the run, or by another session, is listed without it.
        if (viewed.contains(i) && st.opened)
            o.insert(QStringLiteral("belge"),
                     QJsonObject{{QStringLiteral("adres"), state_->documents().address(st.documentKey)},
                                 {QStringLiteral("dosyaAdi"), fileName(i)},
                                 {QStringLiteral("gecikmeMs"), n.document.downloadDelayMs}});
        list.append(o);
    }
    QString message = scenario_.messageText;
    // With two unopened envelopes, the default text reads "…okunmamış 2 adet tebligat…". A
    // scenario's messageText replaces it entirely, count included.
    if (message.isEmpty())
        message = QStringLiteral("Posta kutunuzda okunmamış %1 adet tebligat bulunmaktadır. Tebligatlarınızı "
                                 "\"Okunmamış Tebligatlar\" bölümünden görüntüleyebilirsiniz.")
                      .arg(unread);
    // After an "emptyWhileLoading" fault the rows come that much later.
    const QByteArray answer = json({{QStringLiteral("ok"), true},
                                    {QStringLiteral("bildirimler"), list},
                                    {QStringLiteral("mesaj"), message}});
    // The answer is built now, so it reflects the state at the time of the request. It is then
    // sent through state_->later with SiteState::heldBack(request) rather than at once.
    state_->later(SiteState::heldBack(request), state_, [exchange, answer] { exchange->sendJson(answer); });
}

void TebligatSite::openEnvelope(AppSession* session, const Request& request, const ExchangePtr& exchange) {
    bool ok = false;
    const int i = request.param(QStringLiteral("sira")).toInt(&ok);
    // The position must parse as an integer, lie within the list and name a notification that has
    // an envelope. Otherwise the answer is a 404 with "Zarf bulunamadı.".
    if (!ok || i < 0 || i >= scenario_.notifications.size() || scenario_.notifications.at(i).zarf.isEmpty()) {
        exchange->sendJson(json({{QStringLiteral("ok"), false}, {QStringLiteral("mesaj"), QStringLiteral("Zarf bulunamadı.")}}), 404);
        return;
    }
    const ScenarioNotification& n = scenario_.notifications.at(i);
    NotificationState& st = notes_[i];
    const bool alreadyOpen = st.opened;
    // Only the first open sets the time. Repeated opens, including of an envelope the scenario
    // starts opened, keep it and answer alreadyOpen true.
    if (!st.opened) {
        st.opened = true;
        st.openedAt = now();
    }
    // The position is added even when the envelope was already open, so reopening is enough for
    // this session's later list to carry the document.
    viewed_[session->token].insert(i);
    // Every open is recorded, repeats included, with whether it was already open.
    state_->record(QStringLiteral("envelope-open"),
                   {{QStringLiteral("token"), session->token}, {QStringLiteral("sira"), i},
                    {QStringLiteral("belgeNo"), n.belgeNo},
                    {QStringLiteral("belgeTuru"), n.belgeTuru},
                    {QStringLiteral("elementId"), request.param(QStringLiteral("eleman"))},
                    {QStringLiteral("alreadyOpen"), alreadyOpen}});
    exchange->sendJson(json({{QStringLiteral("ok"), true}, {QStringLiteral("alreadyOpen"), alreadyOpen}}));
}
