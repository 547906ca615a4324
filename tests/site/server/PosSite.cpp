/*
 * Serves the POS part of the site to a logged-in session: the taxpayer file summary, the query
 * form's year and month lists, and the per-period query whose rows come from the scenario's "pos"
 * block. PosScenario::fromJson turns that block into period keys of the form "yyyy-MM" mapped to
 * row lists, checking keys and shapes as it goes. checkScenario runs it only to validate, while
 * takeScenario stores the result in scenario_, which periods() and query() then read. handle()
 * routes by the path after pathPrefix(), and query() records each call in SiteState before handing
 * its answer to SiteState::later.
 */
#include "PosSite.h"

#include "Scenario.h"
#include "SiteState.h"

#include <QDate>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocale>
#include <QRegularExpression>

namespace {

using ScenarioValue::flag;
using ScenarioValue::number;
using ScenarioValue::text;

// Compact output keeps each answer on one line with no indentation.
QByteArray json(const QJsonObject& o) { return QJsonDocument(o).toJson(QJsonDocument::Compact); }

// The oldest year the period list offers (the list always runs from the current year down).
constexpr int kFirstListedYear = 2010;

}  // namespace

// Writes *out only at the very end, so on any refusal the caller's previous value is left as it
// was; a missing "pos" block yields all defaults.
bool PosScenario::fromJson(const QJsonObject& root, PosScenario* out, QString* error) {
    PosScenario s;
    const QJsonValue blockValue = root.value(QLatin1String("pos"));
    if (blockValue.isUndefined()) {
        *out = s;
        return true;
    }
    if (!blockValue.isObject()) {
        *error = QStringLiteral("\"pos\" must be an object");
        return false;
    }
    const QJsonObject block = blockValue.toObject();
    // Read with the lenient ScenarioValue readers: a mistyped queryDelayMs or yearListFirst
    // becomes 0 or false instead of being refused.
    s.queryDelayMs = number(block, "queryDelayMs");
    s.yearListFirst = flag(block, "yearListFirst", false);
    // Four digits, a dash and a two-digit month from 01 to 12; a month of 3 must be written "03",
    // and "00" or "13" fail.
    static const QRegularExpression periodKey(QStringLiteral("^\\d{4}-(0[1-9]|1[0-2])$"));
    s.shownPeriod = text(block, "shownPeriod");
    // An empty shownPeriod means none was given, and periods() then falls back to the previous
    // month.
    if (!s.shownPeriod.isEmpty() && !periodKey.match(s.shownPeriod).hasMatch()) {
        *error = QStringLiteral("\"pos.shownPeriod\" \"%1\" is not a period \"yyyy-MM\"").arg(s.shownPeriod);
        return false;
    }

    const QJsonValue periods = block.value(QLatin1String("periods"));
    // An absent periods key converts to an empty object below, so the scenario has no rows at all.
    if (!periods.isUndefined() && !periods.isObject()) {
        *error = QStringLiteral("\"pos.periods\" must be an object of \"yyyy-MM\": [rows]");
        return false;
    }
    const QJsonObject byPeriod = periods.toObject();
    for (auto it = byPeriod.begin(); it != byPeriod.end(); ++it) {
        if (!periodKey.match(it.key()).hasMatch()) {
            *error = QStringLiteral("\"pos.periods\" key \"%1\" is not a period \"yyyy-MM\"").arg(it.key());
            return false;
        }
        if (!it.value().isArray()) {
            *error = QStringLiteral("\"pos.periods.%1\" must be an array of rows").arg(it.key());
            return false;
        }
        QList<ScenarioPosRow> rows;
        for (const QJsonValue& v : it.value().toArray()) {
            if (!v.isObject()) {
                *error = QStringLiteral("every row of \"pos.periods.%1\" must be an object").arg(it.key());
                return false;
            }
            const QJsonObject r = v.toObject();
            // tutar may be absent (it then reads as empty text), a text kept verbatim, or a number
            // that turkishAmount formats.
            const QJsonValue amount = r.value(QLatin1String("tutar"));
            if (!amount.isUndefined() && !amount.isString() && !amount.isDouble()) {
                *error = QStringLiteral("\"tutar\" of a row of \"pos.periods.%1\" must be a text or a number")
                             .arg(it.key());
                return false;
            }
            ScenarioPosRow row;
            row.bankaVergiKimlikNo = text(r, "bankaVergiKimlikNo");
            row.bankaAdi = text(r, "bankaAdi");
            row.uyeIsyeriNo = text(r, "uyeIsyeriNo");
            // A number goes through the Turkish locale, so 1234.5 becomes "1.234,50" with a dot
            // for grouping and a decimal comma.
            row.tutar = amount.isDouble() ? PosSite::turkishAmount(amount.toDouble()) : amount.toString();
            rows.append(row);
        }
        // Rows keep the JSON array's order, and query() sends them in that order.
        s.periods.insert(it.key(), rows);
    }
    *out = s;
    return true;
}

PosSite::PosSite(SiteState* state) : state_(state) {}

// Parses into a throwaway, so a scenario can be validated without changing the stored one.
bool PosSite::checkScenario(const QJsonObject& scenario, QString* error) const {
    PosScenario checked;
    return PosScenario::fromJson(scenario, &checked, error);
}

// The error text is dropped; because fromJson writes only on success, a refused block leaves
// scenario_ unchanged.
void PosSite::takeScenario(const QJsonObject& scenario) {
    QString error;
    PosScenario::fromJson(scenario, &scenario_, &error);
}

// Normalises the form's year and month into the map's key: yil " 2024" and ay "3" give "2024-03".
// A non-number, a year outside four digits or a month outside 1 to 12 gives an empty key, which
// matches no period.
QString PosSite::periodKey(const QString& yil, const QString& ay) {
    bool yearOk = false, monthOk = false;
    const int year = yil.trimmed().toInt(&yearOk);
    const int month = ay.trimmed().toInt(&monthOk);
    if (!yearOk || !monthOk || year < 1000 || year > 9999 || month < 1 || month > 12)
        return {};
    return QStringLiteral("%1-%2").arg(year).arg(month, 2, 10, QLatin1Char('0'));
}

QString PosSite::turkishAmount(double value) {
    return QLocale(QLocale::Turkish, QLocale::Turkey).toString(value, 'f', 2);
}

// Returns false, leaving the request to the caller, when there is no session, when the call is
// unknown, or when "sorgu" arrives without POST.
bool PosSite::handle(const Request& request, const ExchangePtr& exchange, AppSession* session) {
    if (!session)
        return false;
    // The call name is whatever follows the prefix, so the prefix followed by "donem" gives
    // "donem".
    const QString call = request.path.mid(pathPrefix().size());
    if (call == QStringLiteral("dosya")) {
        file(exchange);
        return true;
    }
    if (call == QStringLiteral("donem")) {
        periods(exchange);
        return true;
    }
    if (call == QStringLiteral("sorgu") && request.isPost()) {
        query(session, request, exchange);
        return true;
    }
    return false;
}

// The summary at the top of the taxpayer file.
void PosSite::file(const ExchangePtr& exchange) {
    // vergiKimlikNo carries the scenario's login user code, and durum is always the fixed text
    // "Faal".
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
    const QDate today = QDate::currentDate();
    int newest = today.year();
    int oldest = kFirstListedYear;
    // Widens the range so that every scenario period's year is listed, even one after the current
    // year or before kFirstListedYear.
    for (auto it = scenario_.periods.begin(); it != scenario_.periods.end(); ++it) {
        const int year = it.key().left(4).toInt();
        newest = qMax(newest, year);
        oldest = qMin(oldest, year);
    }
    // Without a shownPeriod the form opens on the previous month; in January this lands on
    // December, so yil is then one less than the current year.
    QDate shown = today.addMonths(-1);
    if (!scenario_.shownPeriod.isEmpty())
        shown = QDate(scenario_.shownPeriod.left(4).toInt(), scenario_.shownPeriod.mid(5, 2).toInt(), 1);
    // The shown year is folded into the range so the preselected yil always appears in yillar.
    newest = qMax(newest, shown.year());
    oldest = qMin(oldest, shown.year());
    QJsonArray years;
    // Newest first; with no scenario periods the list runs from the current year down to
    // kFirstListedYear.
    for (int y = newest; y >= oldest; --y)
        years.append(QString::number(y));
    // ay is zero-padded to two digits, so a month of 3 is sent as "03", while yil is sent plain;
    // yilOnce passes yearListFirst straight through.
    exchange->sendJson(json({{QStringLiteral("ok"), true},
                             {QStringLiteral("yillar"), years},
                             {QStringLiteral("ay"), QStringLiteral("%1").arg(shown.month(), 2, 10, QLatin1Char('0'))},
                             {QStringLiteral("yil"), QString::number(shown.year())},
                             {QStringLiteral("yilOnce"), scenario_.yearListFirst}}));
}

void PosSite::query(AppSession* session, const Request& request, const ExchangePtr& exchange) {
    QJsonParseError parseError{};
    const QJsonDocument doc = QJsonDocument::fromJson(request.body, &parseError);
    // A body that is not a JSON object gets a 400 answer at once and is neither recorded nor
    // delayed.
    if (parseError.error != QJsonParseError::NoError || !doc.isObject()) {
        exchange->sendJson(json({{QStringLiteral("ok"), false}, {QStringLiteral("mesaj"), QStringLiteral("Geçersiz istek.")}}), 400);
        return;
    }
    // A missing or non-text ay or yil reads as empty text, which periodKey turns into an empty key
    // and therefore zero rows.
    const QString ay = doc.object().value(QStringLiteral("ay")).toString();
    const QString yil = doc.object().value(QStringLiteral("yil")).toString();
    // Recorded before the lookup, so a query for a period without rows, or with an unreadable
    // period, is still logged with the session token.
    state_->record(QStringLiteral("pos-query"),
                   {{QStringLiteral("token"), session->token}, {QStringLiteral("ay"), ay}, {QStringLiteral("yil"), yil}});

    QJsonArray rows;
    for (const ScenarioPosRow& r : scenario_.periods.value(periodKey(yil, ay)))
        rows.append(QJsonObject{{QStringLiteral("bankaVergiKimlikNo"), r.bankaVergiKimlikNo},
                                {QStringLiteral("bankaAdi"), r.bankaAdi},
                                {QStringLiteral("uyeIsyeriNo"), r.uyeIsyeriNo},
                                {QStringLiteral("tutar"), r.tutar}});
    // The answer is built now and captured by value together with the exchange, so the delayed
    // reply holds exactly what was true at query time.
    const QByteArray answer = json({{QStringLiteral("ok"), true}, {QStringLiteral("kayitlar"), rows}});
    // The wait is whatever SiteState::delay returns for "pos-query" given queryDelayMs, and the
    // send runs through SiteState::later.
    state_->later(state_->delay(QStringLiteral("pos-query"), scenario_.queryDelayMs), state_, [exchange, answer] { exchange->sendJson(answer); });
}
