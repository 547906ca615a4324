#pragma once
// Each operation's main scenario run whole against the training site on a slow day: the site
// draws every delay from a seed (slowDay) and scales it (timeScale) as the tool scales its own
// pauses and limits (ETEBLIGAT_TIME_SCALE), and the run is judged by what it left behind.
//
//   right         the host database / data folder (or, for the forms left to the person, the
//                 forms the site holds) hold exactly the expected result
//   failed aloud  not right, and the tool showed a failure message and a log line names what
//                 it awaited (a wait's diagnostic "Wait ran out …", "Beklenen öğe sayfada
//                 belirmedi: …", "… beklenen sürede …")
//   silent wrong  anything else: a wrong or missing result without a word
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>

namespace soak {

enum class Outcome { Right, FailedAloud, SilentWrong };
const char* outcomeName(Outcome outcome);

// How a run is paced: the seed and the largest draw of the site's slow day, and the one time
// scale of the tool and the site.
struct Pace {
    quint32 seed = 1;
    int maxMs = 10000;
    double scale = 0.2;
};

struct RunResult {
    Outcome outcome = Outcome::SilentWrong;
    double seconds = 0;
    QStringList wrong;     // how the result differs from the expected one (empty when right)
    QStringList messages;  // failure messages the tool showed
    QStringList awaited;   // log lines naming what was awaited
    QStringList diagnostics;  // the waits that ran out (diagnostic output), for following a run up
    int delays = 0;        // delays the site applied (its "delay" events)
};

struct Operation {
    QString name;
    std::function<RunResult(const Pace&)> run;
};

// The e-notification check (three notifications), the POS query, the tax plate batch (three
// companies, two with plates), the three contract forms, the SGK merge up to the taxpayer pick.
QVector<Operation> operations();

// Starts collecting the tool's diagnostic lines about waits (once per process).
void installWaitDiagnostics();

} // namespace soak
