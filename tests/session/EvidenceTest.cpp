// Evidence of a failed run: the folder and its files, the credentials kept out of every file,
// the newest folders kept, once per run, a data root that cannot take it, and the failure paths
// that keep it.
#include "session/Evidence.h"
#include "session/RunFailure.h"
#include "session/Session.h"
#include "support/Fakes.h"
#include "app/Shell.h"
#include "session/RunState.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace etb;
using etb::test::FakeServices;

namespace {

// A failure that says nothing else: only the run's evidence, through the failure road.
void keepsEvidence(etb::Session& session, const QString& failedStep) {
    // Only where is set, so the failure carries no other message and what remains to observe is
    // the evidence that sayFailure keeps.
    etb::sayFailure(session, etb::RunFailure{.where = failedStep});
}

// Credentials nobody could mistake for anything else.
const QString kUser = QStringLiteral("KOD8813377");
// The '<', '&' and '>' make the parola's HTML-escaped form differ from its plain form, so
// credentialsIn has two distinct spellings to look for.
const QString kParola = QStringLiteral("Parola<&>9931");
const QString kSifre = QStringLiteral("SifreXq7713");
const QString kCaptcha = QStringLiteral("K7P2M");
const QString kTc = QStringLiteral("10000000146");

// Every file under dir, name and bytes.
QMap<QString, QByteArray> filesUnder(const QString& dir) {
    // Keys are paths relative to dir, so files in subfolders keep their folder prefix; the session
    // tests rely on this with folders().first() + "/failure.txt". A file that cannot be opened is
    // skipped without notice.
    QMap<QString, QByteArray> out;
    QDirIterator it(dir, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        if (f.open(QIODevice::ReadOnly))
            out.insert(QDir(dir).relativeFilePath(path), f.readAll());
    }
    return out;
}

// The credentials found in any file (as UTF-8 and as HTML-escaped text).
QStringList credentialsIn(const QString& dir) {
    // A credential counts as found if either its UTF-8 bytes or the UTF-8 of its HTML-escaped form
    // appear anywhere in a file. Each hit is reported as "file: credential", so a failing
    // expectation names both.
    QStringList found;
    const auto files = filesUnder(dir);
    for (auto it = files.begin(); it != files.end(); ++it)
        for (const QString& c : {kUser, kParola, kSifre, kCaptcha, kTc})
            if (it.value().contains(c.toUtf8()) || it.value().contains(c.toHtmlEscaped().toUtf8()))
                found << it.key() + QStringLiteral(": ") + c;
    return found;
}

// Content with credentials in three places: the user code plain and the parola escaped in the page
// HTML, and the sifre in a log line. secrets lists what writeEvidence must remove from the files.
EvidenceContent content() {
    EvidenceContent c;
    c.pictures = {ViewPicture{QStringLiteral("Chrom"), QByteArray("\x89PNG chrom")},
                  ViewPicture{QStringLiteral("WebBrowser"), QByteArray("\x89PNG web")}};
    c.pageHtml = QStringLiteral("<html><body>Kullanıcı: %1 &middot; %2</body></html>").arg(kUser, kParola.toHtmlEscaped());
    c.log = {LogLine{QDateTime(QDate(2024, 3, 7), QTime(9, 0)), QStringLiteral("E Tebligat Kontrol Programı Çalıştırıldı")},
             LogLine{QDateTime(QDate(2024, 3, 7), QTime(9, 1)), QStringLiteral("uyarı: ") + kSifre}};
    c.failedStep = QStringLiteral("pr_OturumAc: the site's answer");
    c.secrets = {kUser, kParola, kSifre, kCaptcha, kTc, QStringLiteral("07"), QStringLiteral("A")};
    return c;
}

// The folder is named from now as date and time, here 20240307-090203. It holds one PNG per
// picture, named after its view, plus failure.txt, log.txt and page.html.
TEST(EvidenceFolder, HoldsThePicturesThePageTheLogAndTheFailedStepWithoutACredential) {
    QTemporaryDir dir;
    const QDateTime now(QDate(2024, 3, 7), QTime(9, 2, 3));
    const EvidenceResult r = writeEvidence(dir.path(), now, content());
    ASSERT_TRUE(r.error.isEmpty()) << r.error.toStdString();
    EXPECT_EQ(QFileInfo(r.folder).fileName(), QStringLiteral("20240307-090203"));
    const auto files = filesUnder(r.folder);
    // QMap keeps its keys sorted, so this list is in name order, not the order the files were
    // written.
    EXPECT_EQ(files.keys(), (QStringList{QStringLiteral("Chrom.png"), QStringLiteral("WebBrowser.png"),
                                         QStringLiteral("failure.txt"), QStringLiteral("log.txt"),
                                         QStringLiteral("page.html")}));
    EXPECT_TRUE(files.value(QStringLiteral("log.txt")).contains("E Tebligat Kontrol Program\xc4\xb1"));
    // failure.txt is a single line: the label "Başarısız adım: ", the failed step and a newline,
    // encoded as UTF-8.
    EXPECT_EQ(files.value(QStringLiteral("failure.txt")),
              QStringLiteral("Başarısız adım: pr_OturumAc: the site's answer\n").toUtf8());
    EXPECT_TRUE(credentialsIn(r.folder).isEmpty()) << credentialsIn(r.folder).join(QLatin1Char('|')).toStdString();
    // Short secrets (a day, a letter) cannot be told from ordinary text and are left.
    EXPECT_TRUE(files.value(QStringLiteral("page.html")).contains("<html>"));
}

// With 0 existing folders the new one is alone, and with 19 the total reaches 20. With 20 or 25
// old folders the total is cut back to 20, the oldest by name going first. The unrelated "notlar"
// folder must survive every case.
TEST(EvidenceFolder, TheNewestTwentyFoldersStayAndNothingElseIsTouched) {
    struct Case {
        int existing;
        int kept;
    } cases[] = {{0, 1}, {19, 20}, {20, 20}, {25, 20}};
    for (const Case& c : cases) {
        QTemporaryDir dir;
        QDir base(dir.path());
        for (int i = 0; i < c.existing; ++i)
            base.mkpath(QStringLiteral("20240101-0000%1").arg(i, 2, 10, QLatin1Char('0')));
        base.mkpath(QStringLiteral("notlar"));
        const EvidenceResult r = writeEvidence(dir.path(), QDateTime(QDate(2024, 3, 7), QTime(9, 0)), content());
        ASSERT_FALSE(r.folder.isEmpty());
        QStringList left = base.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
        EXPECT_TRUE(left.removeOne(QStringLiteral("notlar"))) << c.existing;
        EXPECT_EQ(left.size(), c.kept) << c.existing;
        EXPECT_EQ(left.last(), QStringLiteral("20240307-090000")) << "the new one stays";
        if (c.existing > 20) {
            // 25 old folders plus the new one, with 20 kept, removes six: 000000 through 000005,
            // so 000004 is among them.
            EXPECT_FALSE(left.contains(QStringLiteral("20240101-000004"))) << "the oldest go";
        }
    }
}

// Here the new folder sorts first by name yet must stay. With 26 folders and 20 kept, the six
// removed are 20990101-000000 through 000005, and 000024 remains.
TEST(EvidenceFolder, FoldersNamedInTheFutureDoNotPushOutTheOneJustWritten) {
    // The clock was set back: 25 folders written earlier carry later names than the new one.
    QTemporaryDir dir;
    QDir base(dir.path());
    for (int i = 0; i < 25; ++i)
        base.mkpath(QStringLiteral("20990101-0000%1").arg(i, 2, 10, QLatin1Char('0')));
    const EvidenceResult r = writeEvidence(dir.path(), QDateTime(QDate(2024, 3, 7), QTime(9, 0)), content());
    ASSERT_FALSE(r.folder.isEmpty());
    EXPECT_TRUE(QDir(r.folder).exists()) << "the folder just written stays";
    const QStringList left = base.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    EXPECT_EQ(left.size(), 20);
    EXPECT_FALSE(left.contains(QStringLiteral("20990101-000000"))) << "the first written go first";
    EXPECT_TRUE(left.contains(QStringLiteral("20990101-000024")));
}

// The second write in the same second finds the timestamp name taken and appends "-2".
TEST(EvidenceFolder, TwoFailuresInOneSecondGetTwoFolders) {
    QTemporaryDir dir;
    const QDateTime now(QDate(2024, 3, 7), QTime(9, 0));
    const EvidenceResult a = writeEvidence(dir.path(), now, content());
    const EvidenceResult b = writeEvidence(dir.path(), now, content());
    EXPECT_NE(a.folder, b.folder);
    EXPECT_EQ(QFileInfo(b.folder).fileName(), QStringLiteral("20240307-090000-2"));
}

// The root is the data root followed by talpodata, the company key and ETEBLIGAT_TANI. An empty
// key, "..", a key holding '/' or '\', or "c:" yields an empty path with a reason in why. An empty
// data root also yields an empty path.
TEST(EvidenceRoot, IsTheCompanysFolderAndRefusesAKeyThatIsNoFolderName) {
    QString why;
    EXPECT_EQ(evidenceRoot(QStringLiteral("/data/"), QStringLiteral("00123"), &why),
              QStringLiteral("/data/talpodata/00123/ETEBLIGAT_TANI/"));
    for (const char* key : {"", "..", "a/b", "..\\x", "c:"}) {
        why.clear();
        EXPECT_TRUE(evidenceRoot(QStringLiteral("/data/"), QString::fromUtf8(key), &why).isEmpty()) << key;
        EXPECT_FALSE(why.isEmpty()) << key;
    }
    EXPECT_TRUE(evidenceRoot(QString(), QStringLiteral("00123"), &why).isEmpty());
}

// ---- the session's evidence ----

// A reading view whose page shows the user code and whose page HTML is given by the test.
class PageView : public etb::test::FakeReadingView {
public:
    // An empty html makes scrubbedHtml throw DomError, which is the road a page that cannot be
    // read takes.
    QString html;
    // Counts page reads, so a test can tell that a run read the page once however many failures it
    // had.
    int scrubs = 0;
    QString scrubbedHtml() override {
        ++scrubs;
        if (html.isEmpty())
            throw DomError("the reading view's page stopped");
        return html;
    }
};

// Returns one picture named Chrom, so every folder written through the session should hold
// Chrom.png.
class FixedPictures : public ViewPictures {
public:
    QVector<ViewPicture> pictures() override { return {ViewPicture{QStringLiteral("Chrom"), QByteArray("\x89PNG")}}; }
};

// Each test gets a fresh temporary data root and a session over the fake services, with this
// fixture's reading view and pictures put into Services in place of the fakes'.
struct SessionEvidence : ::testing::Test {
    QTemporaryDir dir;
    FakeServices f{250};
    PageView web;
    FixedPictures pictures;
    std::unique_ptr<Session> session;

    void SetUp() override {
        web.html = QStringLiteral("<html><body>Hoş geldiniz %1</body></html>").arg(kUser);
        session = makeSession(f.services(), dir.path() + QStringLiteral("/"));
    }
    // Builds a session whose command line carries the test credentials and 00123, and points its
    // run state at root and company 00123. It puts the captcha and TC number into the UI fields,
    // opens the memory log and writes one line so log.txt has content.
    std::unique_ptr<Session> makeSession(Services s, const QString& root) {
        auto out = std::make_unique<Session>(
            Services{s.ui, s.dialogs, s.chrom, web, s.portal, s.http, s.db, s.waiter, nullptr, &pictures},
            CommandLine({kLaunchToken, kUser, kParola, kSifre, QStringLiteral("TebligatKontrol"),
                         QStringLiteral("KullaniciGirisi"), QStringLiteral("x"), QStringLiteral("00123"), root,
                         QString(), QString(), QString()}));
        runState(*out).useDataRoot(root);
        runState(*out).atCompany(QStringLiteral("00123"));
        f.ui.texts[Ctl::EdtDogrulamaKodu] = kCaptcha;
        f.ui.texts[Ctl::EdtTCKimlikNo] = kTc;
        out->MemLog.open();
        out->pr_LogYaz(QStringLiteral("E Tebligat Kontrol Programı Çalıştırıldı"));
        return out;
    }
    // Where the session's evidence should land for key 00123, written without the trailing slash
    // so folder names can be appended.
    QString companyEvidence() const { return dir.path() + QStringLiteral("/talpodata/00123/ETEBLIGAT_TANI"); }
    QStringList folders() const { return QDir(companyEvidence()).entryList(QDir::Dirs | QDir::NoDotAndDotDot); }
    QString lastLog() const { return session->MemLog.lines().last().LOG_ACIKLAMA; }
};

// Two failures in one run give one folder and one page read, and only the first step is written to
// failure.txt. The last log line names the folder with native separators. The user code shown on
// the page appears as "***", and no credential is found anywhere under the data root.
TEST_F(SessionEvidence, OneFolderPerRunNamedInTheLogWithoutACredential) {
    keepsEvidence(*session, QStringLiteral("the first failure"));
    keepsEvidence(*session, QStringLiteral("a later one"));
    ASSERT_EQ(folders().size(), 1);
    EXPECT_EQ(web.scrubs, 1);
    const QString folder = companyEvidence() + QLatin1Char('/') + folders().first();
    EXPECT_EQ(lastLog(), QStringLiteral("Hata tanı kayıtları saklandı: ") + QDir::toNativeSeparators(folder));
    EXPECT_EQ(evidenceFolder(*session), folder);
    const auto files = filesUnder(folder);
    EXPECT_TRUE(files.contains(QStringLiteral("Chrom.png")));
    EXPECT_TRUE(files.value(QStringLiteral("failure.txt")).contains("the first failure"));
    EXPECT_TRUE(files.value(QStringLiteral("page.html")).contains("Ho\xc5\x9f geldiniz ***"));
    EXPECT_TRUE(credentialsIn(dir.path()).isEmpty()) << credentialsIn(dir.path()).join(QLatin1Char('|')).toStdString();
}

// A page read that throws leaves page.html out, while the other files are still written and a log
// line starting "Tanı için sayfa okunamadı: " reports it.
TEST_F(SessionEvidence, APageThatCannotBeReadStillLeavesTheRestAndSaysSo) {
    web.html.clear();
    keepsEvidence(*session, QStringLiteral("step"));
    ASSERT_EQ(folders().size(), 1);
    const QStringList names = filesUnder(companyEvidence()).keys();
    EXPECT_FALSE(names.join(QLatin1Char(' ')).contains(QStringLiteral("page.html")));
    bool said = false;
    for (const LogLine& l : session->MemLog.lines())
        said = said || l.LOG_ACIKLAMA.startsWith(QStringLiteral("Tanı için sayfa okunamadı: "));
    EXPECT_TRUE(said);
}

// A data root that is a plain file cannot hold folders. The failure then adds exactly one log
// line, starting "Hata tanı kayıtları saklanamadı: ", and evidenceFolder stays empty.
TEST_F(SessionEvidence, ADataRootThatCannotTakeTheFolderCostsOneLogLine) {
    QFile blocker(dir.filePath(QStringLiteral("file")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    auto s = makeSession(f.services(), blocker.fileName() + QStringLiteral("/"));
    const qsizetype before = s->MemLog.lines().size();
    keepsEvidence(*s, QStringLiteral("step"));
    ASSERT_EQ(s->MemLog.lines().size(), before + 1);
    EXPECT_TRUE(s->MemLog.lines().last().LOG_ACIKLAMA.startsWith(QStringLiteral("Hata tanı kayıtları saklanamadı: ")));
    EXPECT_TRUE(evidenceFolder(*s).isEmpty());
}

// With driver.Sure set to the waiter's current time and the element never shown, pr_ElemanBekle
// fails inside guard. gHataOlustu is then set and failure.txt names the awaited element text.
TEST_F(SessionEvidence, AMenuStepsElementWaitThatRunsOutKeepsItBeforeTheLogout) {
    // The reading view never shows the element: the wait runs out.
    session->guard([&] {
        session->driver.Sure = session->services.waiter.now();
        session->driver.pr_ElemanBekle(QStringLiteral("E-Tebligat İşlemleri"), QStringLiteral("menu"));
    });
    EXPECT_TRUE(runState(*session).gHataOlustu());
    ASSERT_EQ(folders().size(), 1);
    const auto files = filesUnder(companyEvidence());
    const QByteArray failure = files.value(folders().first() + QStringLiteral("/failure.txt"));
    EXPECT_TRUE(failure.contains("E-Tebligat \xc4\xb0\xc5\x9flemleri")) << failure.toStdString();
}

// An exception of a type guard has no special handling for is shown as a plain dialog with its
// message, and evidence is still kept with that message in failure.txt.
TEST_F(SessionEvidence, AnErrorThatReachesTheDefaultDisplayKeepsIt) {
    session->guard([] { throw std::runtime_error("tablo okunamadı"); });
    EXPECT_EQ(f.dialogs.plain, QStringList{QStringLiteral("tablo okunamadı")});
    ASSERT_EQ(folders().size(), 1);
    EXPECT_TRUE(filesUnder(companyEvidence()).value(folders().first() + QStringLiteral("/failure.txt")).contains("tablo okunamad"));
}

TEST_F(SessionEvidence, ABatchsEvidenceIsTheRunsOwnCompanysAndNamesTheListedOneThatFailed) {
    // The tax plate batch was at a listed company, whose key is no folder name.
    for (const QString& listed : QStringList{QStringLiteral("T100"), QStringLiteral("AB/12")}) {
        QTemporaryDir root;
        auto s = makeSession(f.services(), root.path() + QStringLiteral("/"));
        // Moves the run to the listed company after makeSession set 00123; evidence must still go
        // under 00123.
        runState(*s).atCompany(listed);
        keepsEvidence(*s, QStringLiteral("the tax plate batch: ") + listed + QStringLiteral(" never answered"));
        const QString company = root.path() + QStringLiteral("/talpodata/00123/ETEBLIGAT_TANI");
        const QStringList made = QDir(company).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        ASSERT_EQ(made.size(), 1) << listed.toStdString();
        EXPECT_FALSE(QDir(root.path() + QStringLiteral("/talpodata/T100")).exists());
        const QByteArray failure = filesUnder(company).value(made.first() + QStringLiteral("/failure.txt"));
        // failure.txt names the company the batch was at as "Firma: " plus the listed key, even
        // when that key could not be a folder name.
        EXPECT_TRUE(failure.contains(QStringLiteral("Firma: %1").arg(listed).toUtf8())) << failure.toStdString();
    }
}

// The token sits in the view's URL, in page attributes, in a link, in page text, in a log line and
// in the failed step. No file may contain it, while the page's ordinary text "Ana sayfa" must
// survive.
TEST_F(SessionEvidence, TheLoginTokenIsInNoFileWhereverItStands) {
    const QString token = QStringLiteral("f3a9c0d1e2b4a5968778");
    web.current = QUrl(QStringLiteral("https://intvrg.example/app/?token=%1&lang=tr").arg(token));
    web.html = QStringLiteral("<html><head><meta name=\"csrf\" content=\"%1\"></head><body data-token=\"%1\">"
                              "<a href=\"/app/?token%%3D%1\">Ana sayfa</a><p>Oturum: %1</p></body></html>")
                   .arg(token);
    session->pr_LogYaz(QStringLiteral("Sayfa: https://intvrg.example/app/?token=%1").arg(token));
    keepsEvidence(*session, QStringLiteral("the step at https://intvrg.example/app/?token=") + token);
    ASSERT_EQ(folders().size(), 1);
    const auto files = filesUnder(companyEvidence());
    // Requiring several files makes the loop below check real content rather than pass over an
    // empty folder.
    ASSERT_GE(files.size(), 3);
    for (auto it = files.begin(); it != files.end(); ++it)
        EXPECT_FALSE(it.value().contains(token.toUtf8())) << it.key().toStdString();
    EXPECT_TRUE(files.value(folders().first() + QStringLiteral("/page.html")).contains("Ana sayfa"));
}

// Once FormClose has run, a failure writes no evidence folder.
TEST_F(SessionEvidence, NothingAfterTheHandBack) {
    shell(*session).FormClose();
    keepsEvidence(*session, QStringLiteral("late"));
    EXPECT_TRUE(folders().isEmpty());
}

} // namespace
