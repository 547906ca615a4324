// training-site: a local stand-in for the tax office application and the
// interactive tax office portal, for end-to-end tests and the demo.
//
//   training-site --scenario FILE|NAME [--port N] [--tls-cert C --tls-key K] [--site-dir D]
//
// Listens on 127.0.0.1 only: the application on port N, the portal on N+1
// (N = 0 picks two free ports). The first line of output names both roots.

#include "ApplicationSite.h"
#include "ControlApi.h"
#include "HttpFrontEnd.h"
#include "Operations.h"
#include "PortalSite.h"
#include "Scenario.h"
#include "SiteState.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHostAddress>
#include <QSslCertificate>
#include <QSslKey>

#include <cstdio>

namespace {

// All startup failures exit with status 2 after one line on stderr.
int fail(const QString& message) {
    std::fprintf(stderr, "training-site: %s\n", qPrintable(message));
    return 2;
}

// A scenario may be given as a path or by name: from the site's scenario folder, else from an
// operation's own folder (tests/operations/<operation>/<name>.json).
QString findScenario(const QString& given, const QString& siteDir) {
    // An existing path is used as given. Otherwise ".json" is appended if needed, and the site's
    // scenarios folder is searched first, then each operation folder in name order. If nothing
    // matches, the name comes back unchanged so Scenario::fromFile reports it.
    if (QFileInfo(given).isFile())
        return given;
    const QString file = given.endsWith(QStringLiteral(".json")) ? given : given + QStringLiteral(".json");
    QStringList folders{siteDir + QStringLiteral("/scenarios")};
    const QDir operations(QStringLiteral(ETB_OPERATIONS_DIR));
    for (const QString& operation : operations.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
        folders << operations.filePath(operation);
    for (const QString& folder : folders)
        if (QFileInfo(folder + QLatin1Char('/') + file).isFile())
            return folder + QLatin1Char('/') + file;
    return given;
}

}  // namespace

int main(int argc, char** argv) {
    // The site draws captchas and PDFs; it never shows a window.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("training-site"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Training stand-in of the tax office application and portal."));
    parser.addHelpOption();
    // Without --scenario, the name "demo" is looked up by findScenario.
    const QCommandLineOption scenarioOpt(QStringLiteral("scenario"), QStringLiteral("Scenario file or name."),
                                         QStringLiteral("file"), QStringLiteral("demo"));
    const QCommandLineOption portOpt(QStringLiteral("port"),
                                     QStringLiteral("Application port; the portal takes the next one. 0 = free ports."),
                                     QStringLiteral("n"), QStringLiteral("0"));
    const QCommandLineOption certOpt(QStringLiteral("tls-cert"), QStringLiteral("PEM certificate: serve HTTPS."),
                                     QStringLiteral("file"));
    const QCommandLineOption keyOpt(QStringLiteral("tls-key"), QStringLiteral("PEM private key of the certificate."),
                                    QStringLiteral("file"));
    const QCommandLineOption dirOpt(QStringLiteral("site-dir"),
                                    QStringLiteral("Folder holding pages/, static/ and scenarios/."),
                                    QStringLiteral("dir"), QStringLiteral(ETB_SITE_DIR));
    parser.addOptions({scenarioOpt, portOpt, certOpt, keyOpt, dirOpt});
    parser.process(app);

    const QString siteDir = QDir(parser.value(dirOpt)).absolutePath();
    // The presence of pages/giris.html is the test that the folder really holds the site.
    if (!QFileInfo::exists(siteDir + QStringLiteral("/pages/giris.html")))
        return fail(QStringLiteral("no site pages under %1").arg(siteDir));

    Scenario scenario;
    QString error;
    if (!Scenario::fromFile(findScenario(parser.value(scenarioOpt), siteDir), &scenario, &error))
        return fail(error);

    bool portOk = false;
    const int port = parser.value(portOpt).toInt(&portOk);
    // 65534 is the highest allowed value because the portal listens on port + 1.
    if (!portOk || port < 0 || port > 65534)
        return fail(QStringLiteral("bad port %1").arg(parser.value(portOpt)));

    // Either option turns on TLS, and both files must then be readable.
    const bool tls = parser.isSet(certOpt) || parser.isSet(keyOpt);
    QSslCertificate certificate;
    QSslKey key;
    if (tls) {
        QFile certFile(parser.value(certOpt));
        QFile keyFile(parser.value(keyOpt));
        if (!certFile.open(QIODevice::ReadOnly) || !keyFile.open(QIODevice::ReadOnly))
            return fail(QStringLiteral("--tls-cert and --tls-key must both name readable files"));
        certificate = QSslCertificate(certFile.readAll(), QSsl::Pem);
        const QByteArray keyBytes = keyFile.readAll();
        // The key is tried as RSA first and then as EC.
        key = QSslKey(keyBytes, QSsl::Rsa, QSsl::Pem);
        if (key.isNull())
            key = QSslKey(keyBytes, QSsl::Ec, QSsl::Pem);
        if (certificate.isNull() || key.isNull())
            return fail(QStringLiteral("cannot read the TLS certificate or key"));
    }

    // Construction order matters: operations must be registered before load(), because load()
    // consults their keys, pages and checks and hands them their blocks.
    SiteState state(siteDir);
    ApplicationSite application(&state);
    addSiteOperations(application, &state);  // they read their blocks of the scenario
    PortalSite portal(&state);
    if (!state.load(scenario, &error))
        return fail(error);

    // Control requests are tried first, and anything they do not take goes to the application
    // site.
    HttpFrontEnd appServer([&](const Request& r, const ExchangePtr& e) {
        if (!handleControlRequest(&state, r, e))
            application.handle(r, e);
    });
    HttpFrontEnd portalServer([&](const Request& r, const ExchangePtr& e) { portal.handle(r, e); });
    if (tls) {
        appServer.sslSetup(certificate, key);
        portalServer.sslSetup(certificate, key);
    }

    const QHostAddress loopback(QHostAddress::LocalHost);
    // A returned port of 0 is treated as failure. Otherwise it is the port actually bound, which
    // matters when 0 was asked for.
    const quint16 appPort = appServer.listen(loopback, quint16(port));
    if (appPort == 0)
        return fail(QStringLiteral("cannot listen on 127.0.0.1:%1").arg(port));
    // With port 0 both servers take free ports independently, so the portal's port need not be the
    // application's plus one.
    const quint16 portalPort = portalServer.listen(loopback, port == 0 ? 0 : quint16(port + 1));
    if (portalPort == 0)
        return fail(QStringLiteral("cannot listen on 127.0.0.1:%1").arg(port + 1));

    const char* scheme = tls ? "https" : "http";
    // The portal root is set only after listening, because its port is known only then.
    state.setPortalRoot(QStringLiteral("%1://127.0.0.1:%2/").arg(QLatin1String(scheme)).arg(portalPort));
    std::printf("%s://127.0.0.1:%u/ %s://127.0.0.1:%u/\n", scheme, unsigned(appPort), scheme, unsigned(portalPort));
    // Flushing makes the roots line visible to a process reading a pipe before the event loop
    // starts.
    std::fflush(stdout);
    return app.exec();
}
