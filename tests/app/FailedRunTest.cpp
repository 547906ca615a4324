// Failed runs of the whole tool against the training site: the evidence a rejected login
// leaves (without a credential in any file), and a browser view whose renderer process dies
// in the middle of a run.
#include "app/MainForm.h"
#include "session/Session.h"
#include "support/ToolRun.h"
#include "login/LoginFlow.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QJsonObject>
#include <QJsonDocument>
#include <QTimer>
#include <QWebEngineView>
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>

using etb::Ctl;
using etb::Page;

namespace {

// Credentials nobody could mistake for anything else.
const QString kUser = QStringLiteral("KOD4471933");
const QString kParola = QStringLiteral("Parola&Gizli8812");
const QString kSifre = QStringLiteral("SifreQz5531");

QJsonObject scenarioWithCredentials() {
    QFile f(TrainingSite::scenarioPath(QStringLiteral("demo")));
    f.open(QIODevice::ReadOnly);
    QJsonObject s = QJsonDocument::fromJson(f.readAll()).object();
    QJsonObject user = s.value(QStringLiteral("user")).toObject();
    user.insert(QStringLiteral("kullaniciKodu"), kUser);
    user.insert(QStringLiteral("parola"), kParola);
    user.insert(QStringLiteral("sifre"), kSifre);
    s.insert(QStringLiteral("user"), user);
    return s;
}

QString evidenceDir(ToolRun& run) { return run.dataDir() + QStringLiteral("talpodata/00123/ETEBLIGAT_TANI"); }

QStringList folders(ToolRun& run) {
    return QDir(evidenceDir(run)).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
}

// name size, for every file of a folder (what the report shows).
QString listing(const QString& dir) {
    QStringList out;
    for (const QFileInfo& fi : QDir(dir).entryInfoList(QDir::Files, QDir::Name))
        out << QStringLiteral("%1 %2").arg(fi.fileName()).arg(fi.size());
    return out.join(QStringLiteral(", "));
}

// The pictures of a folder that hold a single colour: a view Chromium did not draw.
QStringList blankPictures(const QString& dir) {
    QStringList blank;
    for (const QFileInfo& fi : QDir(dir).entryInfoList({QStringLiteral("*.png")}, QDir::Files)) {
        const QImage image(fi.filePath());
        bool single = true;
        for (int y = 0; single && y < image.height(); y += 3)
            for (int x = 0; single && x < image.width(); x += 3)
                single = image.pixel(x, y) == image.pixel(0, 0);
        if (single)
            blank << fi.fileName();
    }
    return blank;
}

QStringList secretsFoundUnder(const QString& dir, const QStringList& secrets) {
    QStringList found;
    QDirIterator it(dir, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QByteArray bytes = f.readAll();
        for (const QString& s : secrets)
            if (bytes.contains(s.toUtf8()) || bytes.contains(s.toHtmlEscaped().toUtf8()))
                found << QFileInfo(path).fileName() + QStringLiteral(": ") + s;
    }
    return found;
}

TEST(FailedRunEvidence, ARejectedLoginLeavesItsEvidenceWithoutACredential) {
    ToolRun run(0.05);
    ASSERT_TRUE(run.startSite(scenarioWithCredentials())) << run.site.errorString().toStdString();
    QStringList args = run.arguments(QStringLiteral("TebligatKontrol"));
    const QString wrongSifre = kSifre + QStringLiteral("X");
    args[3] = wrongSifre;
    ASSERT_TRUE(run.launch(args));
    const QString code = run.captchaCode();
    ASSERT_FALSE(code.isEmpty());
    run.typeCode(code);
    run.press(etb::Control("BtnETebligatKontrol"));
    ASSERT_TRUE(run.waitClosed(20000));

    ASSERT_EQ(folders(run).size(), 1) << "one folder for the failed run";
    const QString folder = evidenceDir(run) + QLatin1Char('/') + folders(run).first();
    std::cout << "evidence folder: " << folder.toStdString() << "\n  " << listing(folder).toStdString() << std::endl;
    for (const char* name : {"log.txt", "failure.txt", "page.html"})
        EXPECT_TRUE(QFile::exists(folder + QLatin1Char('/') + QLatin1String(name))) << name;
    EXPECT_TRUE(QDir(folder).entryList({QStringLiteral("*.png")}, QDir::Files).size() >= 1) << listing(folder).toStdString();
    EXPECT_EQ(blankPictures(folder), QStringList()) << "every view is pictured as its page stood";
    QFile failure(folder + QStringLiteral("/failure.txt"));
    ASSERT_TRUE(failure.open(QIODevice::ReadOnly));
    EXPECT_TRUE(failure.readAll().contains("alert")) << "names the failed step";
    // The page as the reading view held it, with no script left in it.
    QFile page(folder + QStringLiteral("/page.html"));
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    EXPECT_FALSE(page.readAll().toLower().contains("<script"));

    const QStringList secrets = secretsFoundUnder(run.dataDir(), {kUser, kParola, kSifre, wrongSifre, code});
    EXPECT_TRUE(secrets.isEmpty()) << secrets.join(QLatin1Char('|')).toStdString();
    // The run's log, handed back to the host, says where the evidence is.
    const auto rows = run.query(QStringLiteral("SELECT ACIKLAMA FROM E_TEBLIGAT_LOG WHERE ACIKLAMA LIKE 'Hata tan%'"));
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows.first().value(QStringLiteral("ACIKLAMA")).toString(),
              QStringLiteral("Hata tanı kayıtları saklandı: ") + QDir::toNativeSeparators(folder));
}

// The longest horizontal run of one colour in a picture, at or below row `fromRow`.
int longestRunOf(const QImage& image, QRgb colour, int fromRow) {
    int longest = 0;
    for (int y = std::max(0, fromRow); y < image.height(); ++y) {
        int run = 0;
        for (int x = 0; x < image.width(); ++x) {
            run = (image.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF) ? run + 1 : 0;
            longest = std::max(longest, run);
        }
    }
    return longest;
}

// A check whose menu item never came, with the form hidden since the login: the views are
// pictured at a desktop's size, the page down to its footer (the last element of the training
// site's page), not the hidden form's corner.
TEST(FailedRunEvidence, TheViewsArePicturedAtADesktopsSizeDownToThePagesFoot) {
    ToolRun run(0.05);
    QJsonObject scenario = scenarioWithCredentials();
    scenario.insert(QStringLiteral("menuDelayMs"), QJsonObject{{QStringLiteral("E-Tebligat İşlemleri"), 600000}});
    ASSERT_TRUE(run.startSite(scenario)) << run.site.errorString().toStdString();
    ASSERT_TRUE(run.launch(run.arguments(QStringLiteral("TebligatKontrol"))));
    run.typeCode(run.captchaCode());
    run.press(etb::Control("BtnETebligatKontrol"));
    ASSERT_TRUE(run.waitClosed(30000));

    ASSERT_EQ(folders(run).size(), 1) << run.logLines().join(QLatin1Char('\n')).toStdString();
    const QString folder = evidenceDir(run) + QLatin1Char('/') + folders(run).first();
    const QImage reading(folder + QStringLiteral("/WebBrowser.png"));
    ASSERT_FALSE(reading.isNull()) << listing(folder).toStdString();
    EXPECT_GE(reading.width(), 1280);
    EXPECT_GE(reading.height(), 800);
    // The footer's band (its own background colour across most of the width) is in the picture.
    EXPECT_GE(longestRunOf(reading, qRgb(0xf7, 0xf9, 0xfb), 0), 1000) << "the page's foot is pictured";
    EXPECT_EQ(blankPictures(folder), QStringList());
    // The form is back as it was: hidden, at its own size.
    EXPECT_LT(run.form().width(), 1280);
}

// The renderer of a view dies while the e-notification run is under way (logged in, the menu
// steps running): the run ends at once as a failure said aloud, never as a wait until its limit,
// never as a success.
TEST(RendererDeath, EndsTheRunAloudWithEvidenceAndHandBack) {
    struct Case {
        Page page;
        const char* view;
        const char* otherView;   // still alive: pictured, although the form is hidden by then
    } cases[] = {{Page::TSChrom, "Chrom", "WebBrowser"}, {Page::TSWeb, "WebBrowser", "Chrom"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.view);
        // At half speed the wait limit is 30 s: an end within 10 s of the kill is no limit passing.
        ToolRun run(0.5);
        ASSERT_TRUE(run.startSite(QStringLiteral("demo"))) << run.site.errorString().toStdString();
        ASSERT_TRUE(run.launch(run.arguments(QStringLiteral("TebligatKontrol"))));
        auto* view = run.form().pageWidget(c.page)->findChild<QWebEngineView*>();
        ASSERT_NE(view, nullptr);
        run.typeCode(run.captchaCode());

        // Once logged in, the view's renderer is killed from inside the run's own waits.
        QElapsedTimer sinceKill;
        qint64 killedPid = 0;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (killedPid == 0 && loginFlow(run.session()).gGirisBasarili() && view->page()->renderProcessPid() > 0) {
                killedPid = view->page()->renderProcessPid();
                ::kill(pid_t(killedPid), SIGKILL);
                sinceKill.start();
            }
        });
        watch.start(50);
        run.press(etb::Control("BtnETebligatKontrol"));   // returns when the operation has ended
        ASSERT_NE(killedPid, 0) << "the run never logged in";
        ASSERT_TRUE(run.waitClosed(20000));
        EXPECT_LT(sinceKill.elapsed(), 10000) << "ended by a limit, not by the death";

        const QStringList log = run.logLines();
        const QString said = QStringLiteral("Tarayıcı işlemi beklenmedik şekilde sonlandı (%1: ").arg(QLatin1String(c.view));
        EXPECT_EQ(log.filter(said).size(), 1) << log.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(run.dialogs.texts().contains(
            QStringLiteral("Tarayıcı işlemi beklenmedik şekilde sonlandı!... Program sonlandırılacak.")))
            << run.dialogs.texts().join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(log.filter(QStringLiteral("tamamlandı")).isEmpty()) << "no success reported";
        ASSERT_EQ(folders(run).size(), 1);
        const QString folder = evidenceDir(run) + QLatin1Char('/') + folders(run).first();
        EXPECT_EQ(QDir(folder).entryList({QStringLiteral("*.png")}, QDir::Files),
                  QStringList{QLatin1String(c.otherView) + QStringLiteral(".png")});
        EXPECT_EQ(blankPictures(folder), QStringList());
        EXPECT_FALSE(run.form().isVisible()) << "the hidden form stays hidden";
        // Handed back: the death is in the host's log rows, marked as a finished run's.
        const auto rows = run.query(QStringLiteral("SELECT ACIKLAMA, FIRMA_ID FROM E_TEBLIGAT_LOG"));
        int deaths = 0;
        for (const auto& r : rows) {
            EXPECT_EQ(r.value(QStringLiteral("FIRMA_ID")).toInt(), 2);
            deaths += r.value(QStringLiteral("ACIKLAMA")).toString().startsWith(said);
        }
        EXPECT_EQ(deaths, 1);
    }
}

} // namespace
