#include "ScenarioBlock.h"

#include <QJsonValue>

#include <climits>
#include <cmath>

namespace {

// The caller's shape of a value in "must be …", else the usual one.
QString shapeOr(const QString& shape, const char* usual) {
    return shape.isEmpty() ? QString::fromLatin1(usual) : shape;
}

}  // namespace

ScenarioBlock::ScenarioBlock(QJsonObject json, QString name, std::shared_ptr<QString> error)
    : json_(std::move(json)), name_(std::move(name)), error_(std::move(error)) {}

ScenarioBlock ScenarioBlock::of(const QJsonObject& scenario, const QString& name) {
    const QJsonValue v = scenario.value(name);
    ScenarioBlock block(v.toObject(), name, std::make_shared<QString>());
    if (!v.isUndefined() && !v.isObject())
        block.refuse(QStringLiteral("\"%1\" must be an object").arg(name));
    return block;
}

ScenarioBlock ScenarioBlock::topLevel(const QJsonObject& scenario) {
    return ScenarioBlock(scenario, QString(), std::make_shared<QString>());
}

QString ScenarioBlock::place(const QString& key) const {
    return name_.isEmpty() ? key : name_ + QLatin1Char('.') + key;
}

QString ScenarioBlock::place(const char* key) const { return place(QString::fromLatin1(key)); }

QString ScenarioBlock::quoted(const QString& key) const { return QLatin1Char('"') + place(key) + QLatin1Char('"'); }

QString ScenarioBlock::quoted(const char* key) const { return quoted(QString::fromLatin1(key)); }

void ScenarioBlock::refuse(const QString& reason) {
    if (error_->isEmpty())
        *error_ = reason;
}

void ScenarioBlock::refuseKey(const char* key, const QString& shape) {
    refuse(QStringLiteral("%1 must be %2").arg(quoted(key), shape));
}

bool ScenarioBlock::finish(QString* error) const {
    if (ok())
        return true;
    *error = *error_;
    return false;
}

QString ScenarioBlock::text(const char* key, const QString& fallback) {
    const QJsonValue v = value(key);
    if (v.isString())
        return v.toString();
    if (v.isDouble())
        return QString::number(v.toDouble(), 'g', 15);
    if (!v.isUndefined())
        refuseKey(key, QStringLiteral("a text"));
    return fallback;
}

int ScenarioBlock::number(const char* key, int fallback) {
    const QJsonValue v = value(key);
    if (v.isUndefined())
        return fallback;
    const double d = v.toDouble(0.5);
    if (!v.isDouble() || d != std::floor(d) || d < INT_MIN || d > INT_MAX) {
        refuseKey(key, QStringLiteral("a whole number"));
        return fallback;
    }
    return int(d);
}

int ScenarioBlock::milliseconds(const char* key, int fallback) {
    const QJsonValue v = value(key);
    if (v.isUndefined())
        return fallback;
    if (!v.isDouble() || v.toDouble() < 0) {
        refuseKey(key, QStringLiteral("a number of milliseconds"));
        return fallback;
    }
    return int(std::min(v.toDouble(), double(INT_MAX)));
}

bool ScenarioBlock::flag(const char* key, bool fallback) {
    const QJsonValue v = value(key);
    if (v.isBool())
        return v.toBool();
    if (!v.isUndefined())
        refuseKey(key, QStringLiteral("true or false"));
    return fallback;
}

QJsonArray ScenarioBlock::array(const char* key, const QString& shape) {
    const QJsonValue v = value(key);
    if (!v.isUndefined() && !v.isArray())
        refuseKey(key, shapeOr(shape, "an array"));
    return v.toArray();
}

QStringList ScenarioBlock::texts(const char* key) {
    const QString shape = QStringLiteral("an array of texts");
    QStringList out;
    for (const QJsonValue& item : array(key, shape)) {
        if (!item.isString()) {
            refuseKey(key, shape);
            return {};
        }
        out.append(item.toString());
    }
    return out;
}

QList<int> ScenarioBlock::millisecondsList(const char* key) {
    const QString shape = QStringLiteral("an array of numbers of milliseconds");
    QList<int> out;
    for (const QJsonValue& item : array(key, shape)) {
        if (!item.isDouble() || item.toDouble() < 0) {
            refuseKey(key, shape);
            return {};
        }
        out.append(int(std::min(item.toDouble(), double(INT_MAX))));
    }
    return out;
}

ScenarioBlock ScenarioBlock::object(const char* key, const QString& shape) {
    const QJsonValue v = value(key);
    if (!v.isUndefined() && !v.isObject())
        refuseKey(key, shapeOr(shape, "an object"));
    return ScenarioBlock(v.toObject(), place(key), error_);
}

QList<ScenarioBlock> ScenarioBlock::items(const char* key, const QString& noun) {
    QList<ScenarioBlock> out;
    const QJsonArray list = array(key);
    for (int i = 0; i < list.size(); ++i) {
        if (!list.at(i).isObject()) {
            refuse(noun.isEmpty() ? QStringLiteral("every item of %1 must be an object").arg(quoted(key))
                                  : QStringLiteral("every %1 must be an object").arg(noun));
            return {};
        }
        out.append(ScenarioBlock(list.at(i).toObject(), QStringLiteral("%1[%2]").arg(place(key)).arg(i), error_));
    }
    return out;
}
