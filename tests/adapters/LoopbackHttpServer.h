/*
 * Serves canned HTTP responses from a background thread. The constructor starts the thread and
 * blocks until the listener has a port. The thread accepts connections one by one and answers each
 * through serve(). The destructor raises stop_ and joins. requests_ counts only requests whose
 * head arrived, and it is atomic because tests read it from their own thread.
 */
#pragma once
// A small HTTP(S) server on 127.0.0.1 for the HTTP client's tests, on its own thread (the
// client blocks its caller). One connection at a time, one request per connection.
//   /ok          200 with a PDF-like body
//   /status/N    status N with a short body
//   /redirect    302 to /ok
//   /stall       headers and a first part of the body, then silence
//   /slow        the PDF-like body of /ok in ten parts, 100 ms apart (about a second in all)
//   /trickle     announces 100000 bytes, then sends one byte every 100 ms for 15 s, then silence
//   /setcookie   200, sets the cookie sid=abc123
//   /echo        200, the request's header lines as the body
// With a certificate and key (PEM files) it speaks TLS.
#include <QByteArray>
#include <QFile>
#include <QSslCertificate>
#include <QSslKey>
#include <QSslSocket>
#include <QString>
#include <QTcpServer>
#include <QTcpSocket>
#include <atomic>
#include <future>
#include <memory>
#include <thread>

namespace etb::test {

inline const QByteArray kPdfBody = QByteArray("%PDF-1.4\n") + QByteArray(20000, 'x') + "\n%%EOF\n";

class LoopbackHttpServer {
public:
    LoopbackHttpServer(const QString& certFile = QString(), const QString& keyFile = QString())
        : certFile_(certFile), keyFile_(keyFile) {
        std::promise<quint16> portPromise;
        auto portFuture = portPromise.get_future();
        // The promise moves into the thread; the lambda is mutable because run() takes it by
        // non-const reference.
        thread_ = std::thread([this, p = std::move(portPromise)]() mutable { run(p); });
        // Blocks until run() has called listen(); port 0 there lets the system pick a free port.
        port_ = portFuture.get();
    }
    ~LoopbackHttpServer() {
        stop_ = true;
        thread_.join();
    }
    QString url(const QString& path, const QString& host = QStringLiteral("127.0.0.1")) const {
        return QStringLiteral("%1://%2:%3%4").arg(certFile_.isEmpty() ? "http" : "https", host).arg(port_).arg(path);
    }
    int requests() const { return requests_; }

private:
    class Listener : public QTcpServer {
    public:
        // -1 means no connection is waiting.
        qintptr pending = -1;

    protected:
        // Only the descriptor is kept, so run() can wrap it in a plain or a TLS socket itself.
        void incomingConnection(qintptr descriptor) override { pending = descriptor; }
    };

    // stop_ ends the wait loops in serve(), so the destructor's join need not sit out /trickle's
    // 15 s.
    bool alive(QTcpSocket& s) const { return !stop_ && s.state() == QAbstractSocket::ConnectedState; }

    // Reads until the blank line that ends the headers, or until the peer goes; a request body is
    // never read. A peer that closes without sending gives an empty head.
    QByteArray readHead(QTcpSocket& s) {
        QByteArray head;
        while (!head.contains("\r\n\r\n") && alive(s)) {
            if (!s.bytesAvailable())
                s.waitForReadyRead(50);
            head += s.readAll();
        }
        return head;
    }

    // The reason phrase is always "X" and the type always PDF, whatever the status; extra header
    // lines must end in CRLF, since they go before the blank line.
    static QByteArray response(int status, const QByteArray& body, const QByteArray& extra = QByteArray()) {
        return "HTTP/1.1 " + QByteArray::number(status) + " X\r\nContent-Type: application/pdf\r\nContent-Length: " +
               QByteArray::number(body.size()) + "\r\nConnection: close\r\n" + extra + "\r\n" + body;
    }

    void serve(QTcpSocket& s) {
        const QByteArray head = readHead(s);
        if (head.isEmpty())
            return;
        ++requests_;
        // "GET /status/404 HTTP/1.1" gives "/status/404", and mid(8) then gives "404"; a
        // non-number gives status 0 through toInt().
        const QByteArray path = head.split(' ').value(1);
        if (path == "/ok") {
            s.write(response(200, kPdfBody));
        } else if (path.startsWith("/status/")) {
            s.write(response(path.mid(8).toInt(), "error page"));
        } else if (path == "/redirect") {
            s.write(response(302, "moved", "Location: /ok\r\n"));
        } else if (path == "/setcookie") {
            s.write(response(200, "cookie set", "Set-Cookie: sid=abc123; Path=/\r\n"));
        } else if (path == "/echo") {
            s.write(response(200, head));
        } else if (path == "/stall") {
            // Content-Length promises 100000 bytes but only a few follow; the loop then discards
            // whatever the client sends until it closes or the server stops.
            s.write("HTTP/1.1 200 OK\r\nContent-Length: 100000\r\nConnection: close\r\n\r\n%PDF-1.4\npart");
            s.flush();
            while (alive(s))
                s.waitForReadyRead(50), s.readAll();
            return;
        } else if (path == "/slow") {
            const QByteArray all = response(200, kPdfBody);
            // For a 101-byte response, part is 11: nine full parts and a 2-byte tenth. The 100 ms
            // wait is the pause between parts, cut short if the client sends data.
            const qsizetype part = all.size() / 10 + 1;
            for (qsizetype at = 0; at < all.size() && alive(s); at += part) {
                s.write(all.mid(at, part));
                s.flush();
                s.waitForReadyRead(100);
            }
        } else if (path == "/trickle") {
            s.write("HTTP/1.1 200 OK\r\nContent-Length: 100000\r\nConnection: close\r\n\r\n");
            // 150 rounds of 100 ms make the 15 s, delivering 150 of the 100000 announced bytes.
            for (int i = 0; i < 150 && alive(s); ++i) {
                s.write("x");
                s.flush();
                s.waitForReadyRead(100), s.readAll();
            }
            while (alive(s))
                s.waitForReadyRead(50), s.readAll();
            return;
        } else {
            s.write(response(404, "no such page"));
        }
        s.flush();
        // The response is written out before the disconnect, so the client gets all of it.
        while (s.bytesToWrite() > 0 && alive(s))
            s.waitForBytesWritten(50);
        s.disconnectFromHost();
        if (s.state() != QAbstractSocket::UnconnectedState)
            s.waitForDisconnected(1000);
    }

    void run(std::promise<quint16>& portPromise) {
        Listener listener;
        listener.listen(QHostAddress::LocalHost, 0);
        // The port is handed over before the certificate is loaded.
        portPromise.set_value(listener.serverPort());
        QSslCertificate cert;
        QSslKey key;
        if (!certFile_.isEmpty()) {
            QFile c(certFile_), k(keyFile_);
            c.open(QIODevice::ReadOnly);
            k.open(QIODevice::ReadOnly);
            cert = QSslCertificate(c.readAll());
            // The key is read as an RSA key in PEM form.
            key = QSslKey(k.readAll(), QSsl::Rsa);
        }
        while (!stop_) {
            // Reset so that a timed-out wait does not serve the previous descriptor again.
            listener.pending = -1;
            // The 50 ms limit lets the loop notice stop_ between connections.
            if (!listener.waitForNewConnection(50) || listener.pending < 0)
                continue;
            if (certFile_.isEmpty()) {
                QTcpSocket s;
                s.setSocketDescriptor(listener.pending);
                serve(s);
            } else {
                QSslSocket s;
                s.setSocketDescriptor(listener.pending);
                s.setLocalCertificate(cert);
                s.setPrivateKey(key);
                s.startServerEncryption();
                // A handshake that fails within 5 s drops the connection unserved and uncounted.
                if (s.waitForEncrypted(5000))
                    serve(s);
            }
        }
    }

    QString certFile_, keyFile_;
    std::atomic<bool> stop_{false};
    std::atomic<int> requests_{0};
    quint16 port_ = 0;
    std::thread thread_;
};

} // namespace etb::test
