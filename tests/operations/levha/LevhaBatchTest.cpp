// The tax plate batch end to end against the training site, with a SQLite host database and
// scaled time: the key list, the number rules, the plate choice, the saved copies, the closing
// message, and the plates that come late or from a new window.
#include "adapters/webengine/WebEnginePages.h"
#include "app/MainForm.h"
#include "app/ProgressWindow.h"
#include "session/Session.h"
#include "LevhaRun.h"
#include "support/LogOrder.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QApplication>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTimer>
#include <QUuid>
#include <QWebEngineView>

#include <algorithm>

#include <gtest/gtest.h>

namespace {

std::string str(const QString& s) { return s.toStdString(); }

// Fast enough for the run's pauses, slow enough for the headless browsers to keep up.
double scale(double fallback = 0.05) {
    bool ok = false;
    const double s = qEnvironmentVariable("ETB_LEVHA_SCALE").toDouble(&ok);
    return ok && s > 0 ? s : fallback;
}

// Sets a key on plate p of taxpayer m.
void setLevhaKey(QJsonObject& levha, int m, int p, const QString& key, const QJsonValue& value) {
    QJsonArray mukellefler = levha.value(QStringLiteral("mukellefler")).toArray();
    QJsonObject mukellef = mukellefler.at(m).toObject();
    QJsonArray levhalar = mukellef.value(QStringLiteral("levhalar")).toArray();
    QJsonObject plate = levhalar.at(p).toObject();
    plate.insert(key, value);
    levhalar[p] = plate;
    mukellef.insert(QStringLiteral("levhalar"), levhalar);
    mukellefler[m] = mukellef;
    levha.insert(QStringLiteral("mukellefler"), mukellefler);
}

// What one batch left behind.
struct Outcome {
    bool closed = false;
    QStringList log;
    QVector<etb::DialogRecord> dialogs;
    QStringList files;          // every file and folder under the data root, sorted
    QList<QJsonObject> queries; // the queries the site saw (levha-query events, one per query)
    QStringList documents;      // keys of the plate documents the site handed out
    int openWindows = -1;       // pages of new windows the acting view still holds
    QStringList evidence;       // the failed run's evidence files under the data root
    QStringList progress;       // the progress window's texts while it showed, in order
    bool progressShownAtEnd = true;
    int heldEmpty = 0;          // plate tables the site showed empty while their query was out
};

// The tool's progress window.
etb::ProgressWindow* progressWindow() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* p = qobject_cast<etb::ProgressWindow*>(w))
            return p;
    return nullptr;
}

// `code`: what the person types ("" the code of the captcha shown).
Outcome runBatch(ToolRun& run, const QString& keys, const QString& year, const QString& code = {}) {
    Outcome out;
    QStringList args = run.arguments(QStringLiteral("EVergiLevhasi"));
    args[10] = year;
    args[11] = keys;
    if (!run.launch(args))
        return out;
    run.typeCode(code.isEmpty() ? run.captchaCode() : code);
    // The progress window watched while the batch runs (its pauses turn the event loop).
    etb::ProgressWindow* progress = progressWindow();
    QTimer watch;
    watch.setInterval(5);
    QObject::connect(&watch, &QTimer::timeout, [&out, progress] {
        if (!progress || !progress->isVisible())
            return;
        if (out.progress.isEmpty() || out.progress.last() != progress->text())
            out.progress << progress->text();
    });
    watch.start();
    run.press(etb::Control("BtnEVergiLevhasi"));
    out.closed = run.waitClosed(90000);
    watch.stop();
    out.progressShownAtEnd = !progress || progress->isVisible();
    // A late plate has its moment to arrive; the files taken below show it was dropped.
    etb::test::nothingHappensWithin(1500, "a late plate saved after the close");
    out.log = run.logLines();
    if (QWidget* page = run.form().pageWidget(etb::Page::TSChrom))
        if (auto* view = page->findChild<QWebEngineView*>())
            if (auto* acting = qobject_cast<etb::ActingPage*>(view->page()))
                out.openWindows = acting->openWindows();
    out.dialogs = run.dialogs.records();
    // The plates' tree; a failed run's evidence folder (and a folder made only for it) is
    // another matter, left out here: a folder stays when a file outside the evidence is below
    // it, or when it is empty.
    QStringList files;
    QStringList folders;
    QDirIterator it(run.dataDir(), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString entry = QDir(run.dataDir()).relativeFilePath(path);
        if (entry.contains(QStringLiteral("ETEBLIGAT_TANI"))) {
            if (it.fileInfo().isFile())
                out.evidence << entry;
            continue;
        }
        (it.fileInfo().isDir() ? folders : files) << entry;
    }
    for (const QString& folder : folders) {
        const QString below = folder + QLatin1Char('/');
        const bool holdsAFile =
            std::any_of(files.cbegin(), files.cend(), [&](const QString& f) { return f.startsWith(below); });
        const bool empty = QDir(QDir(run.dataDir()).filePath(folder)).isEmpty();
        if (holdsAFile || empty)
            out.files << folder;
    }
    out.files << files;
    out.files.sort();
    for (const QJsonValue& v : run.site.events()) {
        const QJsonObject e = v.toObject();
        const QString kind = e.value(QStringLiteral("kind")).toString();
        // Every query is sent in both views: one entry per query.
        if (kind == QStringLiteral("levha-query") &&
            (out.queries.isEmpty() || out.queries.last().value(QStringLiteral("vergiNo")) != e.value(QStringLiteral("vergiNo")) ||
             out.queries.last().value(QStringLiteral("tcKimlikNo")) != e.value(QStringLiteral("tcKimlikNo"))))
            out.queries << e;
        else if (kind == QStringLiteral("document") && e.value(QStringLiteral("status")).toInt() == 200)
            out.documents << e.value(QStringLiteral("key")).toString();
        else if (kind == QStringLiteral("fault") &&
                 e.value(QStringLiteral("faultKind")).toString() == QStringLiteral("emptyWhileLoading") &&
                 e.value(QStringLiteral("point")).toString() == QStringLiteral("list:levha"))
            ++out.heldEmpty;
    }
    return out;
}

using etb::test::inOrder;

// The two copies of a plate under the data root.
QStringList copies(const QString& klavuz, const QString& file) {
    return {QStringLiteral("eVergi_Levhaları/") + file,
            QStringLiteral("talpodata/") + klavuz + QStringLiteral("/DÖKÜMANLAR/Vergi_Levhaları/") + file};
}

// Every file and folder a set of saved plates makes, sorted.
QStringList tree(const QVector<QPair<QString, QString>>& plates) {
    QStringList out;
    if (!plates.isEmpty())
        out << QStringLiteral("eVergi_Levhaları") << QStringLiteral("talpodata");
    for (const auto& [klavuz, file] : plates) {
        const QString company = QStringLiteral("talpodata/") + klavuz;
        out << company << company + QStringLiteral("/DÖKÜMANLAR") << company + QStringLiteral("/DÖKÜMANLAR/Vergi_Levhaları");
        out << copies(klavuz, file);
    }
    out.removeDuplicates();
    out.sort();
    return out;
}

// The bytes the site hands out for a plate (by its approval code).
QByteArray siteLevha(ToolRun& run, const QString& approvalCode) {
    for (const QJsonValue& v : run.site.state().value(QStringLiteral("levha")).toArray()) {
        const QJsonObject o = v.toObject();
        if (o.value(QStringLiteral("onayKodu")).toString() == approvalCode) {
            const TrainingSite::Response r =
                run.site.get(run.site.applicationUrl(o.value(QStringLiteral("documentPath")).toString()));
            return r.status == 200 ? r.body : QByteArray();
        }
    }
    return {};
}

QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

const QString kKapanis = QStringLiteral("Firmalarına ait Vergi levhaları indirilmiştir.");
const QString kNotHad = QStringLiteral("Vergi levhası alınamayan firmalar:");

// The batch's closing message: the saved plates' lines and the closing text, then the plates
// that could not be had under their heading.
QString closingMessage(const QStringList& saved, const QStringList& failed) {
    QStringList parts;
    if (!saved.isEmpty())
        parts << saved.join(QLatin1Char('\n')) + QLatin1Char('\n') + kKapanis;
    if (!failed.isEmpty())
        parts << kNotHad + QLatin1Char('\n') + failed.join(QLatin1Char('\n'));
    return parts.join(QStringLiteral("\n\n"));
}
const QString k2017 = QStringLiteral("_Vergi_Levhası_15_05_2017_09_12_44.pdf");
const QString k2018 = QStringLiteral("_Vergi_Levhası_02_05_2018_14_03_10.pdf");
const QString kAyse = QStringLiteral("_Vergi_Levhası_28_04_2019_16_45_00.pdf");

// The companies of the host the cases choose from; taxpayers of the site's scenario:
// 1234567890 (plates of 2017, 2018, 2019), 2234567890 / 12345678901 (one plate of 2019),
// 3234567890 (no plate).
const QVector<HostCompany> kCompanies{
    {"09", "3234567890", ""},
    {"10", "1234567890", ""},
    {"11", "2234567890", "12345678901"},
    {"12", "3234567890", ""},
    {"O'Ne", "2234567890", ""},
    {"13", "123456789", "1000000014"},
};

struct BatchCase {
    const char* name;
    const char* keys;
    const char* year;
    std::function<void(QJsonObject&)> site;        // changes to the site's levha block
    QStringList lines;                              // in this order in the log
    QStringList absent;                             // not in the log
    QVector<QPair<QString, QString>> plates;        // (key, file) saved; nothing else under the root
    QStringList message;                            // the closing message's lines; none: no message
    QVector<QPair<QString, QString>> queries;       // (vergiNo, tcKimlikNo) of each query
    QStringList progress;                           // the progress window's texts, in order
    QStringList failed = {};                        // the lines of plates not had, closing the message
};

void PrintTo(const BatchCase& c, std::ostream* os) { *os << c.name; }

class LevhaBatch : public ::testing::TestWithParam<BatchCase> {};

TEST_P(LevhaBatch, Runs) {
    const BatchCase& c = GetParam();
    ToolRun run(scale());
    ASSERT_TRUE(run.startSite(levhaScenario(c.site))) << str(run.site.errorString());
    ASSERT_TRUE(addCompanies(run.generalDb(), kCompanies));
    const Outcome out = runBatch(run, QString::fromUtf8(c.keys), QString::fromUtf8(c.year));
    ASSERT_TRUE(out.closed) << str(out.log.join(QLatin1Char('\n')));

    EXPECT_TRUE(inOrder(out.log, c.lines));
    EXPECT_EQ(out.openWindows, 0);
    for (const QString& line : c.absent)
        EXPECT_FALSE(out.log.contains(line)) << str(line);
    EXPECT_EQ(out.files, tree(c.plates)) << str(out.log.join(QLatin1Char('\n')));

    if (c.message.isEmpty() && c.failed.isEmpty()) {
        EXPECT_TRUE(out.dialogs.isEmpty()) << str(out.dialogs.value(0).text);
    } else {
        ASSERT_EQ(out.dialogs.size(), 1);
        EXPECT_EQ(out.dialogs[0].kind, etb::DialogRecord::Plain);
        EXPECT_EQ(out.dialogs[0].title, etb::kAppTitle);
        EXPECT_EQ(out.dialogs[0].text, closingMessage(c.message, c.failed));
    }

    ASSERT_EQ(out.queries.size(), c.queries.size());
    for (int i = 0; i < c.queries.size(); ++i) {
        EXPECT_EQ(out.queries[i].value(QStringLiteral("vergiNo")).toString(), c.queries[i].first) << i;
        EXPECT_EQ(out.queries[i].value(QStringLiteral("tcKimlikNo")).toString(), c.queries[i].second) << i;
    }

    // While the form is hidden a window shows each company's turn; it is gone when the batch
    // ends.
    EXPECT_EQ(out.progress, c.progress);
    EXPECT_FALSE(out.progressShownAtEnd);

    // A site meant to show each plate table empty while its query is out did so, for every
    // query of the reading view at least.
    if (run.scenario.value(QStringLiteral("levha")).toObject().value(QStringLiteral("emptyWhileLoadingMs")).toInt() > 0) {
        EXPECT_GE(out.heldEmpty, c.queries.size());
    }
}

const QString kEmptyStatement = QStringLiteral(
    "Firma listesi boş gelmektedir.select Distinct klavuz, vergino, Edit3 TCNo from [talpogenel].[dbo].[FirmalarListesi]\n"
    "where subeno = 1\nand klavuz in ('')");

INSTANTIATE_TEST_SUITE_P(
    Cases, LevhaBatch,
    ::testing::Values(
        // Three keys: two plates saved (the missing plate folders made), one company without.
        BatchCase{"threeKeys", "10|11|12", "2019", {},
                  {"Sistem başarıyla giriş yapıldı.", "Mükellef Dosyası sayfasına ulaşılmaya çalışıyor.",
                   "10 işleri başlıyor", "10 işleri bitti", "11 işleri başlıyor", "11 işleri bitti",
                   "12 işleri başlıyor", "12 Vergi levhası bulunamadı", "12 işleri bitti"},
                  {},
                  {{"10", "2019_10_Vergi_Levhası_12_03_2019_10_15_30.pdf"}, {"11", "2019_11" + kAyse}},
                  {"10 Vergi Levhası Onay Yılı 2019", "11 Vergi Levhası Onay Yılı 2019"},
                  {{"1234567890", ""}, {"2234567890", "12345678901"}, {"3234567890", ""}},
                  {"1 / 3 — 10", "2 / 3 — 11", "3 / 3 — 12"}},
        BatchCase{"keyWithQuote", "O'Ne", "", {},
                  {"O'Ne işleri başlıyor", "O'Ne işleri bitti"}, {},
                  {{"O'Ne", "2019_O'Ne" + kAyse}},
                  {"O'Ne Vergi Levhası Onay Yılı 2019"},
                  {{"2234567890", ""}},
                  {"1 / 1 — O'Ne"}},
        BatchCase{"emptyKeyList", "", "2019", {}, {kEmptyStatement}, {}, {}, {}, {}, {}},
        // A 9-character tax number with a 10-character identity right after a company with
        // plates: the previous company's plates still shown are not saved under its key.
        BatchCase{"wrongNumberAfterPlates", "10|13", "2018", {},
                  {"10 işleri başlıyor", "13 işleri başlıyor",
                   "13 Vergi no veya TCKN bilgisi hatalı kontrol ediniz", "13 Vergi levhası bulunamadı",
                   "13 işleri bitti"},
                  {},
                  {{"10", "2018_10" + k2018}},
                  {"10 Vergi Levhası Onay Yılı 2018"},
                  {{"1234567890", ""}},
                  {"1 / 2 — 10", "2 / 2 — 13"}},
        BatchCase{"wantedYearMissing", "10", "", {}, {"10 işleri bitti"}, {},
                  {{"10", "2017_10" + k2017}}, {"10 Vergi Levhası Onay Yılı 2017"}, {{"1234567890", ""}},
                  {"1 / 1 — 10"}},
        BatchCase{"wantedYearNotANumber", "10", "2O18", {},
                  {"Vergi levhası yılı bir sayı değil (\"2O18\"); her firmanın listedeki ilk vergi levhası indirilecek.",
                   "10 işleri bitti"},
                  {},
                  {{"10", "2017_10" + k2017}}, {"10 Vergi Levhası Onay Yılı 2017"}, {{"1234567890", ""}},
                  {"1 / 1 — 10"}},
        // An approval time the site shows otherwise: that row is passed over, the batch goes on,
        // and the company is among the failures of the closing message (the row passed over may
        // have been the plate wanted).
        BatchCase{"unreadableApprovalTime", "10|11", "2018",
                  [](QJsonObject& l) { setLevhaKey(l, 0, 1, QStringLiteral("onayZamani"), QStringLiteral("2018-05-02")); },
                  {"10 onay zamanı okunamayan vergi levhası atlandı: VL2018A0005678 (\"2018-05-02\")", "10 işleri bitti",
                   "11 işleri bitti"},
                  {},
                  {{"10", "2017_10" + k2017}, {"11", "2019_11" + kAyse}},
                  {"10 Vergi Levhası Onay Yılı 2017", "11 Vergi Levhası Onay Yılı 2019"},
                  {{"1234567890", ""}, {"2234567890", "12345678901"}},
                  {"1 / 2 — 10", "2 / 2 — 11"},
                  {"10 Vergi levhasının onay zamanı okunamadı: VL2018A0005678"}},
        // The site has changed its date format: no plate's approval time reads. The batch does
        // not end in silence, and the company is never taken for one without plates.
        BatchCase{"everyApprovalTimeUnreadable", "10", "2019",
                  [](QJsonObject& l) {
                      setLevhaKey(l, 0, 0, QStringLiteral("onayZamani"), QStringLiteral("2017-05-15"));
                      setLevhaKey(l, 0, 1, QStringLiteral("onayZamani"), QStringLiteral("2018-05-02"));
                      setLevhaKey(l, 0, 2, QStringLiteral("onayZamani"), QStringLiteral("2019-03-12"));
                  },
                  {"10 onay zamanı okunamayan vergi levhası atlandı: VL2017A0001234 (\"2017-05-15\")",
                   "10 onay zamanı okunamayan vergi levhası atlandı: VL2019A0009012 (\"2019-03-12\")", "10 işleri bitti"},
                  {"10 Vergi levhası bulunamadı"},
                  {},
                  {},
                  {{"1234567890", ""}},
                  {"1 / 1 — 10"},
                  {"10 Vergi levhasının onay zamanı okunamadı: VL2017A0001234, VL2018A0005678, VL2019A0009012"}},
        // The site shows the plate from a new window: it is saved all the same.
        BatchCase{"viewInNewWindow", "11", "2019",
                  [](QJsonObject& l) { l.insert(QStringLiteral("viewInNewWindow"), true); },
                  {"11 işleri bitti"}, {"11 Vergi levhası indirilemedi: belge beklenen sürede gelmedi."},
                  {{"11", "2019_11" + kAyse}}, {"11 Vergi Levhası Onay Yılı 2019"},
                  {{"2234567890", "12345678901"}},
                  {"1 / 1 — 11"}},
        // A site slow to answer the query: no table before the first answer, then the first
        // company's plates while the second one's answer is on its way. Each company gets
        // its own plate.
        BatchCase{"slowQueryAnswer", "10|11", "2019",
                  [](QJsonObject& l) { l.insert(QStringLiteral("queryDelayMs"), 400); },
                  {"10 işleri bitti", "11 işleri bitti"}, {},
                  {{"10", "2019_10_Vergi_Levhası_12_03_2019_10_15_30.pdf"}, {"11", "2019_11" + kAyse}},
                  {"10 Vergi Levhası Onay Yılı 2019", "11 Vergi Levhası Onay Yılı 2019"},
                  {{"1234567890", ""}, {"2234567890", "12345678901"}},
                  {"1 / 2 — 10", "2 / 2 — 11"}},
        // The second view's answer for the second company comes later than its limit: that
        // view still shows the first company's plates and presses nothing (neither the plate's
        // selection nor "Görüntüle"), so the first company's plate is never saved under the
        // second one's key, and the batch says so.
        BatchCase{"actingViewAnswersPastItsLimit", "10|11", "2019",
                  [](QJsonObject& l) { l.insert(QStringLiteral("queryDelaysMs"), QJsonArray{0, 0, 0, 9000}); },
                  {"10 işleri bitti", "11 Vergi levhası seçilemedi: seçme düğmesi sayfada belirmedi.", "11 işleri bitti"},
                  {},
                  {{"10", "2019_10_Vergi_Levhası_12_03_2019_10_15_30.pdf"}},
                  {"10 Vergi Levhası Onay Yılı 2019"},
                  {{"1234567890", ""}, {"2234567890", "12345678901"}},
                  {"1 / 2 — 10", "2 / 2 — 11"},
                  {"11 Vergi levhası seçilemedi: seçme düğmesi sayfada belirmedi."}},
        // The same answer late, within its limit: the acting view presses once its page shows
        // the second company's plate, and that plate is saved.
        BatchCase{"actingViewAnswersLateWithinItsLimit", "10|11", "2019",
                  [](QJsonObject& l) { l.insert(QStringLiteral("queryDelaysMs"), QJsonArray{0, 0, 0, 1500}); },
                  {"10 işleri bitti", "11 işleri bitti"}, {},
                  {{"10", "2019_10_Vergi_Levhası_12_03_2019_10_15_30.pdf"}, {"11", "2019_11" + kAyse}},
                  {"10 Vergi Levhası Onay Yılı 2019", "11 Vergi Levhası Onay Yılı 2019"},
                  {{"1234567890", ""}, {"2234567890", "12345678901"}},
                  {"1 / 2 — 10", "2 / 2 — 11"}},
        // An answer that never comes within its limit: nothing is saved for that company, and
        // it is said aloud, never taken for a company without plates.
        BatchCase{"queryNeverAnswered", "10|11", "2019",
                  [](QJsonObject& l) { l.insert(QStringLiteral("queryDelayMs"), 600000); },
                  {"10 Vergi levhası sorgusunun cevabı (vergi levhası tablosu) beklenen sürede gelmedi; bu firmanın "
                   "vergi levhası alınamadı.",
                   "10 işleri bitti",
                   "11 Vergi levhası sorgusunun cevabı (vergi levhası tablosu) beklenen sürede gelmedi; bu firmanın "
                   "vergi levhası alınamadı.",
                   "11 işleri bitti"},
                  {"10 Vergi levhası bulunamadı", "11 Vergi levhası bulunamadı"},
                  {},
                  {},
                  {{"1234567890", ""}, {"2234567890", "12345678901"}},
                  {"1 / 2 — 10", "2 / 2 — 11"},
                  {"10 Vergi levhası sorgusunun cevabı (vergi levhası tablosu) beklenen sürede gelmedi; bu firmanın "
                   "vergi levhası alınamadı.",
                   "11 Vergi levhası sorgusunun cevabı (vergi levhası tablosu) beklenen sürede gelmedi; bu firmanın "
                   "vergi levhası alınamadı."}},
        // A bad day: each plate table shows "Kayıt bulunamadı." while its query is still out,
        // then the plates. A company with plates is never taken for one without them; the
        // company that has none is still said to have none once its query has answered.
        BatchCase{"queryStillLoading", "10|11|12", "2019",
                  [](QJsonObject& l) { l.insert(QStringLiteral("emptyWhileLoadingMs"), 1500); },
                  {"10 işleri başlıyor", "10 işleri bitti", "11 işleri başlıyor", "11 işleri bitti",
                   "12 işleri başlıyor", "12 Vergi levhası bulunamadı", "12 işleri bitti"},
                  {"10 Vergi levhası bulunamadı", "11 Vergi levhası bulunamadı"},
                  {{"10", "2019_10_Vergi_Levhası_12_03_2019_10_15_30.pdf"}, {"11", "2019_11" + kAyse}},
                  {"10 Vergi Levhası Onay Yılı 2019", "11 Vergi Levhası Onay Yılı 2019"},
                  {{"1234567890", ""}, {"2234567890", "12345678901"}, {"3234567890", ""}},
                  {"1 / 3 — 10", "2 / 3 — 11", "3 / 3 — 12"}},
        // A company without plates leaves "Kayıt bulunamadı." on the page; the next company's
        // answer comes after the batch's first read. The text that stood before its "TAMAM" is
        // not its answer: it gets its own plate.
        BatchCase{"answerAfterACompanyWithoutPlates", "09|11", "2019",
                  [](QJsonObject& l) { l.insert(QStringLiteral("queryDelaysMs"), QJsonArray{0, 0, 400, 400}); },
                  {"09 Vergi levhası bulunamadı", "09 işleri bitti", "11 işleri başlıyor", "11 işleri bitti"},
                  {"11 Vergi levhası bulunamadı"},
                  {{"11", "2019_11" + kAyse}},
                  {"11 Vergi Levhası Onay Yılı 2019"},
                  {{"3234567890", ""}, {"2234567890", "12345678901"}},
                  {"1 / 2 — 09", "2 / 2 — 11"}}),
    [](const ::testing::TestParamInfo<BatchCase>& info) { return std::string(info.param.name); });

// A batch whose second company never answers keeps its evidence under the run's own company
// (argument 8), not under the listed company it was at; the failure names that one.
TEST(LevhaBatchEvidence, IsTheRunsOwnCompanysAndNamesTheListedOneThatFailed) {
    ToolRun run(scale());
    ASSERT_TRUE(run.startSite(levhaScenario([](QJsonObject& l) {
        l.insert(QStringLiteral("queryDelaysMs"), QJsonArray{0, 0, 600000, 600000});
    }))) << str(run.site.errorString());
    ASSERT_TRUE(addCompanies(run.generalDb(), kCompanies));
    const QString own = run.arguments(QStringLiteral("EVergiLevhasi")).at(7);
    ASSERT_NE(own, QStringLiteral("11"));
    const Outcome out = runBatch(run, QStringLiteral("10|11"), QStringLiteral("2019"));
    ASSERT_TRUE(out.closed);
    ASSERT_FALSE(out.evidence.isEmpty()) << str(out.log.join(QLatin1Char('\n')));
    for (const QString& file : out.evidence)
        EXPECT_TRUE(file.startsWith(QStringLiteral("talpodata/") + own + QStringLiteral("/ETEBLIGAT_TANI/"))) << str(file);
    QString failure;
    for (const QString& file : out.evidence)
        if (file.endsWith(QStringLiteral("/failure.txt")))
            failure = QString::fromUtf8(fileBytes(QDir(run.dataDir()).filePath(file)));
    EXPECT_TRUE(failure.contains(QStringLiteral("Firma: 11"))) << str(failure);
}

// A plate that comes after its company's limit is dropped, never filed under the next
// company; the next company gets its own plate.
TEST(LevhaBatchLate, SlowPlateDoesNotLandUnderTheNextCompany) {
    const double s = scale(0.1);
    ToolRun run(s);
    // Past the first company's limit, well before the next company's "Görüntüle".
    const int delay = int(60000 * s) + int(7000 * s);
    ASSERT_TRUE(run.startSite(levhaScenario([delay](QJsonObject& l) {
        setLevhaKey(l, 0, 1, QStringLiteral("downloadDelayMs"), delay);
    }))) << str(run.site.errorString());
    ASSERT_TRUE(addCompanies(run.generalDb(), kCompanies));
    const Outcome out = runBatch(run, QStringLiteral("10|11"), QStringLiteral("2018"));
    ASSERT_TRUE(out.closed);
    const QString log = out.log.join(QLatin1Char('\n'));
    EXPECT_EQ(out.files, tree({{"11", "2019_11" + kAyse}})) << str(log);
    EXPECT_TRUE(inOrder(out.log, {"10 Vergi levhası indirilemedi: belge beklenen sürede gelmedi.", "10 işleri bitti",
                                  "11 işleri başlıyor"}));
    EXPECT_TRUE(out.log.contains("Beklenmeyen vergi levhası indirmesi yok sayıldı: VergiLevhasi_VL2018A0005678.pdf"))
        << str(log);
    EXPECT_EQ(fileBytes(run.dataDir() + copies("11", "2019_11" + kAyse).at(1)), siteLevha(run, "VL2019B0000042"));
    ASSERT_EQ(out.dialogs.size(), 1);
    EXPECT_EQ(out.dialogs[0].text, closingMessage({"11 Vergi Levhası Onay Yılı 2019"},
                                                  {"10 Vergi levhası indirilemedi: belge beklenen sürede gelmedi."}));
}

// A plate that arrives but cannot be saved (a file stands where the plates' folder goes) is
// logged as every failed document is, with the name the site suggested after it, and named in
// the closing message.
TEST(LevhaBatchSave, APlateThatCannotBeSavedIsLoggedAsEveryDocument) {
    ToolRun run(scale());
    ASSERT_TRUE(run.startSite(levhaScenario({}))) << str(run.site.errorString());
    ASSERT_TRUE(addCompanies(run.generalDb(), kCompanies));
    ASSERT_TRUE(QDir().mkpath(run.dataDir()));
    QFile blocker(run.dataDir() + QStringLiteral("eVergi_Levhaları"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const Outcome out = runBatch(run, QStringLiteral("11"), QStringLiteral("2019"));
    ASSERT_TRUE(out.closed);
    const QString suggested = QStringLiteral("VergiLevhasi_VL2019B0000042.pdf");
    const QString failedLine = QLatin1Char('"') + suggested + QStringLiteral("\" isimli tebligat dosyasını indirirken hata oluştu. ");
    const qsizetype at = out.log.indexOf(QRegularExpression(QRegularExpression::escape(failedLine) + QStringLiteral(".+")));
    ASSERT_GE(at, 0) << str(out.log.join(QLatin1Char('\n')));
    ASSERT_LT(at + 1, out.log.size());
    EXPECT_EQ(out.log.at(at + 1), suggested);
    ASSERT_EQ(out.dialogs.size(), 1);
    EXPECT_TRUE(out.dialogs[0].text.contains(QStringLiteral("11 Vergi levhası indirilemedi: "))) << str(out.dialogs[0].text);
}

// A menu item that never comes within its limit ends the batch aloud: the log line and the
// message name what was awaited; no company is queried.
TEST(LevhaBatchMenu, AMenuItemThatNeverComesIsSaidAloud) {
    ToolRun run(scale());
    QJsonObject scenario = levhaScenario({});
    scenario.insert(QStringLiteral("menuDelayMs"), QJsonObject{{QStringLiteral("E-Vergi Levhası"), 600000}});
    ASSERT_TRUE(run.startSite(scenario)) << str(run.site.errorString());
    ASSERT_TRUE(addCompanies(run.generalDb(), kCompanies));
    const Outcome out = runBatch(run, QStringLiteral("10"), QStringLiteral("2019"));
    ASSERT_TRUE(out.closed);
    EXPECT_TRUE(out.log.contains(QStringLiteral("Beklenen öğe sayfada belirmedi: \"E-Vergi Levhası\"; işlem sonlandırıldı.")))
        << str(out.log.join(QLatin1Char('\n')));
    ASSERT_EQ(out.dialogs.size(), 1);
    EXPECT_EQ(out.dialogs[0].text, QStringLiteral("\"E-Vergi Levhası\" sayfaya gelmedi!... Lütfen işlemi tekrarlayınız."));
    EXPECT_TRUE(out.queries.isEmpty());
    EXPECT_TRUE(out.files.isEmpty());
}

// The site's alert as the plate page opens (the menu step finds the run failed while it waited)
// ends the batch aloud, where it used to end in silence: the alert and the step's line in the
// log, one message naming the page, evidence; no company is queried.
TEST(LevhaBatchMenu, AnAlertOfThePlatePageIsSaidAloud) {
    ToolRun run(scale());
    QJsonObject scenario = levhaScenario({});
    const QString alert = QStringLiteral("İşleminiz şu anda gerçekleştirilemiyor. Lütfen daha sonra tekrar deneyiniz.");
    scenario.insert(QStringLiteral("pageAlerts"), QJsonObject{{QStringLiteral("levha"), alert}});
    ASSERT_TRUE(run.startSite(scenario)) << str(run.site.errorString());
    ASSERT_TRUE(addCompanies(run.generalDb(), kCompanies));
    const Outcome out = runBatch(run, QStringLiteral("10"), QStringLiteral("2019"));
    ASSERT_TRUE(out.closed);
    EXPECT_TRUE(out.log.contains(alert)) << str(out.log.join(QLatin1Char('\n')));
    EXPECT_TRUE(out.log.contains(QStringLiteral("Vergi Levhası Bilgileri sayfasına ulaşılamadı.")))
        << str(out.log.join(QLatin1Char('\n')));
    ASSERT_EQ(out.dialogs.size(), 1);
    EXPECT_EQ(out.dialogs[0].text, QStringLiteral("Vergi Levhası Bilgileri sayfasına ulaşılamadı. Lütfen işlemi tekrarlayınız."));
    EXPECT_FALSE(out.evidence.isEmpty());
    EXPECT_TRUE(out.queries.isEmpty());
}

// A code the site rejects: the batch has hidden its form for the site's answer and closes at its
// end, so the new captcha cannot be typed. The person is told with the site's words (a message and
// evidence) before the close; no company is queried.
TEST(LevhaBatchMenu, ARejectedCodeIsSaidAloudBeforeTheClose) {
    ToolRun run(scale());
    ASSERT_TRUE(run.startSite(levhaScenario({}))) << str(run.site.errorString());
    ASSERT_TRUE(addCompanies(run.generalDb(), kCompanies));
    const Outcome out = runBatch(run, QStringLiteral("10"), QStringLiteral("2019"), QStringLiteral("YANLIS"));
    ASSERT_TRUE(out.closed);
    const QString alert = QStringLiteral("Doğrulama kodu hatalı girilmiştir. Lütfen yeni kod ile tekrar deneyiniz.");
    EXPECT_TRUE(out.log.contains(alert)) << str(out.log.join(QLatin1Char('\n')));
    ASSERT_EQ(out.dialogs.size(), 1);
    EXPECT_TRUE(out.dialogs[0].text.startsWith(alert)) << str(out.dialogs[0].text);
    EXPECT_FALSE(out.evidence.isEmpty());
    EXPECT_TRUE(out.queries.isEmpty());
}

} // namespace
