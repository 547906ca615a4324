#include "session/Session.h"


#include <QTimer>
#include <QPointer>
#include <exception>

namespace etb {

Session::Session(Services services, CommandLine commandLine, QObject* parent)
    : QObject(parent), s(services), cmd(std::move(commandLine)),
      driver(services.chrom, services.web, services.waiter,
             DriverHooks{[this](const QString& text) { pr_LogYaz(text); },
                         [this](bool actingView) { s.ui.setActivePage(actingView ? Page::TSChrom : Page::TSWeb); },
                         [this](const QString& awaited) {
                             keepEvidence(awaited);
                             pr_GuvenliCikis();
                             gHataOlustu = true;
                         },
                         [this] { return gHataOlustu; }}) {}

void Session::guard(const std::function<void()>& handler) {
    try {
        handler();
    } catch (const SilentAbort&) {
        // The operation was abandoned on purpose; its own message (if any) was shown.
    } catch (const std::exception& e) {
        keepEvidence(QStringLiteral("an error no step handled: ") + QString::fromUtf8(e.what()));
        s.dialogs.plainMessage(QString::fromUtf8(e.what()));
    } catch (...) {
        keepEvidence(QStringLiteral("an error no step handled (of no known kind)"));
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
