/*
 * Plays the tax plate pages of the training site. LevhaScenario::fromJson turns the "levha" block
 * into taxpayers with their plates, takeScenario keeps it, and reset registers every plate as a
 * document in the shared SiteState store, keeping the store keys in documentKeys_ by taxpayer and
 * plate index. handle sends POST calls with a session either to query, which finds a taxpayer by
 * number and answers with its plate list after a delay, or to view, which answers with one plate's
 * document address, file name and delay. view only finds plates after reset has run for the
 * current scenario; before that every index pair gets the 404 answer.
 */
#include "LevhaSite.h"

#include "PdfDocument.h"
#include "ScenarioBlock.h"
#include "SiteState.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSet>

namespace {

// Compact JSON is the body of every answer this site sends.
QByteArray json(const QJsonObject& o) { return QJsonDocument(o).toJson(QJsonDocument::Compact); }

// The plate's PDF as title, heading, label/value pairs and free text; it is only built when the
// store calls the document's make function.
PdfContent levhaPdf(const ScenarioMukellef& m, const ScenarioLevha& l) {
    return {QStringLiteral("Vergi Levhası ") + l.onayKodu,
            QStringLiteral("ELEKTRONİK VERGİ LEVHASI"),
            {{QStringLiteral("Vergi Kimlik No"), m.vergiNo},
             {QStringLiteral("T.C. Kimlik No"), m.tcKimlikNo},
             {QStringLiteral("Vergi Dairesi"), l.vergiDairesi},
             {QStringLiteral("Vergi Türü"), l.vergiTuru},
             {QStringLiteral("Onay Kodu"), l.onayKodu},
             {QStringLiteral("Onay Zamanı"), l.onayZamani}},
            l.pdfText};
}

// A missing or non-number value gives -1, which view treats as out of range.
int index(const QJsonObject& body, const char* key) {
    const QJsonValue v = body.value(QLatin1String(key));
    return v.isDouble() ? v.toInt(-1) : -1;
}

}  // namespace

// Everything is read into a local scenario, and *out is written only once block.finish accepts the
// block, so a refused scenario leaves *out as it was.
bool LevhaScenario::fromJson(const QJsonObject& root, LevhaScenario* out, QString* error) {
    LevhaScenario s;
    ScenarioBlock block = ScenarioBlock::of(root, QStringLiteral("levha"));
    s.viewDelayMs = block.milliseconds("viewDelayMs");
    s.queryDelayMs = block.milliseconds("queryDelayMs");
    s.queryDelaysMs = block.millisecondsList("queryDelaysMs");
    s.viewInNewWindow = block.flag("viewInNewWindow", false);
    s.emptyWhileLoadingMs = block.milliseconds("emptyWhileLoadingMs");
    // Approval codes are collected across all taxpayers, so a code may not repeat even between two
    // different taxpayers.
    QSet<QString> codes;
    for (ScenarioBlock& mo : block.items("mukellefler", QStringLiteral("levha taxpayer"))) {
        ScenarioMukellef m;
        m.vergiNo = mo.text("vergiNo");
        m.tcKimlikNo = mo.text("tcKimlikNo");
        for (ScenarioBlock& lo : mo.items("levhalar", QStringLiteral("levha plate"))) {
            ScenarioLevha l;
            l.onayKodu = lo.text("onayKodu");
            l.vergiDairesi = lo.text("vergiDairesi");
            l.vergiTuru = lo.text("vergiTuru");
            l.onayZamani = lo.text("onayZamani");
            l.pdfText = lo.text("pdfText");
            l.document = DocumentOptions::fromJson(lo);
            // The approval code names the plate's document in the events: one plate each.
            if (l.onayKodu.isEmpty() || codes.contains(l.onayKodu))
                lo.refuse(QStringLiteral("every levha plate needs its own \"onayKodu\" (\"%1\")").arg(l.onayKodu));
            codes.insert(l.onayKodu);
            m.levhalar.append(l);
        }
        s.mukellefler.append(m);
    }
    if (!block.finish(error))
        return false;
    *out = s;
    return true;
}

LevhaSite::LevhaSite(SiteState* state) : state_(state) {}

QString LevhaSite::pageFolder() const { return QStringLiteral(ETB_PAGE_FOLDER); }

// Parses into a throwaway scenario; only the verdict and the error text are kept.
bool LevhaSite::checkScenario(const QJsonObject& scenario, QString* error) const {
    LevhaScenario checked;
    return LevhaScenario::fromJson(scenario, &checked, error);
}

// The error is dropped; since fromJson writes only on success, a refused scenario leaves the
// previous scenario_ in place. The query count restarts either way.
void LevhaSite::takeScenario(const QJsonObject& scenario) {
    QString error;
    LevhaScenario::fromJson(scenario, &scenario_, &error);
    queries_ = 0;
}

// An explicit file name wins; otherwise every character outside letters, digits, "_", "." and "-"
// becomes "_", e.g. code "AB/12 3" gives "VergiLevhasi_AB_12_3.pdf".
QString LevhaSite::fileName(const ScenarioLevha& levha) const {
    if (!levha.document.fileName.isEmpty())
        return levha.document.fileName;
    QString code = levha.onayKodu;
    code.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_.-]")), QStringLiteral("_"));
    return QStringLiteral("VergiLevhasi_%1.pdf").arg(code);
}

// Rebuilds documentKeys_ so that its [i][j] matches mukellefler[i].levhalar[j]; the keys come from
// the store's add, not from the approval codes.
void LevhaSite::reset() {
    documentKeys_.clear();
    queries_ = 0;
    for (int i = 0; i < scenario_.mukellefler.size(); ++i) {
        const ScenarioMukellef& m = scenario_.mukellefler.at(i);
        QVector<QString> keys;
        for (int j = 0; j < m.levhalar.size(); ++j) {
            const ScenarioLevha& l = m.levhalar.at(j);
            Document document;
            document.key = l.onayKodu;
            document.options = l.document;
            document.options.fileName = fileName(l);
            // The lambda holds its own copies of the taxpayer and the plate, so rendering does not
            // depend on scenario_ staying unchanged.
            document.make = [m, l] { return renderPdf(levhaPdf(m, l)); };
            document.eventDetails = {{QStringLiteral("mukellef"), i},
                                     {QStringLiteral("levha"), j},
                                     {QStringLiteral("vergiNo"), m.vergiNo}};
            keys.append(state_->documents().add(document));
        }
        documentKeys_.append(keys);
    }
}

// The page script only learns the "Kayıt bulunamadı." time; all other delays stay on the server
// side.
QJsonObject LevhaSite::pageConfig() const {
    return {{QStringLiteral("levha"), QJsonObject{{QStringLiteral("emptyWhileLoadingMs"), scenario_.emptyWhileLoadingMs}}}};
}

// Both bounds are checked because scenario_ can change through takeScenario without a following
// reset, leaving documentKeys_ shaped for the old scenario.
QJsonObject LevhaSite::controlState() const {
    QJsonArray plates;
    for (int i = 0; i < scenario_.mukellefler.size() && i < documentKeys_.size(); ++i) {
        const ScenarioMukellef& m = scenario_.mukellefler.at(i);
        for (int j = 0; j < m.levhalar.size() && j < documentKeys_.at(i).size(); ++j) {
            const QString& key = documentKeys_.at(i).at(j);
            plates.append(QJsonObject{{QStringLiteral("mukellef"), i},
                                      {QStringLiteral("onayKodu"), m.levhalar.at(j).onayKodu},
                                      {QStringLiteral("documentRequests"), state_->documents().requests(key)},
                                      {QStringLiteral("documentPath"), state_->documents().address(key)}});
        }
    }
    return {{QStringLiteral("levha"), plates}};
}

// Calls without a session and non-POST requests are turned down with false; the call name is
// whatever follows "/api/levha/".
bool LevhaSite::handle(const Request& request, const ExchangePtr& exchange, AppSession* session) {
    if (!session || !request.isPost())
        return false;
    const QString call = request.path.mid(pathPrefix().size());
    if (call == QStringLiteral("sorgu")) {
        query(session, request, exchange);
        return true;
    }
    if (call == QStringLiteral("goruntule")) {
        view(session, request, exchange);
        return true;
    }
    return false;
}

// Matching uses the trimmed numbers, while the event records them as sent. A tax number match
// wins; the identity number is tried only when it found nothing.
void LevhaSite::query(AppSession* session, const Request& request, const ExchangePtr& exchange) {
    const QJsonObject body = QJsonDocument::fromJson(request.body).object();
    const QString vergiNo = body.value(QStringLiteral("vergiNo")).toString();
    const QString tcKimlikNo = body.value(QStringLiteral("tcKimlikNo")).toString();
    const QString vkn = vergiNo.trimmed();
    const QString tckn = tcKimlikNo.trimmed();

    // By the tax number first, then by the identity number.
    int found = -1;
    for (int i = 0; found < 0 && !vkn.isEmpty() && i < scenario_.mukellefler.size(); ++i)
        if (scenario_.mukellefler.at(i).vergiNo == vkn)
            found = i;
    for (int i = 0; found < 0 && !tckn.isEmpty() && i < scenario_.mukellefler.size(); ++i)
        if (scenario_.mukellefler.at(i).tcKimlikNo == tckn)
            found = i;
    // Recorded before the empty check, so an empty query still leaves a "levha-query" event with
    // found false and mukellef -1.
    state_->record(QStringLiteral("levha-query"),
                   {{QStringLiteral("token"), session->token},
                    {QStringLiteral("vergiNo"), vergiNo},
                    {QStringLiteral("tcKimlikNo"), tcKimlikNo},
                    {QStringLiteral("found"), found >= 0},
                    {QStringLiteral("mukellef"), found}});

    // Answered at once, without a delay and without advancing queries_.
    if (vkn.isEmpty() && tckn.isEmpty()) {
        exchange->sendJson(json({{QStringLiteral("ok"), false},
                                 {QStringLiteral("mesaj"),
                                  QStringLiteral("Vergi Kimlik Numarası veya T.C. Kimlik Numarası giriniz.")}}));
        return;
    }
    // An unknown taxpayer still gets ok true, with mukellef -1 and an empty list.
    QJsonArray list;
    if (found >= 0) {
        const ScenarioMukellef& m = scenario_.mukellefler.at(found);
        for (int j = 0; j < m.levhalar.size(); ++j) {
            const ScenarioLevha& l = m.levhalar.at(j);
            list.append(QJsonObject{{QStringLiteral("sira"), j},
                                    {QStringLiteral("onayKodu"), l.onayKodu},
                                    {QStringLiteral("vergiDairesi"), l.vergiDairesi},
                                    {QStringLiteral("vergiTuru"), l.vergiTuru},
                                    {QStringLiteral("onayZamani"), l.onayZamani}});
        }
    }
    // A slow service answers late; the page keeps the previous answer meanwhile.
    const QByteArray answer = json({{QStringLiteral("ok"), true},
                                    {QStringLiteral("mukellef"), found},
                                    {QStringLiteral("levhalar"), list}});
    // The n-th answered query waits queryDelayMs plus entry n of queryDelaysMs, 0 past its end:
    // with 100 and [0, 500], the first query waits 100, the second 600, the third 100, before
    // state_->delay and the held-back time are applied.
    const int delay = scenario_.queryDelayMs + scenario_.queryDelaysMs.value(queries_++, 0);
    // After an "emptyWhileLoading" fault the plates come that much later.
    state_->later(state_->delay(QStringLiteral("levha-query"), delay) + SiteState::heldBack(request), state_,
                  [exchange, answer] { exchange->sendJson(answer); });
}

// Both indexes must fit the scenario and documentKeys_; otherwise the answer is 404 and no
// "levha-view" event is recorded.
void LevhaSite::view(AppSession* session, const Request& request, const ExchangePtr& exchange) {
    const QJsonObject body = QJsonDocument::fromJson(request.body).object();
    const int i = index(body, "mukellef");
    const int j = index(body, "levha");
    if (i < 0 || i >= scenario_.mukellefler.size() || i >= documentKeys_.size() || j < 0 ||
        j >= scenario_.mukellefler.at(i).levhalar.size() || j >= documentKeys_.at(i).size()) {
        exchange->sendJson(json({{QStringLiteral("ok"), false},
                                 {QStringLiteral("mesaj"), QStringLiteral("Vergi levhası bulunamadı.")}}),
                           404);
        return;
    }
    const ScenarioLevha& l = scenario_.mukellefler.at(i).levhalar.at(j);
    state_->record(QStringLiteral("levha-view"),
                   {{QStringLiteral("token"), session->token},
                    {QStringLiteral("key"), l.onayKodu},
                    {QStringLiteral("mukellef"), i},
                    {QStringLiteral("levha"), j},
                    {QStringLiteral("renk"), body.value(QStringLiteral("renk")).toString()},
                    {QStringLiteral("elementId"), body.value(QStringLiteral("eleman")).toString()},
                    {QStringLiteral("newWindow"), scenario_.viewInNewWindow}});
    // The delay is not waited here: it goes to the page as "gecikmeMs", built from the site's view
    // delay plus the plate's own download delay and passed through state_->delay.
    exchange->sendJson(json({{QStringLiteral("ok"), true},
                             {QStringLiteral("adres"), state_->documents().address(documentKeys_.at(i).at(j))},
                             {QStringLiteral("dosyaAdi"), fileName(l)},
                             {QStringLiteral("gecikmeMs"),
                              state_->delay(QStringLiteral("levha-view"), scenario_.viewDelayMs + l.document.downloadDelayMs)},
                             {QStringLiteral("yeniPencere"), scenario_.viewInNewWindow}}));
}
