#pragma once
// The training site's application server run in-process, for the tests of its page calls:
// its state, the application site with every operation (addSiteOperations), the control
// interface, a loopback port and one open session. A test fixture derives from it and calls its
// members directly.
#include "ApplicationSite.h"
#include "HttpFrontEnd.h"
#include "SiteState.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QNetworkAccessManager>
#include <QString>

class InProcessSite {
public:
    struct Answer {
        int status = 0;  // 0 when no answer came
        QByteArray body;
        QByteArray contentType, disposition;
        qint64 ms = 0;   // from the request to its answer
        QJsonObject object() const;
    };

    InProcessSite();

    // Loads a scenario, listens on a loopback port (the first time) and opens a session of
    // the scenario's user; an empty text, or what went wrong.
    QString loadScenario(const QJsonObject& scenario);

    // A request with a JSON content type, answered within 10 s or given up (status 0).
    Answer send(const QByteArray& verb, const QString& pathAndQuery, const QByteArray& body = {});
    Answer get(const QString& pathAndQuery) { return send("GET", pathAndQuery); }

    // The site's events of one kind, in order.
    QList<QJsonObject> events(const QString& kind);

    SiteState state;
    ApplicationSite application;
    HttpFrontEnd server;
    QNetworkAccessManager network;
    quint16 port = 0;
    QString token;
};

// The demo scenario with some of its top-level keys replaced or added.
QJsonObject demoWith(const QJsonObject& changes);
