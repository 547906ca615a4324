#pragma once

#include "HttpFrontEnd.h"

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QString>

#include <functional>

class ScenarioBlock;
class SiteState;

// How a document answers, with the scenario keys every operation's documents share:
// "fileName", "downloadDelayMs", "documentStatus", "documentFailFrom",
// "documentStallMs", "documentInline" (in the scenario item the document belongs to).
struct DocumentOptions {
    QString fileName;          // suggested download name; the operation fills in its default when empty
    int downloadDelayMs = 0;   // the page waits this long after the click before it navigates
    // Injected failures, applied from request number failFrom on (0 = every request;
    // 1 = the browser's first request succeeds, later ones fail).
    int status = 0;            // 404, 500 or 302 (a redirect to a second address of the same bytes)
    int failFrom = 0;
    int stallMs = 0;           // half the body, then this pause, then the rest
    bool inlineDisposition = false;  // "inline" instead of "attachment" (a viewer shows it instead of saving it)

    // Read from the scenario item the document belongs to; a mistyped key refuses the item's block.
    static DocumentOptions fromJson(ScenarioBlock& item);
};

// One document a page answers with.
struct Document {
    QString key;  // the scenario's own key of the document; the "document" event carries it as "key"
    QByteArray contentType = "application/pdf";
    DocumentOptions options;
    std::function<QByteArray()> make;  // the bytes, made at the first request and answered alike after
    QJsonObject eventDetails;          // the operation's own fields of the "document" event
};

// Every document of the site, each under an opaque address key ("anahtar"), answered
// at /ebelge/indir?anahtar=K without cookie or token. Emptied when the site starts
// afresh; the operations then register their documents again, under new keys.
class DocumentStore {
public:
    static QString path();  // "/ebelge/indir"

    // Registers a document; answers its new address key.
    QString add(Document document);
    void clear();

    bool contains(const QString& anahtar) const { return entries_.contains(anahtar); }
    QString address(const QString& anahtar) const;  // "/ebelge/indir?anahtar=K"
    int requests(const QString& anahtar) const;      // requests answered so far

    // Answers a request of the document address and records its "document" event.
    void serve(SiteState* state, const Request& request, const ExchangePtr& exchange);

private:
    struct Entry {
        Document document;
        QByteArray bytes;
        int requests = 0;
    };
    QHash<QString, Entry> entries_;
};
