/*
 * The SGK part of the test site. It reads the scenario's "sgk" block into an SgkScenario, hands
 * its lists and its scaled auto-close time to the page through pageConfig, and answers the page's
 * POST calls for a new record, the taxpayer window, the taxpayer picked and the save. Each of
 * those calls is recorded as an event the tests wait for. checkScenario only validates, into a
 * throwaway copy; takeScenario keeps the parsed result in scenario_, which the handlers and
 * pageConfig read. The shared SiteState scales the timings and holds the recorded events.
 */
#include "SgkSite.h"

#include "ScenarioBlock.h"
#include "SiteState.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {

QByteArray json(const QJsonObject& o) { return QJsonDocument(o).toJson(QJsonDocument::Compact); }

// A body that is not a JSON object gives an empty object, so any field read from it comes out as
// an empty string.
QJsonObject posted(const Request& request) {
    const QJsonDocument doc = QJsonDocument::fromJson(request.body);
    return doc.isObject() ? doc.object() : QJsonObject();
}

}  // namespace

// Fills a local copy and writes *out only after block.finish accepts the block, so a rejected
// scenario leaves *out untouched. For afterMs and saveAnswer, the struct's own initial values are
// passed as the fallbacks.
bool SgkScenario::fromJson(const QJsonObject& root, SgkScenario* out, QString* error) {
    SgkScenario s;
    ScenarioBlock block = ScenarioBlock::of(root, QStringLiteral("sgk"));
    for (ScenarioBlock& m : block.items("mukellefler"))
        s.mukellefler.append({m.text("tcknvkn"), m.text("unvan")});
    ScenarioBlock autoSelect = block.object("autoSelect");
    s.autoSelect = autoSelect.text("tcknvkn");
    s.autoSelectAfterMs = autoSelect.milliseconds("afterMs", s.autoSelectAfterMs);
    s.isyeriKodlari = block.texts("isyeriKodlari");
    s.iller = block.texts("iller");
    s.textFields = block.texts("textFields");
    s.saveAnswer = block.text("saveAnswer", s.saveAnswer);
    s.popupAutoCloseMs = block.milliseconds("popupAutoCloseMs");
    if (!block.finish(error))
        return false;
    *out = s;
    return true;
}

SgkSite::SgkSite(SiteState* state) : state_(state) {}

QString SgkSite::pageFolder() const { return QStringLiteral(ETB_PAGE_FOLDER); }

QString SgkSite::confirmationText() {
    return QStringLiteral("Vergi kimlik numarası ile SGK sicil numarası birleştirmesine ilişkin işyeri bilginiz "
                          "kayıt edilmiştir.");
}

bool SgkSite::checkScenario(const QJsonObject& scenario, QString* error) const {
    SgkScenario checked;
    return SgkScenario::fromJson(scenario, &checked, error);
}

// The error text is dropped; if parsing fails, scenario_ keeps whatever it held, since fromJson
// writes only on success.
void SgkSite::takeScenario(const QJsonObject& scenario) {
    QString error;
    SgkScenario::fromJson(scenario, &scenario_, &error);
}

// The auto-close time goes through state_->scaled, so it shrinks with a run's time scale like the
// site's other delays.
QJsonObject SgkSite::pageConfig() const {
    return {{QStringLiteral("sgk"),
             QJsonObject{{QStringLiteral("isyeriKodlari"), QJsonArray::fromStringList(scenario_.isyeriKodlari)},
                         {QStringLiteral("iller"), QJsonArray::fromStringList(scenario_.iller)},
                         {QStringLiteral("popupAutoCloseMs"), state_->scaled(scenario_.popupAutoCloseMs)},
                         {QStringLiteral("textFields"), QJsonArray::fromStringList(scenario_.textFields)}}}};
}

// Requests without a session, non-POST requests and unknown call names return false without an
// answer. The call name is the path after pathPrefix(), so the prefix followed by "kaydet" gives
// "kaydet".
bool SgkSite::handle(const Request& request, const ExchangePtr& exchange, AppSession* session) {
    if (!session || !request.isPost())
        return false;
    const QString call = request.path.mid(pathPrefix().size());
    const QJsonObject body = posted(request);
    if (call == QStringLiteral("yeniKayit")) {
        state_->record(QStringLiteral("sgk-new-record"), {{QStringLiteral("token"), session->token}});
        exchange->sendJson(json({{QStringLiteral("ok"), true}}));
        return true;
    }
    if (call == QStringLiteral("mukellefPenceresi")) {
        state_->record(QStringLiteral("sgk-taxpayer-window"), {{QStringLiteral("token"), session->token}});
        QJsonArray list;
        for (const SgkMukellef& m : scenario_.mukellefler)
            list.append(QJsonObject{{QStringLiteral("tcknvkn"), m.tcknvkn}, {QStringLiteral("unvan"), m.unvan}});
        QJsonObject answer{{QStringLiteral("ok"), true}, {QStringLiteral("mukellefler"), list}};
        // Only when the scenario names a taxpayer does the answer tell the page to pick it by
        // itself after the scaled delay.
        if (!scenario_.autoSelect.isEmpty())
            answer.insert(QStringLiteral("autoSelect"),
                          QJsonObject{{QStringLiteral("tcknvkn"), scenario_.autoSelect},
                                      {QStringLiteral("afterMs"), state_->scaled(scenario_.autoSelectAfterMs)}});
        exchange->sendJson(json(answer));
        return true;
    }
    if (call == QStringLiteral("mukellefSecildi")) {
        state_->record(QStringLiteral("sgk-taxpayer-selected"),
                       {{QStringLiteral("token"), session->token},
                        {QStringLiteral("tcknvkn"), body.value(QStringLiteral("tcknvkn")).toString()}});
        exchange->sendJson(json({{QStringLiteral("ok"), true}}));
        return true;
    }
    if (call == QStringLiteral("kaydet")) {
        // The save is recorded before its answer is chosen, so refused attempts are counted too. A
        // blank or whitespace-only tcknvkn is refused whatever saveAnswer holds. Otherwise "ok"
        // confirms with confirmationText(), and any other saveAnswer is sent back as the refusal
        // message.
        const QString tcknvkn = body.value(QStringLiteral("tcknvkn")).toString();
        state_->record(QStringLiteral("sgk-save"), {{QStringLiteral("token"), session->token},
                                                    {QStringLiteral("tcknvkn"), tcknvkn},
                                                    {QStringLiteral("fields"), body.value(QStringLiteral("fields"))}});
        QJsonObject answer;
        if (tcknvkn.trimmed().isEmpty())
            answer = {{QStringLiteral("ok"), false},
                      {QStringLiteral("mesaj"), QStringLiteral("TCKN/VKN alanı boş bırakılamaz.")}};
        else if (scenario_.saveAnswer == QStringLiteral("ok"))
            answer = {{QStringLiteral("ok"), true}, {QStringLiteral("mesaj"), confirmationText()}};
        else
            answer = {{QStringLiteral("ok"), false}, {QStringLiteral("mesaj"), scenario_.saveAnswer}};
        exchange->sendJson(json(answer));
        return true;
    }
    return false;
}
