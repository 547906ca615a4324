/*
 * Implements strict reading of a scenario in two steps: read every key, then call finish() once.
 * Every block derived from one of() call, through object() or items(), shares a single Reading
 * through a shared_ptr. Each reader marks its key as known in its block's own set, and records at
 * most the first refusal. finish() then walks every registered block for keys no reader asked for,
 * so a key read only after finish() does not count as known.
 */
#include "ScenarioBlock.h"

#include <QJsonValue>

#include <climits>
#include <cmath>

namespace {

// The caller's shape of a value in "must be …", else the usual one.
QString shapeOr(const QString& shape, const char* usual) {
    // An empty shape means the caller gave none, so the reader's usual wording is used.
    return shape.isEmpty() ? QString::fromLatin1(usual) : shape;
}

}  // namespace

ScenarioBlock::ScenarioBlock(QJsonObject json, QString name, std::shared_ptr<Reading> reading, bool checked)
    : json_(std::move(json)), name_(std::move(name)), reading_(std::move(reading)),
      known_(std::make_shared<QSet<QString>>()) {
    // Unchecked blocks (only the top level) are never scanned for unknown keys.
    if (checked)
        reading_->blocks.append(Reading::Read{json_, name_, known_});
}

ScenarioBlock ScenarioBlock::of(const QJsonObject& scenario, const QString& name) {
    const QJsonValue v = scenario.value(name);
    ScenarioBlock block(v.toObject(), name, std::make_shared<Reading>(), true);
    // A non-object block is still returned, empty and registered, so its readers give defaults
    // while the refusal waits for finish().
    if (!v.isUndefined() && !v.isObject())
        block.refuse(QStringLiteral("\"%1\" must be an object").arg(name));
    return block;
}

ScenarioBlock ScenarioBlock::topLevel(const QJsonObject& scenario) {
    return ScenarioBlock(scenario, QString(), std::make_shared<Reading>(), false);
}

bool ScenarioBlock::has(const char* key) const {
    // Asking counts as knowing, even when the key turns out to be absent.
    known_->insert(QString::fromLatin1(key));
    return json_.contains(QLatin1String(key));
}

QJsonValue ScenarioBlock::raw(const char* key) const {
    known_->insert(QString::fromLatin1(key));
    return json_.value(QLatin1String(key));
}

QString ScenarioBlock::place(const QString& key) const {
    return name_.isEmpty() ? key : name_ + QLatin1Char('.') + key;
}

QString ScenarioBlock::place(const char* key) const { return place(QString::fromLatin1(key)); }

QString ScenarioBlock::quoted(const QString& key) const { return QLatin1Char('"') + place(key) + QLatin1Char('"'); }

QString ScenarioBlock::quoted(const char* key) const { return quoted(QString::fromLatin1(key)); }

void ScenarioBlock::refuse(const QString& reason) {
    // Later reasons are dropped, so the message names the first problem met in reading order.
    if (reading_->error.isEmpty())
        reading_->error = reason;
}

void ScenarioBlock::refuseKey(const char* key, const QString& shape) {
    refuse(QStringLiteral("%1 must be %2").arg(quoted(key), shape));
}

bool ScenarioBlock::ok() const { return reading_->error.isEmpty(); }

bool ScenarioBlock::finish(QString* error) const {
    // Keys no reader asked for: mistyped, or meant for a site that has them.
    for (const Reading::Read& block : std::as_const(reading_->blocks)) {
        // Once a refusal exists no key scan runs, so a type error is reported in preference to an
        // unknown key.
        if (!ok())
            break;
        // Blocks are scanned in creation order, outer before inner, and only the first unknown key
        // is named. For example, "queryDelayMS" beside a read "queryDelayMs" gives unknown
        // scenario key "pos.queryDelayMS".
        for (auto it = block.json.begin(); it != block.json.end(); ++it)
            if (!block.known->contains(it.key())) {
                reading_->error = QStringLiteral("unknown scenario key \"%1\"")
                                      .arg(block.name.isEmpty() ? it.key() : block.name + QLatin1Char('.') + it.key());
                break;
            }
    }
    if (ok())
        return true;
    *error = reading_->error;
    return false;
}

QString ScenarioBlock::text(const char* key, const QString& fallback) {
    const QJsonValue v = value(key);
    if (v.isString())
        return v.toString();
    if (v.isDouble())
        return QString::number(v.toDouble(), 'g', 15);
    // null, booleans, arrays and objects are refused; a number reads as text with up to 15
    // significant digits.
    if (!v.isUndefined())
        refuseKey(key, QStringLiteral("a text"));
    return fallback;
}

int ScenarioBlock::number(const char* key, int fallback) {
    const QJsonValue v = value(key);
    if (v.isUndefined())
        return fallback;
    // The 0.5 default makes any non-number fail the whole-number test as well: 3 passes, while 2.5
    // and 3e10 (beyond INT_MAX) are refused.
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
    // Fractions are truncated (12.7 gives 12), and values above INT_MAX are clamped to it rather
    // than refused.
    return int(std::min(v.toDouble(), double(INT_MAX)));
}

bool ScenarioBlock::flag(const char* key, bool fallback) {
    const QJsonValue v = value(key);
    if (v.isBool())
        return v.toBool();
    // Only a JSON boolean passes; the text "true" is refused.
    if (!v.isUndefined())
        refuseKey(key, QStringLiteral("true or false"));
    return fallback;
}

QJsonArray ScenarioBlock::array(const char* key, const QString& shape) {
    const QJsonValue v = value(key);
    if (!v.isUndefined() && !v.isArray())
        refuseKey(key, shapeOr(shape, "an array"));
    // A wrong type converts to an empty array, so callers iterate over nothing.
    return v.toArray();
}

QStringList ScenarioBlock::texts(const char* key) {
    const QString shape = QStringLiteral("an array of texts");
    QStringList out;
    for (const QJsonValue& item : array(key, shape)) {
        // The first non-text item refuses the key and discards the items already collected.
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
        // The first negative or non-number item refuses the key and discards the values already
        // collected.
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
    // The inner block shares reading_ and registers itself, so finish() finds its unknown keys
    // under names such as "pos.periods".
    return ScenarioBlock(v.toObject(), place(key), reading_, true);
}

QList<ScenarioBlock> ScenarioBlock::items(const char* key, const QString& noun) {
    QList<ScenarioBlock> out;
    const QJsonArray list = array(key);
    for (int i = 0; i < list.size(); ++i) {
        // One non-object item refuses the key and returns no blocks at all, even for the objects
        // before it.
        if (!list.at(i).isObject()) {
            refuse(noun.isEmpty() ? QStringLiteral("every item of %1 must be an object").arg(quoted(key))
                                  : QStringLiteral("every %1 must be an object").arg(noun));
            return {};
        }
        // Each item is named by its index, e.g. "levha.mukellefler[0]", and is checked for unknown
        // keys like any other block.
        out.append(ScenarioBlock(list.at(i).toObject(), QStringLiteral("%1[%2]").arg(place(key)).arg(i), reading_, true));
    }
    return out;
}
