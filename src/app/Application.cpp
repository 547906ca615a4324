#include "app/Application.h"
#include "app/SessionEvents.h"

#include "adapters/CurlHttpClient.h"
#include "adapters/QtEventPump.h"
#include "adapters/SqlHostDatabase.h"
#include "adapters/webengine/BrowserViews.h"
#include "adapters/webengine/ViewPictures.h"
#include "app/MainForm.h"
#include "app/ProgressWindow.h"
#include "app/Shell.h"
#include "session/Session.h"
#include "app/Splash.h"
#include "dialog/DlgBox.h"
#include "operations/OperationTable.h"
#include "operations/OperationWidgets.h"

#include <QCoreApplication>

#ifdef Q_OS_WIN
#include <windows.h>
#include <shellapi.h>
#endif

namespace etb {

struct Application::Parts {
    SystemTicks ticks;
    QtEventPump pump;
    Waiter waiter{ticks, pump};
    CurlHttpClient http{&pump};   // turns the event loop while a request runs
    SqlHostDatabase db;
    // Views before the form's widgets go away: declared after the form, destroyed first.
    std::unique_ptr<TFrmETebligat> form;
    std::unique_ptr<WidgetDialogs> dialogs;
    std::unique_ptr<BrowserViews> views;
    std::unique_ptr<WebEngineViewPictures> pictures;
    std::unique_ptr<Session> session;
    std::unique_ptr<ProgressWindow> progress;
    TFrmSplash* splash = nullptr;
};

Application::Application(const QStringList& arguments) : p_(std::make_unique<Parts>()) {
    registerOperationStatements();
    QtEventPump::setTerminating(false);
    p_->form = std::make_unique<TFrmETebligat>();
    p_->dialogs = std::make_unique<WidgetDialogs>(p_->form.get());
    p_->progress = std::make_unique<ProgressWindow>(p_->form.get());
    p_->views = std::make_unique<BrowserViews>(p_->form->pageWidget(Page::TSWeb),
                                               p_->form->pageWidget(Page::TSChrom),
                                               p_->form->pageWidget(Page::TSInteraktifVergiDairesi));
    Services services{*p_->form,         *p_->dialogs, p_->views->chrom(), p_->views->web(),
                      p_->views->portal(), p_->http,     p_->db,             p_->waiter,
                      p_->progress.get()};
    p_->pictures = std::make_unique<WebEngineViewPictures>(
        p_->waiter, QVector<QWebEngineView*>{p_->views->chromView(), p_->views->webView(), p_->views->portalView()});
    services.pictures = p_->pictures.get();
    p_->session = std::make_unique<Session>(services, CommandLine(arguments));
    p_->views->attach(sessionEvents(*p_->session));
    p_->form->setSession(p_->session.get());
    // The running operation's own widgets on the form, if it has any.
    TFrmETebligat* form = p_->form.get();
    attachOperationWidgets([form](Page p) { return form->pageWidget(p); }, *p_->session);
}

Application::~Application() {
    // Pages before their profiles, views before the application object.
    p_->pictures.reset();
    p_->views.reset();
    p_->session.reset();
    p_->progress.reset();
    p_->dialogs.reset();
    p_->form.reset();
}

void Application::start() {
    p_->splash = new TFrmSplash();
    QCoreApplication::processEvents();
    p_->splash->show();
    QCoreApplication::processEvents();
    TFrmSplash* splash = p_->splash;
    p_->form->setCloseSplash([this, splash] {
        if (p_->splash == splash && splash) {
            splash->close();
            p_->splash = nullptr;
        }
    });
    QCoreApplication::processEvents();
    p_->form->show();
    p_->session->guard([this] { shell(*p_->session).FormShow(); });
    p_->form->update();
}

TFrmETebligat& Application::form() { return *p_->form; }
Session& Application::session() { return *p_->session; }

QStringList hostArguments(int argc, char** argv) {
    QStringList args;
#ifdef Q_OS_WIN
    // The narrow argv went through the system's code page; the wide command line did not.
    Q_UNUSED(argc);
    Q_UNUSED(argv);
    int count = 0;
    if (LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count)) {
        for (int i = 1; i < count; ++i)
            args << QString::fromWCharArray(wide[i]);
        LocalFree(wide);
    }
#else
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
#endif
    return args;
}

int runTool(const QStringList& arguments) {
    Application tool(arguments);
    bool closed = false;
    QObject::connect(&tool.form(), &TFrmETebligat::closed, &tool.form(), [&closed] { closed = true; });
    QObject::connect(&tool.form(), &TFrmETebligat::closed, qApp, &QCoreApplication::quit, Qt::QueuedConnection);
    tool.start();
    // A close that completed inside a wait of the start-up, before the event loop ran, has had
    // its quit taken by that wait's loop: the run is over already.
    if (!closed)
        QCoreApplication::exec();
    return 0;
}

} // namespace etb
