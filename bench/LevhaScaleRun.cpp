// A measured run of the tax plate batch at scale (`make scale`): N companies (200 unless
// told), each with one plate on the training site, at a small time scale. It prints the
// tool's resident memory after company 20 and after the last one, and the batch's wall time
// beside the sum of the pauses the batch prescribes.
//
//   etebligat-levha-scale [companies] [time scale]
#include "operations/levha/LevhaRun.h"
#include "runtime/Timing.h"
#include "session/Session.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QSet>
#include <QTimer>

#include <cstdio>
#include <unistd.h>

namespace {

// Resident memory of a process, in kB (0 when it has gone).
qint64 residentKb(const QString& pid) {
    // The kernel publishes one status file per live process; once the process has exited the open
    // fails here, which is where the 0 comes from.
    QFile f(QStringLiteral("/proc/%1/status").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    // The line looks like "VmRSS:   123456 kB": mid(6) drops the label, trimming removes the
    // padding, and the first space-separated word is the number, so that example gives 123456.
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    return 0;
}

struct ProcessInfo {
    QString pid;
    QString parent;
    QString name;
};

QVector<ProcessInfo> processes() {
    QVector<ProcessInfo> out;
    // Each numeric directory under /proc is a process; entries such as "self" or "sys" fail the
    // digit test and are skipped.
    for (const QString& pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        if (!pid.at(0).isDigit())
            continue;
        QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QByteArray stat = f.readAll();
        // The command name sits in parentheses and may itself hold spaces or parentheses, so the
        // fields are split after the last ')' rather than at every space.
        const qsizetype open = stat.indexOf('('), close = stat.lastIndexOf(')');
        if (open < 0 || close < 0)
            continue;
        // After ") " the fields start with the state and then the parent pid, so index 1 is the
        // parent; "42 (a b) S 7 ..." gives rest = {"S", "7", ...} and parent "7".
        const QList<QByteArray> rest = stat.mid(close + 2).split(' ');
        out.push_back({pid, QString::fromLatin1(rest.value(1)), QString::fromLatin1(stat.mid(open + 1, close - open - 1))});
    }
    return out;
}

// The tool's own process, and the browser's helper processes it started (the training site,
// also a child of this process, is left out).
struct Memory {
    qint64 toolKb = 0;
    qint64 helpersKb = 0;
    int helpers = 0;
};

Memory memory() {
    Memory m;
    const QString self = QString::number(getpid());
    m.toolKb = residentKb(self);
    const QVector<ProcessInfo> all = processes();
    QStringList ours{self};
    // Repeats the pass over one snapshot until nothing is added. A grandchild listed before its
    // parent is only picked up on a later pass. Children of the training site are never reached,
    // because that process itself never joins ours.
    for (bool grew = true; grew;) {
        grew = false;
        for (const ProcessInfo& p : all)
            if (ours.contains(p.parent) && !ours.contains(p.pid) && !p.name.startsWith(QStringLiteral("training-site"))) {
                ours << p.pid;
                // Memory is read when the process is added, not when the snapshot was taken; a
                // helper that exits in between adds 0 kB but still counts as a helper.
                m.helpersKb += residentKb(p.pid);
                ++m.helpers;
                grew = true;
            }
    }
    return m;
}

// The moment a company's work ended.
struct Mark {
    int company = 0;
    qint64 wallMs = 0;      // since the first company's start
    qint64 pausesMs = 0;    // prescribed pauses since the first company's start
    Memory mem;
};

// Company i gets tax number 4000000000+i, the same number main gives host company i, and one plate
// whose approval code is i padded to eight digits, e.g. company 7 gets "VLS00000007".
QJsonObject scaleScenario(int companies) {
    return levhaScenario([companies](QJsonObject& levha) {
        QJsonArray mukellefler;
        for (int i = 1; i <= companies; ++i) {
            const QString n = QString::number(i);
            QJsonObject plate{{"onayKodu", "VLS" + n.rightJustified(8, '0')},
                              {"vergiDairesi", QStringLiteral("Kadıköy Vergi Dairesi")},
                              {"vergiTuru", QStringLiteral("Kurumlar Vergisi")},
                              {"onayZamani", QStringLiteral("12/03/2019 10:15:30")},
                              {"pdfText", QStringLiteral("Firma %1 2019 yılı vergi levhası.").arg(n)}};
            mukellefler.append(QJsonObject{{"vergiNo", QString::number(4000000000LL + i)},
                                           {"tcKimlikNo", ""},
                                           {"levhalar", QJsonArray{plate}}});
        }
        levha.insert(QStringLiteral("mukellefler"), mukellefler);
    });
}

// Converts kB to MB with one decimal; 1536 kB prints "1.5".
QString mb(qint64 kb) { return QString::number(double(kb) / 1024.0, 'f', 1); }

} // namespace

int main(int argc, char** argv) {
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    const int companies = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 200;
    const double scale = argc > 2 ? QString::fromLocal8Bit(argv[2]).toDouble() : 0.1;
    // At least 20 companies, because the report compares memory at company 20 with memory after
    // the last one.
    if (companies < 20 || scale <= 0) {
        std::fprintf(stderr, "usage: etebligat-levha-scale [companies, at least 20] [time scale > 0]\n");
        return 2;
    }

    ToolRun run(scale);
    if (!run.startSite(scaleScenario(companies))) {
        std::fprintf(stderr, "training site: %s\n", qPrintable(run.site.errorString()));
        return 1;
    }
    QVector<HostCompany> hostCompanies;
    QStringList keys;
    for (int i = 1; i <= companies; ++i) {
        // Keys are zero-padded to three digits (S001, S002, …), which matches the "S001 işleri
        // başlıyor" line the log follower waits for; from 1000 on the key is simply wider.
        const QString key = QStringLiteral("S%1").arg(i, 3, 10, QLatin1Char('0'));
        hostCompanies.push_back({key, QString::number(4000000000LL + i), QString()});
        keys << key;
    }
    if (!addCompanies(run.generalDb(), hostCompanies)) {
        std::fprintf(stderr, "host database: the companies could not be added\n");
        return 1;
    }
    QStringList args = run.arguments(QStringLiteral("EVergiLevhasi"));
    // 2019 is the year every plate in the scenario carries.
    args[10] = QStringLiteral("2019");
    args[11] = keys.join(QLatin1Char('|'));
    QElapsedTimer whole;
    whole.start();
    if (!run.launch(args)) {
        std::fprintf(stderr, "the tool did not start\n");
        return 1;
    }
    run.typeCode(run.captchaCode());

    // Follows the log from inside the batch's own waits (they turn the event loop).
    etb::Waiter& waiter = run.session().services.waiter;
    // Starts at the first company's start rather than at launch, so the marks leave out start-up
    // and login.
    QElapsedTimer clock;
    // The pauses already prescribed when the first company starts, subtracted from each mark so
    // login pauses are not counted.
    qint64 pausesAtStart = 0;
    bool started = false;
    int done = 0;
    // Index of the next unread log line, kept across timer ticks so each line is looked at once.
    qsizetype seen = 0;
    QVector<Mark> marks;
    const QString begins = QStringLiteral("S001 işleri başlıyor");
    const QString ends = QStringLiteral(" işleri bitti");
    QTimer follow;
    follow.setInterval(5);
    QObject::connect(&follow, &QTimer::timeout, [&] {
        const auto& lines = run.session().MemLog.lines();
        for (; seen < lines.size(); ++seen) {
            const QString& text = lines.at(seen).LOG_ACIKLAMA;
            if (!started && text == begins) {
                started = true;
                clock.start();
                pausesAtStart = waiter.prescribedPauseMs();
            } else if (started && text.endsWith(ends)) {
                ++done;
                // memory() walks all of /proc, so marks are taken only at companies 1, 20, every
                // 50th, and the last; with 200 companies that is 1, 20, 50, 100, 150, 200, and 200
                // is pushed once because the conditions are or-ed.
                if (done == 1 || done == 20 || done == companies || done % 50 == 0)
                    marks.push_back({done, clock.elapsed(), waiter.prescribedPauseMs() - pausesAtStart, memory()});
            }
        }
    });
    follow.start();
    run.press(etb::Control("BtnEVergiLevhasi"));
    // Waits up to 60 s for the tool to close; if it does not, the run still reports but exits 1.
    const bool closed = run.waitClosed(60000);
    // Stopped before the marks are read so the follower pushes nothing more while they are
    // printed.
    follow.stop();
    const qint64 wholeMs = whole.elapsed();

    QSet<QString> handedOut;
    // Collects the keys of documents the site answered with status 200; a plate fetched twice
    // counts once because the keys go into a set.
    for (const QJsonValue& v : run.site.events()) {
        const QJsonObject e = v.toObject();
        if (e.value(QStringLiteral("kind")).toString() == QStringLiteral("document") &&
            e.value(QStringLiteral("status")).toInt() == 200)
            handedOut << e.value(QStringLiteral("key")).toString();
    }
    const int saved = int(handedOut.size());
    const int files = int(QDir(run.dataDir() + QStringLiteral("eVergi_Levhaları")).entryList(QDir::Files).size());

    std::printf("Tax plate batch: %d companies, time scale %g, %s\n", companies, scale, closed ? "closed" : "NOT CLOSED");
    std::printf("plates the site handed out: %d, saved in eVergi_Levhaları: %d\n", saved, files);
    std::printf("%8s %10s %10s %7s %10s %12s\n", "company", "wall (s)", "pauses (s)", "ratio", "tool (MB)", "helpers (MB)");
    for (const Mark& m : marks)
        std::printf("%8d %10.2f %10.2f %7.3f %10s %12s\n", m.company, m.wallMs / 1000.0, m.pausesMs / 1000.0,
                    m.pausesMs ? double(m.wallMs) / double(m.pausesMs) : 0.0, qPrintable(mb(m.mem.toolKb)),
                    qPrintable(mb(m.mem.helpersKb)));
    const Mark* at20 = nullptr;
    // Holds the final company only if the batch reached it; the check below and the exit code both
    // test this.
    const Mark* last = marks.isEmpty() ? nullptr : &marks.last();
    for (const Mark& m : marks)
        if (m.company == 20)
            at20 = &m;
    if (at20 && last && last->company == companies) {
        std::printf("resident memory growth from company 20 to %d: tool %+.1f MB, browser helpers %+.1f MB\n", companies,
                    double(last->mem.toolKb - at20->mem.toolKb) / 1024.0,
                    double(last->mem.helpersKb - at20->mem.helpersKb) / 1024.0);
        std::printf("batch wall time / prescribed pauses: %.3f\n", double(last->wallMs) / double(last->pausesMs));
    }
    std::printf("whole run (start-up, login, batch, close): %.1f s\n", wholeMs / 1000.0);
    // Exits 0 only when the tool closed and the marks reached the last company.
    return closed && last && last->company == companies ? 0 : 1;
}
