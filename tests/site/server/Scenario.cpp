#include "Scenario.h"

#include <QFile>
#include <QJsonDocument>

namespace ScenarioValue {

QString text(const QJsonObject& o, const char* key, const QString& fallback) {
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isString())
        return v.toString();
    if (v.isDouble())
        return QString::number(v.toDouble(), 'g', 15);
    return fallback;
}

int number(const QJsonObject& o, const char* key, int fallback) {
    const QJsonValue v = o.value(QLatin1String(key));
    return v.isDouble() ? v.toInt() : fallback;
}

bool flag(const QJsonObject& o, const char* key, bool fallback) {
    const QJsonValue v = o.value(QLatin1String(key));
    return v.isBool() ? v.toBool() : fallback;
}

}  // namespace ScenarioValue

namespace {

using ScenarioValue::flag;
using ScenarioValue::number;
using ScenarioValue::text;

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
    s.source = root;

    const QJsonValue captcha = root.value(QLatin1String("captcha"));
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
    s.pageDelayMs = numberMap(root, "pageDelayMs");
    s.menuDelayMs = numberMap(root, "menuDelayMs");
    s.elementDelayMs = numberMap(root, "elementDelayMs");
    s.loginTokenInFragment = flag(root, "loginTokenInFragment", false);
    s.loginForeignFrame = flag(root, "loginForeignFrame", false);

    const QJsonValue slowDay = root.value(QLatin1String("slowDay"));
    if (!slowDay.isUndefined()) {
        const QJsonObject d = slowDay.toObject();
        const QJsonValue seed = d.value(QLatin1String("seed"));
        const QJsonValue maxMs = d.value(QLatin1String("maxMs"));
        if (!slowDay.isObject() || !seed.isDouble() || seed.toDouble() < 0 || seed.toDouble() > 4294967295.0 ||
            seed.toDouble() != double(qint64(seed.toDouble())) || !maxMs.isDouble() || maxMs.toDouble() < 0 ||
            maxMs.toDouble() > 86400000.0) {
            *error = QStringLiteral("\"slowDay\" must be {\"seed\": a whole number of at least 0, "
                                    "\"maxMs\": a number of milliseconds of at least 0}");
            return false;
        }
        s.slowDay.on = true;
        s.slowDay.seed = quint32(qint64(seed.toDouble()));
        s.slowDay.maxMs = int(maxMs.toDouble());
    }
    const QJsonValue timeScale = root.value(QLatin1String("timeScale"));
    if (!timeScale.isUndefined()) {
        if (!timeScale.isDouble() || !(timeScale.toDouble() >= 0) || timeScale.toDouble() > 1000.0) {
            *error = QStringLiteral("\"timeScale\" must be a number of at least 0");
            return false;
        }
        s.timeScale = timeScale.toDouble();
    }

    const QJsonObject errors = root.value(QLatin1String("pageErrors")).toObject();
    for (auto it = errors.begin(); it != errors.end(); ++it) {
        PageError e;
        if (it.value().isDouble()) {
            e.kind = QStringLiteral("status");
            e.status = it.value().toInt();
        } else if (it.value().isString()) {
            e.kind = it.value().toString();
        } else {
            const QJsonObject o = it.value().toObject();
            e.kind = text(o, "kind", QStringLiteral("reset"));
            e.status = number(o, "status", 500);
            e.times = number(o, "times", -1);
        }
        if (e.kind != QStringLiteral("reset") && e.kind != QStringLiteral("status")) {
            *error = QStringLiteral("page error kind must be \"reset\" or \"status\"");
            return false;
        }
        s.pageErrors.insert(it.key(), e);
    }

    const QJsonObject alerts = root.value(QLatin1String("pageAlerts")).toObject();
    for (auto it = alerts.begin(); it != alerts.end(); ++it)
        s.pageAlerts.insert(it.key(), it.value().toString());

    *out = s;
    return true;
}

bool Scenario::fromFile(const QString& path, Scenario* out, QString* error) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read scenario %1: %2").arg(path, f.errorString());
        return false;
    }
    return fromJson(f.readAll(), out, error);
}
