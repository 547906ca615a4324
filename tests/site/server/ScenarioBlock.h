#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>

// One operation's block of a scenario, read key by key with the same strictness for
// every operation: an absent key gives the default the caller names; a key present with
// the wrong type is refused with a reason naming the block and the key, e.g.
// "\"pos.queryDelayMs\" must be a number of milliseconds". A reader that refuses gives
// the default and keeps reading, so that one pass over the block reads it whole; the
// first reason stands and finish() hands it over.
//
// Items of a block's arrays and objects inside a block are blocks too, named by their
// place ("levha.mukellefler[0]"); what they refuse is the whole block's reason.
//
// A key no reader asked for is one the site does not know: finish() refuses it by name,
// "unknown scenario key \"pos.queryDelayMS\"", in the block and in every block inside it
// (the top level's own keys excepted: the site checks them with every operation's).
class ScenarioBlock {
public:
    // The block under `name` of the scenario (absent: an empty block, every key at its
    // default). A block that is no object is refused: "\"name\" must be an object".
    static ScenarioBlock of(const QJsonObject& scenario, const QString& name);
    // The scenario's top level, for an operation's keys that stand outside any block;
    // reasons name the bare key.
    static ScenarioBlock topLevel(const QJsonObject& scenario);

    // Whether the key is given (the key counts as known).
    bool has(const char* key) const;
    // The block as given; reading it so knows none of its keys.
    const QJsonObject& json() const { return json_; }
    // A key's value as given (undefined when absent), for a reader of its own; the key counts as known.
    QJsonValue raw(const char* key) const;

    // A text; a number reads as its text too.
    QString text(const char* key, const QString& fallback = {});
    // A number (as a whole number).
    int number(const char* key, int fallback = 0);
    // A number of milliseconds: 0 or more.
    int milliseconds(const char* key, int fallback = 0);
    // true or false.
    bool flag(const char* key, bool fallback);
    // An array (absent: empty). `shape` completes "must be …" ("an array" when empty).
    QJsonArray array(const char* key, const QString& shape = {});
    // An array of texts (absent: empty).
    QStringList texts(const char* key);
    // An array of numbers of milliseconds (absent: empty).
    QList<int> millisecondsList(const char* key);
    // An object inside the block, as a block of its own (absent: an empty block).
    // `shape` completes "must be …" ("an object" when empty).
    ScenarioBlock object(const char* key, const QString& shape = {});
    // An array of objects, each a block of its own (absent: none). An item that is no
    // object is refused: "every <noun> must be an object", or "every item of \"block.key\" …"
    // without a noun.
    QList<ScenarioBlock> items(const char* key, const QString& noun = {});

    // The key's name in reasons, quoted: "\"pos.periods\"".
    QString quoted(const char* key) const;
    QString quoted(const QString& key) const;
    // Refuses the block with a reason of the caller's (the first reason stands).
    void refuse(const QString& reason);
    bool ok() const;
    // Ends the reading: false with the first reason in *error.
    bool finish(QString* error) const;

private:
    // What every block of one reading shares: the first reason and the blocks read, each with
    // the keys its readers asked for.
    struct Reading {
        QString error;
        struct Read {
            QJsonObject json;
            QString name;
            std::shared_ptr<QSet<QString>> known;
        };
        QList<Read> blocks;
    };

    ScenarioBlock(QJsonObject json, QString name, std::shared_ptr<Reading> reading, bool checked);
    // The key's place, unquoted: "levha.mukellefler".
    QString place(const QString& key) const;
    QString place(const char* key) const;
    QJsonValue value(const char* key) const { return raw(key); }
    void refuseKey(const char* key, const QString& shape);

    QJsonObject json_;
    QString name_;  // "pos", "levha.mukellefler[0]"; empty for the top level
    std::shared_ptr<Reading> reading_;  // shared with the blocks inside this one
    std::shared_ptr<QSet<QString>> known_;  // the keys asked for
};
