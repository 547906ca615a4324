#include "session/Session.h"
#include "session/RunFailure.h"
#include "session/RunState.h"


#include <QTimer>
#include <QPointer>
#include <exception>

namespace etb {

Session::Session(Services given, CommandLine commandLine, QObject* parent)
    : QObject(parent), services(given), cmd(std::move(commandLine)),
      driver(given.chrom, given.web, given.waiter,
             DriverHooks{[this](const QString& text) { pr_LogYaz(text); },
                         [this](bool actingView) { services.ui.setActivePage(actingView ? Page::TSChrom : Page::TSWeb); },
                         [this](const QString& element) { elementNeverCame(element); },
                         [this] { return runState(*this).gHataOlustu(); },
                         [this](const QString& what, const QString& line) {
                             sayFailure(*this, goesOn(FailureKind::NotThere, QStringLiteral("a step: ") + what, line));
                         },
                         [this](const QString& what, const QString& line, const QString& message) {
                             if (runState(*this).failureSaid()) {
                                 if (!line.isEmpty())
                                     pr_LogYaz(line);
                                 return;
                             }
                             // The page's alert or load error is in the log already; the close
                             // logs out of the session.
                             sayFailure(*this, RunFailure{.kind = FailureKind::PageError,
                                                          .where = what,
                                                          .logLine = line,
                                                          .message = message,
                                                          .endsRun = true});
                         }}) {}

void Session::pr_LogYaz(const QString& text) {
    if (!runState(*this).logHandedBack())
        MemLog.pr_LogYaz(text);
}

void Session::elementNeverCame(const QString& element) {
    // Said aloud: the log names what was awaited, the person hears that the run could not go on.
    sayFailure(*this, endedRun(FailureKind::NotThere,
                               QStringLiteral("a menu step: the element \"%1\" of the reading view").arg(element),
                               notThereLine(QLatin1Char('"') + element + QLatin1Char('"'),
                                            QStringLiteral("işlem sonlandırıldı.")),
                               QStringLiteral("\"") + element +
                                   QStringLiteral("\" sayfaya gelmedi!... Lütfen işlemi tekrarlayınız.")));
}

void Session::guard(const std::function<void()>& handler) {
    try {
        handler();
    } catch (const SilentAbort&) {
        // The operation was abandoned on purpose; its own message (if any) was shown.
    } catch (const std::exception& e) {
        sayFailure(*this, RunFailure{.kind = FailureKind::Unexpected,
                                     .where = QString::fromUtf8(e.what()),
                                     .message = QString::fromUtf8(e.what()),
                                     .messageKind = MessageKind::Plain});
    } catch (...) {
        sayFailure(*this, RunFailure{.kind = FailureKind::Unexpected,
                                     .where = QStringLiteral("(an error of no known kind)"),
                                     .message = QStringLiteral("Beklenmeyen bir hata oluştu."),
                                     .messageKind = MessageKind::Plain});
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
