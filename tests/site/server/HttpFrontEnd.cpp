/*
 * Adapts Qt's HTTP server to the site's Request and Exchange types. Each incoming request is
 * copied into a Request and passed, with a new shared Exchange, to the one handler. Exchange
 * writes raw HTTP/1.1 responses on the socket itself, and answered_ lets only the first answer go
 * out. stall_ cuts the body to half, either directly in send or through the allowed_ byte budget
 * that begin sets and write spends.
 */
#include "HttpFrontEnd.h"

#include <QDateTime>
#include <QLocale>

QByteArray Request::header(const QByteArray& name) const {
    // The first header with a matching name wins, compared case-insensitively; an absent header
    // gives an empty array.
    for (const auto& h : headers)
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return h.second;
    return {};
}

QByteArray reasonPhrase(int status) {
    switch (status) {
    case 200: return "OK";
    case 204: return "No Content";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 303: return "See Other";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 500: return "Internal Server Error";
    case 503: return "Service Unavailable";
    // A code not listed still gets a syntactically valid status line.
    default: return "Status";
    }
}

QByteArray Exchange::head(int status, const QByteArray& contentType, qint64 length,
                          const HeaderList& extra) const {
    QByteArray h = "HTTP/1.1 " + QByteArray::number(status) + ' ' + reasonPhrase(status) + "\r\n";
    h += "Server: csc-app/4.2\r\n";
    // The C locale keeps day and month names in English whatever the system locale, as the HTTP
    // date format requires.
    h += "Date: " + QLocale::c().toString(QDateTime::currentDateTimeUtc(),
                                          QStringLiteral("ddd, dd MMM yyyy hh:mm:ss 'GMT'")).toLatin1() + "\r\n";
    if (!contentType.isEmpty())
        h += "Content-Type: " + contentType + "\r\n";
    h += "Content-Length: " + QByteArray::number(length) + "\r\n";
    // no-store is added only when the caller sets no Cache-Control of its own.
    bool cacheSet = false;
    for (const auto& e : extra) {
        h += e.first + ": " + e.second + "\r\n";
        if (e.first.compare("Cache-Control", Qt::CaseInsensitive) == 0)
            cacheSet = true;
    }
    if (!cacheSet)
        h += "Cache-Control: no-store\r\n";
    h += "\r\n";
    return h;
}

void Exchange::send(int status, const QByteArray& contentType, const QByteArray& body,
                    const HeaderList& extra) {
    // A second answer is ignored, and a closed or deleted socket drops the answer silently.
    if (answered_ || !alive())
        return;
    answered_ = true;
    // When stalling, Content-Length still gives the full size: for a 10-byte body it says 10, but
    // only 5 bytes go out and the client waits for the rest.
    socket_->write(head(status, contentType, body.size(), extra) + (stall_ ? body.left(body.size() / 2) : body));
}

void Exchange::sendText(int status, const QString& text) {
    send(status, "text/plain; charset=utf-8", text.toUtf8());
}

void Exchange::sendHtml(const QString& html, int status) {
    send(status, "text/html; charset=utf-8", html.toUtf8());
}

void Exchange::sendJson(const QByteArray& json, int status) {
    send(status, "application/json; charset=utf-8", json);
}

void Exchange::redirect(const QString& location, int status) {
    send(status, "text/html; charset=utf-8", QByteArray("<html><body>Yönlendiriliyor...</body></html>"),
         {{"Location", location.toUtf8()}});
}

void Exchange::begin(int status, const QByteArray& contentType, qint64 length, const HeaderList& extra) {
    if (answered_ || !alive())
        return;
    answered_ = true;
    // For length 9, allowed_ becomes 4; later write calls pass at most 4 bytes in total and drop
    // the rest.
    if (stall_)
        allowed_ = length / 2;
    socket_->write(head(status, contentType, length, extra));
}

void Exchange::write(const QByteArray& piece) {
    if (!alive())
        return;
    // -1 means no budget was set, so every piece is written whole.
    if (allowed_ < 0) {
        socket_->write(piece);
        return;
    }
    const QByteArray part = piece.left(allowed_);
    allowed_ -= part.size();
    socket_->write(part);
}

// Abort closes the connection without sending a response, and only if nothing has been answered
// yet.
void Exchange::reset() {
    if (answered_ || !alive())
        return;
    answered_ = true;
    socket_->abort();
}

HttpFrontEnd::HttpFrontEnd(RequestHandler handler, QObject* parent)
    : QAbstractHttpServer(parent), handler_(std::move(handler)) {}

bool HttpFrontEnd::handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) {
    Request r;
    r.method = request.method();
    r.path = request.url().path();
    r.query = request.query();
    r.body = request.body();
    r.headers = request.headers();
    // A shared Exchange lets handlers answer later from timers; returning true tells the server
    // the request is taken.
    handler_(r, std::make_shared<Exchange>(socket));
    return true;
}

void HttpFrontEnd::missingHandler(const QHttpServerRequest&, QTcpSocket* socket) {
    // Answers requests the server hands to missingHandler with a plain-text 404.
    Exchange(socket).sendText(404, QStringLiteral("Sayfa bulunamadı."));
}
