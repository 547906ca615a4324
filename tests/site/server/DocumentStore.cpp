/*
 * Keeps every registered document under a random hex key and answers it at one fixed path,
 * applying the failures a scenario injects. add draws a key no other entry holds. serve counts
 * each entry's requests, derives the status from failFrom and status, and records a "document"
 * event before any answer goes out. It makes the bytes once through make and caches them, and on a
 * stall writes half the body, then the rest after a scaled pause.
 */
#include "DocumentStore.h"

#include "ScenarioBlock.h"
#include "SiteState.h"

#include <QTimer>
#include <QUrl>

DocumentOptions DocumentOptions::fromJson(ScenarioBlock& item) {
    DocumentOptions o;
    o.fileName = item.text("fileName");
    o.downloadDelayMs = item.milliseconds("downloadDelayMs");
    o.status = item.number("documentStatus");
    o.failFrom = item.number("documentFailFrom");
    o.stallMs = item.milliseconds("documentStallMs");
    // A missing documentInline key leaves the default false, so documents go out as attachments.
    o.inlineDisposition = item.flag("documentInline", false);
    return o;
}

QString DocumentStore::path() { return QStringLiteral("/ebelge/indir"); }

QString DocumentStore::add(Document document) {
    QString anahtar;
    // Redraws until the key is unused, so two documents never share an address.
    do {
        anahtar = SiteState::randomHex(12);
    } while (entries_.contains(anahtar));
    // Bytes start empty and the count at zero; both fill in at serve time.
    entries_.insert(anahtar, Entry{std::move(document), {}, 0});
    return anahtar;
}

void DocumentStore::clear() { entries_.clear(); }

QString DocumentStore::address(const QString& anahtar) const {
    return path() + QStringLiteral("?anahtar=") + anahtar;
}

int DocumentStore::requests(const QString& anahtar) const {
    const auto it = entries_.constFind(anahtar);
    // An unknown key answers 0, the same as a document never requested.
    return it == entries_.constEnd() ? 0 : it->requests;
}

void DocumentStore::serve(SiteState* state, const Request& request, const ExchangePtr& exchange) {
    const QString anahtar = request.param(QStringLiteral("anahtar"));
    const auto it = entries_.find(anahtar);
    if (it == entries_.end()) {
        // A miss is still recorded, with sira -1 and status 404, so the events show requests for
        // stale keys, e.g. after clear().
        state->record(QStringLiteral("document"), {{QStringLiteral("sira"), -1}, {QStringLiteral("status"), 404}});
        exchange->sendHtml(QStringLiteral("<html><body><h1>404</h1><p>Belge bulunamadı.</p></body></html>"), 404);
        return;
    }
    Entry& entry = it.value();
    const Document& d = entry.document;
    const DocumentOptions& o = d.options;
    // requestNumber counts earlier requests: the first is 0. With failFrom 1, request 0 succeeds
    // and request 1 on fails; with failFrom 0 every request fails.
    const int requestNumber = entry.requests++;
    const bool redirected = request.param(QStringLiteral("yonlendirme")) == QStringLiteral("1");
    // The redirected follow-up never fails, so a 302 always leads on to the bytes.
    const bool failing = !redirected && requestNumber >= o.failFrom;
    int status = 200;
    // Any other status value leaves 200, so failing then matters only for a stall.
    if (failing && (o.status == 404 || o.status == 500 || o.status == 302))
        status = o.status;
    const bool stall = failing && status == 200 && o.stallMs > 0;
    QJsonObject details = d.eventDetails;
    details.insert(QStringLiteral("key"), d.key);
    details.insert(QStringLiteral("request"), requestNumber);
    details.insert(QStringLiteral("status"), status);
    details.insert(QStringLiteral("redirected"), redirected);
    details.insert(QStringLiteral("stalled"), stall);
    details.insert(QStringLiteral("inline"), o.inlineDisposition);
    details.insert(QStringLiteral("userAgent"), QString::fromUtf8(request.header("User-Agent")));
    state->record(QStringLiteral("document"), details);
    if (status == 302) {
        exchange->redirect(address(anahtar) + QStringLiteral("&yonlendirme=1"));
        return;
    }
    if (status != 200) {
        exchange->sendHtml(QStringLiteral("<html><body><h1>%1</h1><p>Belge şu anda verilemiyor.</p></body></html>")
                               .arg(status),
                           status);
        return;
    }
    // make runs at the first successful request and its bytes are reused after; an empty result
    // makes it run again next time.
    if (entry.bytes.isEmpty() && d.make)
        entry.bytes = d.make();
    const QString name = o.fileName.isEmpty() ? QStringLiteral("belge") : o.fileName;
    // The ASCII fallback for filename= replaces control characters, non-ASCII characters, quotes
    // and backslashes with '_', e.g. "Belge ş.pdf" becomes "Belge _.pdf", while filename* carries
    // the full UTF-8 name percent-encoded.
    QString plain = name;
    for (QChar& c : plain)
        if (c.unicode() < 0x20 || c.unicode() > 0x7e || c == QLatin1Char('"') || c == QLatin1Char('\\'))
            c = QLatin1Char('_');
    // Inline: a browser with a document viewer shows it instead of saving it.
    const QByteArray disposition = QByteArray(o.inlineDisposition ? "inline" : "attachment") + "; filename=\"" +
                                   plain.toLatin1() + "\"; filename*=UTF-8''" + QUrl::toPercentEncoding(name);
    const HeaderList headers{{"Content-Disposition", disposition}};
    const QByteArray bytes = entry.bytes;
    if (!stall) {
        exchange->send(200, d.contentType, bytes, headers);
        return;
    }
    // For 7 bytes, 3 go out now and 4 after the pause; begin announces all 7, so the browser keeps
    // waiting.
    const qsizetype half = bytes.size() / 2;
    exchange->begin(200, d.contentType, bytes.size(), headers);
    exchange->write(bytes.left(half));
    state->hold(exchange);
    // The lambda holds its own copy of the exchange and bytes, so both outlive this call; the
    // timer is tied to state and is dropped if state goes first.
    QTimer::singleShot(state->scaled(o.stallMs), state, [exchange, bytes, half] { exchange->write(bytes.mid(half)); });
}
