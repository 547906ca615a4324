/*
 * Reads a run's scenario JSON into the common Scenario fields, and provides the lenient
 * ScenarioValue readers used both here and by PosScenario. fromFile loads the file and hands its
 * bytes to fromJson. fromJson first refuses unknown keys inside the common objects, then reads
 * each value with a fallback, and strictly validates slowDay, faultDay, timeScale and pageErrors
 * before filling pageAlerts and scriptErrors. The whole JSON is kept in source for the operations'
 * blocks. ownKeys and ownPages name what the common part claims, so that the top level can be
 * checked together with every operation's keys.
 */
#include "Scenario.h"

#include <QFile>
#include <QJsonDocument>

namespace ScenarioValue {

// A number becomes text with up to 15 significant digits, so 12345678901 stays "12345678901"
// rather than exponent form, and 1.5 gives "1.5"; a boolean, array, object or null gives the
// fallback.
QString text(const QJsonObject& o, const char* key, const QString& fallback) {
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isString())
        return v.toString();
    if (v.isDouble())
        return QString::number(v.toDouble(), 'g', 15);
    return fallback;
}

// Only a JSON number counts; anything else, including numeric text such as "500", gives the
// fallback.
int number(const QJsonObject& o, const char* key, int fallback) {
    const QJsonValue v = o.value(QLatin1String(key));
    return v.isDouble() ? v.toInt() : fallback;
}

// Only a JSON boolean counts; the text "true" gives the fallback.
bool flag(const QJsonObject& o, const char* key, bool fallback) {
    const QJsonValue v = o.value(QLatin1String(key));
    return v.isBool() ? v.toBool() : fallback;
}

}  // namespace ScenarioValue

namespace {

using ScenarioValue::flag;
using ScenarioValue::number;
using ScenarioValue::text;

// The first key of `o` that is not among `known`, as "\"place.key\"", or empty.
QString unknownKey(const QJsonObject& o, const QStringList& known, const QString& place) {
    // Reports only the first unknown key in the object's iteration order: place "user" with key
    // "name" gives unknown scenario key "user.name", and an empty place gives the bare key.
    for (auto it = o.begin(); it != o.end(); ++it)
        if (!known.contains(it.key()))
            return QStringLiteral("unknown scenario key \"%1%2\"").arg(place.isEmpty() ? QString() : place + QLatin1Char('.'), it.key());
    return {};
}

// A map of page names to texts (pageAlerts, scriptErrors).
bool textMap(const QJsonObject& root, const char* key, QHash<QString, QString>* out, QString* error) {
    const QJsonValue v = root.value(QLatin1String(key));
    // An absent map is accepted and leaves *out empty.
    if (v.isUndefined())
        return true;
    if (!v.isObject()) {
        *error = QStringLiteral("\"%1\" must be an object of page names and texts").arg(QLatin1String(key));
        return false;
    }
    const QJsonObject m = v.toObject();
    for (auto it = m.begin(); it != m.end(); ++it) {
        // Every value must be text; the first one that is not stops the reading with its dotted
        // place, such as "pageAlerts.giris".
        if (!it.value().isString()) {
            *error = QStringLiteral("\"%1.%2\" must be a text").arg(QLatin1String(key), it.key());
            return false;
        }
        out->insert(it.key(), it.value().toString());
    }
    return true;
}

// Lenient by design: a missing or non-object map gives an empty hash, and a non-number value is
// stored as 0.
QHash<QString, int> numberMap(const QJsonObject& o, const char* key) {
    QHash<QString, int> out;
    const QJsonObject m = o.value(QLatin1String(key)).toObject();
    for (auto it = m.begin(); it != m.end(); ++it)
        out.insert(it.key(), it.value().toInt());
    return out;
}

}  // namespace

bool Scenario::fromJson(const QByteArray& json, Scenario* out, QString* error) {
    QJsonParseError parseError{};
    const QJsonDocument doc = QJsonDocument::fromJson(json, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        *error = QStringLiteral("scenario is not valid JSON: %1 at offset %2")
                     .arg(parseError.errorString())
                     .arg(parseError.offset);
        return false;
    }
    if (!doc.isObject()) {
        *error = QStringLiteral("scenario must be a JSON object");
        return false;
    }
    const QJsonObject root = doc.object();
    Scenario s;
    // Kept whole so that each operation can later read its own block from the same JSON.
    s.source = root;

    // The common part's objects hold only the keys read below (the top level's keys are checked
    // with the operations', SiteState::load).
    const struct {
        const char* key;
        QStringList known;
    } objects[] = {
        {"captcha", {QStringLiteral("enabled"), QStringLiteral("code")}},
        {"user", {QStringLiteral("kullaniciKodu"), QStringLiteral("parola"), QStringLiteral("sifre"), QStringLiteral("unvan")}},
        {"tcUser", {QStringLiteral("tc"), QStringLiteral("gun"), QStringLiteral("ay"), QStringLiteral("yil"),
                    QStringLiteral("ak1"), QStringLiteral("ak2"), QStringLiteral("tcYakin")}},
        {"slowDay", {QStringLiteral("seed"), QStringLiteral("maxMs")}},
        {"faultDay", {QStringLiteral("seed"), QStringLiteral("rate")}},
    };
    // A common object given as a non-object (captcha as true, say) converts to an empty object
    // here; it passes this check and is judged by its own reader below.
    for (const auto& o : objects) {
        const QString unknown = unknownKey(root.value(QLatin1String(o.key)).toObject(), o.known, QLatin1String(o.key));
        if (!unknown.isEmpty()) {
            *error = unknown;
            return false;
        }
    }

    const QJsonValue captcha = root.value(QLatin1String("captcha"));
    // captcha takes two forms. A bare boolean only switches it on or off. An object sets enabled
    // (default true) and an optional fixed code. Absent means enabled with random codes.
    if (captcha.isBool()) {
        s.captchaEnabled = captcha.toBool();
    } else {
        const QJsonObject c = captcha.toObject();
        s.captchaEnabled = flag(c, "enabled", true);
        s.captchaCode = text(c, "code");
    }

    const QJsonObject user = root.value(QLatin1String("user")).toObject();
    s.kullaniciKodu = text(user, "kullaniciKodu");
    s.parola = text(user, "parola");
    s.sifre = text(user, "sifre");
    // The header name falls back to a fixed sample text when the scenario gives none.
    s.unvan = text(user, "unvan", QStringLiteral("EĞİTİM MÜKELLEFİ A.Ş."));

    const QJsonObject tcUser = root.value(QLatin1String("tcUser")).toObject();
    s.tc = text(tcUser, "tc");
    s.gun = text(tcUser, "gun");
    s.ay = text(tcUser, "ay");
    s.yil = text(tcUser, "yil");
    s.ak1 = text(tcUser, "ak1");
    s.ak2 = text(tcUser, "ak2");
    s.tcYakin = text(tcUser, "tcYakin");

    s.loginNeverAnswers = flag(root, "loginNeverAnswers", false);
    s.loginDelayMs = number(root, "loginDelayMs");
    s.loginAlert = text(root, "loginAlert");
    // These three maps are read leniently by numberMap, so malformed entries become empty maps or
    // zero delays rather than errors.
    s.pageDelayMs = numberMap(root, "pageDelayMs");
    s.menuDelayMs = numberMap(root, "menuDelayMs");
    s.elementDelayMs = numberMap(root, "elementDelayMs");
    s.loginTokenInFragment = flag(root, "loginTokenInFragment", false);
    s.loginForeignFrame = flag(root, "loginForeignFrame", false);

    const QJsonValue slowDay = root.value(QLatin1String("slowDay"));
    // Presence switches the slow day on. The value must then be an object whose seed is a whole
    // number from 0 to 4294967295, so it fits quint32, and whose maxMs is from 0 to 86400000, one
    // day in milliseconds.
    if (!slowDay.isUndefined()) {
        const QJsonObject d = slowDay.toObject();
        const QJsonValue seed = d.value(QLatin1String("seed"));
        const QJsonValue maxMs = d.value(QLatin1String("maxMs"));
        // The round trip through qint64 rejects fractions: a seed of 3.5 truncates to 3, which
        // differs from 3.5. A non-object slowDay gives an empty d, so seed is undefined and the
        // same message is reported.
        if (!slowDay.isObject() || !seed.isDouble() || seed.toDouble() < 0 || seed.toDouble() > 4294967295.0 ||
            seed.toDouble() != double(qint64(seed.toDouble())) || !maxMs.isDouble() || maxMs.toDouble() < 0 ||
            maxMs.toDouble() > 86400000.0) {
            *error = QStringLiteral("\"slowDay\" must be {\"seed\": a whole number of at least 0, "
                                    "\"maxMs\": a number of milliseconds of at least 0}");
            return false;
        }
        s.slowDay.on = true;
        s.slowDay.seed = quint32(qint64(seed.toDouble()));
        // A fractional maxMs is truncated, so 2.9 gives 2.
        s.slowDay.maxMs = int(maxMs.toDouble());
    }
    const QJsonValue faultDay = root.value(QLatin1String("faultDay"));
    if (!faultDay.isUndefined()) {
        const QJsonObject d = faultDay.toObject();
        const QJsonValue seed = d.value(QLatin1String("seed"));
        const QJsonValue rate = d.value(QLatin1String("rate"));
        // The rate is a probability from 0 to 1 inclusive; the negated form !(rate >= 0) also
        // refuses a value that compares false both ways.
        if (!faultDay.isObject() || !seed.isDouble() || seed.toDouble() < 0 || seed.toDouble() > 4294967295.0 ||
            seed.toDouble() != double(qint64(seed.toDouble())) || !rate.isDouble() || !(rate.toDouble() >= 0) ||
            rate.toDouble() > 1) {
            *error = QStringLiteral("\"faultDay\" must be {\"seed\": a whole number of at least 0, "
                                    "\"rate\": a number from 0 to 1}");
            return false;
        }
        s.faultDay.on = true;
        s.faultDay.seed = quint32(qint64(seed.toDouble()));
        s.faultDay.rate = rate.toDouble();
    }
    const QJsonValue timeScale = root.value(QLatin1String("timeScale"));
    if (!timeScale.isUndefined()) {
        // Accepted from 0 to 1000 inclusive; when absent, the 1.0 default leaves delays as given.
        if (!timeScale.isDouble() || !(timeScale.toDouble() >= 0) || timeScale.toDouble() > 1000.0) {
            *error = QStringLiteral("\"timeScale\" must be a number of at least 0");
            return false;
        }
        s.timeScale = timeScale.toDouble();
    }

    // A non-object pageErrors is read as empty and ignored.
    const QJsonObject errors = root.value(QLatin1String("pageErrors")).toObject();
    for (auto it = errors.begin(); it != errors.end(); ++it) {
        PageError e;
        // Three forms per page. A number means kind "status" with that code on every request, e.g.
        // "giris": 503. A text names the kind, with status 500. An object may set kind (default
        // "reset"), status (default 500) and times (default -1, every request).
        if (it.value().isDouble()) {
            e.kind = QStringLiteral("status");
            e.status = it.value().toInt();
        } else if (it.value().isString()) {
            e.kind = it.value().toString();
        } else {
            const QJsonObject o = it.value().toObject();
            const QString unknown = unknownKey(o, {QStringLiteral("kind"), QStringLiteral("status"), QStringLiteral("times")},
                                               QStringLiteral("pageErrors.") + it.key());
            if (!unknown.isEmpty()) {
                *error = unknown;
                return false;
            }
            e.kind = text(o, "kind", QStringLiteral("reset"));
            e.status = number(o, "status", 500);
            e.times = number(o, "times", -1);
        }
        // Checked after all three forms, so an unknown kind is refused the same way whether it
        // came as bare text or inside an object.
        if (e.kind != QStringLiteral("reset") && e.kind != QStringLiteral("status") && e.kind != QStringLiteral("stall")) {
            *error = QStringLiteral("page error kind must be \"reset\", \"status\" or \"stall\"");
            return false;
        }
        s.pageErrors.insert(it.key(), e);
    }

    // Both maps write straight into s; on a refusal s is discarded, so *out never receives a
    // partial map.
    if (!textMap(root, "pageAlerts", &s.pageAlerts, error) || !textMap(root, "scriptErrors", &s.scriptErrors, error))
        return false;

    *out = s;
    return true;
}

bool Scenario::fromFile(const QString& path, Scenario* out, QString* error) {
    QFile f(path);
    // A read failure names the path and the device's error text; otherwise the content goes
    // through fromJson unchanged.
    if (!f.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read scenario %1: %2").arg(path, f.errorString());
        return false;
    }
    return fromJson(f.readAll(), out, error);
}

// Must match the top-level keys fromJson reads, because together with the operations' keys it
// forms the full set a scenario's top level may hold.
QStringList Scenario::ownKeys() {
    return {QStringLiteral("captcha"),          QStringLiteral("user"),
            QStringLiteral("tcUser"),           QStringLiteral("loginNeverAnswers"),
            QStringLiteral("loginDelayMs"),     QStringLiteral("loginAlert"),
            QStringLiteral("pageDelayMs"),      QStringLiteral("pageErrors"),
            QStringLiteral("menuDelayMs"),      QStringLiteral("elementDelayMs"),
            QStringLiteral("pageAlerts"),       QStringLiteral("scriptErrors"),
            QStringLiteral("loginTokenInFragment"), QStringLiteral("loginForeignFrame"),
            QStringLiteral("slowDay"),          QStringLiteral("faultDay"),
            QStringLiteral("timeScale")};
}

// The page names the common part itself serves, accepted as pageAlerts and scriptErrors keys
// beside the operations' pages.
QStringList Scenario::ownPages() { return {QStringLiteral("giris"), QStringLiteral("uygulama")}; }
