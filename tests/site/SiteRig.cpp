/*
 * Runs the site's application server inside the test process: the front end passes each request to
 * the control interface first and to the application site otherwise. loadScenario parses and loads
 * a scenario, starts listening on a loopback port the first time and opens a session. send makes a
 * real HTTP request to that port and waits for it in a local event loop. port stays 0 until a
 * scenario has loaded, so send only reaches the server after a successful loadScenario.
 */
#include "SiteRig.h"

#include "ControlApi.h"
#include "Operations.h"
#include "Scenario.h"
#include "support/TrainingSite.h"

#include <QElapsedTimer>
#include <QFile>
#include <QEventLoop>
#include <QJsonDocument>
#include <QJsonValue>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

// An empty object when the body is not a JSON object.
QJsonObject InProcessSite::Answer::object() const { return QJsonDocument::fromJson(body).object(); }

InProcessSite::InProcessSite()
    : state(TrainingSite::siteDir()), application(&state), server([this](const Request& r, const ExchangePtr& e) {
          if (!handleControlRequest(&state, r, e))
              application.handle(r, e);
      }) {
    // Added here, so a fixture's constructor body adds its own operations after the site's.
    addSiteOperations(application, &state);
}

QString InProcessSite::loadScenario(const QJsonObject& json) {
    Scenario scenario;
    QString error;
    // A parse failure and a refusal by the state both end here; the fallback text covers an error
    // left empty.
    if (!Scenario::fromJson(QJsonDocument(json).toJson(), &scenario, &error) || !state.load(scenario, &error))
        return error.isEmpty() ? QStringLiteral("the scenario was refused") : error;
    // Listens only once; later loads keep the same port, and a result of 0 is treated as failure.
    if (port == 0)
        port = server.listen(QHostAddress::LocalHost, 0);
    if (port == 0)
        return QStringLiteral("no loopback port to listen on");
    // Every load opens a fresh session and replaces token.
    token = state.openSession(QStringLiteral("kullaniciKodu"))->token;
    return {};
}

InProcessSite::Answer InProcessSite::send(const QByteArray& verb, const QString& pathAndQuery, const QByteArray& body) {
    QNetworkRequest request(QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(port).arg(pathAndQuery)));
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
    QElapsedTimer clock;
    clock.start();
    QNetworkReply* reply = network.sendCustomRequest(request, verb, body);
    QEventLoop loop;
    // After 10 s the loop quits with the reply unfinished; its status attribute is then empty and
    // reads as 0.
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // A reply already finished would never emit finished again, so the loop is skipped.
    if (!reply->isFinished())
        loop.exec();
    Answer a;
    a.ms = clock.elapsed();
    a.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    a.body = reply->readAll();
    a.contentType = reply->rawHeader("Content-Type");
    a.disposition = reply->rawHeader("Content-Disposition");
    delete reply;
    return a;
}

QList<QJsonObject> InProcessSite::events(const QString& kind) {
    QList<QJsonObject> out;
    for (const QJsonValue& v : state.events())
        if (v.toObject().value(QStringLiteral("kind")).toString() == kind)
            out << v.toObject();
    return out;
}

QJsonObject demoWith(const QJsonObject& changes) {
    QFile f(TrainingSite::scenarioPath(QStringLiteral("demo")));
    // The result of open is not checked; an unreadable file gives an empty scenario plus the
    // changes.
    f.open(QIODevice::ReadOnly);
    QJsonObject scenario = QJsonDocument::fromJson(f.readAll()).object();
    // Whole top-level values are replaced; nothing nested is merged.
    for (auto it = changes.begin(); it != changes.end(); ++it)
        scenario.insert(it.key(), it.value());
    return scenario;
}
