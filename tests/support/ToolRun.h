#pragma once
// Runs the whole tool in-process against the training site, as the host would start it:
// a scenario on the site, a fresh SQLite host database and data folder, the twelve
// arguments, the real main form and browsers, and a dialog hook that answers every window.
//
//   ToolRun run;
//   ASSERT_TRUE(run.startSite("demo"));
//   ASSERT_TRUE(run.launch(run.arguments("TebligatKontrol")));
//   run.typeCode(run.captchaCode());
//   run.press(QStringLiteral("BtnETebligatKontrol"));
//   ASSERT_TRUE(run.waitClosed());
//   auto rows = run.query("SELECT * FROM E_TEBLIGAT");
#include "TrainingSite.h"
#include "WaitUntil.h"
#include "session/Controls.h"
#include "dialog/DialogHook.h"

#include <QJsonObject>
#include <QTemporaryDir>
#include <QVariantMap>
#include <QVector>
#include <functional>
#include <memory>
#include <string>

namespace etb {
class Application;
class Session;
class TFrmETebligat;
} // namespace etb
class QWebEngineView;

class ToolRun {
public:
    explicit ToolRun(double timeScale = 0.1);
    // A run in a folder another run has prepared (its host database, data folder and scenario):
    // a run started again where an earlier one was killed.
    ToolRun(double timeScale, const QString& workDir);
    ~ToolRun();

    // The training site with a scenario of tests/site/scenarios (by name) or given inline.
    bool startSite(const QString& scenarioName);
    bool startSite(const QJsonObject& scenario);

    // The host's twelve arguments for an operation; the credentials are the scenario's user.
    // The connection string names this run's fresh SQLite host database, argument 9 its
    // data folder (ending with a separator).
    QStringList arguments(const QString& keyword, const QString& loginKind = QStringLiteral("KullaniciGirisi"));

    // Creates the tool and runs its start-up (the captcha is shown when this returns).
    bool launch(const QStringList& arguments);

    // The code of the captcha the tool shows, read from the site.
    QString captchaCode();
    void typeCode(const QString& code);
    void setText(const etb::Control& control, const QString& text);
    // Presses a button as the user would; returns when its handler has returned.
    void press(const etb::Control& button);
    // Pumps events until the condition holds or the time (real milliseconds) runs out; a wait
    // that runs out fails saying what it waited for (etb::test::waitUntil).
    ::testing::AssertionResult waitUntil(const std::string& what, const std::function<bool()>& condition,
                                         int timeoutMs = 30000);
    ::testing::AssertionResult waitClosed(int timeoutMs = 60000);
    bool closed() const { return closed_; }
    // The tool has been created (launch was called).
    bool launched() const { return app_ != nullptr; }
    double timeScale() const { return scale_; }

    // The browser view on a page of the form (TSChrom: the acting view, TSWeb: the reading
    // view, TSInteraktifVergiDairesi: the portal's view); null when the page has none.
    QWebEngineView* view(etb::Page page);
    // Runs a script in the main world of that view's page and waits for its answer (an
    // invalid value when there is no view or no answer came in time).
    QVariant evaluate(etb::Page page, const QString& script, int timeoutMs = 10000);

    // Rows of the run's company database (the tool's own connection is not used).
    QVector<QVariantMap> query(const QString& sql);
    // The texts of the log as it stands in memory.
    QStringList logLines() const;
    QString dataDir() const;
    // The folder holding the host database and the data folder.
    QString workDir() const { return root_; }
    QString companyDb() const;
    // The general database beside the company database.
    QString generalDb() const;

    etb::Session& session();
    etb::TFrmETebligat& form();
    TrainingSite site;
    etb::DialogHook dialogs;
    QJsonObject scenario;

private:
    double scale_;
    QTemporaryDir dir_;
    QString root_;
    std::unique_ptr<etb::Application> app_;
    bool closed_ = false;
};
