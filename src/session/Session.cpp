#include "session/Session.h"
#include "session/Evidence.h"
#include "session/RunState.h"


#include <QTimer>
#include <QPointer>
#include <exception>

namespace etb {

Session::Session(Services services, CommandLine commandLine, QObject* parent)
    : QObject(parent), s(services), cmd(std::move(commandLine)),
      driver(services.chrom, services.web, services.waiter,
             DriverHooks{[this](const QString& text) { pr_LogYaz(text); },
                         [this](bool actingView) { s.ui.setActivePage(actingView ? Page::TSChrom : Page::TSWeb); },
                         [this](const QString& element) { elementNeverCame(element); },
                         [this] { return runState(*this).gHataOlustu; }}) {}

void runOperation(Session& session, void (*run)(Session&)) {
    RunState& rs = runState(session);
    if (rs.operationRunning || !run)
        return;
    rs.operationRunning = true;
    struct Done {
        Session& session;
        ~Done() { runState(session).operationRunning = false; }
    } done{session};
    run(session);
}

LoginKind loginKind(const Session& session) { return loginKindFor(session.cmd.loginKind()); }

void Session::pr_LogYaz(const QString& text) {
    if (!runState(*this).logHandedBack)
        MemLog.pr_LogYaz(text);
}

void Session::elementNeverCame(const QString& element) {
    // Said aloud: the log names what was awaited, the person hears that the run could not go on.
    pr_LogYaz(QStringLiteral("Beklenen öğe sayfada belirmedi: \"") + element +
              QStringLiteral("\"; işlem sonlandırıldı."));
    keepEvidence(*this, QStringLiteral("a menu step: the element \"%1\" of the reading view").arg(element));
    BilgiMesaji(s.dialogs, QStringLiteral("\"") + element +
                               QStringLiteral("\" sayfaya gelmedi!... Lütfen işlemi tekrarlayınız."));
    driver.pr_GuvenliCikis();
    runState(*this).gHataOlustu = true;
}

void Session::guard(const std::function<void()>& handler) {
    try {
        handler();
    } catch (const SilentAbort&) {
        // The operation was abandoned on purpose; its own message (if any) was shown.
    } catch (const std::exception& e) {
        keepEvidence(*this, QStringLiteral("an error no step handled: ") + QString::fromUtf8(e.what()));
        s.dialogs.plainMessage(QString::fromUtf8(e.what()));
    } catch (...) {
        keepEvidence(*this, QStringLiteral("an error no step handled (of no known kind)"));
        s.dialogs.plainMessage(QStringLiteral("Beklenmeyen bir hata oluştu."));
    }
}

void Session::post(std::function<void()> handler) {
    // A real timer, not a posted event: a posted call made from inside a browser callback
    // can be delivered while Chromium is still inside its own task, and a handler that waits
    // there stalls the browser. Timer events are only dispatched from the event loop proper.
    auto* timer = new QTimer(this);
    timer->setSingleShot(true);
    connect(timer, &QTimer::timeout, this, [this, timer, h = std::move(handler)] {
        timer->deleteLater();
        guard(h);
    });
    timer->start(0);
}

} // namespace etb
