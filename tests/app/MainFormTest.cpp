/*
 * Tests the main form's design, start-up, keyboard handling and closing with Google Test. Most
 * tests build a ShellRig from host-style arguments, then inspect the form and the fakes it
 * exposes: the host database, the dialog hook, the browser views and the event pump. Parameterised
 * suites pair one test body with a table of cases: edit filters, start-up shape per mode keyword
 * and login kind, refused tokens, failing connections, keys, tab order and close sequences. Tests
 * call formShow before checking start-up results. They call ShellRig::settle so queued work, such
 * as the close, finishes before closeHandlerRan and visibility are read.
 */
#include "ShellRig.h"

#include "adapters/SqlHostDatabase.h"

#include "app/ActivityIndicator.h"
#include "operations/OperationWidgets.h"
#include "operations/tebligat/TebligatState.h"
#include "operations/tebligat/TebligatStatements.h"
#include "login/LoginFlow.h"
#include "login/ViewEvents.h"

#include <QAbstractButton>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QBuffer>
#include <QImage>
#include <QLabel>
#include <QLayout>
#include <QHeaderView>
#include <QTableView>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTest>
#include <gtest/gtest.h>
#include <optional>

using namespace etb;
using namespace etb::test;

namespace {

// The one log line start-up keeps in memory. The closing cases expect it as the first
// E_TEBLIGAT_LOG row written.
const QString kStartLine = QStringLiteral("E Tebligat Kontrol Programı Çalıştırıldı");
// Logged once per Kapat click, so two clicks before the close runs write it twice.
const QString kKapatLine = QStringLiteral("Program kullanıcı tarafından sonlandırıldı.");
// The only dialog text a refused token produces.
const QString kTokenText = QStringLiteral("Bu program yalnızca ana uygulama tarafından başlatılabilir.");
// First of the two error dialogs on a failed connection; the second carries the database driver's
// own error text.
const QString kDbFailed =
    QStringLiteral("Program veri tabanına bağlanamadı. Program sonlandırılacak. Lütfen Tekrar deneyiniz.");
// Expected on LblUyari only in the EVergiLevhasi mode, the only start-up row with uyari set.
const QString kUyari = QStringLiteral("İşlem sırasında birden fazla pencere açılabilir. İndirme işlemi bittiğinde "
                                      "otomatik olarak kapanacaktır. Lütfen müdahale etmeyin.");

// Every mode-specific operation button. StartUpShape checks each one is visible exactly when its
// case lists it, so a button left out here has its visibility unchecked.
const Control kOperationButtons[] = {
    etb::Control("BtnETebligatKontrol"), etb::Control("BtnETebligatKontrolTC"), etb::Control("BtnVergiNoSgkBirlestir"), etb::Control("BtnVergiNoSgkBirlestirTC"),
    etb::Control("BtnPosKontrol"), etb::Control("BtnPosKontrolTC"), etb::Control("BtnYeniEBeyannameAracilikSozlesmesiDefter"),
    etb::Control("BtnYeniEBeyannameAracilikSozlesmesiDefterTC"), etb::Control("BtnYeniEBeyannameAracilikSorumlulukSozlesmesi"),
    etb::Control("BtnYeniEBeyannameAracilikSorumlulukSozlesmesiTC"), etb::Control("BtnMeslekOdalariAracilikSorumlulukSozlesmesi"),
    etb::Control("BtnEVergiLevhasi"), etb::Control("BtnGirisYap"), etb::Control("BtnGirisYapTC")};

// Types text character by character as key presses (Turkish letters included).
void typeText(QWidget* w, const QString& text) {
    // The key code is the upper-cased character's code point, matching Qt's letter key values,
    // while the event text keeps the character as typed. Lower-case and Turkish letters therefore
    // arrive with their own text.
    for (QChar ch : text)
        QTest::sendKeyEvent(QTest::Click, w, Qt::Key(ch.toUpper().unicode()), QString(ch), Qt::NoModifier);
}

// True when the fake database recorded an open with kConn. The start-up table uses it to tell
// which modes connect.
bool dbOpened(const FakeHostDatabase& db) {
    return db.calls.contains(QStringLiteral("open ") + kConn);
}

// ---- the form as designed ----

TEST(MainFormDesign, PagesControlsAndSizes) {
    // A bare form without a rig, so these checks see only what construction sets up.
    TFrmETebligat form;
    EXPECT_EQ(form.size(), QSize(805, 515));
    EXPECT_EQ(form.minimumSize(), QSize(400, 250));
    // Page object names in tab index order; Page(i) must resolve to the same widget, so the enum
    // order and the tab order have to stay in step.
    const char* pages[] = {"TSWeb", "TSChrom", "TSGiris", "TSLog", "cxTabSheet1", "TSGirisTCKimlik",
                           "TSInteraktifVergiDairesi"};
    ASSERT_EQ(form.pageControl()->count(), 7);
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(form.pageControl()->widget(i)->objectName(), QString::fromLatin1(pages[i]));
        EXPECT_EQ(form.pageWidget(Page(i)), form.pageControl()->widget(i));
    }
    // Every control the logic names exists once, under its own name.
#define ETB_CHECK(name)                                                                                            \
    {                                                                                                              \
        QWidget* w = form.control(Ctl::name);                                                                      \
        ASSERT_NE(w, nullptr) << #name;                                                                            \
        EXPECT_EQ(form.findChildren<QWidget*>(#name).size(), 1) << #name;                                          \
        EXPECT_EQ(form.findChild<QWidget*>(#name), w) << #name;                                                    \
    }
    // ETB_CONTROLS expands ETB_CHECK once per named control. Each must resolve through control(),
    // occur once among the form's children and be the widget findChild returns, so a duplicate
    // object name anywhere fails here.
    ETB_CONTROLS(ETB_CHECK)
#undef ETB_CHECK
    const std::pair<Control, const char*> captions[] = {
        {etb::Control("BtnETebligatKontrol"), "e-Tebligat Kontrol"}, {etb::Control("BtnETebligatKontrolTC"), "e-Tebligat Kontrol"},
        {etb::Control("BtnPosKontrol"), "Pos Kontrol"},              {etb::Control("BtnEVergiLevhasi"), "E-Vergi Levhası"},
        {etb::Control("BtnGirisYap"), "Giriş Yap"},                  {etb::Control("BtnGirisYapTC"), "Giriş Yap"},
        {Ctl::BtnKapat, "Kapat"},                         {Ctl::LblDogrulamaKodu, "Doğrulama Kodu"},
        {Ctl::LblDogrulamaKoduTC, "Doğrulama Kodu"}};
    // Captions are read through form.text, the same accessor the start-up checks use.
    for (const auto& [c, caption] : captions)
        EXPECT_EQ(form.text(c), QString::fromUtf8(caption)) << c.name().toStdString();
    // Both captcha labels, the user-code one and the TC one, have the same fixed size.
    for (Control c : {Ctl::CaptchaImg, Ctl::CaptchaImgTC})
        EXPECT_EQ(form.control(c)->size(), QSize(183, 92));
    EXPECT_EQ(form.findChild<QWidget*>("PnlKapat")->height(), 36);
    EXPECT_EQ(form.findChild<QLabel*>("Label2")->text(), QStringLiteral("25-11-2019 V1"));
    EXPECT_EQ(form.findChild<QLabel*>("LblTCKimlikBaslik")->text(), QStringLiteral("T.C. Kimlik Numarası ile Giriş"));
}

// One edit-filter row: the edit, its expected placeholder and maximum length, the characters typed
// and the text expected to remain.
struct EditCase {
    Control edit;
    const char* hint;
    int maxLength;
    const char* typed;
    const char* kept;
};

class LoginEdits : public ::testing::TestWithParam<EditCase> {};

TEST_P(LoginEdits, HintLengthAndKeyFilter) {
    const EditCase& c = GetParam();
    TFrmETebligat form;
    auto* e = qobject_cast<QLineEdit*>(form.control(c.edit));
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->placeholderText(), QString::fromUtf8(c.hint));
    EXPECT_EQ(e->maxLength(), c.maxLength);
    // Typed key by key so the key filter and maximum length act as they would for a user. For
    // example, "12a3,4 5ş" keeps "123,45": the letters and the space are dropped while the comma
    // passes.
    typeText(e, QString::fromUtf8(c.typed));
    EXPECT_EQ(e->text(), QString::fromUtf8(c.kept));
}

// Worked rows: EdtYil keeps the digits of "1o9i8O7", giving "1987". EdtAnne1 keeps "Ç" and the
// length of 1 stops the "a". EdtYakinTCNo has QLineEdit's default maximum of 32767, so all twenty
// digits stay and only the trailing x is filtered.
INSTANTIATE_TEST_SUITE_P(
    TcPage, LoginEdits,
    ::testing::Values(EditCase{Ctl::EdtTCKimlikNo, "T.C. Kimlik Numarası", 11, "12a3,4 5ş", "123,45"},
                      EditCase{Ctl::EdtTCKimlikNo, "T.C. Kimlik Numarası", 11, "123456789012345", "12345678901"},
                      EditCase{Ctl::EdtGun, "Gün", 2, "x1.2", "12"},
                      EditCase{Ctl::EdtAy, "Ay", 2, "0-7", "07"},
                      EditCase{Ctl::EdtYil, "Yıl", 4, "1o9i8O7", "1987"},
                      EditCase{Ctl::EdtAnne1, "Anne Kızlık Soyadı 1. Harf", 1, "Ça", "Ç"},
                      EditCase{Ctl::EdtAnne2, "Anne Kızlık Soyadı 2. Harf", 1, "ğ", "ğ"},
                      EditCase{Ctl::EdtYakinTCNo, "TC Kimlik No (anne, baba, eş, çocuk)", 32767,
                               "12345678901234567890x", "12345678901234567890"}));

// Backspace carries no digit text yet must reach the edit: "123" becomes "12".
TEST(LoginEditsKeys, BackspacePassesTheDigitFilter) {
    TFrmETebligat form;
    auto* e = qobject_cast<QLineEdit*>(form.control(Ctl::EdtTCKimlikNo));
    QTest::keyClicks(e, "123");
    QTest::keyClick(e, Qt::Key_Backspace);
    EXPECT_EQ(e->text(), "12");
}

// Both code edits must upper-case as the user types, not just on leaving the field.
TEST(LoginEditsKeys, CodeFieldsTurnToUpperCaseAsTyped) {
    TFrmETebligat form;
    for (Control c : {Ctl::EdtDogrulamaKodu, Ctl::EdtDogrulamaKoduTC}) {
        auto* e = qobject_cast<QLineEdit*>(form.control(c));
        QTest::keyClicks(e, "ab3x");
        EXPECT_EQ(e->text(), "AB3X");
        // Inserting mid-text must upper-case in place and leave the cursor after the new
        // character. Here "AB3X" with the cursor at 2 becomes "ABK3X" with the cursor at 3, not at
        // the end.
        e->setCursorPosition(2);
        QTest::keyClicks(e, "k");
        EXPECT_EQ(e->text(), "ABK3X");
        EXPECT_EQ(e->cursorPosition(), 3);
    }
}

// Plain login mode is enough for the captcha, indicator and log grid checks.
TEST(MainFormUi, CaptchaPictureIndicatorsAndLogGrid) {
    ShellRig r(hostArgs("Giriş", "KullaniciGirisi"));
    // A small valid PNG, encoded in memory, to feed setCaptchaPicture.
    QImage img(60, 30, QImage::Format_RGB32);
    img.fill(Qt::gray);
    QByteArray png;
    QBuffer buf(&png);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    // One call fills both captcha labels.
    EXPECT_TRUE(r.form.setCaptchaPicture(png));
    for (Control c : {Ctl::CaptchaImg, Ctl::CaptchaImgTC})
        EXPECT_FALSE(qobject_cast<QLabel*>(r.w(c))->pixmap().isNull());
    // Bytes that are not an image, such as an HTML error page, make the call return false.
    EXPECT_FALSE(r.form.setCaptchaPicture("<html>Hata</html>"));

    r.form.setIndicatorsRunning(true);
    for (Control c : {Ctl::Bekle, Ctl::BekleTC})
        EXPECT_TRUE(qobject_cast<ActivityIndicator*>(r.w(c))->isRunning());
    r.form.setIndicatorsRunning(false);
    for (Control c : {Ctl::Bekle, Ctl::BekleTC})
        EXPECT_FALSE(qobject_cast<ActivityIndicator*>(r.w(c))->isRunning());

    // The log is opened before lines are written. Rows then appear in the order written, with the
    // text in column 2.
    r.session->MemLog.open();
    r.session->pr_LogYaz("ilk satır");
    r.session->pr_LogYaz("ikinci satır");
    QAbstractItemModel* m = r.form.logGrid()->model();
    ASSERT_EQ(m->rowCount(), 2);
    EXPECT_EQ(m->data(m->index(1, 2)).toString(), "ikinci satır");
}

// The log page's second grid shows the notifications found, also those added while it is
// on screen, with the fields filled in after a row was added.
TEST(MainFormUi, NotificationGridShowsTheListsRows) {
    ShellRig r(hostArgs("TebligatKontrol", "KullaniciGirisi"));
    // The grid is looked up only after attachOperationWidgets has been handed the form's pages
    // through this lookup.
    attachOperationWidgets([&r](Page p) { return r.form.pageWidget(p); }, *r.session);
    auto* grid = r.form.findChild<QTableView*>(QStringLiteral("GrdTebligat"));
    ASSERT_NE(grid, nullptr);
    QAbstractItemModel* m = grid->model();
    ASSERT_NE(m, nullptr);
    // Builds a record with only the sending unit, document number and envelope button name set.
    const auto row = [](const char* birim, const char* belgeNo) {
        TebligatRecord t;
        t.GONDEREN_BIRIM = QString::fromUtf8(birim);
        t.BELGE_NO = QString::fromUtf8(belgeNo);
        t.ZARF_INDIR_BUTON_NAME = QStringLiteral("gen__2006");
        return t;
    };
    // The list comes from the session's tebligat state; two rows are appended before the log page
    // is shown.
    TebligatList& list = tebligatState(*r.session).MemTebligatList;
    list.open();
    list.append(row("Kadıköy Vergi Dairesi", "2024-001"));
    list.append(row("Beyoğlu Vergi Dairesi", "2024-002"));
    r.form.setActivePage(Page::TSLog);
    r.form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&r.form));
    // QTRY_COMPARE polls, since the grid's row count may follow the list only after events are
    // processed.
    QTRY_COMPARE(grid->verticalHeader()->count(), 2);
    // Column 5 is BELGE_NO and column 1 shows GONDEREN_BIRIM, as the data checks that follow bear
    // out.
    EXPECT_EQ(m->headerData(5, Qt::Horizontal).toString(), "BELGE_NO");
    EXPECT_EQ(m->data(m->index(1, 1)).toString(), QStringLiteral("Beyoğlu Vergi Dairesi"));
    EXPECT_EQ(m->data(m->index(1, 5)).toString(), "2024-002");

    // A row appended while the grid is on screen must show up.
    list.append(row("Üsküdar Vergi Dairesi", "2024-003"));
    // Editing a field directly through rows() after the append must also reach the grid, in column
    // 7.
    list.rows()[0].BELGE_YOLU = QStringLiteral("/veri/2024-001.pdf");
    QTRY_COMPARE(grid->verticalHeader()->count(), 3);
    EXPECT_EQ(m->data(m->index(2, 5)).toString(), "2024-003");
    EXPECT_EQ(m->data(m->index(0, 7)).toString(), "/veri/2024-001.pdf");
}

// ---- start-up: window and buttons per mode and login kind ----

struct ShapeCase {
    // One start-up row: the keyword and login kind passed to hostArgs, then the caption, visible
    // buttons, whether the database opened, front page, outer size, focused control and warning
    // label.
    const char* keyword;
    const char* kind;
    const char* caption;
    std::vector<Control> buttons;   // the visible operation buttons
    bool database;
    Page page;
    QSize size;
    std::optional<Control> focus;
    bool uyari;
    bool focusChecked = true;   // the portal page takes the focus off the login page
};

class StartUpShape : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(StartUpShape, WindowFollowsModeAndLoginKind) {
    const ShapeCase& c = GetParam();
    ShellRig r(hostArgs(QString::fromUtf8(c.keyword), QString::fromUtf8(c.kind)));
    // Start-up runs here; everything checked below is its result.
    r.formShow();

    // A correct start-up shows no dialog; any texts are printed on failure.
    EXPECT_TRUE(r.hook.records().isEmpty()) << r.hook.texts().join(" | ").toStdString();
    EXPECT_EQ(r.form.windowTitle(), QString::fromUtf8(c.caption));
    for (Control b : kOperationButtons) {
        const bool expected = std::find(c.buttons.begin(), c.buttons.end(), b) != c.buttons.end();
        EXPECT_EQ(r.form.controlVisible(b), expected) << b.name().toStdString();
    }
    EXPECT_EQ(dbOpened(r.db), c.database);
    EXPECT_EQ(r.form.activePage(), c.page);
    EXPECT_EQ(r.form.outerSize(), c.size);
    QWidget* expectedFocus = c.focus ? r.w(*c.focus) : nullptr;
    // Unchecked only for the InteraktifVergiDairesi row, whose portal page takes the focus.
    if (c.focusChecked) {
        EXPECT_EQ(r.form.focusWidget(), expectedFocus);
    }
    EXPECT_EQ(r.form.controlVisible(Ctl::LblUyari), c.uyari);
    if (c.uyari) {
        EXPECT_EQ(r.form.text(Ctl::LblUyari), kUyari);
    }
    // The user-code login's credentials sit in the hidden edits; the other kinds leave them.
    const bool kullanici = QString::fromUtf8(c.kind) == QLatin1String("KullaniciGirisi");
    EXPECT_EQ(r.form.text(Ctl::EdtKullaniciKodu), kullanici ? "KULLANICI1" : "");
    EXPECT_EQ(r.form.text(Ctl::EdtParola), kullanici ? "parola1" : "");
    EXPECT_EQ(r.form.text(Ctl::EdtSifre), kullanici ? "sifre1" : "");
    // Exactly one in-memory log line, even in modes that open no database.
    ASSERT_EQ(r.session->MemLog.lines().size(), 1);
    EXPECT_EQ(r.session->MemLog.lines().at(0).LOG_ACIKLAMA, kStartLine);
    EXPECT_FALSE(r.form.closeHandlerRan());
    // Nothing is executed at start-up. The start line is written to the database only when
    // closing, as the Closing cases show.
    EXPECT_TRUE(r.db.executed.isEmpty());
}

// Outer size of the user-code login page.
const QSize kUserSize(386, 300);
// Outer size of the TC login page.
const QSize kTcSize(390, 500);

// Giriş, the lower-case keyword, the unknown keyword and InteraktifVergiDairesi open no database.
// Every other row connects.
INSTANTIATE_TEST_SUITE_P(
    Modes, StartUpShape,
    ::testing::Values(
        ShapeCase{"TebligatKontrol", "KullaniciGirisi", "e-Tebligat Otomatik Kontrol",
                  {etb::Control("BtnETebligatKontrol"), etb::Control("BtnETebligatKontrolTC")}, true, Page::TSGiris, kUserSize,
                  Ctl::EdtDogrulamaKodu, false},
        ShapeCase{"TebligatKontrol", "TCKimlikNoGirisi", "e-Tebligat Otomatik Kontrol",
                  {etb::Control("BtnETebligatKontrol"), etb::Control("BtnETebligatKontrolTC")}, true, Page::TSGirisTCKimlik, kTcSize,
                  Ctl::EdtTCKimlikNo, false},
        ShapeCase{"VergiNoSgkBirlestir", "KullaniciGirisi",
                  "Vergi Kimlik Numarası ile SGK Sicil Numarası Birleştirmesine İlişkin Bildirim İşlemleri",
                  {etb::Control("BtnVergiNoSgkBirlestir"), etb::Control("BtnVergiNoSgkBirlestirTC")}, true, Page::TSGiris, kUserSize,
                  Ctl::EdtDogrulamaKodu, false},
        ShapeCase{"InteraktifVergiDairesi", "KullaniciGirisi", "İnteraktif Vergi Dairesi", {}, false,
                  Page::TSInteraktifVergiDairesi, kUserSize, Ctl::EdtDogrulamaKodu, false, false},
        ShapeCase{"PosKontrol", "TCKimlikNoGirisi", "Yeni Vedop Pos Sorgula",
                  {etb::Control("BtnPosKontrol"), etb::Control("BtnPosKontrolTC")}, true, Page::TSGirisTCKimlik, kTcSize,
                  Ctl::EdtTCKimlikNo, false},
        ShapeCase{"YeniEBeyannameAracilikSozlesmesiDefter", "KullaniciGirisi",
                  "Yeni E-Beyanname Aracılık ve Sorumluluk Sözleşmesi Defter Bilgileri Girişi",
                  {etb::Control("BtnYeniEBeyannameAracilikSozlesmesiDefter"), etb::Control("BtnYeniEBeyannameAracilikSozlesmesiDefterTC")},
                  true, Page::TSGiris, kUserSize, Ctl::EdtDogrulamaKodu, false},
        ShapeCase{"YeniEBeyannameAracilikSorumlulukSozlesmesi", "TCKimlikNoGirisi",
                  "Yeni E-Beyanname Aracılık ve Sorumluluk Sözleşmesi Girişi",
                  {etb::Control("BtnYeniEBeyannameAracilikSorumlulukSozlesmesi"),
                   etb::Control("BtnYeniEBeyannameAracilikSorumlulukSozlesmesiTC")},
                  true, Page::TSGirisTCKimlik, kTcSize, Ctl::EdtTCKimlikNo, false},
        ShapeCase{"MeslekOdalariAracilikSorumlulukSozlesmesi", "KullaniciGirisi",
                  "Meslek Odaları Defter-Beyan Sistemi Kullanımı Aracılık ve Sorumluluk Sözleşmesi Girişi",
                  {etb::Control("BtnMeslekOdalariAracilikSorumlulukSozlesmesi")}, true, Page::TSGiris, kUserSize,
                  Ctl::EdtDogrulamaKodu, false},
        ShapeCase{"EVergiLevhasi", "KullaniciGirisi", "Vergi Levhası Mükellef İşlemleri", {etb::Control("BtnEVergiLevhasi")},
                  true, Page::TSGiris, kUserSize, Ctl::EdtDogrulamaKodu, true},
        ShapeCase{"Giriş", "KullaniciGirisi", "Yeni Vedop Sitesine Giriş", {etb::Control("BtnGirisYap"), etb::Control("BtnGirisYapTC")},
                  false, Page::TSGiris, kUserSize, Ctl::EdtDogrulamaKodu, false},
        // A keyword in lower case is no keyword: the default row, no button.
        ShapeCase{"giriş", "KullaniciGirisi", "Yeni Vedop Sitesine Giriş", {}, false, Page::TSGiris, kUserSize,
                  Ctl::EdtDogrulamaKodu, false},
        ShapeCase{"Bilinmeyen", "TCKimlikNoGirisi", "Yeni Vedop Sitesine Giriş", {}, false, Page::TSGirisTCKimlik,
                  kTcSize, Ctl::EdtTCKimlikNo, false},
        // An unknown login kind: no login page of its own, the design size, no focus; the
        // last page the start-up went through stays in front.
        ShapeCase{"Giriş", "Başka", "Yeni Vedop Sitesine Giriş", {etb::Control("BtnGirisYap"), etb::Control("BtnGirisYapTC")}, false,
                  Page::TSGirisTCKimlik, QSize(805, 515), std::nullopt, false}),
    [](const auto& info) { return std::to_string(info.index); });

// ---- start-up failures: a message, a closed form, nothing written ----

struct TokenCase {
    // A label for the case and the full argument list passed to the rig.
    const char* what;
    QStringList args;
};

class TokenGuard : public ::testing::TestWithParam<TokenCase> {};

TEST_P(TokenGuard, RefusesWithItsMessageAndClosesWritingNothing) {
    ShellRig r(GetParam().args);
    // Shown before formShow, so the visibility check after settle proves the refusal hid the form.
    r.form.show();
    r.formShow();
    // Exactly one dialog, holding the token text.
    ASSERT_EQ(r.hook.records().size(), 1);
    const DialogRecord& m = r.hook.records().at(0);
    EXPECT_EQ(m.text, kTokenText);
    EXPECT_EQ(m.heading, QStringLiteral("Bilgi..!"));
    EXPECT_EQ(m.icon, 1);
    ShellRig::settle();
    EXPECT_TRUE(r.form.closeHandlerRan());
    EXPECT_FALSE(r.form.isVisible());
    // No database call at all, so the token check comes before any connection attempt.
    EXPECT_TRUE(r.db.calls.isEmpty()) << r.db.calls.join(", ").toStdString();
    EXPECT_TRUE(r.session->MemLog.lines().isEmpty());
    // The browser view loads nothing either.
    EXPECT_TRUE(r.chrom.loads.isEmpty());
}

// A wrong token, one with a trailing space that is not trimmed, and no arguments at all.
INSTANTIATE_TEST_SUITE_P(
    Tokens, TokenGuard,
    ::testing::Values(TokenCase{"wrong", hostArgs("TebligatKontrol", "KullaniciGirisi", "12345")},
                      TokenCase{"padded", hostArgs("TebligatKontrol", "KullaniciGirisi", "58317 ")},
                      TokenCase{"none", {}}));

// A mode keyword and the caption expected after the failed connection.
struct DbFailCase {
    const char* keyword;
    const char* captionAfter;   // the caption is set before the connection except for TebligatKontrol
};

class FailingConnection : public ::testing::TestWithParam<DbFailCase> {};

TEST_P(FailingConnection, ShowsBothErrorsAndClosesWritingNothing) {
    ShellRig r(hostArgs(QString::fromUtf8(GetParam().keyword), "KullaniciGirisi"));
    // Setting openError makes the fake database's open fail with this text.
    r.db.openError = QStringLiteral("Unable to connect: Adaptive Server is unavailable (127.0.0.1:1)");
    r.form.show();
    r.formShow();
    ASSERT_EQ(r.hook.records().size(), 2) << r.hook.texts().join(" | ").toStdString();
    // The program's own message first, then the driver's text verbatim.
    EXPECT_EQ(r.hook.texts(), QStringList({kDbFailed, *r.db.openError}));
    for (const DialogRecord& m : r.hook.records()) {
        EXPECT_EQ(m.heading, QStringLiteral("Hata..!"));
        EXPECT_EQ(m.icon, 3);
        EXPECT_EQ(m.title, QStringLiteral("Talpo.Net"));
    }
    // The TebligatKontrol row expects an empty caption, since that mode sets its caption only
    // after connecting.
    EXPECT_EQ(r.form.windowTitle(), QString::fromUtf8(GetParam().captionAfter));
    ShellRig::settle();
    EXPECT_TRUE(r.form.closeHandlerRan());
    EXPECT_FALSE(r.form.isVisible());
    EXPECT_TRUE(r.db.executed.isEmpty());
    EXPECT_TRUE(r.session->MemLog.lines().isEmpty());
    EXPECT_TRUE(r.chrom.loads.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Modes, FailingConnection,
                         ::testing::Values(DbFailCase{"TebligatKontrol", ""},
                                           DbFailCase{"PosKontrol", "Yeni Vedop Pos Sorgula"},
                                           DbFailCase{"EVergiLevhasi", "Vergi Levhası Mükellef İşlemleri"}));

// The same with the real host database: a missing SQLite file and a closed SQL Server port
// each end in the two messages and a closed form, quickly, with nothing written.
class RealConnectionFails : public ::testing::TestWithParam<const char*> {};

// Same failure path, but with the real SqlHostDatabase.
TEST_P(RealConnectionFails, ShowsBothErrorsAndCloses) {
    SqlHostDatabase real;
    QStringList args = hostArgs("TebligatKontrol", "KullaniciGirisi");
    // Replaces the connection-string argument at index 6 with the case's string.
    args[6] = QString::fromUtf8(GetParam());
    ShellRig r(args, &real);
    r.form.show();
    QElapsedTimer clock;
    clock.start();
    r.formShow();
    // A closed port or missing file must fail within 20 seconds.
    EXPECT_LT(clock.elapsed(), 20000);
    ASSERT_EQ(r.hook.records().size(), 2) << r.hook.texts().join(" | ").toStdString();
    EXPECT_EQ(r.hook.texts().first(), kDbFailed);
    // The driver's message text is not checked word for word, only that it is not blank.
    EXPECT_FALSE(r.hook.texts().at(1).trimmed().isEmpty());
    ShellRig::settle();
    EXPECT_TRUE(r.form.closeHandlerRan());
    // The failed open leaves the database closed.
    EXPECT_FALSE(real.isOpen());
    // A missing directory must not lead to a database file being created.
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/tmp/etb-no-such-dir/company.db")));
}

// One SQLite string pointing into a directory that does not exist, and one SQL Server string aimed
// at a closed port.
INSTANTIATE_TEST_SUITE_P(
    Strings, RealConnectionFails,
    ::testing::Values("Provider=SQLite;Data Source=/tmp/etb-no-such-dir/company.db",
                      "Provider=SQLOLEDB.1;Password=x;Persist Security Info=True;User ID=sa;"
                      "Initial Catalog=TALPO;Data Source=127.0.0.1,1"));

// ---- keys ----

struct KeyCase {
    // The key, its modifiers and whether the arguments box should appear.
    Qt::Key key;
    Qt::KeyboardModifiers mods;
    bool shows;
};

class ShiftF9 : public ::testing::TestWithParam<KeyCase> {};

TEST_P(ShiftF9, ShowsTheArgumentsInThePlainBox) {
    ShellRig r(hostArgs("TebligatKontrol", "KullaniciGirisi"));
    r.formShow();
    // Sent to the code edit, so the shortcut must work from a focused child control.
    QTest::keyClick(r.w(Ctl::EdtDogrulamaKodu), GetParam().key, GetParam().mods);
    if (!GetParam().shows) {
        EXPECT_TRUE(r.hook.records().isEmpty());
        return;
    }
    ASSERT_EQ(r.hook.records().size(), 1);
    const DialogRecord& m = r.hook.records().at(0);
    EXPECT_EQ(m.kind, DialogRecord::Plain);
    // The box lists the start-up arguments, starting with '>' and separated by '>'.
    EXPECT_EQ(m.text, QStringLiteral(">58317>KULLANICI1>parola1>sifre1>TebligatKontrol>KullaniciGirisi>") + kConn +
                          QStringLiteral(">KLV7>/tmp/etb-veri/>7>2024>K1;K2"));
}

// Shift plus Control still shows the box. F9 alone and Shift with F8 show nothing.
INSTANTIATE_TEST_SUITE_P(Keys, ShiftF9,
                         ::testing::Values(KeyCase{Qt::Key_F9, Qt::ShiftModifier, true},
                                           KeyCase{Qt::Key_F9, Qt::ShiftModifier | Qt::ControlModifier, true},
                                           KeyCase{Qt::Key_F9, Qt::NoModifier, false},
                                           KeyCase{Qt::Key_F8, Qt::ShiftModifier, false}));

class EnterKey : public ::testing::Test {
protected:
    // Shows and exposes the form, then waits briefly for activation without failing if it never
    // comes.
    static void showActive(TFrmETebligat& form) {
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        form.activateWindow();
        // Focus moves work in an inactive window too; activation only makes it realistic.
        (void)QTest::qWaitForWindowActive(&form, 1000);
    }
};

TEST_F(EnterKey, MovesTheFocusToTheNextControl) {
    // From-to pairs for Enter: each edit hands the focus to the next field on the TC page.
    const std::pair<Control, Control> cases[] = {{Ctl::EdtTCKimlikNo, Ctl::EdtGun},
                                         {Ctl::EdtGun, Ctl::EdtAy},
                                         {Ctl::EdtYil, Ctl::EdtAnne1},
                                         {Ctl::EdtAnne2, Ctl::EdtYakinTCNo}};
    ShellRig r(hostArgs("Bilinmeyen", "TCKimlikNoGirisi"));
    r.formShow();
    showActive(r.form);
    for (const auto& [from, to] : cases) {
        r.form.focus(from);
        // Return and Enter must behave alike.
        for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
            r.form.focus(from);
            QTest::keyClick(r.form.focusWidget(), key);
            EXPECT_EQ(r.form.focusWidget(), r.w(to)) << from.name().toStdString();
        }
    }
    // Enter in these fields opens no dialog and runs no browser script.
    EXPECT_TRUE(r.hook.records().isEmpty());
    EXPECT_TRUE(r.chrom.scripts.isEmpty());
}

TEST_F(EnterKey, InTheCodeFieldClicksTheOperationButtonBeforeMovingOn) {
    ShellRig r(hostArgs("Giriş", "KullaniciGirisi"));
    r.formShow();
    showActive(r.form);
    QWidget* focusAtLogin = nullptr;
    // Records the focus when the first browser script runs, proving the login started before the
    // focus moved.
    r.chrom.onScript = [&](const QString&) {
        if (!focusAtLogin)
            focusAtLogin = r.form.focusWidget();
    };
    r.form.focus(Ctl::EdtDogrulamaKodu);
    QTest::keyClick(r.w(Ctl::EdtDogrulamaKodu), Qt::Key_Return);
    // The plain login was sent (and, with no answer from the fake site, timed out)...
    EXPECT_FALSE(r.chrom.scripts.isEmpty());
    EXPECT_EQ(focusAtLogin, r.w(Ctl::EdtDogrulamaKodu));
    // The fake site never answers, so the login ends in the connection message.
    EXPECT_EQ(r.hook.texts(),
              QStringList({QStringLiteral("Internet Server bağlantısı kurulamıyor!... Lütfen işlemi tekrarlayınız.")}));
    // ...and then the focus moved on.
    EXPECT_EQ(r.form.focusWidget(), r.w(etb::Control("BtnGirisYap")));
}

// The start-up table shows only BtnEVergiLevhasi visible in this mode, so Enter in the TC code
// field triggers nothing. It still moves the focus away.
TEST_F(EnterKey, InTheTcCodeFieldOfTheTaxPlateModeClicksNothing) {
    ShellRig r(hostArgs("EVergiLevhasi", "TCKimlikNoGirisi"));
    r.formShow();
    showActive(r.form);
    r.form.focus(Ctl::EdtDogrulamaKoduTC);
    QTest::keyClick(r.w(Ctl::EdtDogrulamaKoduTC), Qt::Key_Return);
    EXPECT_TRUE(r.chrom.scripts.isEmpty());
    EXPECT_TRUE(r.hook.records().isEmpty());
    EXPECT_NE(r.form.focusWidget(), r.w(Ctl::EdtDogrulamaKoduTC));
}

// Tab walks a login page as a new user fills it: the fields as they stand on the page, then
// the code box, then the mode's operation button; the captcha's refresh button after them.
struct TabCase {
    // A mode, a login kind and the expected tab walk, starting from its first control.
    const char* keyword;
    const char* kind;
    std::vector<Control> walk;
};

// Lets Google Test name the case by keyword and kind in its output instead of dumping raw bytes.
void PrintTo(const TabCase& c, std::ostream* os) { *os << c.keyword << " " << c.kind; }

// Reuses the EnterKey fixture for showActive.
class LoginTabOrder : public EnterKey, public ::testing::WithParamInterface<TabCase> {};

TEST_P(LoginTabOrder, FollowsThePage) {
    const TabCase& c = GetParam();
    ShellRig r(hostArgs(QString::fromUtf8(c.keyword), QString::fromUtf8(c.kind)));
    r.formShow();
    showActive(r.form);
    QStringList expected, walked;
    for (Control ctl : c.walk)
        expected << ctl.name();
    r.form.focus(c.walk.front());
    walked << r.form.focusWidget()->objectName();
    // Presses Tab until as many names are collected as expected. The lists are compared as joined
    // strings, so a failure prints the whole walk.
    while (walked.size() < expected.size()) {
        QTest::keyClick(r.form.focusWidget(), Qt::Key_Tab);
        walked << r.form.focusWidget()->objectName();
    }
    EXPECT_EQ(walked.join(" > ").toStdString(), expected.join(" > ").toStdString());
}

INSTANTIATE_TEST_SUITE_P(
    Pages, LoginTabOrder,
    ::testing::Values(TabCase{"TebligatKontrol", "TCKimlikNoGirisi",
                              {Ctl::EdtTCKimlikNo, Ctl::EdtGun, Ctl::EdtAy, Ctl::EdtYil, Ctl::EdtAnne1, Ctl::EdtAnne2,
                               Ctl::EdtYakinTCNo, Ctl::EdtDogrulamaKoduTC, etb::Control("BtnETebligatKontrolTC"),
                               Ctl::BtnCapthcaYenileTC}},
                      TabCase{"Giriş", "TCKimlikNoGirisi",
                              {Ctl::EdtYakinTCNo, Ctl::EdtDogrulamaKoduTC, etb::Control("BtnGirisYapTC"), Ctl::BtnCapthcaYenileTC}},
                      TabCase{"TebligatKontrol", "KullaniciGirisi",
                              {Ctl::EdtDogrulamaKodu, etb::Control("BtnETebligatKontrol"), Ctl::BtnCapthcaYenile}},
                      TabCase{"EVergiLevhasi", "KullaniciGirisi",
                              {Ctl::EdtDogrulamaKodu, etb::Control("BtnEVergiLevhasi"), Ctl::BtnCapthcaYenile}}),
    [](const auto& info) { return std::to_string(info.index); });

// ---- closing ----

struct CloseCase {
    // A label and keyword, Kapat clicks, extra close requests, the expected log rows and update
    // count, and whether the form is hidden first.
    const char* what;
    const char* keyword;
    int kapatClicks;
    int extraRequests;
    QStringList logged;   // the E_TEBLIGAT_LOG rows, in order
    int updates;
    bool hiddenFirst = false;   // the operations hide the form before they close it
};

class Closing : public ::testing::TestWithParam<CloseCase> {};

TEST_P(Closing, KapatLogsAndTheHandBackRunsOnce) {
    const CloseCase& c = GetParam();
    ShellRig r(hostArgs(QString::fromUtf8(c.keyword), "KullaniciGirisi"));
    r.formShow();
    r.form.show();
    // Hides the form the way operations do before closing it.
    if (c.hiddenFirst)
        r.form.hideForm();
    for (int i = 0; i < c.kapatClicks; ++i)
        qobject_cast<QAbstractButton*>(r.w(Ctl::BtnKapat))->click();
    // Extra close requests on top of any Kapat clicks.
    for (int i = 0; i < c.extraRequests; ++i)
        r.form.requestClose();
    ShellRig::settle();
    EXPECT_TRUE(r.form.closeHandlerRan());
    EXPECT_FALSE(r.form.isVisible());
    // The event pump must be ending the run once the close has gone through.
    EXPECT_TRUE(QtEventPump::terminating());
    QStringList logged;
    // Gathers the ACIKLAMA parameter of each log insert, in execution order.
    for (const auto& [statement, params] : r.db.executed)
        if (statement == Statement::InsertLog)
            logged << params.value("ACIKLAMA").toString();
    EXPECT_EQ(logged, c.logged);
    EXPECT_EQ(r.db.count(Statement::UpdateFirmaId), c.updates);
    EXPECT_EQ(r.db.count(InsertTebligat), 0);
    if (!r.db.executed.isEmpty()) {
        // The firm-id update comes last, after every log row.
        EXPECT_EQ(r.db.executed.last().first, Statement::UpdateFirmaId);
    }
    EXPECT_TRUE(r.hook.records().isEmpty()) << r.hook.texts().join(" | ").toStdString();
}

// Repeated closes do not repeat the hand-back. Two Kapat clicks log twice but update once. Plain
// login mode writes nothing. A hidden form with no click logs only the start line.
INSTANTIATE_TEST_SUITE_P(
    Cases, Closing,
    ::testing::Values(CloseCase{"Kapat after start-up", "TebligatKontrol", 1, 0, {kStartLine, kKapatLine}, 1},
                      CloseCase{"Kapat and two more closes", "TebligatKontrol", 1, 2, {kStartLine, kKapatLine}, 1},
                      CloseCase{"Kapat twice before the close runs", "PosKontrol", 2, 0,
                                {kStartLine, kKapatLine, kKapatLine}, 1},
                      CloseCase{"plain login mode writes nothing", "Giriş", 1, 1, {}, 0},
                      CloseCase{"a hidden form still hands back", "TebligatKontrol", 0, 2, {kStartLine}, 1, true}),
    [](const auto& info) { return std::to_string(info.index); });

TEST(ClosingWithRefusedLog, ReportsOnceAndStillMarksTheRun) {
    ShellRig r(hostArgs("TebligatKontrol", "KullaniciGirisi"));
    r.formShow();
    r.form.show();
    // failOnly limits the error to log inserts, so the firm-id update still succeeds.
    r.db.execError = QStringLiteral("E_TEBLIGAT_LOG: permission denied");
    r.db.failOnly = Statement::InsertLog;
    qobject_cast<QAbstractButton*>(r.w(Ctl::BtnKapat))->click();
    ShellRig::settle();
    ASSERT_TRUE(r.form.closeHandlerRan());
    // Both log lines were tried, the user heard of it once, and the run was still marked.
    EXPECT_EQ(r.db.calls.filter(QStringLiteral("exec %1").arg(Statement::InsertLog.name())).size(), 2);
    // One plain dialog with the database error, not one per failed insert.
    ASSERT_EQ(r.hook.records().size(), 1) << r.hook.texts().join(" | ").toStdString();
    EXPECT_EQ(r.hook.records().first().kind, DialogRecord::Plain);
    EXPECT_EQ(r.hook.records().first().text, QStringLiteral("E_TEBLIGAT_LOG: permission denied"));
    EXPECT_EQ(r.db.count(Statement::UpdateFirmaId), 1);
}

// The safe logout pauses before its click; whatever the run logs meanwhile (a load error, an
// alert, a document that finishes saving) still reaches the host: lines stop being taken only
// once the log has been written.
TEST(ClosingAfterALogin, LinesLoggedDuringTheLogoutPauseReachTheHost) {
    ShellRig r(hostArgs("TebligatKontrol", "KullaniciGirisi"));
    r.formShow();
    r.form.show();
    // Marks the login as done, so the close goes through the logout.
    loginFlow(*r.session).tokenAddressReached();
    // Answers a by-id query for gen__1010 with one element, so the logout finds its button.
    r.web.onQuery = [](const Query& q) {
        if (q.source == Source::ById && q.arg == QStringLiteral("gen__1010"))
            return QVector<Element>{Element{1, 0, -1, false, {}}};
        return QVector<Element>{};
    };
    const QString late = QStringLiteral("Sayfa yüklenemedi: çıkış sırasında");
    bool logged = false;
    // Logs a line on the first pump turn, which falls within the logout pause.
    r.pump.onTurn = [&](int) {
        if (!logged) {
            logged = true;
            r.session->pr_LogYaz(late);
        }
    };
    qobject_cast<QAbstractButton*>(r.w(Ctl::BtnKapat))->click();
    ShellRig::settle();
    ASSERT_TRUE(r.form.closeHandlerRan());
    ASSERT_TRUE(logged);
    QStringList rows;
    for (const auto& [statement, params] : r.db.executed)
        if (statement == Statement::InsertLog)
            rows << params.value("ACIKLAMA").toString();
    // The late line is written after the Kapat line, not dropped.
    EXPECT_EQ(rows, (QStringList{kStartLine, kKapatLine, late}));
    // The logout button's script ran exactly once.
    EXPECT_EQ(r.chrom.scripts.filter(QStringLiteral("gen__1010")).size(), 1);
}

} // namespace

// The acting view's load of the login page fails only after the reading view has gone through
// the captcha step (on a busy machine the two views' loads end in either order): the start-up
// still tells the browser's error, and the window stays open for the captcha refresh.
TEST(StartUpLoadError, ThatEndsAfterTheCaptchaStepIsStillToldAndTheWindowStaysOpen) {
    // The turns the start-up takes when the acting view's load is over already.
    int startUpTurns = 0;
    {
        // A quiet run counts the pump turns a start-up takes when no load is pending.
        ShellRig quiet(hostArgs("Giriş", "KullaniciGirisi"));
        quiet.form.show();
        quiet.formShow();
        startUpTurns = quiet.pump.turns;
    }
    ShellRig r(hostArgs("Giriş", "KullaniciGirisi"));
    r.form.show();
    // The acting view's load starts before formShow, so start-up is waiting on it.
    viewEvents(*r.session).ChromLoadStart();   // the login page's load has started in the acting view
    r.pump.onTurn = [&r, startUpTurns](int turn) {
        // Fires the error and end one turn after the quiet run's count, after the captcha step has
        // run.
        if (turn == startUpTurns + 1) {
            viewEvents(*r.session).ChromLoadError(QStringLiteral("net::ERR_CONNECTION_REFUSED"));
            viewEvents(*r.session).ChromLoadEnd();
        }
    };
    r.formShow();
    ShellRig::settle();

    // The browser's error is reported exactly once.
    EXPECT_EQ(r.hook.texts().filter(QStringLiteral("Giriş sayfası yüklenemedi (net::ERR_CONNECTION_REFUSED)")).size(), 1)
        << r.hook.texts().join(" | ").toStdString();
    // The form stays open, with the captcha refresh button visible.
    EXPECT_FALSE(r.form.closeHandlerRan());
    EXPECT_TRUE(r.w(Ctl::BtnCapthcaYenile)->isVisibleTo(&r.form));
}
