// The tool run to be killed: the whole tool in this process, on the host database, data folder
// and training site a chaos run has prepared. Each log line goes to standard output as it is
// written ("L " and the line percent-encoded), and "C" once the form has closed; the parent
// kills this process with SIGKILL at its moment.
//
//   etb_killable_run APP_ROOT PORTAL_ROOT WORK_DIR SCALE APP_NAME ORG_NAME BUTTON <the host's twelve arguments>
#include "session/Controls.h"
#include "support/ToolRun.h"

#include <QApplication>
#include <QTimer>
#include <QUrl>

#include <unistd.h>

#include <cstdio>

namespace {

// One line to the parent, unbuffered: what is written before a kill is in the pipe.
void say(const QByteArray& line) {
    const QByteArray out = line + '\n';
    qsizetype done = 0;
    while (done < out.size()) {
        const ssize_t n = ::write(STDOUT_FILENO, out.constData() + done, size_t(out.size() - done));
        if (n <= 0)
            return;
        done += n;
    }
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QStringList a;
    for (int i = 1; i < argc; ++i)
        a << QString::fromLocal8Bit(argv[i]);
    if (a.size() != 7 + 12) {
        std::fprintf(stderr, "usage: etb_killable_run APP_ROOT PORTAL_ROOT WORK_DIR SCALE APP_NAME ORG_NAME BUTTON "
                             "<the host's twelve arguments>\n");
        return 2;
    }
    // The same application data folder as the run that follows: its journal is found there.
    QCoreApplication::setApplicationName(a.at(4));
    QCoreApplication::setOrganizationName(a.at(5));
    ToolRun run(a.at(3).toDouble(), a.at(2));
    run.site.attach(QUrl(a.at(0)), QUrl(a.at(1)));
    // Each log line goes to the parent as soon as the event loop turns after it was written.
    int said = 0;
    bool closedSaid = false;
    const auto report = [&] {
        if (!run.launched())
            return;
        const QStringList lines = run.logLines();
        for (; said < lines.size(); ++said)
            say("L " + lines.at(said).toUtf8().toPercentEncoding());
        if (run.closed() && !closedSaid) {
            closedSaid = true;
            say("C");
        }
    };
    QTimer ticker;
    ticker.setInterval(2);
    QObject::connect(&ticker, &QTimer::timeout, &ticker, report);
    ticker.start();
    run.launch(a.mid(7));
    report();
    run.typeCode(run.captchaCode());
    run.press(etb::Control(a.at(6)));
    // Until it closes, or (the forms left to the person) until it is killed.
    run.waitUntil("the run's own end", [&] { return run.closed(); }, 24 * 3600 * 1000);
    report();
    return 0;
}
