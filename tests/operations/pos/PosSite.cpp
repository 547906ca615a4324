/*
 * Plays the POS pages of the training site. Scenario JSON becomes a PosScenario, which three calls
 * under the path prefix then serve: the taxpayer-file summary, the period lists, and the query
 * returning one period's rows. checkScenario parses only to report errors, while takeScenario
 * keeps the result for periods() and query(). pageConfig passes the loading delay to the page.
 * Each query is recorded as a "pos-query" event, and its answer is sent after the scenario's delay
 * plus any time held back for the request.
 */
#include "PosSite.h"

#include "ScenarioBlock.h"
#include "SiteState.h"

#include <QDate>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocale>
#include <QRegularExpression>

namespace {

QByteArray json(const QJsonObject& o) { return QJsonDocument(o).toJson(QJsonDocument::Compact); }

// The oldest year the period list offers (the list always runs from the current year down).
constexpr int kFirstListedYear = 2010;

}  // namespace

bool PosScenario::fromJson(const QJsonObject& root, PosScenario* out, QString* error) {
    PosScenario s;
    ScenarioBlock block = ScenarioBlock::of(root, QStringLiteral("pos"));
    s.queryDelayMs = block.milliseconds("queryDelayMs");
    s.yearListFirst = block.flag("yearListFirst", false);
    s.emptyWhileLoadingMs = block.milliseconds("emptyWhileLoadingMs");
    // Four digits, a dash and a month from 01 to 12: "2019-3" and "2019-13" are refused.
    static const QRegularExpression periodKey(QStringLiteral("^\\d{4}-(0[1-9]|1[0-2])$"));
    s.shownPeriod = block.text("shownPeriod");
    // An empty shownPeriod is allowed; periods() then shows the previous month.
    if (!s.shownPeriod.isEmpty() && !periodKey.match(s.shownPeriod).hasMatch())
        block.refuse(QStringLiteral("\"pos.shownPeriod\" \"%1\" is not a period \"yyyy-MM\"").arg(s.shownPeriod));

    ScenarioBlock periods = block.object("periods", QStringLiteral("an object of \"yyyy-MM\": [rows]"));
    const QJsonObject byPeriod = periods.json();
    // The loop stops once the block has refused anything, so only the first bad key is reported.
    for (auto it = byPeriod.begin(); it != byPeriod.end() && block.ok(); ++it) {
        const QByteArray period = it.key().toUtf8();
        if (!periodKey.match(it.key()).hasMatch()) {
            block.refuse(QStringLiteral("\"pos.periods\" key \"%1\" is not a period \"yyyy-MM\"").arg(it.key()));
            break;
        }
        QList<ScenarioPosRow> rows;
        for (ScenarioBlock& r : periods.items(period.constData(), QStringLiteral("row of %1").arg(periods.quoted(it.key())))) {
            const QJsonValue amount = r.raw("tutar");
            // A missing amount becomes empty text, a text amount is kept as written, and a number
            // is formatted the Turkish way: 1250.5 becomes "1.250,50".
            if (!amount.isUndefined() && !amount.isString() && !amount.isDouble()) {
                r.refuse(QStringLiteral("\"tutar\" of a row of %1 must be a text or a number").arg(periods.quoted(it.key())));
                break;
            }
            ScenarioPosRow row;
            row.bankaVergiKimlikNo = r.text("bankaVergiKimlikNo");
            row.bankaAdi = r.text("bankaAdi");
            row.uyeIsyeriNo = r.text("uyeIsyeriNo");
            row.tutar = amount.isDouble() ? PosSite::turkishAmount(amount.toDouble()) : amount.toString();
            rows.append(row);
        }
        s.periods.insert(it.key(), rows);
    }
    // out is written only on success, so a refused block leaves the caller's scenario as it was.
    if (!block.finish(error))
        return false;
    *out = s;
    return true;
}

PosSite::PosSite(SiteState* state) : state_(state) {}

QString PosSite::pageFolder() const { return QStringLiteral(ETB_PAGE_FOLDER); }

bool PosSite::checkScenario(const QJsonObject& scenario, QString* error) const {
    PosScenario checked;
    return PosScenario::fromJson(scenario, &checked, error);
}

void PosSite::takeScenario(const QJsonObject& scenario) {
    QString error;
    // With a refused block, scenario_ keeps its earlier value, because fromJson writes nothing
    // then.
    PosScenario::fromJson(scenario, &scenario_, &error);
}

QJsonObject PosSite::pageConfig() const {
    return {{QStringLiteral("pos"), QJsonObject{{QStringLiteral("emptyWhileLoadingMs"), scenario_.emptyWhileLoadingMs}}}};
}

// Both parts are trimmed and must be numbers, the year from 1000 to 9999 and the month from 1 to
// 12: ("2019", " 3") gives "2019-03". Anything else yields an empty key that matches no scenario
// period.
QString PosSite::periodKey(const QString& yil, const QString& ay) {
    bool yearOk = false, monthOk = false;
    const int year = yil.trimmed().toInt(&yearOk);
    const int month = ay.trimmed().toInt(&monthOk);
    if (!yearOk || !monthOk || year < 1000 || year > 9999 || month < 1 || month > 12)
        return {};
    return QStringLiteral("%1-%2").arg(year).arg(month, 2, 10, QLatin1Char('0'));
}

QString PosSite::turkishAmount(double value) {
    // Grouping dots, a decimal comma and always two decimals, as the page shows amounts.
    return QLocale(QLocale::Turkish, QLocale::Turkey).toString(value, 'f', 2);
}

bool PosSite::handle(const Request& request, const ExchangePtr& exchange, AppSession* session) {
    if (!session)
        return false;
    const QString call = request.path.mid(pathPrefix().size());
    if (call == QStringLiteral("dosya")) {
        file(exchange);
        return true;
    }
    if (call == QStringLiteral("donem")) {
        periods(exchange);
        return true;
    }
    // sorgu answers only a POST; a GET falls through as not handled.
    if (call == QStringLiteral("sorgu") && request.isPost()) {
        query(session, request, exchange);
        return true;
    }
    return false;
}

// The summary at the top of the taxpayer file.
void PosSite::file(const ExchangePtr& exchange) {
    const Scenario& s = state_->scenario();
    exchange->sendJson(json({{QStringLiteral("ok"), true},
                             {QStringLiteral("unvan"), s.unvan},
                             {QStringLiteral("vergiKimlikNo"), s.kullaniciKodu},
                             {QStringLiteral("durum"), QStringLiteral("Faal")}}));
}

// The query form's lists: the years from the current one down (further when a scenario
// period lies outside), the order of the two lists, and the period shown at first (the
// scenario's, else the previous month).
void PosSite::periods(const ExchangePtr& exchange) {
    // The years run from the largest to the smallest of the current year, every scenario year and
    // the shown year. The smallest is capped at kFirstListedYear, so a list reaches at least that
    // far back.
    const QDate today = QDate::currentDate();
    int newest = today.year();
    int oldest = kFirstListedYear;
    for (auto it = scenario_.periods.begin(); it != scenario_.periods.end(); ++it) {
        const int year = it.key().left(4).toInt();
        newest = qMax(newest, year);
        oldest = qMin(oldest, year);
    }
    // addMonths(-1) carries January back to December of the year before.
    QDate shown = today.addMonths(-1);
    if (!scenario_.shownPeriod.isEmpty())
        shown = QDate(scenario_.shownPeriod.left(4).toInt(), scenario_.shownPeriod.mid(5, 2).toInt(), 1);
    newest = qMax(newest, shown.year());
    oldest = qMin(oldest, shown.year());
    QJsonArray years;
    for (int y = newest; y >= oldest; --y)
        years.append(QString::number(y));
    exchange->sendJson(json({{QStringLiteral("ok"), true},
                             {QStringLiteral("yillar"), years},
                             {QStringLiteral("ay"), QStringLiteral("%1").arg(shown.month(), 2, 10, QLatin1Char('0'))},
                             {QStringLiteral("yil"), QString::number(shown.year())},
                             {QStringLiteral("yilOnce"), scenario_.yearListFirst}}));
}

void PosSite::query(AppSession* session, const Request& request, const ExchangePtr& exchange) {
    QJsonParseError parseError{};
    const QJsonDocument doc = QJsonDocument::fromJson(request.body, &parseError);
    // A malformed body gets a 400 and records no event.
    if (parseError.error != QJsonParseError::NoError || !doc.isObject()) {
        exchange->sendJson(json({{QStringLiteral("ok"), false}, {QStringLiteral("mesaj"), QStringLiteral("Geçersiz istek.")}}), 400);
        return;
    }
    const QString ay = doc.object().value(QStringLiteral("ay")).toString();
    const QString yil = doc.object().value(QStringLiteral("yil")).toString();
    // Recording comes before the lookup, so every well-formed query is counted, even one for an
    // invalid period.
    state_->record(QStringLiteral("pos-query"),
                   {{QStringLiteral("token"), session->token}, {QStringLiteral("ay"), ay}, {QStringLiteral("yil"), yil}});

    QJsonArray rows;
    // A period missing from the scenario, or an invalid key, yields no rows and still "ok": true,
    // which is how a month without records answers.
    for (const ScenarioPosRow& r : scenario_.periods.value(periodKey(yil, ay)))
        rows.append(QJsonObject{{QStringLiteral("bankaVergiKimlikNo"), r.bankaVergiKimlikNo},
                                {QStringLiteral("bankaAdi"), r.bankaAdi},
                                {QStringLiteral("uyeIsyeriNo"), r.uyeIsyeriNo},
                                {QStringLiteral("tutar"), r.tutar}});
    const QByteArray answer = json({{QStringLiteral("ok"), true}, {QStringLiteral("kayitlar"), rows}});
    // After an "emptyWhileLoading" fault the rows come that much later.
    state_->later(state_->delay(QStringLiteral("pos-query"), scenario_.queryDelayMs) + SiteState::heldBack(request), state_,
                  [exchange, answer] { exchange->sendJson(answer); });
}
