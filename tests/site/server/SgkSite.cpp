/*
 * Parses a scenario's "sgk" block into an SgkScenario and answers the POST calls of that
 * operation's pages. fromJson checks every part of the block and writes its result only when all
 * checks pass. checkScenario runs that check into a throwaway object, while takeScenario installs
 * the block and ignores the error, so a caller checks first. handle() looks at the call name after
 * pathPrefix(), records one event in the shared SiteState, and replies with compact JSON built
 * from the installed scenario_.
 */
#include "SgkSite.h"

#include "Scenario.h"
#include "SiteState.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {

using ScenarioValue::number;
using ScenarioValue::text;

// Serialises without whitespace, so each reply is a single-line JSON body.
QByteArray json(const QJsonObject& o) { return QJsonDocument(o).toJson(QJsonDocument::Compact); }

// A missing, malformed or non-object body gives an empty object. Later value() lookups then return
// undefined, and toString() turns that into an empty string.
QJsonObject posted(const Request& request) {
    const QJsonDocument doc = QJsonDocument::fromJson(request.body);
    return doc.isObject() ? doc.object() : QJsonObject();
}

// An absent key succeeds and leaves out untouched. Items before the first non-text stay appended
// on failure, but fromJson discards its working object on any failure.
bool textList(const QJsonObject& b, const char* key, QStringList* out, QString* error) {
    const QJsonValue v = b.value(QLatin1String(key));
    if (v.isUndefined())
        return true;
    if (!v.isArray()) {
        *error = QStringLiteral("\"sgk.%1\" must be an array of texts").arg(QLatin1String(key));
        return false;
    }
    for (const QJsonValue& item : v.toArray()) {
        if (!item.isString()) {
            *error = QStringLiteral("\"sgk.%1\" must be an array of texts").arg(QLatin1String(key));
            return false;
        }
        out->append(item.toString());
    }
    return true;
}

// This only checks the value; number() reads it later. An absent key or 0 passes, while -5, "100"
// or null fail.
bool milliseconds(const QJsonObject& b, const char* key, QString* error) {
    const QJsonValue v = b.value(QLatin1String(key));
    if (!v.isUndefined() && (!v.isDouble() || v.toDouble() < 0)) {
        *error = QStringLiteral("\"sgk.%1\" must be a number of milliseconds").arg(QLatin1String(key));
        return false;
    }
    return true;
}

}  // namespace

// A scenario without "sgk" yields a default SgkScenario. *out is assigned only on the success
// paths, so a failed parse leaves the caller's object as it was.
bool SgkScenario::fromJson(const QJsonObject& root, SgkScenario* out, QString* error) {
    SgkScenario s;
    const QJsonValue block = root.value(QLatin1String("sgk"));
    if (block.isUndefined()) {
        *out = s;
        return true;
    }
    if (!block.isObject()) {
        *error = QStringLiteral("\"sgk\" must be an object");
        return false;
    }
    const QJsonObject b = block.toObject();
    const QJsonValue list = b.value(QLatin1String("mukellefler"));
    if (!list.isUndefined() && !list.isArray()) {
        *error = QStringLiteral("\"sgk.mukellefler\" must be an array");
        return false;
    }
    // When the key is absent, list.toArray() is an empty array, so the loop does not run.
    for (const QJsonValue& v : list.toArray()) {
        if (!v.isObject()) {
            *error = QStringLiteral("every item of \"sgk.mukellefler\" must be an object");
            return false;
        }
        s.mukellefler.append({text(v.toObject(), "tcknvkn"), text(v.toObject(), "unvan")});
    }
    const QJsonValue auto_ = b.value(QLatin1String("autoSelect"));
    if (!auto_.isUndefined()) {
        if (!auto_.isObject()) {
            *error = QStringLiteral("\"sgk.autoSelect\" must be an object");
            return false;
        }
        // afterMs is checked before number() reads it, so number() only ever sees an absent value
        // or a non-negative number.
        if (!milliseconds(auto_.toObject(), "afterMs", error))
            return false;
        // This may be empty. handle() then omits autoSelect from its answer.
        s.autoSelect = text(auto_.toObject(), "tcknvkn");
        s.autoSelectAfterMs = number(auto_.toObject(), "afterMs", s.autoSelectAfterMs);
    }
    // The checks short-circuit, so error holds the first failure's text and later keys go
    // unchecked.
    if (!textList(b, "isyeriKodlari", &s.isyeriKodlari, error) || !textList(b, "iller", &s.iller, error) ||
        !textList(b, "textFields", &s.textFields, error) || !milliseconds(b, "popupAutoCloseMs", error))
        return false;
    // The default-constructed value is passed as the fallback, so an absent key keeps it.
    s.saveAnswer = text(b, "saveAnswer", s.saveAnswer);
    // This is read only after the milliseconds() check in the condition above has passed.
    s.popupAutoCloseMs = number(b, "popupAutoCloseMs");
    *out = s;
    return true;
}

SgkSite::SgkSite(SiteState* state) : state_(state) {}

QString SgkSite::confirmationText() {
    return QStringLiteral("Vergi kimlik numarası ile SGK sicil numarası birleştirmesine ilişkin işyeri bilginiz "
                          "kayıt edilmiştir.");
}

bool SgkSite::checkScenario(const QJsonObject& scenario, QString* error) const {
    SgkScenario checked;
    return SgkScenario::fromJson(scenario, &checked, error);
}

// The parse error is dropped. If the block is invalid, scenario_ keeps its previous value because
// fromJson writes nothing on failure.
void SgkSite::takeScenario(const QJsonObject& scenario) {
    QString error;
    SgkScenario::fromJson(scenario, &scenario_, &error);
}

// Times go through the site's time scale: popupAutoCloseMs 1000 with a timeScale of 0.5 gives 500,
// and 0 or a negative value gives 0.
QJsonObject SgkSite::pageConfig() const {
    return {{QStringLiteral("sgk"),
             QJsonObject{{QStringLiteral("isyeriKodlari"), QJsonArray::fromStringList(scenario_.isyeriKodlari)},
                         {QStringLiteral("iller"), QJsonArray::fromStringList(scenario_.iller)},
                         {QStringLiteral("popupAutoCloseMs"), state_->scaled(scenario_.popupAutoCloseMs)},
                         {QStringLiteral("textFields"), QJsonArray::fromStringList(scenario_.textFields)}}}};
}

// This returns false without a session, for a non-POST request, and for an unknown call name, so
// the caller can try other handlers.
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
        // Taxpayers are listed in scenario order, each with its two fields.
        for (const SgkMukellef& m : scenario_.mukellefler)
            list.append(QJsonObject{{QStringLiteral("tcknvkn"), m.tcknvkn}, {QStringLiteral("unvan"), m.unvan}});
        QJsonObject answer{{QStringLiteral("ok"), true}, {QStringLiteral("mukellefler"), list}};
        // autoSelect is sent only when the scenario names one, and its delay is scaled like the
        // popup time.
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
        // A missing tcknvkn becomes an empty string here and falls into the rejection below.
        const QString tcknvkn = body.value(QStringLiteral("tcknvkn")).toString();
        // The save is recorded before it is judged, so rejected saves appear in the events too.
        state_->record(QStringLiteral("sgk-save"), {{QStringLiteral("token"), session->token},
                                                    {QStringLiteral("tcknvkn"), tcknvkn},
                                                    {QStringLiteral("fields"), body.value(QStringLiteral("fields"))}});
        QJsonObject answer;
        // Precedence: a blank or whitespace-only tcknvkn is refused whatever saveAnswer says.
        // Otherwise a saveAnswer of "ok" gives success with the confirmation text, and any other
        // saveAnswer is sent back as the failure message.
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
