/*
 * Serves the contract-form pages' calls for the training site. handle picks formData, values or
 * getir by the path after the prefix, and each answers with a compact JSON body.
 * SozlesmeScenario::fromJson parses the scenario's "sozlesme" block: checkScenario uses it only to
 * validate, and takeScenario stores the result in scenario_, which pageConfig and getir read.
 * Posted calls are recorded as events on the shared SiteState, and getir's answer is sent later
 * through SiteState's delay and later calls.
 */
#include "SozlesmeSite.h"

#include "ScenarioBlock.h"
#include "SiteState.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {

QByteArray json(const QJsonObject& o) { return QJsonDocument(o).toJson(QJsonDocument::Compact); }

// Every refusal carries ok false and the text under "mesaj"; the status defaults to 400, and
// formData passes 404 for an unknown form.
void refuse(const ExchangePtr& exchange, const QString& message, int status = 400) {
    exchange->sendJson(json({{QStringLiteral("ok"), false}, {QStringLiteral("mesaj"), message}}), status);
}

// The JSON object a page posted; false when the body is none or names no known form.
bool postedForm(const Request& request, QJsonObject* body) {
    // A body that is empty, not JSON, or a JSON array is no object, so the request is refused
    // before any field is read.
    const QJsonDocument doc = QJsonDocument::fromJson(request.body);
    if (!doc.isObject())
        return false;
    *body = doc.object();
    return SozlesmeSite::knownForm(body->value(QStringLiteral("form")).toString());
}

}  // namespace

// The block is parsed into a local and copied to *out only when block.finish succeeds, so a
// failing block leaves *out as it was.
bool SozlesmeScenario::fromJson(const QJsonObject& root, SozlesmeScenario* out, QString* error) {
    SozlesmeScenario s;
    ScenarioBlock block = ScenarioBlock::of(root, QStringLiteral("sozlesme"));
    s.getirDelayMs = block.milliseconds("getirDelayMs");
    s.refusingFields = block.texts("refusingFields");
    // Each "mukellefler" entry supplies vkn, tckn and unvan, in the field order of
    // SozlesmeMukellef.
    for (ScenarioBlock& m : block.items("mukellefler"))
        s.mukellefler.append({m.text("vkn"), m.text("tckn"), m.text("unvan")});
    if (!block.finish(error))
        return false;
    *out = s;
    return true;
}

SozlesmeSite::SozlesmeSite(SiteState* state) : state_(state) {}

QString SozlesmeSite::pageFolder() const { return QStringLiteral(ETB_PAGE_FOLDER); }

bool SozlesmeSite::knownForm(const QString& form) {
    return form == QStringLiteral("sorumluluk") || form == QStringLiteral("defter") ||
           form == QStringLiteral("meslekOdalari");
}

// Parsing into a throwaway reports a bad scenario without touching the scenario in use.
bool SozlesmeSite::checkScenario(const QJsonObject& scenario, QString* error) const {
    SozlesmeScenario checked;
    return SozlesmeScenario::fromJson(scenario, &checked, error);
}

// The error text is not used; because fromJson assigns only on success, a failing block keeps the
// previous scenario_.
void SozlesmeSite::takeScenario(const QJsonObject& scenario) {
    QString error;
    SozlesmeScenario::fromJson(scenario, &scenario_, &error);
}

// Only refusingFields reaches the page script; the taxpayer list and the delay stay on the server.
QJsonObject SozlesmeSite::pageConfig() const {
    return {{QStringLiteral("sozlesme"),
             QJsonObject{{QStringLiteral("refusingFields"), QJsonArray::fromStringList(scenario_.refusingFields)}}}};
}

// Without a session, and for any unknown call, false is returned and the request is left to other
// handling; "form" answers any method, while "degerler" and "getir" answer only POST.
bool SozlesmeSite::handle(const Request& request, const ExchangePtr& exchange, AppSession* session) {
    if (!session)
        return false;
    // For example, "/api/sozlesme/getir" minus the 14-character prefix gives "getir".
    const QString call = request.path.mid(pathPrefix().size());
    if (call == QStringLiteral("form")) {
        formData(session, request, exchange);
        return true;
    }
    if (call == QStringLiteral("degerler") && request.isPost()) {
        values(session, request, exchange);
        return true;
    }
    if (call == QStringLiteral("getir") && request.isPost()) {
        getir(session, request, exchange);
        return true;
    }
    return false;
}

// What a form shows of its own when it opens: the intermediary who is logged in.
void SozlesmeSite::formData(AppSession* session, const Request& request, const ExchangePtr& exchange) {
    // The form name comes from a request parameter here, whereas the posted calls read it from the
    // JSON body.
    const QString form = request.param(QStringLiteral("form"));
    if (!knownForm(form)) {
        refuse(exchange, QStringLiteral("Form bulunamadı."), 404);
        return;
    }
    const Scenario& s = state_->scenario();
    // A login of kind "tckn" shows the scenario's T.C. number as the user; any other kind shows
    // kullaniciKodu.
    const bool tckn = session->loginKind == QStringLiteral("tckn");
    exchange->sendJson(json({{QStringLiteral("ok"), true},
                             {QStringLiteral("form"), form},
                             {QStringLiteral("araci"), QJsonObject{{QStringLiteral("kullanici"),
                                                                    tckn ? s.tc : s.kullaniciKodu},
                                                                   {QStringLiteral("unvan"), s.unvan}}}}));
}

void SozlesmeSite::values(AppSession* session, const Request& request, const ExchangePtr& exchange) {
    QJsonObject body;
    if (!postedForm(request, &body)) {
        refuse(exchange, QStringLiteral("Geçersiz istek."));
        return;
    }
    // A missing "report" is recorded as 0 and missing "fields" as an empty object.
    state_->record(QStringLiteral("form-values"),
                   {{QStringLiteral("token"), session->token},
                    {QStringLiteral("form"), body.value(QStringLiteral("form")).toString()},
                    {QStringLiteral("page"), body.value(QStringLiteral("page")).toString()},
                    {QStringLiteral("report"), body.value(QStringLiteral("report")).toInt()},
                    {QStringLiteral("fields"), body.value(QStringLiteral("fields")).toObject()}});
    exchange->sendJson(json({{QStringLiteral("ok"), true}}));
}

// "Getir": the fields as the page held them, then the lookup of the tax number; the answer
// (the taxpayer's name) comes getirDelayMs late.
void SozlesmeSite::getir(AppSession* session, const Request& request, const ExchangePtr& exchange) {
    QJsonObject body;
    if (!postedForm(request, &body)) {
        refuse(exchange, QStringLiteral("Geçersiz istek."));
        return;
    }
    const QString form = body.value(QStringLiteral("form")).toString();
    const QString page = body.value(QStringLiteral("page")).toString();
    // Trimming lets " 1234567890 " match a taxpayer stored as "1234567890".
    const QString vergiNo = body.value(QStringLiteral("vergiNo")).toString().trimmed();
    state_->record(QStringLiteral("form-values"),
                   {{QStringLiteral("token"), session->token},
                    {QStringLiteral("form"), form},
                    {QStringLiteral("page"), page},
                    {QStringLiteral("report"), body.value(QStringLiteral("report")).toInt()},
                    {QStringLiteral("fields"), body.value(QStringLiteral("fields")).toObject()}});

    // The first taxpayer whose vkn or tckn equals the number wins; an empty number skips the
    // search, so entries with empty numbers never match it.
    const SozlesmeMukellef* found = nullptr;
    if (!vergiNo.isEmpty())
        for (const SozlesmeMukellef& m : scenario_.mukellefler)
            if (m.vkn == vergiNo || m.tckn == vergiNo) {
                found = &m;
                break;
            }
    // The getir event is recorded before the answer, and its "bulundu" field tells whether a
    // taxpayer matched.
    state_->record(QStringLiteral("getir"), {{QStringLiteral("token"), session->token},
                                             {QStringLiteral("form"), form},
                                             {QStringLiteral("page"), page},
                                             {QStringLiteral("vergiNo"), vergiNo},
                                             {QStringLiteral("bulundu"), found != nullptr}});
    // There are three outcomes: the found name, a prompt when no number was given, or a not-found
    // message naming the number.
    QJsonObject answer;
    if (found)
        answer = {{QStringLiteral("ok"), true}, {QStringLiteral("unvan"), found->unvan}};
    else if (vergiNo.isEmpty())
        answer = {{QStringLiteral("ok"), false},
                  {QStringLiteral("mesaj"), QStringLiteral("Vergi Kimlik No ya da T.C. Kimlik No giriniz.")}};
    else
        answer = {{QStringLiteral("ok"), false},
                  {QStringLiteral("mesaj"), QStringLiteral("%1 numaralı mükellef bulunamadı.").arg(vergiNo)}};
    // exchange and answer are captured by value so the reply can be sent after this call returns;
    // state_ is passed as the context for the deferred send.
    state_->later(state_->delay(QStringLiteral("getir"), scenario_.getirDelayMs), state_, [exchange, answer] { exchange->sendJson(json(answer)); });
}
