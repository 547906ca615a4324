/*
 * Runs the real tool in the test process against a training site that ToolRun owns. The run's
 * folder holds the host database, the data folder and any inline scenario. The calls go in this
 * order: startSite fills `scenario`, arguments reads its user, launch sets the environment from
 * the site's roots and creates the application, and then the form, views and database are driven
 * and read. Every accessor that reaches the tool needs launch to have been called first, because
 * app_ is used without a check.
 */
#include "ToolRun.h"
#include "WaitUntil.h"

#include "HostDbFiles.h"

#include "app/Application.h"
#include "runtime/Environment.h"
#include "app/MainForm.h"
#include "session/Session.h"
#include "login/LoginFlow.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QThread>
#include <QUuid>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineView>

// A fresh run lives in the temporary folder, with the data folder and a new host database created
// before anything is launched.
ToolRun::ToolRun(double timeScale) : scale_(timeScale), root_(dir_.path()) {
    QDir(root_).mkpath(QStringLiteral("data"));
    etb::test::makeHostDatabase(root_);
}

ToolRun::ToolRun(double timeScale, const QString& workDir) : scale_(timeScale), root_(workDir) {
    // The given folder is used as it stands, so the unused temporary folder is dropped at once.
    dir_.remove();
}

ToolRun::~ToolRun() {
    // The tool is destroyed before any other member, and then one pass of the event loop runs
    // while the site and the dialog hook still exist.
    app_.reset();
    QCoreApplication::processEvents();
}

bool ToolRun::startSite(const QString& scenarioName) {
    const QString path = TrainingSite::scenarioPath(scenarioName);
    QFile f(path);
    // If the file cannot be read, `scenario` keeps its previous value, but the site is still
    // started with the path and reports its own failure.
    if (f.open(QIODevice::ReadOnly))
        scenario = QJsonDocument::fromJson(f.readAll()).object();
    return site.start(path);
}

bool ToolRun::startSite(const QJsonObject& inline_) {
    scenario = inline_;
    // The scenario is written into the run's folder, so a run restarted with that folder finds it
    // there.
    const QString path = root_ + QStringLiteral("/scenario.json");
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.write(QJsonDocument(inline_).toJson());
    f.close();
    return site.start(path);
}

QString ToolRun::dataDir() const { return root_ + QStringLiteral("/data/"); }
QString ToolRun::companyDb() const { return root_ + QStringLiteral("/company.db"); }
QString ToolRun::generalDb() const { return root_ + QStringLiteral("/talpogenel.db"); }

QStringList ToolRun::arguments(const QString& keyword, const QString& loginKind) {
    // This reads the user block of `scenario`, so startSite must come first; without it the three
    // credentials are empty strings.
    const QJsonObject user = scenario.value(QStringLiteral("user")).toObject();
    return {QStringLiteral("58317"),
            user.value(QStringLiteral("kullaniciKodu")).toString(),
            user.value(QStringLiteral("parola")).toString(),
            user.value(QStringLiteral("sifre")).toString(),
            keyword,
            loginKind,
            QStringLiteral("Provider=SQLite;Data Source=") + companyDb(),
            QStringLiteral("00123"),
            dataDir(),
            QString(),
            QString(),
            QString()};
}

bool ToolRun::launch(const QStringList& arguments) {
    // The environment is set before the application is created, so the tool reads the site's and
    // portal's roots and the time scale while it starts up.
    etb::Environment env = etb::Environment::fromProcess();
    env.siteUrl = site.applicationRoot();
    env.portalUrl = site.portalRoot();
    env.timeScale = scale_;
    etb::Environment::set(env);
    closed_ = false;
    app_ = std::make_unique<etb::Application>(arguments);
    // The flag is reset before each launch and is set only by the form's closed signal, which
    // waitClosed polls.
    QObject::connect(&app_->form(), &etb::TFrmETebligat::closed, &app_->form(), [this] { closed_ = true; });
    app_->start();
    return true;
}

// The captcha id comes from the tool's login flow and the code from the site, so an id the site
// does not know gives an empty code.
QString ToolRun::captchaCode() { return site.captchaCode(loginFlow(session()).CaptchaIDValue()); }

void ToolRun::typeCode(const QString& code) {
    // The TC login kind has its own code field, so the field is chosen by the login flow's kind.
    setText(loginFlow(session()).gTCKimlikNoGirisi() ? etb::Ctl::EdtDogrulamaKoduTC : etb::Ctl::EdtDogrulamaKodu, code);
}

void ToolRun::setText(const etb::Control& control, const QString& text) { form().setText(control, text); }

void ToolRun::press(const etb::Control& button) { form().click(button); }

::testing::AssertionResult ToolRun::waitUntil(const std::string& what, const std::function<bool()>& condition,
                                              int timeoutMs) {
    return etb::test::waitUntil(what, condition, timeoutMs);
}

::testing::AssertionResult ToolRun::waitClosed(int timeoutMs) {
    return waitUntil("the main form closed", [this] { return closed_; }, timeoutMs);
}

QWebEngineView* ToolRun::view(etb::Page page) {
    QWidget* w = form().pageWidget(page);
    return w ? w->findChild<QWebEngineView*>() : nullptr;
}

QVariant ToolRun::evaluate(etb::Page page, const QString& script, int timeoutMs) {
    QWebEngineView* v = view(page);
    if (!v)
        return {};
    // Shared with the callback: an answer that comes after the wait gave up finds it still there.
    auto answer = std::make_shared<std::pair<bool, QVariant>>(false, QVariant());
    v->page()->runJavaScript(script, QWebEngineScript::MainWorld, [answer](const QVariant& value) {
        answer->first = true;
        answer->second = value;
    });
    // The result of the wait is dropped, so a timeout shows up only as the invalid value that is
    // returned.
    waitUntil("the page's answer to a script", [&] { return answer->first; }, timeoutMs);
    return answer->second;
}

QVector<QVariantMap> ToolRun::query(const QString& sql) {
    QVector<QVariantMap> rows;
    // A unique connection name keeps each query apart from the tool's own connection and from
    // earlier queries.
    const QString name = QUuid::createUuid().toString();
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(companyDb());
        if (db.open()) {
            QSqlQuery q(db);
            if (q.exec(sql)) {
                while (q.next()) {
                    QVariantMap row;
                    const QSqlRecord rec = q.record();
                    for (int i = 0; i < rec.count(); ++i)
                        row.insert(rec.fieldName(i), q.value(i));
                    rows.append(row);
                }
            }
        }
    }
    // The inner scope has already destroyed the database and query handles, which removeDatabase
    // needs so that it does not find the connection still in use.
    QSqlDatabase::removeDatabase(name);
    return rows;
}

QStringList ToolRun::logLines() const {
    QStringList lines;
    // This dereferences app_ without a check, so it needs a launched run.
    for (const etb::LogLine& l : app_->session().MemLog.lines())
        lines << l.LOG_ACIKLAMA;
    return lines;
}

etb::Session& ToolRun::session() { return app_->session(); }
etb::TFrmETebligat& ToolRun::form() { return app_->form(); }
