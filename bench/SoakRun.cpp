// The slow-day soak (`make soak`): each operation's main scenario, run whole against the training
// site under SEEDS slow-day seeds with delays drawn up to MAXMS, the tool and the site at one
// small time scale. Prints a line per run (seed, operation, outcome, seconds, and for a run that
// is not right what differs, the messages shown and the awaited things named), then a table per
// operation: runs, right, failed aloud, silent wrong.
//
//   etebligat-soak [seeds (3)] [max ms (10000)] [time scale (0.2)] [first seed (1)]
#include "SoakRuns.h"

#include <QApplication>
#include <QMap>

#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    const int seeds = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 3;
    const int maxMs = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 10000;
    const double scale = argc > 3 ? QString::fromLocal8Bit(argv[3]).toDouble() : 0.2;
    const quint32 firstSeed = argc > 4 ? QString::fromLocal8Bit(argv[4]).toUInt() : 1;
    if (seeds < 1 || maxMs < 0 || scale <= 0) {
        std::fprintf(stderr, "usage: etebligat-soak [seeds >= 1] [max ms >= 0] [time scale > 0] [first seed]\n");
        return 2;
    }
    soak::installWaitDiagnostics();
    const QVector<soak::Operation> operations = soak::operations();
    struct Tally {
        int runs = 0, right = 0, aloud = 0, silent = 0;
    };
    QVector<Tally> tally(operations.size());
    std::printf("slow day: %d seed(s) from %u, delays drawn up to %d ms, time scale %g (tool and site)\n", seeds,
                firstSeed, maxMs, scale);
    std::fflush(stdout);
    for (int s = 0; s < seeds; ++s) {
        for (int i = 0; i < operations.size(); ++i) {
            soak::Pace pace;
            pace.seed = firstSeed + quint32(s);
            pace.maxMs = maxMs;
            pace.scale = scale;
            const soak::RunResult r = operations.at(i).run(pace);
            Tally& t = tally[i];
            ++t.runs;
            t.right += r.outcome == soak::Outcome::Right;
            t.aloud += r.outcome == soak::Outcome::FailedAloud;
            t.silent += r.outcome == soak::Outcome::SilentWrong;
            std::printf("run  seed %-4u %-26s %-13s %6.1f s  %d delays\n", pace.seed,
                        qPrintable(operations.at(i).name), soak::outcomeName(r.outcome), r.seconds, r.delays);
            for (const QString& w : r.wrong)
                std::printf("       wrong:    %s\n", qPrintable(w));
            if (r.outcome != soak::Outcome::Right) {
                for (const QString& m : r.messages)
                    std::printf("       message:  %s\n", qPrintable(QString(m).replace(QLatin1Char('\n'), QLatin1String(" / "))));
                for (const QString& a : r.awaited)
                    std::printf("       awaited:  %s\n", qPrintable(a));
                for (const QString& d : r.diagnostics)
                    std::printf("       wait:     %s\n", qPrintable(d));
            }
            std::fflush(stdout);
        }
    }
    std::printf("\n%-26s %5s %6s %13s %13s\n", "operation", "runs", "right", "failed aloud", "silent wrong");
    Tally all;
    for (int i = 0; i < operations.size(); ++i) {
        const Tally& t = tally.at(i);
        std::printf("%-26s %5d %6d %13d %13d\n", qPrintable(operations.at(i).name), t.runs, t.right, t.aloud, t.silent);
        all.runs += t.runs;
        all.right += t.right;
        all.aloud += t.aloud;
        all.silent += t.silent;
    }
    std::printf("%-26s %5d %6d %13d %13d\n", "all", all.runs, all.right, all.aloud, all.silent);
    return all.silent == 0 ? 0 : 1;
}
