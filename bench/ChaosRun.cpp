// The bad day (`make chaos`): each operation's main scenario, run whole against the training site
// under SEEDS seeds, each seeding a fault day (faults drawn at RATE) and a slow day (delays drawn
// up to MAXMS) together, the tool and the site at one small time scale. Each run is held to what
// must hold on any day: every line it logged is in the host's log once and in order, no partial
// PDF under a final name, kdvy holds March's figure or its earlier value, no plate under another
// company's folder, no credential in a file it left, no journal after its hand-back; and it ends
// right, failed aloud (a message, a log line naming what failed, and evidence) or silent wrong.
//
// Prints a line per run, a summary per seed, then a table per operation: runs, killed, right,
// failed aloud, silent wrong, log lines lost, log lines twice, and for the right runs their wall
// time over the prescribed pauses and the delays the site drew.
//
// A seeded share of the runs (KILLS) is killed first: the tool runs in a process of its own and
// gets SIGKILL a seeded number of milliseconds after a seeded log line; the same operation is
// then started again on the same host database, data folder, application data and site state,
// and judged with the killed run's lines counted as its own.
//
//   etebligat-chaos [seeds (2)] [rate (0.1)] [kills (0.3)] [time scale (0.2)] [max ms (10000)] [first seed (1)]
#include "SoakRuns.h"

#include <QApplication>

#include <cstdio>
#include <random>

namespace {

struct Tally {
    int runs = 0, killed = 0, right = 0, aloud = 0, silent = 0, lost = 0, twice = 0;
    double rightWall = 0, rightPaced = 0;  // wall time of the right runs, and their pauses + delays

    void add(const soak::RunResult& r) {
        ++runs;
        killed += r.killed;
        right += r.outcome == soak::Outcome::Right;
        aloud += r.outcome == soak::Outcome::FailedAloud;
        silent += r.outcome == soak::Outcome::SilentWrong;
        lost += r.logLost;
        twice += r.logTwice;
        if (r.outcome == soak::Outcome::Right && !r.killed) {
            rightWall += r.seconds;
            rightPaced += r.pausesSeconds + r.delaySeconds;
        }
    }
    void add(const Tally& t) {
        runs += t.runs;
        killed += t.killed;
        right += t.right;
        aloud += t.aloud;
        silent += t.silent;
        lost += t.lost;
        twice += t.twice;
        rightWall += t.rightWall;
        rightPaced += t.rightPaced;
    }
    QString ratio() const {
        return rightPaced > 0 ? QString::number(rightWall / rightPaced, 'f', 2) : QStringLiteral("-");
    }
};

void printRow(const char* name, const Tally& t) {
    std::printf("%-26s %5d %7d %6d %13d %13d %9d %10d %15s\n", name, t.runs, t.killed, t.right, t.aloud, t.silent, t.lost,
                t.twice, qPrintable(t.ratio()));
}

QString oneLine(QString text) { return text.replace(QLatin1Char('\n'), QLatin1String(" / ")); }

// Whether and where a run is killed, drawn from the seed and the operation alone: the same seed
// kills the same runs at the same moments. The moment is a log line among the first `lines` a
// run logs and up to `spreadMs` (real) after it.
std::optional<soak::Kill> drawKill(quint32 seed, int operation, double share, int lines, int spreadMs) {
    std::mt19937 draw(seed * 7919u + quint32(operation) * 104729u + 17u);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    if (unit(draw) >= share)
        return std::nullopt;
    soak::Kill kill;
    kill.afterLine = std::uniform_int_distribution<int>(1, lines)(draw);
    kill.extraMs = std::uniform_int_distribution<int>(0, spreadMs)(draw);
    kill.quietMs = 2 * spreadMs + 2000;
    return kill;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    const auto arg = [&](int i) { return argc > i ? QString::fromLocal8Bit(argv[i]) : QString(); };
    const int seeds = argc > 1 ? arg(1).toInt() : 2;
    const double rate = argc > 2 ? arg(2).toDouble() : 0.1;
    const double kills = argc > 3 ? arg(3).toDouble() : 0.3;
    const double scale = argc > 4 ? arg(4).toDouble() : 0.2;
    const int maxMs = argc > 5 ? arg(5).toInt() : 10000;
    const quint32 firstSeed = argc > 6 ? arg(6).toUInt() : 1;
    if (seeds < 1 || rate < 0 || rate > 1 || kills < 0 || kills > 1 || scale <= 0 || maxMs < 0) {
        std::fprintf(stderr, "usage: etebligat-chaos [seeds >= 1] [rate 0..1] [kills 0..1] [time scale > 0] "
                             "[max ms >= 0] [first seed]\n");
        return 2;
    }
    soak::installWaitDiagnostics();
    const QVector<soak::Operation> operations = soak::operations();
    QVector<Tally> tally(operations.size());
    std::printf("bad day: %d seed(s) from %u, faults drawn at rate %g, delays drawn up to %d ms, time scale %g "
                "(tool and site)\n",
                seeds, firstSeed, rate, maxMs, scale);
    std::printf("kills: a share of %g of the runs killed with SIGKILL and started again\n", kills);
    std::fflush(stdout);
    for (int s = 0; s < seeds; ++s) {
        Tally seedTally;
        for (int i = 0; i < operations.size(); ++i) {
            soak::Pace pace;
            pace.seed = firstSeed + quint32(s);
            pace.maxMs = maxMs;
            pace.scale = scale;
            pace.faultRate = rate;
            pace.kill = drawKill(pace.seed, i, kills, operations.at(i).lines, int(3000 * scale));
            const soak::RunResult r = operations.at(i).run(pace);
            tally[i].add(r);
            Tally one;
            one.add(r);
            seedTally.add(one);
            std::printf("run  seed %-4u %-26s %-13s %6.1f s  %d faults  %d delays  pauses %.1f s  delays %.1f s  "
                        "evidence %s  lines %d\n",
                        pace.seed, qPrintable(operations.at(i).name), soak::outcomeName(r.outcome), r.seconds,
                        int(r.faults.size()), r.delays, r.pausesSeconds, r.delaySeconds, r.evidence ? "yes" : "no", int(r.log.size()));
            if (!r.killNote.isEmpty())
                std::printf("       kill:     %s\n", qPrintable(oneLine(r.killNote)));
            for (const QString& f : r.faults)
                std::printf("       fault:    %s\n", qPrintable(f));
            for (const QString& b : r.broken)
                std::printf("       BROKEN:   %s\n", qPrintable(oneLine(b)));
            for (const QString& w : r.wrong)
                std::printf("       wrong:    %s\n", qPrintable(oneLine(w)));
            if (r.outcome != soak::Outcome::Right) {
                for (const QString& m : r.messages)
                    std::printf("       message:  %s\n", qPrintable(oneLine(m)));
                for (const QString& a : r.awaited)
                    std::printf("       named:    %s\n", qPrintable(oneLine(a)));
                for (const QString& d : r.diagnostics)
                    std::printf("       wait:     %s\n", qPrintable(oneLine(d)));
                for (const QString& l : r.log)
                    std::printf("       log:      %s\n", qPrintable(oneLine(l)));
            }
            std::fflush(stdout);
        }
        std::printf("seed %u: %d runs, %d killed, %d right, %d failed aloud, %d silent wrong, %d log lines lost, "
                    "%d twice\n\n",
                    firstSeed + quint32(s), seedTally.runs, seedTally.killed, seedTally.right, seedTally.aloud,
                    seedTally.silent, seedTally.lost, seedTally.twice);
        std::fflush(stdout);
    }
    std::printf("\n%-26s %5s %7s %6s %13s %13s %9s %10s %15s\n", "operation", "runs", "killed", "right", "failed aloud",
                "silent wrong", "log lost", "log twice", "wall/(p+d)");
    Tally all;
    for (int i = 0; i < operations.size(); ++i) {
        printRow(qPrintable(operations.at(i).name), tally.at(i));
        all.add(tally.at(i));
    }
    printRow("all", all);
    std::printf("wall/(p+d): the right runs' wall time over the pauses the tool prescribed and the delays the site "
                "drew (runs not killed)\n");
    return all.silent == 0 && all.lost == 0 && all.twice == 0 ? 0 : 1;
}
