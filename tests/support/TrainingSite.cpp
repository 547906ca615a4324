/*
 * Starts the training-site program as a child process and reads its first stdout line, which holds
 * the application's root and the portal's root. After that it talks to the site over HTTP through
 * a QNetworkAccessManager that exists only while the site is started or attached. Each request
 * blocks in a nested event loop bounded by a timer. The control calls (captcha, events, state,
 * scenario, reset) are GETs or POSTs under the application root's /_control path.
 */
#include "TrainingSite.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

#include <csignal>
#include <sys/prctl.h>

#ifndef ETB_TRAINING_SITE_BIN
// An empty built-in path leaves only the environment override; otherwise the start fails with the
// process error.
#define ETB_TRAINING_SITE_BIN ""
#endif
#ifndef ETB_TRAINING_SITE_DIR
#define ETB_TRAINING_SITE_DIR ""
#endif
#ifndef ETB_TRAINING_OPERATIONS_DIR
#define ETB_TRAINING_OPERATIONS_DIR ""
#endif

// The name is matched without regard to case, the first matching header wins, and an empty array
// means there is none.
QByteArray TrainingSite::Response::header(const QByteArray& name) const {
    for (const auto& h : headers)
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return h.second;
    return {};
}

TrainingSite::TrainingSite() = default;

TrainingSite::~TrainingSite() { stop(); }

QString TrainingSite::binaryPath() {
    const QString dir = qEnvironmentVariable("ETB_BINARY_DIR");
    // The program in ETB_BINARY_DIR is used only if that file exists there; otherwise the path
    // built in at compile time is used.
    if (!dir.isEmpty() && QFileInfo::exists(dir + QStringLiteral("/training-site")))
        return dir + QStringLiteral("/training-site");
    return QStringLiteral(ETB_TRAINING_SITE_BIN);
}

QString TrainingSite::siteDir() {
    const QString dir = qEnvironmentVariable("ETB_SOURCE_DIR");
    if (!dir.isEmpty() && QFileInfo::exists(dir + QStringLiteral("/tests/site/pages")))
        return dir + QStringLiteral("/tests/site");
    return QStringLiteral(ETB_TRAINING_SITE_DIR);
}

namespace {

// The folder of the operations' own folders, each of which may hold its scenarios.
QString operationsDir() {
    const QString dir = qEnvironmentVariable("ETB_SOURCE_DIR");
    if (!dir.isEmpty() && QFileInfo::exists(dir + QStringLiteral("/tests/operations")))
        return dir + QStringLiteral("/tests/operations");
    return QStringLiteral(ETB_TRAINING_OPERATIONS_DIR);
}

}  // namespace

QString TrainingSite::scenarioPath(const QString& name) {
    // For example, "pos" becomes "pos.json". It is looked for first under siteDir()/scenarios,
    // then in each operation folder in name order, and the first folder that holds it wins.
    const QString file = name.endsWith(QStringLiteral(".json")) ? name : name + QStringLiteral(".json");
    const QString shared = siteDir() + QStringLiteral("/scenarios/") + file;
    if (QFileInfo::exists(shared))
        return shared;
    const QDir operations(operationsDir());
    for (const QString& operation : operations.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
        if (QFileInfo::exists(operations.filePath(operation + QLatin1Char('/') + file)))
            return operations.filePath(operation + QLatin1Char('/') + file);
    // When no folder has the file, the shared path is still returned, so start fails when the site
    // reports the missing file.
    return shared;
}

bool TrainingSite::running() const { return process_ && process_->state() == QProcess::Running; }

bool TrainingSite::start(const QString& scenarioFile, const QStringList& extraArguments, int timeoutMs) {
    // Any earlier process and its network manager are stopped first, so at most one site runs for
    // each object.
    stop();
    error_.clear();
    process_ = std::make_unique<QProcess>();
    process_->setProgram(binaryPath());
    process_->setArguments(QStringList{QStringLiteral("--scenario"), scenarioFile} + extraArguments);
    // The site's stderr goes straight to the test's stderr, and only stdout is read for the
    // address line.
    process_->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // The site goes with the test process, also when the test dies.
    process_->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });

    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    // A partial write does not end the wait; only a complete line does.
    QObject::connect(process_.get(), &QProcess::readyReadStandardOutput, &loop, [&] {
        if (process_->canReadLine())
            loop.quit();
    });
    QObject::connect(process_.get(), &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(process_.get(), &QProcess::errorOccurred, &loop, &QEventLoop::quit);
    process_->start();
    // The timer starts before the blocking waitForStarted, so both waits together stay within
    // about timeoutMs.
    timer.start(timeoutMs);
    if (process_->waitForStarted(timeoutMs) && !process_->canReadLine())
        loop.exec();

    if (!process_->canReadLine()) {
        // A process that is still running was just slow to print, while a process that stopped is
        // reported with its error and exit code.
        error_ = process_->state() == QProcess::Running
                     ? QStringLiteral("training-site printed no address line in time")
                     : QStringLiteral("training-site did not start: %1 (exit code %2)")
                           .arg(process_->errorString())
                           .arg(process_->exitCode());
        stop();
        return false;
    }
    const QStringList roots = QString::fromUtf8(process_->readLine()).trimmed().split(QLatin1Char(' '));
    // The line must hold exactly two space-separated addresses, the application's root and then
    // the portal's root.
    if (roots.size() != 2) {
        error_ = QStringLiteral("unexpected first line of training-site: %1").arg(roots.join(QLatin1Char(' ')));
        stop();
        return false;
    }
    applicationRoot_ = QUrl(roots.at(0));
    portalRoot_ = QUrl(roots.at(1));
    // The network manager is created only after a good address line, so request() reports "not
    // running" after any failed start.
    network_ = std::make_unique<QNetworkAccessManager>();
    network_->setProxy(QNetworkProxy::NoProxy);
    return true;
}

// No process is owned here, so running() is false and stop() only drops the network manager.
void TrainingSite::attach(const QUrl& applicationRoot, const QUrl& portalRoot) {
    stop();
    error_.clear();
    applicationRoot_ = applicationRoot;
    portalRoot_ = portalRoot;
    network_ = std::make_unique<QNetworkAccessManager>();
    network_->setProxy(QNetworkProxy::NoProxy);
}

void TrainingSite::stop() {
    // The network manager goes first, so no request can reach a site that is being stopped.
    network_.reset();
    if (!process_)
        return;
    if (process_->state() != QProcess::NotRunning) {
        // A polite terminate gets up to 5 s, then a kill gets up to another 5 s.
        process_->terminate();
        if (!process_->waitForFinished(5000)) {
            process_->kill();
            process_->waitForFinished(5000);
        }
    }
    process_.reset();
}

TrainingSite::Response TrainingSite::request(const QByteArray& verb, const QUrl& url, const QByteArray& body,
                                             const QByteArray& contentType, int timeoutMs) {
    Response out;
    if (!network_) {
        out.error = QStringLiteral("training-site is not running");
        return out;
    }
    QNetworkRequest request(url);
    // Redirects are not followed, so a test sees the 3xx status and can read the Location header
    // through header().
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    if (!contentType.isEmpty())
        request.setHeader(QNetworkRequest::ContentTypeHeader, contentType);
    QNetworkReply* reply = network_->sendCustomRequest(request, verb, body);
    // The test site's certificate is self-made; only loopback addresses are used.
    QObject::connect(reply, &QNetworkReply::sslErrors, reply, [reply] { reply->ignoreSslErrors(); });

    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    timer.start(timeoutMs);
    // A reply that has already finished skips the loop, because its finished signal may have fired
    // before the connect.
    if (!reply->isFinished())
        loop.exec();

    if (!reply->isFinished()) {
        // On a timeout the reply is aborted and the status stays 0, with the error naming the
        // timeout.
        reply->abort();
        out.error = QStringLiteral("no answer within %1 ms").arg(timeoutMs);
    } else {
        out.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        out.body = reply->readAll();
        out.headers = reply->rawHeaderPairs();
        // An HTTP error status such as 404 comes back as a status with its body and no error text;
        // the error is set only when no status came.
        if (reply->error() != QNetworkReply::NoError && out.status == 0)
            out.error = reply->errorString();
    }
    // The reply is freed later by the event loop, after its data has been copied into out.
    reply->deleteLater();
    return out;
}

TrainingSite::Response TrainingSite::get(const QUrl& url, int timeoutMs) {
    return request("GET", url, {}, {}, timeoutMs);
}

TrainingSite::Response TrainingSite::post(const QUrl& url, const QByteArray& body, const QByteArray& contentType,
                                          int timeoutMs) {
    return request("POST", url, body, contentType, timeoutMs);
}

QString TrainingSite::captchaCode(const QString& id) {
    QUrl url = applicationUrl(QStringLiteral("/_control/captcha"));
    // The id is percent-encoded, so characters such as '&' or '=' cannot change the query.
    url.setQuery(QStringLiteral("id=") + QString::fromLatin1(QUrl::toPercentEncoding(id)));
    const Response r = get(url);
    return r.status == 200 ? QString::fromUtf8(r.body) : QString();
}

QJsonArray TrainingSite::events() {
    const Response r = get(applicationUrl(QStringLiteral("/_control/events")));
    // A failed request or a status other than 200 gives an empty array, so eventsOfKind then gives
    // an empty list.
    return r.status == 200 ? QJsonDocument::fromJson(r.body).array() : QJsonArray();
}

QList<QJsonObject> TrainingSite::eventsOfKind(const QString& kind) {
    QList<QJsonObject> out;
    for (const QJsonValue& v : events())
        if (v.toObject().value(QStringLiteral("kind")).toString() == kind)
            out.append(v.toObject());
    return out;
}

QJsonObject TrainingSite::state() {
    const Response r = get(applicationUrl(QStringLiteral("/_control/state")));
    // The status is not checked; a body that is not a JSON object gives an empty object.
    return QJsonDocument::fromJson(r.body).object();
}

bool TrainingSite::loadScenario(const QJsonObject& scenario) {
    const Response r = post(applicationUrl(QStringLiteral("/_control/scenario")),
                            QJsonDocument(scenario).toJson(QJsonDocument::Compact));
    // The error joins the site's answer body with any transport error, so a rejected scenario
    // shows the site's reason.
    if (r.status != 200)
        error_ = QString::fromUtf8(r.body) + r.error;
    return r.status == 200;
}

bool TrainingSite::loadScenarioFile(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        error_ = f.errorString();
        return false;
    }
    // A file that is not a JSON object is posted as an empty object, and the site's answer decides
    // the result.
    return loadScenario(QJsonDocument::fromJson(f.readAll()).object());
}

bool TrainingSite::reset() {
    // Only a 200 counts as success, and a failed request gives status 0 and false.
    return post(applicationUrl(QStringLiteral("/_control/reset")), {}).status == 200;
}
