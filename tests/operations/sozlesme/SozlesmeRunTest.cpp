// The three contract operations end to end against the training site, with the embedded host
// database: the host's settings, company and contract rows, the login, the menu item and the
// form's entry, every field of the form as each browser view's form reports it, "Getir", the
// form left on screen for the person (keys reach the page), nothing written to the host's
// tables; the chambers contract without a button on the T.C. login page; the one wait budget of
// the menu item and the entry.
#include "app/MainForm.h"
#include "session/Session.h"
#include "support/HostDbFiles.h"
#include "support/SiteLogin.h"
#include "support/ToolRun.h"
#include "operations/sozlesme/SozlesmeKit.h"
#include "login/LoginFlow.h"
#include "session/RunState.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QUuid>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <map>
#include <csignal>
#include <optional>

namespace {

using etb::Control;
using etb::Ctl;
using etb::Page;
using etb::test::hostRows;
using etb::test::nothingHappensWithin;
using namespace contractkit;

std::string str(const QString& s) { return s.toStdString(); }

// Fast enough for the run's pauses; slow enough for the acting view's form to be built before
// the first field is written (the tool pauses only briefly after the entry's click).
double scale() {
    bool ok = false;
    const double s = qEnvironmentVariable("ETB_SOZLESME_SCALE").toDouble(&ok);
    return ok && s > 0 ? s : 0.3;
}

const QVariant kNull = QVariant(QMetaType::fromType<QString>());
const QString kFirmaUnvan = QStringLiteral("ÖRNEK GIDA SANAYİ VE TİCARET A.Ş.");
const QString kKisiUnvan = QStringLiteral("MEHMET ÖZTÜRK");
const QString kVknTitle = QStringLiteral("Vergi Kimlik ya da T.C. Kimlik No girerek Getir");
const QString kAuthorityItem = QStringLiteral("E-Beyanname Yetki Bilgileri");

// The site with the demo user and captcha and two taxpayers "Getir" knows; extra keys on top.
QJsonObject scenario(const QJsonObject& extra = {}) {
    QJsonObject s = etb::test::loginScenario(QStringLiteral("SMMM AYŞE ÇELİK"), {
        {QStringLiteral("tcUser"), QJsonObject{{QStringLiteral("tc"), QStringLiteral("10000000146")},
                                               {QStringLiteral("gun"), QStringLiteral("07")},
                                               {QStringLiteral("ay"), QStringLiteral("03")},
                                               {QStringLiteral("yil"), QStringLiteral("1980")},
                                               {QStringLiteral("ak1"), QStringLiteral("Ş")},
                                               {QStringLiteral("ak2"), QStringLiteral("A")},
                                               {QStringLiteral("tcYakin"), QStringLiteral("10000000078")}}},
        {QStringLiteral("sozlesme"),
         QJsonObject{{QStringLiteral("mukellefler"),
                      QJsonArray{QJsonObject{{QStringLiteral("vkn"), QStringLiteral("1234567890")},
                                             {QStringLiteral("tckn"), QString()},
                                             {QStringLiteral("unvan"), kFirmaUnvan}},
                                 QJsonObject{{QStringLiteral("vkn"), QString()},
                                             {QStringLiteral("tckn"), QStringLiteral("12345678901")},
                                             {QStringLiteral("unvan"), kKisiUnvan}}}},
                     {QStringLiteral("getirDelayMs"), 0}}}});
    for (auto it = extra.begin(); it != extra.end(); ++it)
        s.insert(it.key(), it.value());
    return s;
}

// A statement with positional values on one file of the run's host database (the shared
// fixture); a failure ends the test.
void hostExec(const QString& file, const QString& sql, const QVariantList& values = {}) {
    ASSERT_TRUE(etb::test::hostExec(file, sql, values));
}

// What the host holds for one case: the office settings text (none: no settings row), the
// company's main record (10 columns from vergino to email, NULL allowed) and the contract row.
struct Host {
    std::optional<QString> ini;
    QVariantList firma;  // empty: no main record; else vergino, Edit3, alankodu, tel, alankodufax, fax, cep1, Meslek_Tesekkulu, baosno, email
    QVariantList smm;    // Vergino, SBasTarih, SBitTarih, SeriNo, Ssicno, Duzenleme_Tarihi, Ssayi; empty: no row
};

void fillHost(ToolRun& run, const Host& h) {
    const QString general = run.generalDb();
    if (h.ini)
        hostExec(general, QStringLiteral("INSERT INTO Ayarlar (Kullanici_id, Form, Firma, ini) VALUES (NULL, 'Tayarlardialog', NULL, ?)"),
                 {*h.ini});
    // Another company, and the settings of one user, which the run must not take.
    hostExec(general, QStringLiteral("INSERT INTO Ayarlar (Kullanici_id, Form, Firma, ini) VALUES (7, 'Tayarlardialog', '', ?)"),
             {QStringLiteral("bastar=kullanıcının\nMO_TicaretOdasi=kullanıcının")});
    hostExec(general, QStringLiteral("DELETE FROM FirmalarListesi"));
    hostExec(general,
             QStringLiteral("INSERT INTO FirmalarListesi (klavuz, subeno, vergino, Edit3, alankodu, tel, alankodufax, fax, "
                            "cep1, Meslek_Tesekkulu, baosno, email) VALUES ('00999', 1, '5555555555', '', '0312', '1', '0312', "
                            "'2', '3', 'başka', '4', 'baska@firma')"));
    QVariantList firma{QStringLiteral("00123"), 1};
    firma += h.firma;
    if (!h.firma.isEmpty())
        hostExec(general,
             QStringLiteral("INSERT INTO FirmalarListesi (klavuz, subeno, vergino, Edit3, alankodu, tel, alankodufax, fax, "
                            "cep1, Meslek_Tesekkulu, baosno, email) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
             firma);
    // A branch of the same company, which is not its main record.
    hostExec(general,
             QStringLiteral("INSERT INTO FirmalarListesi (klavuz, subeno, vergino, Edit3, email) VALUES ('00123', 2, "
                            "'6666666666', '', 'sube@firma')"));
    if (!h.smm.isEmpty())
        hostExec(run.companyDb(),
                 QStringLiteral("INSERT INTO smmbilgi (Vergino, SBasTarih, SBitTarih, SeriNo, Ssicno, Duzenleme_Tarihi, "
                                "Ssayi) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                 h.smm);
}

// The host's tables the operations read, as they stand.
QStringList hostTables(ToolRun& run) {
    QStringList all;
    all << hostRows(run.generalDb(), QStringLiteral("Ayarlar")) << QStringLiteral("--")
        << hostRows(run.generalDb(), QStringLiteral("FirmalarListesi")) << QStringLiteral("--")
        << hostRows(run.companyDb(), QStringLiteral("smmbilgi")) << QStringLiteral("--")
        << hostRows(run.companyDb(), QStringLiteral("E_TEBLIGAT"));
    return all;
}

QWebEngineView* viewOn(ToolRun& run, Page page) {
    QWidget* w = run.form().pageWidget(page);
    return w ? w->findChild<QWebEngineView*>() : nullptr;
}

// Runs a script in a view and waits for its answer (invalid when none came).
QVariant evaluate(ToolRun& run, QWebEngineView* view, const QString& script) {
    if (!view)
        return {};
    bool answered = false;
    QVariant result;
    view->page()->runJavaScript(script, [&](const QVariant& v) {
        result = v;
        answered = true;
    });
    run.waitUntil("the page's answer to a script", [&] { return answered; }, 10000);
    return result;
}

struct RunCase {
    const char* name;
    const char* keyword;
    const char* form;         // the site's name of the form
    Host host;
    std::map<QString, QString> fields;  // every field the run writes (or must leave empty)
    QString getirNumber;      // the number "Getir" sent ("": no Getir on this form)
    QString unvan;            // the taxpayer's name "Getir" brought
    Page front;               // the view in front once the run has ended
    bool typeEnter = false;   // the person then presses Enter in the taxpayer's number field
};
void PrintTo(const RunCase& c, std::ostream* os) { *os << c.name; }

// The settings every accountant-block case starts from: quotes, backslashes, Turkish letters,
// a section header and CR LF line ends.
const QString kIni = QStringLiteral(
    "[Genel]\r\nbastar=İzmir \"SMMM\" Odası\r\nMuhurNo=MK\\1'\r\nisAlanKod=0232\r\nIstel=4441122\r\n"
    "ceptel=0532 111 22 33\r\nFaxAlanKod=0232\r\nfax=4441123\r\neposta=ofis@örnek.com\r\n");

const QVariantList kFirma = {QStringLiteral("1234567890"), QStringLiteral("11111111111"), QStringLiteral("0216"),
                             QStringLiteral("5550000"), QStringLiteral("0216"), QStringLiteral("5550001"),
                             QStringLiteral("05001112233"), QStringLiteral("İTO"), QStringLiteral("12\"\\'"),
                             QStringLiteral("firma@örnek.com")};

const std::map<QString, QString> kTaxpayer = {
    {QStringLiteral("mukvkn"), QStringLiteral("1234567890")},   {QStringLiteral("muktckn"), QString()},
    {QStringLiteral("mukbaglioda"), QStringLiteral("İTO-12\"\\'")}, {QStringLiteral("muktelefon"), QStringLiteral("02165550000")},
    {QStringLiteral("mukgsm"), QStringLiteral("05001112233")},  {QStringLiteral("mukfaks"), QStringLiteral("02165550001")},
    {QStringLiteral("mukeposta"), QStringLiteral("firma@örnek.com")}};

std::map<QString, QString> with(std::map<QString, QString> a, const std::map<QString, QString>& b) {
    for (const auto& [k, v] : b)
        a[k] = v;
    return a;
}

const QString kSorumluluk = QStringLiteral("sorumluluk");

const RunCase kRunCases[] = {
    {"ContractEveryFieldWithQuotesBackslashesAndTurkishLetters",
     "YeniEBeyannameAracilikSorumlulukSozlesmesi",
     "sorumluluk",
     {kIni, kFirma,
      {QStringLiteral("1234567890"), QStringLiteral("2019-03-05 00:00:00"), QStringLiteral("2019-12-31 00:00:00"),
       QStringLiteral("Ş\\\""), QStringLiteral("123"), QStringLiteral("2019-02-01 00:00:00"), QStringLiteral("7'")}},
     with(kTaxpayer,
          {{QStringLiteral("mmbaglioda"), QStringLiteral("İzmir \"SMMM\" Odası")},
           {QStringLiteral("mmmuhurkaseno"), QStringLiteral("MK\\1'")},
           {QStringLiteral("mmtelefon"), QStringLiteral("02324441122")},
           {QStringLiteral("mmgsm"), QStringLiteral("0532 111 22 33")},
           {QStringLiteral("mmfaks"), QStringLiteral("02324441123")},
           {QStringLiteral("mmeposta"), QStringLiteral("ofis@örnek.com")},
           {QStringLiteral("sozlesmeno"), QStringLiteral("7'")},
           {QStringLiteral("sozlesmetarihi"), QStringLiteral("05/03/2019")},
           {QStringLiteral("hizsozlesmeno"), QStringLiteral("Ş\\\"123")},
           {QStringLiteral("hizsozlesmetarihi"), QStringLiteral("01/02/2019")}}),
     QStringLiteral("1234567890"),
     kFirmaUnvan,
     Page::TSChrom,
     true},
    // A person: the T.C. number goes into its field and the tax number field is left alone. The
    // seal number in two sections (the first line wins, its key in capitals), a blank after
    // "=", an empty area code, a missing number, mixed line ends; a NULL area code empties the
    // whole telephone; no contract row empties the contract block.
    {"ContractForAPersonWithSettingsEdgesAndNoContractRow",
     "YeniEBeyannameAracilikSorumlulukSozlesmesi",
     "sorumluluk",
     {QStringLiteral("[Genel]\nMUHURNO=ilk\rbastar= Oda\r\nisAlanKod=\nIstel=4441122\r[Diğer]\nMuhurNo=ikinci\n"
                     "FaxAlanKod=0232\nMO_Telefon=02320000000"),
      {QString(), QStringLiteral("12345678901"), kNull, QStringLiteral("5550000"), QStringLiteral("0216"),
       QStringLiteral("5550001"), QString(), kNull, QStringLiteral("55"), QStringLiteral("kisi@ornek.com")},
      {}},
     {{QStringLiteral("mmbaglioda"), QStringLiteral(" Oda")},
      {QStringLiteral("mmmuhurkaseno"), QStringLiteral("ilk")},
      {QStringLiteral("mmtelefon"), QStringLiteral("4441122")},
      {QStringLiteral("mmgsm"), QString()},
      {QStringLiteral("mmfaks"), QStringLiteral("0232")},
      {QStringLiteral("mmeposta"), QString()},
      {QStringLiteral("mukvkn"), QString()},
      {QStringLiteral("muktckn"), QStringLiteral("12345678901")},
      {QStringLiteral("mukbaglioda"), QString()},
      {QStringLiteral("muktelefon"), QString()},
      {QStringLiteral("mukgsm"), QString()},
      {QStringLiteral("mukfaks"), QStringLiteral("02165550001")},
      {QStringLiteral("mukeposta"), QStringLiteral("kisi@ornek.com")},
      {QStringLiteral("sozlesmeno"), QString()},
      {QStringLiteral("sozlesmetarihi"), QString()},
      {QStringLiteral("hizsozlesmeno"), QString()},
      {QStringLiteral("hizsozlesmetarihi"), QString()}},
     QStringLiteral("12345678901"),
     kKisiUnvan,
     Page::TSChrom},
    // The ledger form: the tax number by its title (escaped like every value) and the four
    // period lists, months padded each from its own date.
    {"LedgerMarchToDecember",
     "YeniEBeyannameAracilikSozlesmesiDefter",
     "defter",
     {std::nullopt, {},
      {QStringLiteral("1234567890"), QStringLiteral("2019-03-05 00:00:00"), QStringLiteral("2019-12-31 00:00:00"),
       QStringLiteral("A"), QStringLiteral("1"), QStringLiteral("2019-02-01 00:00:00"), QStringLiteral("1")}},
     {{kVknTitle, QStringLiteral("1234567890")},
      {QStringLiteral("basay"), QStringLiteral("03")},
      {QStringLiteral("basyil"), QStringLiteral("2019")},
      {QStringLiteral("bitay"), QStringLiteral("12")},
      {QStringLiteral("bityil"), QStringLiteral("2019")}},
     QStringLiteral("1234567890"),
     kFirmaUnvan,
     Page::TSChrom},
    {"LedgerOctoberToSeptemberWithAQuotedTaxNumber",
     "YeniEBeyannameAracilikSozlesmesiDefter",
     "defter",
     {std::nullopt, {},
      {QStringLiteral("98\"7\\6'ş"), QStringLiteral("2019-10-01 00:00:00"), QStringLiteral("2020-09-30 00:00:00"),
       QStringLiteral("A"), QStringLiteral("1"), QStringLiteral("2019-02-01 00:00:00"), QStringLiteral("1")}},
     {{kVknTitle, QStringLiteral("98\"7\\6'ş")},
      {QStringLiteral("basay"), QStringLiteral("10")},
      {QStringLiteral("basyil"), QStringLiteral("2019")},
      {QStringLiteral("bitay"), QStringLiteral("09")},
      {QStringLiteral("bityil"), QStringLiteral("2020")}},
     QStringLiteral("98\"7\\6'ş"),
     QString(),
     Page::TSChrom},
    // No end date: the end lists match no option.
    {"LedgerWithoutAnEndDate",
     "YeniEBeyannameAracilikSozlesmesiDefter",
     "defter",
     {std::nullopt, {},
      {QStringLiteral("1234567890"), QStringLiteral("2019-03-05 00:00:00"), kNull, QStringLiteral("A"), QStringLiteral("1"),
       QStringLiteral("2019-02-01 00:00:00"), QStringLiteral("1")}},
     {{kVknTitle, QStringLiteral("1234567890")},
      {QStringLiteral("basay"), QStringLiteral("03")},
      {QStringLiteral("basyil"), QStringLiteral("2019")},
      {QStringLiteral("bitay"), QString()},
      {QStringLiteral("bityil"), QString()}},
     QStringLiteral("1234567890"),
     kFirmaUnvan,
     Page::TSChrom},
    // No contract row: every value empty, "Getir" still pressed.
    {"LedgerWithoutAContractRow",
     "YeniEBeyannameAracilikSozlesmesiDefter",
     "defter",
     {std::nullopt, {}, {}},
     {{kVknTitle, QString()},
      {QStringLiteral("basay"), QString()},
      {QStringLiteral("basyil"), QString()},
      {QStringLiteral("bitay"), QString()},
      {QStringLiteral("bityil"), QString()}},
     QString(),
     QString(),
     Page::TSChrom},
    // The chamber keys only: MO_Telefon over isAlanKod/Istel, no seal number.
    {"ChambersWithChamberKeysAndTheOfficeTelephoneToo",
     "MeslekOdalariAracilikSorumlulukSozlesmesi",
     "meslekOdalari",
     {kIni + QStringLiteral("[Oda]\r\nMO_TicaretOdasi=İzmir \"Ticaret\" Odası\r\nMO_Telefon=0232 444 00 00\r\n"
                            "MO_GSM=05330000000\r\nMO_Fax=0232\\4440001\r\nMO_Mail=oda@örnek.com\r\n"),
      kFirma, {}},
     with(kTaxpayer,
          {{QStringLiteral("mmbaglioda"), QStringLiteral("İzmir \"Ticaret\" Odası")},
           {QStringLiteral("mmmuhurkaseno"), QString()},
           {QStringLiteral("mmtelefon"), QStringLiteral("0232 444 00 00")},
           {QStringLiteral("mmgsm"), QStringLiteral("05330000000")},
           {QStringLiteral("mmfaks"), QStringLiteral("0232\\4440001")},
           {QStringLiteral("mmeposta"), QStringLiteral("oda@örnek.com")}}),
     QStringLiteral("1234567890"),
     kFirmaUnvan,
     Page::TSChrom,
     true},
    // Without the chamber keys the intermediary fields stay empty; the taxpayer and "Getir" follow.
    {"ChambersWithoutChamberKeys",
     "MeslekOdalariAracilikSorumlulukSozlesmesi",
     "meslekOdalari",
     {kIni, kFirma, {}},
     with(kTaxpayer,
          {{QStringLiteral("mmbaglioda"), QString()},
           {QStringLiteral("mmmuhurkaseno"), QString()},
           {QStringLiteral("mmtelefon"), QString()},
           {QStringLiteral("mmgsm"), QString()},
           {QStringLiteral("mmfaks"), QString()},
           {QStringLiteral("mmeposta"), QString()}}),
     QStringLiteral("1234567890"),
     kFirmaUnvan,
     Page::TSChrom},
};

Control buttonOf(const QString& keyword) {
    if (keyword == QLatin1String("YeniEBeyannameAracilikSozlesmesiDefter"))
        return etb::Control("BtnYeniEBeyannameAracilikSozlesmesiDefter");
    if (keyword == QLatin1String("MeslekOdalariAracilikSorumlulukSozlesmesi"))
        return etb::Control("BtnMeslekOdalariAracilikSorumlulukSozlesmesi");
    return etb::Control("BtnYeniEBeyannameAracilikSorumlulukSozlesmesi");
}

// How a run differs from the plain one: the site's own keys, the time scale, and what the run
// says at its end (its messages; the last lines of its log).
struct RunSetting {
    QJsonObject site;
    double scale = 0;   // 0: the default scale
    QStringList messages;
    QStringList logTail{QStringLiteral("E-Beyanname Yetki Bilgileri.")};
};

// Runs one case to its end and checks what it left on the site, in the log and in the host.
void runCase(const RunCase& c, const RunSetting& setting = {}) {
    const QString keyword = QString::fromLatin1(c.keyword);
    const QString formName = QString::fromLatin1(c.form);
    ToolRun run(setting.scale > 0 ? setting.scale : scale());
    ASSERT_TRUE(run.startSite(scenario(setting.site))) << str(run.site.errorString());
    fillHost(run, c.host);
    if (testing::Test::HasFatalFailure())
        return;
    const QStringList before = hostTables(run);

    ASSERT_TRUE(run.launch(run.arguments(keyword)));
    run.typeCode(run.captchaCode());
    run.press(buttonOf(keyword));
    EXPECT_FALSE(run.closed());
    EXPECT_EQ(run.dialogs.texts(), setting.messages);
    EXPECT_FALSE(runState(run.session()).gHataOlustu());

    // Each view shows its own instance of the form.
    const QString acting = formPage(run, Page::TSChrom);
    const QString reading = formPage(run, Page::TSWeb);
    ASSERT_TRUE(acting.startsWith(formName + QLatin1Char(' '))) << str(acting);
    ASSERT_TRUE(reading.startsWith(formName + QLatin1Char(' '))) << str(reading);
    const QString actingPage = acting.section(QLatin1Char(' '), 1);
    const QString readingPage = reading.section(QLatin1Char(' '), 1);
    ASSERT_NE(actingPage, readingPage);

    // Every field arrives in both views with its value (the page reports a change within 250 ms).
    for (const auto& [page, isActing] : {std::pair{actingPage, true}, std::pair{readingPage, false}}) {
        SCOPED_TRACE(isActing ? "acting view" : "reading view");
        const std::map<QString, QString> expected = expectedIn(c.fields, isActing);
        // The differences left, if any, are told just below.
        run.waitUntil("every field reported with the tool's value",
                      [&] { return differences(lastReport(run, page), expected).isEmpty(); }, 5000);
        const QStringList diff = differences(lastReport(run, page), expected);
        EXPECT_TRUE(diff.isEmpty()) << str(diff.join(QLatin1Char('\n')));
    }

    // "Getir" pressed once in each view, with the number the form held then; its answer is the
    // taxpayer's name, the other fields stay as the tool wrote them (checked above).
    QList<QJsonObject> getirs;
    run.waitUntil("\"Getir\" sent from both views", [&] {
        getirs = run.site.eventsOfKind(QStringLiteral("getir"));
        return getirs.size() >= 2;
    }, 5000);
    ASSERT_EQ(getirs.size(), 2);
    QStringList pages;
    for (const QJsonObject& g : getirs) {
        EXPECT_EQ(g.value(QStringLiteral("form")).toString(), formName);
        EXPECT_EQ(g.value(QStringLiteral("vergiNo")).toString(), c.getirNumber.trimmed());
        EXPECT_EQ(g.value(QStringLiteral("bulundu")).toBool(), !c.unvan.isEmpty());
        pages << g.value(QStringLiteral("page")).toString();
    }
    pages.sort();
    QStringList both{actingPage, readingPage};
    both.sort();
    EXPECT_EQ(pages, both);
    if (!c.unvan.isEmpty()) {
        EXPECT_TRUE(run.waitUntil(
            "the taxpayer's name from \"Getir\" in the acting view's form",
            [&] { return lastReport(run, actingPage).value(QStringLiteral("mukunvan")).toString() == c.unvan; }, 5000))
            << str(lastReport(run, actingPage).value(QStringLiteral("mukunvan")).toString());
    }

    // The log: the login's lines and the operation's one line (with what did not take after
    // it), nothing more; a field that did not take also keeps the evidence, said in one line.
    const QStringList all = run.logLines();
    QStringList log;
    for (const QString& line : all)
        if (!line.startsWith(QStringLiteral("Hata tanı kayıtları saklandı: ")))
            log << line;
    const bool fieldFailed = !setting.logTail.filter(QStringLiteral("Alan doldurulamadı")).isEmpty();
    EXPECT_EQ(all.size() - log.size(), fieldFailed ? 1 : 0) << str(all.join(QLatin1Char('\n')));
    ASSERT_GE(log.size(), setting.logTail.size());
    EXPECT_EQ(log.mid(log.size() - setting.logTail.size()), setting.logTail) << str(log.join(QLatin1Char('\n')));
    EXPECT_TRUE(log.contains(QStringLiteral("Sistem başarıyla giriş yapıldı.")));

    // The form stays maximized on screen, the acting view in front; nothing was submitted.
    EXPECT_TRUE(run.form().windowState() & Qt::WindowMaximized);
    EXPECT_EQ(run.form().activePage(), c.front);
    EXPECT_FALSE(runState(run.session()).operationRunning());

    // The person works in the page: Enter in the taxpayer's number field reaches the site,
    // whose form sends "Getir" again.
    if (c.typeEnter) {
        QWebEngineView* view = viewOn(run, Page::TSChrom);
        ASSERT_NE(view, nullptr);
        run.form().show();
        run.form().activateWindow();
        (void)QTest::qWaitForWindowActive(&run.form(), 2000);
        view->setFocus();
        ASSERT_TRUE(run.waitUntil("the keyboard focus in the acting view",
                                  [&] { return view->focusProxy() && view->focusProxy()->hasFocus(); }, 5000));
        evaluate(run, view,
                 QStringLiteral("document.querySelector('[rel=\"mukvkn\"] input').focus(); true"));
        const qsizetype seen = run.site.eventsOfKind(QStringLiteral("getir")).size();
        QTest::keyClick(view->focusProxy(), Qt::Key_Return);
        EXPECT_TRUE(run.waitUntil("\"Getir\" sent again by Enter in the page",
                                  [&] { return run.site.eventsOfKind(QStringLiteral("getir")).size() > seen; }, 5000))
            << "Enter did not reach the page";
        const QList<QJsonObject> after = run.site.eventsOfKind(QStringLiteral("getir"));
        if (after.size() > seen) {
            EXPECT_EQ(after.last().value(QStringLiteral("page")).toString(), actingPage);
        }
    }

    // The person closes the tool; the host's tables are as they were.
    run.press(Ctl::BtnKapat);
    EXPECT_TRUE(run.waitClosed(20000));
    EXPECT_EQ(hostTables(run), before);
}

class SozlesmeRun : public testing::TestWithParam<RunCase> {};

TEST_P(SozlesmeRun, FillsTheFormFromTheHostAndLeavesItForThePerson) { runCase(GetParam()); }

INSTANTIATE_TEST_SUITE_P(Cases, SozlesmeRun, testing::ValuesIn(kRunCases),
                         [](const testing::TestParamInfo<RunCase>& i) { return std::string(i.param.name); });

// The chambers contract has no button on the T.C. identity login page: Enter in its code box
// starts nothing.
TEST(SozlesmeChambers, HasNoButtonOnTheTCLoginPage) {
    ToolRun run(scale());
    ASSERT_TRUE(run.startSite(scenario())) << str(run.site.errorString());
    fillHost(run, {kIni, kFirma, {}});
    ASSERT_TRUE(run.launch(run.arguments(QStringLiteral("MeslekOdalariAracilikSorumlulukSozlesmesi"),
                                         QStringLiteral("TCKimlikNoGirisi"))));
    QWidget* tcPage = run.form().pageWidget(Page::TSGirisTCKimlik);
    ASSERT_NE(tcPage, nullptr);
    EXPECT_EQ(run.form().activePage(), Page::TSGirisTCKimlik);
    const QString caption =
        QStringLiteral("Meslek Odaları Defter-Beyan Sistemi Kullanımı Aracılık ve Sorumluluk Sözleşmesi Girişi");
    int buttons = 0;
    for (QAbstractButton* b : tcPage->findChildren<QAbstractButton*>()) {
        if (!b->isVisibleTo(tcPage))
            continue;
        ++buttons;
        EXPECT_NE(b->text(), caption);
    }
    EXPECT_GT(buttons, 0) << "the page's own buttons (the captcha's renewal) are there";

    run.typeCode(run.captchaCode());
    const QStringList logBefore = run.logLines();
    QTest::keyClick(run.form().control(Ctl::EdtDogrulamaKoduTC), Qt::Key_Return);
    EXPECT_TRUE(nothingHappensWithin(1500, "a login started by Enter on the T.C. page",
                                     [&] { return !run.site.eventsOfKind(QStringLiteral("login")).isEmpty(); }));
    EXPECT_TRUE(run.site.eventsOfKind(QStringLiteral("login")).isEmpty());
    EXPECT_FALSE(loginFlow(run.session()).gGirisBasarili());
    EXPECT_EQ(run.logLines(), logBefore);
}

// The menu item and the form's entry share one wait budget, started before the menu item: an
// item that comes after three quarters of it and an entry that takes more than the rest end
// the run at the entry, though each alone would have come in time. The run logs out of the
// site and says so: a log line naming the entry it awaited and the message.
TEST(SozlesmeMenu, TheItemAndTheEntryShareOneWaitBudget) {
    const double s = 0.1;
    const int limit = int(60000 * s);
    ToolRun run(s);
    const QString entry = QStringLiteral("Yeni E-Beyanname Aracılık ve Sorumluluk Sözleşmesi Girişi");
    ASSERT_TRUE(run.startSite(
        scenario({{QStringLiteral("menuDelayMs"), QJsonObject{{kAuthorityItem, int(45000 * s)}}},
                  {QStringLiteral("elementDelayMs"), QJsonObject{{entry, int(25000 * s)}}}})))
        << str(run.site.errorString());
    fillHost(run, {kIni, kFirma, {}});
    ASSERT_TRUE(run.launch(run.arguments(QStringLiteral("YeniEBeyannameAracilikSorumlulukSozlesmesi"))));
    run.typeCode(run.captchaCode());
    QElapsedTimer clock;
    clock.start();
    run.press(etb::Control("BtnYeniEBeyannameAracilikSorumlulukSozlesmesi"));
    const qint64 took = clock.elapsed();

    EXPECT_TRUE(loginFlow(run.session()).gGirisBasarili());
    EXPECT_TRUE(runState(run.session()).gHataOlustu());
    EXPECT_GE(took, limit);
    EXPECT_LT(took, int(65000 * s) + 4000) << "the run went on past the budget";
    EXPECT_EQ(run.dialogs.texts(),
              QStringList{QLatin1Char('"') + entry + QStringLiteral("\" sayfaya gelmedi!... Lütfen işlemi tekrarlayınız.")});
    // The menu item was clicked; the form never opened.
    bool menuClicked = false;
    for (const QJsonObject& m : run.site.eventsOfKind(QStringLiteral("menu")))
        menuClicked = menuClicked || m.value(QStringLiteral("item")).toString() == kAuthorityItem;
    EXPECT_TRUE(menuClicked);
    EXPECT_TRUE(run.site.eventsOfKind(QStringLiteral("form-values")).isEmpty());
    EXPECT_TRUE(run.site.eventsOfKind(QStringLiteral("getir")).isEmpty());
    bool loggedOut = false;
    for (const QJsonObject& e : run.site.eventsOfKind(QStringLiteral("logout")))
        loggedOut = loggedOut || e.value(QStringLiteral("known")).toBool();
    EXPECT_TRUE(loggedOut) << "no safe logout";
    // The line naming what never came, then the one naming the failed run's evidence.
    const QStringList log = run.logLines();
    ASSERT_GE(log.size(), 2);
    EXPECT_EQ(log.at(log.size() - 2),
              QStringLiteral("Beklenen öğe sayfada belirmedi: \"") + entry + QStringLiteral("\"; işlem sonlandırıldı."));
    EXPECT_TRUE(log.last().startsWith(QStringLiteral("Hata tanı kayıtları saklandı: "))) << str(log.last());
    EXPECT_FALSE(runState(run.session()).operationRunning());
}

const RunCase& runCaseNamed(const char* name) {
    for (const RunCase& c : kRunCases)
        if (std::string(c.name) == name)
            return c;
    throw std::logic_error(name);
}

// A slow day at the time scale of a real run: the form is built 4 s after its entry's click,
// long after the tool's pauses around the click. Every value of the contract form and of the
// ledger form still lands in both views.
TEST(SozlesmeSlowDay, AFormBuilt4sLateGetsEveryValue) {
    const std::pair<const char*, const char*> cases[] = {
        {"ContractEveryFieldWithQuotesBackslashesAndTurkishLetters", "sorumluluk"},
        {"LedgerMarchToDecember", "defter"}};
    for (const auto& [name, form] : cases) {
        SCOPED_TRACE(name);
        RunSetting late;
        late.site = {{QStringLiteral("elementDelayMs"), QJsonObject{{QString::fromLatin1(form), 4000}}}};
        late.scale = 1.0;
        runCase(runCaseNamed(name), late);
    }
}

// A field that never takes its value (its page empties it): the others land, the log names it
// with what the page holds, and the message lists it; the form stays for the person.
TEST(SozlesmeFields, AFieldThatNeverTakesIsLoggedAndNamed) {
    RunCase c = runCaseNamed("ContractEveryFieldWithQuotesBackslashesAndTurkishLetters");
    c.fields[QStringLiteral("mmgsm")] = QString();
    c.typeEnter = false;
    RunSetting refusing;
    refusing.site = {{QStringLiteral("sozlesme"),
                      QJsonObject{{QStringLiteral("mukellefler"), scenario().value(QStringLiteral("sozlesme")).toObject()
                                                                      .value(QStringLiteral("mukellefler"))},
                                  {QStringLiteral("refusingFields"), QJsonArray{QStringLiteral("mmgsm")}}}}};
    refusing.messages = {QStringLiteral("Formda şu alanlar doldurulamadı: mmgsm. Lütfen bu alanları sitede tamamlayınız.")};
    refusing.logTail = {QStringLiteral("E-Beyanname Yetki Bilgileri."),
                        QStringLiteral("Alan doldurulamadı: mmgsm (sayfadaki değer: \"\")")};
    runCase(c, refusing);
}

} // namespace

// The form filled and handed to the person: a browser process that dies then (the other view's,
// or the one the person works in) is said in a message naming the view, and the tool stays open;
// the form in the acting view keeps the values the tool wrote.
TEST(SozlesmeHandedOver, ABrowserProcessThatDiesDoesNotCloseTheForm) {
    const RunCase& c = kRunCases[0];
    const struct {
        Page killed;
        const char* view;
        const char* says;   // the start of the message
    } cases[] = {
        {Page::TSWeb, "WebBrowser", "Tarayıcı işlemi (WebBrowser) beklenmedik şekilde sonlandı. Üzerinde çalıştığınız sayfa etkilenmedi"},
        {Page::TSChrom, "Chrom", "Üzerinde çalıştığınız sayfanın tarayıcı işlemi (Chrom)"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.view);
        ToolRun run(scale());
        ASSERT_TRUE(run.startSite(scenario())) << str(run.site.errorString());
        fillHost(run, c.host);
        ASSERT_TRUE(run.launch(run.arguments(QString::fromLatin1(c.keyword))));
        run.typeCode(run.captchaCode());
        run.press(buttonOf(QString::fromLatin1(c.keyword)));
        ASSERT_FALSE(run.closed());
        const QString actingPage = formPage(run, Page::TSChrom).section(QLatin1Char(' '), 1);
        const std::map<QString, QString> expected = expectedIn(c.fields, true);
        ASSERT_TRUE(run.waitUntil("every field of the acting view's form reported with the tool's value",
                                  [&] { return differences(lastReport(run, actingPage), expected).isEmpty(); }, 5000));

        QWebEngineView* view = viewOn(run, k.killed);
        ASSERT_NE(view, nullptr);
        const qint64 pid = view->page()->renderProcessPid();
        ASSERT_GT(pid, 0);
        ::kill(pid_t(pid), SIGKILL);
        const QString says = QString::fromUtf8(k.says);
        EXPECT_TRUE(run.waitUntil("the message naming the view whose process died",
                                  [&] { return !run.dialogs.texts().filter(says).isEmpty(); }, 10000))
            << str(run.dialogs.texts().join(QLatin1Char('|')));
        // Nothing closes the form by itself.
        EXPECT_TRUE(nothingHappensWithin(1500, "the person's form closed", [&] { return run.closed(); }));
        EXPECT_FALSE(run.closed()) << "the person's form was closed";
        EXPECT_EQ(run.logLines().filter(QStringLiteral("Tarayıcı işlemi beklenmedik şekilde sonlandı (%1: ")
                                             .arg(QLatin1String(k.view))).size(), 1);
        if (k.killed == Page::TSWeb) {
            // The person's form still holds every value the tool wrote.
            QWebEngineView* acting = viewOn(run, Page::TSChrom);
            const QString values = evaluate(run, acting, QStringLiteral(
                "Array.prototype.map.call(document.querySelectorAll('input'), function (e) { return e.value; }).join('\\n')"))
                                       .toString();
            for (const auto& [field, value] : expected)
                if (!value.isEmpty() && !field.startsWith(QStringLiteral("date-"))) {
                    EXPECT_TRUE(values.split(QLatin1Char('\n')).contains(value)) << str(field) << " " << str(value);
                }
        }
        // The person closes the tool as usual.
        run.press(Ctl::BtnKapat);
        EXPECT_TRUE(run.waitClosed(20000));
    }
}
