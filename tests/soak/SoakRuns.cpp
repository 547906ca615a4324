#include "SoakRuns.h"

#include "operations/levha/LevhaRun.h"
#include "operations/sozlesme/SozlesmeKit.h"
#include "operations/sgk/SgkKit.h"
#include "operations/tebligat/TebligatKit.h"

#include "app/MainForm.h"
#include "operations/sgk/SgkPanelsWidget.h"
#include "operations/sgk/SgkState.h"
#include "session/Session.h"
#include "login/LoginFlow.h"
#include "support/HostDbFiles.h"
#include "support/SiteLogin.h"
#include "support/ToolRun.h"
#include "session/RunState.h"
#include "runtime/LogJournal.h"
#include "runtime/Waits.h"

#include <QAbstractItemModel>
#include <QDirIterator>
#include <QDockWidget>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QMutex>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableView>
#include <QUuid>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <cctype>
#include <map>
#include <optional>

namespace soak {

const char* outcomeName(Outcome outcome) {
    switch (outcome) {
    case Outcome::Right:
        return "right";
    case Outcome::FailedAloud:
        return "failed aloud";
    case Outcome::SilentWrong:
        return "silent wrong";
    }
    return "?";
}

namespace {

using contractkit::differences;
using contractkit::formPage;
using contractkit::lastReport;
using etb::test::addCompanyRows;
using etb::test::hostExec;
using etb::test::hostRows;

// ---- the tool's wait diagnostics, collected per run ----

QMutex diagnosticsLock;
QStringList diagnostics;
QtMessageHandler previousHandler = nullptr;

void collectDiagnostics(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (context.category && QByteArray(context.category) == "etebligat.waits" &&
        message.startsWith(QStringLiteral("Wait ran out"))) {
        QMutexLocker lock(&diagnosticsLock);
        diagnostics << message;
    }
    if (previousHandler)
        previousHandler(type, context, message);
}

QStringList takeDiagnostics() {
    QMutexLocker lock(&diagnosticsLock);
    QStringList out;
    out.swap(diagnostics);
    return out;
}

// ---- what every run shares ----

// The line a run hands back after the lines of a run that ended without handing back.
const QString kPreviousRunEnded = QStringLiteral("Önceki çalışma kapanmadan sona erdi; günlüğü aktarıldı.");

QJsonObject paced(QJsonObject scenario, const Pace& pace) {
    scenario.insert(QStringLiteral("slowDay"),
                    QJsonObject{{QStringLiteral("seed"), qint64(pace.seed)}, {QStringLiteral("maxMs"), pace.maxMs}});
    scenario.insert(QStringLiteral("timeScale"), pace.scale);
    if (pace.faultRate)
        scenario.insert(QStringLiteral("faultDay"), QJsonObject{{QStringLiteral("seed"), qint64(pace.seed)},
                                                              {QStringLiteral("rate"), *pace.faultRate}});
    return scenario;
}

// The longest a run may take: the tool's own limits at this scale, and room for the drawn delays.
int closeLimitMs(const Pace& pace) { return int(600000 * pace.scale) + 40 * int(pace.maxMs * pace.scale) + 60000; }

// A log line that names what the run waited for in vain ("… sayfada belirmedi", "… beklenen
// sürede gelmedi", "… cevap vermedi"): the diagnostics alone (stderr) do not reach the office.
const QStringList kWaitedLines = {QStringLiteral("belirmedi"), QStringLiteral("beklenen sürede"),
                                  QStringLiteral("gelmedi"), QStringLiteral("cevap vermedi")};

QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Every file under a folder, with its path.
QStringList filesUnder(const QString& dir) {
    QStringList files;
    if (dir.isEmpty() || !QFileInfo(dir).isDir())
        return files;
    QDirIterator it(dir, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    files.sort();
    return files;
}

// A document as the site hands it out. On a fault day the fetch itself draws faults (a reset,
// an error page, a stalled half): it is asked again until the document comes whole.
QByteArray siteBytes(ToolRun& run, const QString& path) {
    for (int attempt = 0; attempt < 12; ++attempt) {
        const TrainingSite::Response r = run.site.get(run.site.applicationUrl(path), 5000);
        if (r.status == 200 && r.body.trimmed().endsWith("%%EOF"))
            return r.body;
    }
    return {};
}

// ---- what must hold on any day ----

// A PDF under its final name is whole: it starts as a PDF does and ends with the end mark.
QStringList partialPdfs(const QString& dataDir) {
    QStringList found;
    for (const QString& path : filesUnder(dataDir)) {
        if (!path.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive))
            continue;
        const QByteArray bytes = fileBytes(path);
        if (!bytes.startsWith("%PDF-") || !bytes.right(1024).contains("%%EOF"))
            found << QStringLiteral("a partial PDF under a final name: %1 (%2 bytes)")
                         .arg(QDir(dataDir).relativeFilePath(path))
                         .arg(bytes.size());
    }
    return found;
}

// The credentials of the scenario's user in any file under the folders. A number stands alone
// (a user code of digits is no credential inside a longer number).
QStringList credentialsIn(const QJsonObject& user, const QStringList& dirs) {
    QStringList found;
    for (const QString& field : {QStringLiteral("kullaniciKodu"), QStringLiteral("parola"), QStringLiteral("sifre")}) {
        const QByteArray secret = user.value(field).toString().toUtf8();
        if (secret.isEmpty())
            continue;
        bool digits = true;
        for (const char c : secret)
            digits = digits && c >= '0' && c <= '9';
        for (const QString& dir : dirs)
            for (const QString& path : filesUnder(dir)) {
                const QByteArray bytes = fileBytes(path);
                for (qsizetype at = bytes.indexOf(secret); at >= 0; at = bytes.indexOf(secret, at + 1)) {
                    const qsizetype end = at + secret.size();
                    const bool alone = !digits || ((at == 0 || !std::isdigit(uchar(bytes.at(at - 1)))) &&
                                                   (end >= bytes.size() || !std::isdigit(uchar(bytes.at(end)))));
                    if (alone) {
                        found << QStringLiteral("the %1 in %2").arg(field, path);
                        break;
                    }
                }
            }
    }
    return found;
}

// Every line the run logged is in the host's log once, in the order logged; the host holds no
// line the run did not log.
void compareLog(const QStringList& logged, const QStringList& host, RunResult& r) {
    std::map<QString, int> balance;
    for (const QString& line : logged)
        ++balance[line];
    for (const QString& line : host)
        --balance[line];
    QStringList unknown;
    for (const auto& [line, n] : balance) {
        if (n > 0) {
            r.logLost += n;
            r.broken << QStringLiteral("logged %1 time(s) more than the host holds: %2").arg(n).arg(line);
        } else if (n < 0 && logged.contains(line)) {
            r.logTwice += -n;
            r.broken << QStringLiteral("the host holds %1 time(s) more than logged: %2").arg(-n).arg(line);
        } else if (n < 0) {
            unknown << line;
        }
    }
    for (const QString& line : unknown)
        r.broken << QStringLiteral("the host holds a line never logged: ") + line;
    if (r.logLost == 0 && r.logTwice == 0 && unknown.isEmpty() && logged != host)
        r.broken << QStringLiteral("the host holds the run's lines in another order");
}

// The folders of evidence written under the data folder.
QStringList evidenceFolders(const QString& dataDir) {
    QStringList found;
    QDirIterator it(dataDir, {QStringLiteral("ETEBLIGAT_TANI")}, QDir::Dirs | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QDir root(it.next());
        for (const QString& name : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
            found << root.filePath(name);
    }
    return found;
}

// `events`: the site's events as the run left them (before the judge's own fetches).
void judgeFaultDay(ToolRun& run, const QJsonArray& events, const KilledRun& first, RunResult& r) {
    double delayMs = 0;
    r.delays = 0;
    for (const QJsonValue& v : events) {
        const QJsonObject e = v.toObject();
        const QString kind = e.value(QStringLiteral("kind")).toString();
        if (kind == QStringLiteral("fault"))
            r.faults << e.value(QStringLiteral("point")).toString() + QLatin1Char(' ') +
                            e.value(QStringLiteral("faultKind")).toString();
        if (kind == QStringLiteral("delay")) {
            ++r.delays;
            delayMs += e.value(QStringLiteral("ms")).toDouble();
        }
    }
    r.delaySeconds = delayMs / 1000.0;
    // The run has handed back once its form closed.
    if (run.closed()) {
        QStringList host;
        for (const QVariantMap& row : run.query(QStringLiteral("SELECT ACIKLAMA FROM E_TEBLIGAT_LOG ORDER BY ID")))
            host << row.value(QStringLiteral("ACIKLAMA")).toString();
        // A killed run's lines come first, handed back by the run after it with the line that
        // says so when any of them had not reached the host.
        QStringList logged = first.lines;
        if (first.handsBack)
            logged << kPreviousRunEnded;
        compareLog(logged + run.logLines(), host, r);
        const QStringList journals =
            QDir(etb::LogJournal::folder()).entryList({QStringLiteral("journal-*")}, QDir::Files | QDir::Hidden);
        if (!journals.isEmpty())
            r.broken << QStringLiteral("journal left after the hand-back: ") + journals.join(QStringLiteral(", "));
    }
    r.broken << partialPdfs(run.dataDir());
    r.broken << credentialsIn(run.scenario.value(QStringLiteral("user")).toObject(),
                              {run.dataDir(), etb::LogJournal::folder()});
    // The evidence of this run (a killed run before it may have left its own).
    QStringList folders = evidenceFolders(run.dataDir());
    for (const QString& f : first.evidenceBefore)
        folders.removeAll(f);
    r.evidence = !folders.isEmpty();
    r.log = run.logLines();
    // A log line names what failed when it names what was awaited (above), says what the person
    // was told (a message's first line), or says what the evidence names as the failed step
    // (its last part: the site's own words, or what was awaited).
    QStringList named;
    for (const QString& m : r.messages)
        if (m.startsWith(QStringLiteral("dialog: ")))
            named << m.mid(8).section(QLatin1Char('\n'), 0, 0).trimmed();
    for (const QString& folder : folders) {
        const QString step = QString::fromUtf8(fileBytes(folder + QStringLiteral("/failure.txt")))
                                 .section(QLatin1Char('\n'), 0, 0)
                                 .trimmed();
        if (step.isEmpty())
            continue;
        r.diagnostics << QStringLiteral("evidence names: ") + step;
        named << step.section(QStringLiteral(": "), -1).trimmed();
    }
    named.removeAll(QString());
    // The failure's own line: the road logs it just before it says where the evidence went.
    for (qsizetype i = 1; i < r.log.size() && r.evidence; ++i)
        if (r.log.at(i).startsWith(QStringLiteral("Hata tanı kayıtları saklandı: ")))
            r.awaited << QStringLiteral("log: ") + r.log.at(i - 1);
    for (const QString& line : r.log)
        for (const QString& n : named)
            if (line.contains(n)) {
                r.awaited << QStringLiteral("log: ") + line;
                break;
            }
    r.awaited.removeDuplicates();
    r.pausesSeconds = double(run.session().services.waiter.prescribedPauseMs()) / 1000.0;
}

// Judges a run: the differences from the expected result, the dialogs that are no part of the
// expected end, the log and the diagnostics; on a fault day also what must hold on any day
// (`broken`, with what the operation itself found broken; `events`, the site's events as the run
// left them, when the judge has asked the site for documents since).
RunResult judge(ToolRun& run, QStringList wrong, const QStringList& expectedDialogs, const QStringList& failureLines,
                double seconds, const Pace& pace, const QStringList& broken = {},
                std::optional<QJsonArray> events = std::nullopt, const KilledRun& first = KilledRun()) {
    RunResult r;
    r.killed = first.killed;
    if (pace.kill)
        r.killNote = first.killed ? QStringLiteral("killed after %1 line(s), %2 s in, at: %3")
                                        .arg(first.lines.size())
                                        .arg(first.seconds, 0, 'f', 1)
                                        .arg(first.where)
                                  : QStringLiteral("not killed: the first run %1 before its moment")
                                        .arg(first.closed ? QStringLiteral("closed") : QStringLiteral("ended"));
    r.seconds = seconds;
    r.wrong = std::move(wrong);
    const QStringList log = run.logLines();
    for (const QString& text : run.dialogs.texts())
        if (!expectedDialogs.contains(text))
            r.messages << QStringLiteral("dialog: ") + text;
    for (const QString& line : log) {
        for (const QString& marker : failureLines)
            if (line.contains(marker))
                r.messages << QStringLiteral("log: ") + line;
        for (const QString& marker : kWaitedLines)
            if (line.contains(marker)) {
                r.awaited << QStringLiteral("log: ") + line;
                break;
            }
    }
    // Shown with a run that is not right, to follow it up; they do not make it "aloud".
    for (const QString& d : takeDiagnostics())
        r.diagnostics << d;
    r.messages.removeDuplicates();
    r.delays = int(run.site.eventsOfKind(QStringLiteral("delay")).size());
    if (pace.faultRate) {
        r.broken = broken + first.broken;
        judgeFaultDay(run, events ? *events : run.site.events(), first, r);
        if (!r.broken.isEmpty())
            r.outcome = Outcome::SilentWrong;
        else if (r.wrong.isEmpty())
            r.outcome = Outcome::Right;
        else if (!r.messages.isEmpty() && !r.awaited.isEmpty() && r.evidence)
            r.outcome = Outcome::FailedAloud;
        else
            r.outcome = Outcome::SilentWrong;
        return r;
    }
    if (r.wrong.isEmpty())
        r.outcome = Outcome::Right;
    else if (!r.messages.isEmpty() && !r.awaited.isEmpty())
        r.outcome = Outcome::FailedAloud;
    else
        r.outcome = Outcome::SilentWrong;
    return r;
}

// The run has failed aloud at its login and left the login page for another try: the person
// reads the message and closes the form (which hands the log back).
bool loginLeftAfterFailure(ToolRun& run) {
    return run.launched() && !run.closed() && run.form().isShowing() && run.form().activePage() == etb::Page::TSGiris &&
           !run.dialogs.texts().isEmpty() && !etb::loginFlow(run.session()).gGirisBasarili();
}

// Waits for the run to close its form, closing it as the person would when a failed login left
// its page; false when it did not close within the limit.
bool runEnds(ToolRun& run, int limitMs) {
    run.waitUntil("the form closed, or the login page left after a failure",
                  [&] { return run.closed() || loginLeftAfterFailure(run); }, limitMs);
    if (!run.closed() && loginLeftAfterFailure(run)) {
        run.press(etb::Ctl::BtnKapat);
        run.waitClosed(20000);
    }
    return run.closed();
}

// With a kill in the pace: the same operation run first in a process of its own and killed.
KilledRun killFirst(ToolRun& run, const QStringList& arguments, const etb::Control& button, const Pace& pace) {
    if (!pace.kill)
        return {};
    KilledRun first = runAndKill(run, arguments, button, *pace.kill, closeLimitMs(pace));
    first.evidenceBefore = evidenceFolders(run.dataDir());
    return first;
}

// The tool shows a new captcha on its login page after the site rejected the code typed for
// `typedId`, and waits for the person.
bool waitsForNewCode(ToolRun& run, const QString& typedId) {
    if (!run.launched() || run.closed() || !run.dialogs.texts().isEmpty())
        return false;
    const etb::LoginFlow& login = etb::loginFlow(run.session());
    const QString id = login.CaptchaIDValue();
    return !login.gGirisBasarili() && !runState(run.session()).operationRunning() && run.form().isShowing() &&
           run.form().activePage() == etb::Page::TSGiris && !id.isEmpty() && id != typedId;
}

// The person types the code of the captcha shown and presses the operation's button; when the
// site rejects the code and the tool shows a new captcha, the person types that one (twice at most).
void logIn(ToolRun& run, const etb::Control& button, const Pace& pace) {
    for (int attempt = 0; attempt < 3; ++attempt) {
        const QString typed = etb::loginFlow(run.session()).CaptchaIDValue();
        run.typeCode(run.captchaCode());
        run.press(button);
        run.waitUntil("a new captcha after a rejected code, or the run gone on",
                      [&] {
                          return waitsForNewCode(run, typed) || run.closed() ||
                                 etb::loginFlow(run.session()).gGirisBasarili() || !run.dialogs.texts().isEmpty();
                      },
                      2000 + 2 * int(pace.maxMs * pace.scale));
        if (!waitsForNewCode(run, typed))
            return;
    }
}

// The site's events of a kind from event `from` on (those of the run started again).
QList<QJsonObject> eventsSince(ToolRun& run, qsizetype from, const QString& kind) {
    QList<QJsonObject> out;
    const QJsonArray all = run.site.events();
    for (qsizetype i = from; i < all.size(); ++i)
        if (all.at(i).toObject().value(QStringLiteral("kind")).toString() == kind)
            out << all.at(i).toObject();
    return out;
}

RunResult siteRefused(ToolRun& run) {
    RunResult r;
    r.wrong << QStringLiteral("the training site did not start: ") + run.site.errorString();
    return r;
}

QJsonObject baseScenario(const QString& unvan) { return etb::test::loginScenario(unvan); }

QStringList dataTree(ToolRun& run) {
    QStringList files;
    QDirIterator it(run.dataDir(), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(run.dataDir()).relativeFilePath(it.next());
    files.sort();
    return files;
}

// ---- the e-notification check: three notifications opened, saved and handed back ----

RunResult tebligat(const Pace& pace) {
    using namespace tebligattest;
    ToolRun run(pace.scale);
    if (!run.startSite(paced(scenario(threeNotes()), pace)))
        return siteRefused(run);
    const KilledRun first =
        killFirst(run, run.arguments(QStringLiteral("TebligatKontrol")), etb::Control("BtnETebligatKontrol"), pace);
    QElapsedTimer clock;
    clock.start();
    // As a person would: a new code when the site rejected the one typed, the form closed when
    // a failed login left its page.
    bool closing = false;
    std::optional<QString> typed;
    int retyped = 0;
    const auto closeAfterFailedLogin = [&] {
        if (closing || !run.launched())
            return;
        if (!typed)
            typed = etb::loginFlow(run.session()).CaptchaIDValue();
        if (loginLeftAfterFailure(run)) {
            closing = true;
            run.press(etb::Ctl::BtnKapat);
        } else if (retyped < 2 && waitsForNewCode(run, *typed)) {
            ++retyped;
            typed = etb::loginFlow(run.session()).CaptchaIDValue();
            run.typeCode(run.captchaCode());
            run.press(etb::Control("BtnETebligatKontrol"));
        }
    };
    const tebligattest::Outcome out = runCheck(run, closeAfterFailedLogin, closeLimitMs(pace));
    const double seconds = clock.elapsed() / 1000.0;
    QStringList wrong;
    if (!out.closed)
        wrong << QStringLiteral("the form did not close");
    const QJsonArray notes = run.scenario.value(QStringLiteral("notifications")).toArray();
    QStringList expectedFiles;
    for (int i = 0; i < notes.size(); ++i) {
        const QJsonObject n = notes.at(i).toObject();
        const QString belgeNo = n.value(QStringLiteral("belgeNo")).toString();
        const QVariantMap row = out.rowOf(belgeNo);
        const QString path = run.dataDir() + fileNameOf(n);
        expectedFiles << fileNameOf(n);
        if (row.isEmpty())
            wrong << QStringLiteral("no E_TEBLIGAT row of %1").arg(belgeNo);
        else if (row.value(QStringLiteral("BELGE_YOLU")).toString() != path)
            wrong << QStringLiteral("E_TEBLIGAT row of %1 names %2").arg(belgeNo, row.value(QStringLiteral("BELGE_YOLU")).toString());
        if (QFile::exists(path) &&
            fileBytes(path) != siteBytes(run, run.site.state()
                                                  .value(QStringLiteral("notifications"))
                                                  .toArray()
                                                  .at(i)
                                                  .toObject()
                                                  .value(QStringLiteral("documentPath"))
                                                  .toString()))
            wrong << QStringLiteral("%1 does not hold document %2").arg(fileNameOf(n)).arg(i);
    }
    if (out.notifications.size() != notes.size())
        wrong << QStringLiteral("%1 E_TEBLIGAT rows, expected %2").arg(out.notifications.size()).arg(notes.size());
    expectedFiles.sort();
    if (out.files != expectedFiles)
        wrong << QStringLiteral("data folder holds [%1]").arg(out.files.join(QStringLiteral(", ")));
    // An envelope the site saw opened (by the killed run too) is recorded with its document.
    const QJsonArray siteNotes = run.site.state().value(QStringLiteral("notifications")).toArray();
    for (int i = 0; i < siteNotes.size() && i < notes.size(); ++i) {
        if (!siteNotes.at(i).toObject().value(QStringLiteral("opened")).toBool())
            continue;
        const QString belgeNo = notes.at(i).toObject().value(QStringLiteral("belgeNo")).toString();
        const QByteArray saved = fileBytes(out.rowOf(belgeNo).value(QStringLiteral("BELGE_YOLU")).toString());
        if (!saved.startsWith("%PDF-") || !saved.right(1024).contains("%%EOF"))
            wrong << QStringLiteral("the envelope of %1 was opened on the site; no readable document of it is recorded")
                         .arg(belgeNo);
    }
    return judge(run, wrong, {}, {}, seconds, pace, {}, out.events, first);
}

// ---- the POS query: March 2019's total in kdvy ----

QJsonObject posRow(const QString& bank, const QString& merchant, const QString& amount) {
    return {{QStringLiteral("bankaVergiKimlikNo"), bank},
            {QStringLiteral("bankaAdi"), QStringLiteral("Anadolu Katılım Bankası A.Ş.")},
            {QStringLiteral("uyeIsyeriNo"), merchant},
            {QStringLiteral("tutar"), amount}};
}

RunResult pos(const Pace& pace) {
    QJsonObject s = baseScenario(QStringLiteral("ÖRNEK GIDA SANAYİ VE TİCARET A.Ş."));
    s.insert(QStringLiteral("pos"),
             QJsonObject{{QStringLiteral("periods"),
                          QJsonObject{{QStringLiteral("2019-03"),
                                       QJsonArray{posRow(QStringLiteral("1234567890"), QStringLiteral("000100234567"),
                                                         QStringLiteral("1.250,50")),
                                                  posRow(QStringLiteral("9876543210"), QStringLiteral("004500981122"),
                                                         QStringLiteral("0,25"))}},
                                      {QStringLiteral("2019-02"),
                                       QJsonArray{posRow(QStringLiteral("1234567890"), QStringLiteral("1"),
                                                         QStringLiteral("7,00"))}}}}});
    ToolRun run(pace.scale);
    if (!run.startSite(paced(s, pace)))
        return siteRefused(run);
    run.query(QStringLiteral("INSERT INTO kdvy (Cyili, Ayindex, Df45) VALUES (2019, 2, 11.11), (2019, 3, 22.22), "
                             "(2019, 4, 33.33)"));
    QStringList arguments = run.arguments(QStringLiteral("PosKontrol"));
    arguments[9] = QStringLiteral("3");
    arguments[10] = QStringLiteral("2019");
    const KilledRun first = killFirst(run, arguments, etb::Control("BtnPosKontrol"), pace);
    QElapsedTimer clock;
    clock.start();
    run.launch(arguments);
    logIn(run, etb::Control("BtnPosKontrol"), pace);
    QStringList wrong;
    if (!runEnds(run, closeLimitMs(pace)))
        wrong << QStringLiteral("the form did not close");
    const double seconds = clock.elapsed() / 1000.0;
    QStringList rows;
    for (const QVariantMap& row : run.query(QStringLiteral("SELECT Cyili, Ayindex, Df45 FROM kdvy ORDER BY ID")))
        rows << QStringLiteral("%1/%2=%3").arg(row.value(QStringLiteral("Cyili")).toString(),
                                                row.value(QStringLiteral("Ayindex")).toString(),
                                                row.value(QStringLiteral("Df45")).toString());
    const QStringList expected{QStringLiteral("2019/2=11.11"), QStringLiteral("2019/3=1250.75"), QStringLiteral("2019/4=33.33")};
    if (rows != expected)
        wrong << QStringLiteral("kdvy holds [%1]").arg(rows.join(QStringLiteral(", ")));
    QStringList broken;
    const QStringList earlier{QStringLiteral("2019/2=11.11"), QStringLiteral("2019/3=22.22"), QStringLiteral("2019/4=33.33")};
    if (pace.faultRate && rows != expected && rows != earlier)
        broken << QStringLiteral("kdvy holds another figure: [%1]").arg(rows.join(QStringLiteral(", ")));
    return judge(run, wrong, {}, {}, seconds, pace, broken, std::nullopt, first);
}

// ---- the tax plate batch: companies 10 and 11 with a plate of 2019, 12 without one ----

const QString kKapanis = QStringLiteral("Firmalarına ait Vergi levhaları indirilmiştir.");

QByteArray siteLevha(ToolRun& run, const QString& onayKodu) {
    for (const QJsonValue& v : run.site.state().value(QStringLiteral("levha")).toArray()) {
        const QJsonObject o = v.toObject();
        if (o.value(QStringLiteral("onayKodu")).toString() == onayKodu)
            return siteBytes(run, o.value(QStringLiteral("documentPath")).toString());
    }
    return {};
}

RunResult levha(const Pace& pace) {
    ToolRun run(pace.scale);
    if (!run.startSite(paced(levhaScenario({}), pace)))
        return siteRefused(run);
    if (!addCompanies(run.generalDb(),
                      {{"10", "1234567890", ""}, {"11", "2234567890", "12345678901"}, {"12", "3234567890", ""}})) {
        RunResult r;
        r.wrong << QStringLiteral("the companies could not be added to the host database");
        return r;
    }
    QStringList args = run.arguments(QStringLiteral("EVergiLevhasi"));
    args[10] = QStringLiteral("2019");
    args[11] = QStringLiteral("10|11|12");
    const KilledRun first = killFirst(run, args, etb::Control("BtnEVergiLevhasi"), pace);
    QElapsedTimer clock;
    clock.start();
    run.launch(args);
    logIn(run, etb::Control("BtnEVergiLevhasi"), pace);
    QStringList wrong;
    if (!runEnds(run, closeLimitMs(pace)))
        wrong << QStringLiteral("the form did not close");
    const double seconds = clock.elapsed() / 1000.0;
    // A late plate has its moment to arrive; the tree taken below shows it was dropped.
    etb::test::nothingHappensWithin(1500, "a late plate saved after the close");
    const QJsonArray events = run.site.events();

    struct Plate {
        QString klavuz, file, onayKodu;
    };
    const QVector<Plate> plates{{QStringLiteral("10"), QStringLiteral("2019_10_Vergi_Levhası_12_03_2019_10_15_30.pdf"),
                                 QStringLiteral("VL2019A0009012")},
                                {QStringLiteral("11"), QStringLiteral("2019_11_Vergi_Levhası_28_04_2019_16_45_00.pdf"),
                                 QStringLiteral("VL2019B0000042")}};
    QStringList expected{QStringLiteral("eVergi_Levhaları"), QStringLiteral("talpodata")};
    for (const Plate& p : plates) {
        const QString company = QStringLiteral("talpodata/") + p.klavuz;
        expected << company << company + QStringLiteral("/DÖKÜMANLAR") << company + QStringLiteral("/DÖKÜMANLAR/Vergi_Levhaları")
                 << QStringLiteral("eVergi_Levhaları/") + p.file
                 << company + QStringLiteral("/DÖKÜMANLAR/Vergi_Levhaları/") + p.file;
        const QByteArray saved = fileBytes(run.dataDir() + QStringLiteral("eVergi_Levhaları/") + p.file);
        if (!saved.isEmpty() && saved != siteLevha(run, p.onayKodu))
            wrong << QStringLiteral("%1 is not plate %2").arg(p.file, p.onayKodu);
    }
    expected.sort();
    QStringList files = dataTree(run);
    QStringList broken;
    if (pace.faultRate) {
        // A failed run's evidence stands beside the plates (its company folder with it).
        QStringList evidence;
        for (const QString& f : files)
            if (f.contains(QStringLiteral("/ETEBLIGAT_TANI")))
                evidence << f << f.section(QStringLiteral("/ETEBLIGAT_TANI"), 0, 0);
        for (const QString& f : evidence)
            if (!expected.contains(f))
                files.removeAll(f);
        // Every file in a company's plate folder is that company's plate.
        for (const QString& f : files) {
            const QString klavuz = f.section(QLatin1Char('/'), 1, 1);
            if (!f.startsWith(QStringLiteral("talpodata/")) || !f.contains(QStringLiteral("/Vergi_Levhaları/")))
                continue;
            const QByteArray bytes = fileBytes(run.dataDir() + f);
            bool its = false;
            for (const Plate& p : plates)
                its = its || (p.klavuz == klavuz && bytes == siteLevha(run, p.onayKodu) &&
                              f.section(QLatin1Char('/'), -1).startsWith(QStringLiteral("2019_") + klavuz + QLatin1Char('_')));
            if (!its)
                broken << QStringLiteral("%1 is no plate of company %2").arg(f, klavuz);
        }
    }
    if (files != expected)
        wrong << QStringLiteral("data folder holds [%1]").arg(files.join(QStringLiteral(", ")));
    const QString closing = QStringLiteral("10 Vergi Levhası Onay Yılı 2019\n11 Vergi Levhası Onay Yılı 2019\n") + kKapanis;
    // The batch says a company's failure in its log and goes on to the next company.
    return judge(run, wrong, {closing},
                 {QStringLiteral("indirilemedi"), QStringLiteral("kaydedilmedi")}, seconds, pace, broken, events, first);
}

// ---- the contract forms: every field as both views' forms report it, "Getir" in each ----

const QString kFirmaUnvan = QStringLiteral("ÖRNEK GIDA SANAYİ VE TİCARET A.Ş.");
const QString kVknTitle = QStringLiteral("Vergi Kimlik ya da T.C. Kimlik No girerek Getir");
const QString kIni = QStringLiteral(
    "[Genel]\r\nbastar=İzmir SMMM Odası\r\nMuhurNo=MK1\r\nisAlanKod=0232\r\nIstel=4441122\r\n"
    "ceptel=0532 111 22 33\r\nFaxAlanKod=0232\r\nfax=4441123\r\neposta=ofis@örnek.com\r\n");
const QVariantList kFirma = {QStringLiteral("00123"), 1, QStringLiteral("1234567890"), QStringLiteral("11111111111"),
                             QStringLiteral("0216"), QStringLiteral("5550000"), QStringLiteral("0216"),
                             QStringLiteral("5550001"), QStringLiteral("05001112233"), QStringLiteral("İTO"),
                             QStringLiteral("12"), QStringLiteral("firma@örnek.com")};
const std::map<QString, QString> kTaxpayer = {
    {QStringLiteral("mukvkn"), QStringLiteral("1234567890")},  {QStringLiteral("muktckn"), QString()},
    {QStringLiteral("mukbaglioda"), QStringLiteral("İTO-12")}, {QStringLiteral("muktelefon"), QStringLiteral("02165550000")},
    {QStringLiteral("mukgsm"), QStringLiteral("05001112233")}, {QStringLiteral("mukfaks"), QStringLiteral("02165550001")},
    {QStringLiteral("mukeposta"), QStringLiteral("firma@örnek.com")}};

struct SozlesmeCase {
    QString keyword;
    etb::Control button;
    QString form;
    std::optional<QString> ini;
    bool firma;
    QVariantList smm;
    std::map<QString, QString> fields;
};

QJsonObject contractScenario() {
    QJsonObject s = baseScenario(QStringLiteral("SMMM AYŞE ÇELİK"));
    s.insert(QStringLiteral("sozlesme"),
             QJsonObject{{QStringLiteral("mukellefler"),
                          QJsonArray{QJsonObject{{QStringLiteral("vkn"), QStringLiteral("1234567890")},
                                                 {QStringLiteral("tckn"), QString()},
                                                 {QStringLiteral("unvan"), kFirmaUnvan}}}}});
    return s;
}

bool fillSozlesmeHost(ToolRun& run, const SozlesmeCase& c) {
    const QString general = run.generalDb();
    bool ok = true;
    if (c.ini)
        ok = ok && hostExec(general,
                            QStringLiteral("INSERT INTO Ayarlar (Kullanici_id, Form, Firma, ini) VALUES (NULL, "
                                           "'Tayarlardialog', NULL, ?)"),
                            {*c.ini});
    ok = ok && hostExec(general, QStringLiteral("DELETE FROM FirmalarListesi"));
    if (c.firma)
        ok = ok && hostExec(general,
                            QStringLiteral("INSERT INTO FirmalarListesi (klavuz, subeno, vergino, Edit3, alankodu, tel, "
                                           "alankodufax, fax, cep1, Meslek_Tesekkulu, baosno, email) VALUES (?, ?, ?, ?, "
                                           "?, ?, ?, ?, ?, ?, ?, ?)"),
                            kFirma);
    if (!c.smm.isEmpty())
        ok = ok && hostExec(run.companyDb(),
                            QStringLiteral("INSERT INTO smmbilgi (Vergino, SBasTarih, SBitTarih, SeriNo, Ssicno, "
                                           "Duzenleme_Tarihi, Ssayi) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                            c.smm);
    return ok;
}

QStringList contractHostTables(ToolRun& run) {
    return hostRows(run.generalDb(), QStringLiteral("Ayarlar")) + hostRows(run.generalDb(), QStringLiteral("FirmalarListesi")) +
           hostRows(run.companyDb(), QStringLiteral("smmbilgi")) + hostRows(run.companyDb(), QStringLiteral("E_TEBLIGAT"));
}

RunResult contract(const SozlesmeCase& c, const Pace& pace) {
    ToolRun run(pace.scale);
    if (!run.startSite(paced(contractScenario(), pace)))
        return siteRefused(run);
    if (!fillSozlesmeHost(run, c)) {
        RunResult r;
        r.wrong << QStringLiteral("the host database could not be filled");
        return r;
    }
    const QStringList before = contractHostTables(run);
    const KilledRun first = killFirst(run, run.arguments(c.keyword), c.button, pace);
    const qsizetype eventsBefore = run.site.events().size();
    QElapsedTimer clock;
    clock.start();
    run.launch(run.arguments(c.keyword));
    logIn(run, c.button, pace);
    QStringList wrong;
    // The answers the forms still wait for ("Getir") come within a few drawn delays.
    const int settleMs = 5000 + 4 * int(pace.maxMs * pace.scale);
    // A "Getir" call the site dropped or failed: the page tells the person on the form itself
    // ("Sunucu ile bağlantı kurulamadı."), and that form's title stays empty. The press was the
    // tool's part.
    const auto getirFaults = [&] {
        qsizetype n = 0;
        for (const QJsonObject& f : eventsSince(run, eventsBefore, QStringLiteral("fault")))
            n += f.value(QStringLiteral("point")).toString() == QStringLiteral("page:/api/sozlesme/getir");
        return n;
    };
    QStringList instances;   // the forms of this run (a killed run's call may reach the site late)
    for (const auto& [page, acting] : {std::pair{etb::Page::TSChrom, true}, std::pair{etb::Page::TSWeb, false}}) {
        const QString view = acting ? QStringLiteral("acting view") : QStringLiteral("reading view");
        const QString shown = formPage(run, page);
        if (!shown.startsWith(c.form + QLatin1Char(' '))) {
            wrong << view + QStringLiteral(" shows no form ") + c.form + QStringLiteral(" (\"") + shown + QStringLiteral("\")");
            continue;
        }
        const QString instance = shown.section(QLatin1Char(' '), 1);
        instances << instance;
        std::map<QString, QString> expected = contractkit::expectedIn(c.fields, acting);
        expected[QStringLiteral("mukunvan")] = kFirmaUnvan;
        run.waitUntil("every field of the form reported with the tool's value",
                      [&] { return differences(lastReport(run, instance), expected).isEmpty(); }, settleMs);
        if (getirFaults() > 0)
            expected.erase(QStringLiteral("mukunvan"));
        for (const QString& d : differences(lastReport(run, instance), expected))
            wrong << view + QStringLiteral(": ") + d;
    }
    QList<QJsonObject> getirs = eventsSince(run, eventsBefore, QStringLiteral("getir"));
    getirs.removeIf([&](const QJsonObject& g) { return !instances.contains(g.value(QStringLiteral("page")).toString()); });
    // One press in each view: each reached the site, or the site failed it (or both: a call the
    // site took and then dropped).
    if (getirs.size() > 2 || getirs.size() + getirFaults() < 2)
        wrong << QStringLiteral("%1 \"Getir\" calls and %2 the site failed, expected 2").arg(getirs.size()).arg(getirFaults());
    for (const QJsonObject& g : getirs)
        if (g.value(QStringLiteral("vergiNo")).toString() != QStringLiteral("1234567890"))
            wrong << QStringLiteral("\"Getir\" with \"%1\"").arg(g.value(QStringLiteral("vergiNo")).toString());
    const bool running = runState(run.session()).operationRunning();
    run.press(etb::Ctl::BtnKapat);
    if (!run.waitClosed(20000))
        wrong << QStringLiteral("the form did not close when the person closed it");
    if (running)
        wrong << QStringLiteral("the operation was still running");
    if (contractHostTables(run) != before)
        wrong << QStringLiteral("the host's tables changed");
    return judge(run, wrong, {}, {}, clock.elapsed() / 1000.0, pace, {}, std::nullopt, first);
}

std::map<QString, QString> with(std::map<QString, QString> a, const std::map<QString, QString>& b) {
    for (const auto& [k, v] : b)
        a[k] = v;
    return a;
}

const QVariantList kSmm = {QStringLiteral("1234567890"), QStringLiteral("2019-03-05 00:00:00"),
                           QStringLiteral("2019-12-31 00:00:00"), QStringLiteral("Ş"), QStringLiteral("123"),
                           QStringLiteral("2019-02-01 00:00:00"), QStringLiteral("7")};

SozlesmeCase sorumluluk() {
    return {QStringLiteral("YeniEBeyannameAracilikSorumlulukSozlesmesi"),
            etb::Control("BtnYeniEBeyannameAracilikSorumlulukSozlesmesi"),
            QStringLiteral("sorumluluk"),
            kIni,
            true,
            kSmm,
            with(kTaxpayer, {{QStringLiteral("mmbaglioda"), QStringLiteral("İzmir SMMM Odası")},
                             {QStringLiteral("mmmuhurkaseno"), QStringLiteral("MK1")},
                             {QStringLiteral("mmtelefon"), QStringLiteral("02324441122")},
                             {QStringLiteral("mmgsm"), QStringLiteral("0532 111 22 33")},
                             {QStringLiteral("mmfaks"), QStringLiteral("02324441123")},
                             {QStringLiteral("mmeposta"), QStringLiteral("ofis@örnek.com")},
                             {QStringLiteral("sozlesmeno"), QStringLiteral("7")},
                             {QStringLiteral("sozlesmetarihi"), QStringLiteral("05/03/2019")},
                             {QStringLiteral("hizsozlesmeno"), QStringLiteral("Ş123")},
                             {QStringLiteral("hizsozlesmetarihi"), QStringLiteral("01/02/2019")}})};
}

SozlesmeCase defter() {
    return {QStringLiteral("YeniEBeyannameAracilikSozlesmesiDefter"),
            etb::Control("BtnYeniEBeyannameAracilikSozlesmesiDefter"),
            QStringLiteral("defter"),
            std::nullopt,
            false,
            kSmm,
            {{kVknTitle, QStringLiteral("1234567890")},
             {QStringLiteral("basay"), QStringLiteral("03")},
             {QStringLiteral("basyil"), QStringLiteral("2019")},
             {QStringLiteral("bitay"), QStringLiteral("12")},
             {QStringLiteral("bityil"), QStringLiteral("2019")}}};
}

SozlesmeCase meslekOdalari() {
    return {QStringLiteral("MeslekOdalariAracilikSorumlulukSozlesmesi"),
            etb::Control("BtnMeslekOdalariAracilikSorumlulukSozlesmesi"),
            QStringLiteral("meslekOdalari"),
            kIni + QStringLiteral("[Oda]\r\nMO_TicaretOdasi=İzmir Ticaret Odası\r\nMO_Telefon=0232 444 00 00\r\n"
                                  "MO_GSM=05330000000\r\nMO_Fax=0232 4440001\r\nMO_Mail=oda@örnek.com\r\n"),
            true,
            {},
            with(kTaxpayer, {{QStringLiteral("mmbaglioda"), QStringLiteral("İzmir Ticaret Odası")},
                             {QStringLiteral("mmmuhurkaseno"), QString()},
                             {QStringLiteral("mmtelefon"), QStringLiteral("0232 444 00 00")},
                             {QStringLiteral("mmgsm"), QStringLiteral("05330000000")},
                             {QStringLiteral("mmfaks"), QStringLiteral("0232 4440001")},
                             {QStringLiteral("mmeposta"), QStringLiteral("oda@örnek.com")}})};
}

// ---- the SGK merge up to the taxpayer pick: the picked taxpayer's branches are listed ----

RunResult sgk(const Pace& pace) {
    QJsonObject s = baseScenario(QStringLiteral("SMMM AYŞE ÇELİK"));
    s.insert(QStringLiteral("sgk"),
             QJsonObject{{QStringLiteral("mukellefler"),
                          QJsonArray{QJsonObject{{QStringLiteral("tcknvkn"), QStringLiteral("2234567890")},
                                                 {QStringLiteral("unvan"), QStringLiteral("ÖRNEK TEKSTİL")}}}},
                         {QStringLiteral("autoSelect"), QJsonObject{{QStringLiteral("tcknvkn"), QStringLiteral("2234567890")},
                                                                    {QStringLiteral("afterMs"), 1500}}},
                         {QStringLiteral("isyeriKodlari"), QJsonArray{QStringLiteral("1"), QStringLiteral("2")}},
                         {QStringLiteral("iller"), QJsonArray{QStringLiteral("006"), QStringLiteral("034")}},
                         {QStringLiteral("saveAnswer"), QStringLiteral("ok")}});
    ToolRun run(pace.scale);
    if (!run.startSite(paced(s, pace)))
        return siteRefused(run);
    if (!addCompanyRows(
            run.generalDb(),
            QStringLiteral("klavuz, subeno, subea, vergino, Edit3, isyeri_kodu, sek, mes, sube2, sssk, sssn, ik, aracikodu"),
            QStringLiteral("('00200', 1, 'Merkez', '2234567890', '', '1', '4', '0101', '01', '02', '0000001', '006', '001'),"
                           "('00200', 2, 'Depo', '2234567890', '', '2', '4', '0102', '11', '12', '0000002', '034', '002'),"
                           "('00300', 1, 'Merkez', '3234567890', '', '1', '4', '0101', '01', '02', '0000009', '006', '001')"))) {
        RunResult r;
        r.wrong << QStringLiteral("the host database could not be filled");
        return r;
    }
    const KilledRun first =
        killFirst(run, run.arguments(QStringLiteral("VergiNoSgkBirlestir")), etb::Control("BtnVergiNoSgkBirlestir"), pace);
    const qsizetype eventsBefore = run.site.events().size();
    const auto since = [&](const char* kind) { return eventsSince(run, eventsBefore, QString::fromLatin1(kind)).size(); };
    QElapsedTimer clock;
    clock.start();
    run.launch(run.arguments(QStringLiteral("VergiNoSgkBirlestir")));
    auto* panels = dynamic_cast<etb::SgkPanelsWidget*>(etb::sgkState(run.session()).panels);
    logIn(run, etb::Control("BtnVergiNoSgkBirlestir"), pace);
    QStringList wrong;
    const int pickMs = int(1500 * pace.scale) + 6 * int(pace.maxMs * pace.scale) + 5000;
    // The site's selection window lists the taxpayers through a call of its own; when the site
    // fails that call the window stays empty and the person can pick nobody: the tool then says,
    // when asked for the branches, that it cannot reach the taxpayer's number.
    const auto windowFailed = [&] {
        for (const QJsonObject& f : eventsSince(run, eventsBefore, QStringLiteral("fault")))
            if (f.value(QStringLiteral("point")).toString() == QStringLiteral("page:/api/sgk/mukellefPenceresi"))
                return true;
        return false;
    };
    QStringList pickWrong;
    if (!run.waitUntil("the taxpayer picked on the site",
                       [&] { return since("sgk-taxpayer-selected") == 1; }, pickMs))
        pickWrong << QStringLiteral("the taxpayer was never picked on the site (%1 new records, %2 selection windows)")
                     .arg(since("sgk-new-record"))
                     .arg(since("sgk-taxpayer-window"));
    if (!panels || !panels->hostPanel()->isVisible()) {
        wrong << QStringLiteral("the branch panel is not shown");
    } else {
        // The person asks for the picked taxpayer's branches once the pick is on the page.
        if (!sgktest::taxpayerPicked(run, int(pace.maxMs * pace.scale) + 5000))
            pickWrong << QStringLiteral("the picked taxpayer never showed in the merge form's field");
        if (auto* get = panels->dockPanel()->findChild<QPushButton*>(QStringLiteral("BtnFirmaSubeleriniGetir")))
            get->click();
        const int rows = panels->grid()->model() ? panels->grid()->model()->rowCount() : -1;
        if (rows != 2)
            pickWrong << QStringLiteral("%1 branches listed, expected the picked taxpayer's 2").arg(rows);
    }
    const QString noNumber = QStringLiteral("Firma vergi kimlik numarasına ulaşılamadı.");
    if (windowFailed() && !pickWrong.isEmpty()) {
        if (!run.dialogs.texts().contains(noNumber))
            wrong << QStringLiteral("the selection window failed and the branch lookup did not say so");
    } else {
        wrong << pickWrong;
    }
    // The page builds the new form at once and tells the site afterwards: on a slow day its
    // call is recorded as late as the site answers it.
    run.waitUntil("the new record's call recorded by the site",
                  [&] { return since("sgk-new-record") > 0; },
                  int(pace.maxMs * pace.scale) + 2000);
    if (since("sgk-new-record") != 1)
        wrong << QStringLiteral("%1 new records").arg(since("sgk-new-record"));
    // Before the pick the branch button's message is expected; no other.
    const QStringList expectedDialogs{noNumber};
    run.press(etb::Ctl::BtnKapat);
    run.waitClosed(20000);
    return judge(run, wrong, expectedDialogs, {}, clock.elapsed() / 1000.0, pace, {}, std::nullopt, first);
}

} // namespace

void installWaitDiagnostics() {
    static bool installed = false;
    if (!installed) {
        installed = true;
        previousHandler = qInstallMessageHandler(collectDiagnostics);
    }
}

namespace {

// On a fault day each run has an application data folder of its own: the journal it leaves is
// its own, and no run hands back another's.
std::function<RunResult(const Pace&)> withOwnAppData(std::function<RunResult(const Pace&)> run) {
    return [run](const Pace& pace) {
        if (!pace.faultRate)
            return run(pace);
        QTemporaryDir appData;
        const QByteArray before = qgetenv("XDG_DATA_HOME");
        const bool had = qEnvironmentVariableIsSet("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", appData.path().toUtf8());
        RunResult r = run(pace);
        if (had)
            qputenv("XDG_DATA_HOME", before);
        else
            qunsetenv("XDG_DATA_HOME");
        return r;
    };
}

} // namespace

QVector<Operation> operations() {
    QVector<Operation> all{
        {QStringLiteral("e-notification check"), tebligat, 16},
        {QStringLiteral("POS query"), pos, 5},
        {QStringLiteral("tax plate batch"), levha, 12},
        {QStringLiteral("contract: sorumluluk"), [](const Pace& p) { return contract(sorumluluk(), p); }, 4},
        {QStringLiteral("contract: defter"), [](const Pace& p) { return contract(defter(), p); }, 4},
        {QStringLiteral("contract: meslekOdalari"), [](const Pace& p) { return contract(meslekOdalari(), p); }, 4},
        {QStringLiteral("SGK merge to the pick"), sgk, 3}};
    for (Operation& o : all)
        o.run = withOwnAppData(o.run);
    return all;
}

} // namespace soak
