// The SGK merge run end to end: the real tool against the training site with the embedded host
// database — login, the merge page, a new record with the taxpayer selection window (the site
// picks the taxpayer by itself), the branch panel, the lookup and the transfer of a branch with
// the save's confirmation preparing the next record.
#include "app/MainForm.h"
#include "operations/sgk/SgkPanelsWidget.h"
#include "operations/sgk/SgkState.h"
#include "runtime/Timing.h"
#include "session/Session.h"
#include "operations/sgk/SgkKit.h"
#include "support/HostDbFiles.h"
#include "support/SiteLogin.h"
#include "support/ToolRun.h"
#include "login/LoginFlow.h"
#include "session/RunState.h"

#include <QDockWidget>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using sgktest::taxpayerPicked;

QJsonObject sgkScenario(const QJsonObject& changes) {
    QJsonObject sgk{
        {QStringLiteral("mukellefler"), QJsonArray{QJsonObject{{QStringLiteral("tcknvkn"), QStringLiteral("2234567890")},
                                                               {QStringLiteral("unvan"), QStringLiteral("ÖRNEK TEKSTİL")}}}},
        {QStringLiteral("autoSelect"), QJsonObject{{QStringLiteral("tcknvkn"), QStringLiteral("2234567890")},
                                                   {QStringLiteral("afterMs"), 300}}},
        {QStringLiteral("isyeriKodlari"), QJsonArray{QStringLiteral("1"), QStringLiteral("2")}},
        {QStringLiteral("iller"), QJsonArray{QStringLiteral("006"), QStringLiteral("034")}},
        {QStringLiteral("saveAnswer"), QStringLiteral("ok")},
        {QStringLiteral("popupAutoCloseMs"), 600}};
    for (auto it = changes.begin(); it != changes.end(); ++it)
        sgk.insert(it.key(), it.value());
    return etb::test::loginScenario(QStringLiteral("SMMM AYŞE ÇELİK"), {{QStringLiteral("sgk"), sgk}});
}

// The company 2234567890: its main record and two branches, the second without a
// subcontractor number and with the province stored as 6; a second copy of the first branch.
::testing::AssertionResult addBranches(ToolRun& run) {
    return etb::test::addCompanyRows(
        run.generalDb(),
        QStringLiteral("klavuz, subeno, subea, vergino, Edit3, isyeri_kodu, sek, mes, sube2, sssk, sssn, ik, aracikodu"),
        QStringLiteral("('00200', 1, 'Merkez', '2234567890', '', '1', '4', '0101', '01', '02', '0000001', '006', '001'),"
                       "('00200', 2, 'Depo', '2234567890', '', '2', '4', '0102', '11', '12', '0000002', '034', '002'),"
                       "('00200', 3, 'Mağaza', '2234567890', '', '2', '4', '0103', '21', '22', '0000003', '6', NULL),"
                       "('00201', 2, 'Depo', '2234567890', '', '2', '4', '0102', '11', '12', '0000002', '034', '002')"));
}

// After a confirmed save: the next new record with its selection window (their calls reach the
// site soon after the save).
::testing::AssertionResult nextRecordAfterTheSave(ToolRun& run) {
    return run.waitUntil("the next new record with its taxpayer selection window", [&] {
        return run.site.eventsOfKind(QStringLiteral("sgk-new-record")).size() == 2 &&
               run.site.eventsOfKind(QStringLiteral("sgk-taxpayer-window")).size() == 2;
    }, 5000);
}

QPushButton* button(etb::SgkPanelsWidget* panels, const char* name) {
    return panels->dockPanel()->findChild<QPushButton*>(QString::fromLatin1(name));
}

TEST(SgkMerge, BranchesListedAndTransferredOneAfterAnother) {
    ToolRun run(0.05);
    ASSERT_TRUE(run.startSite(sgkScenario({})));
    ASSERT_TRUE(addBranches(run));
    ASSERT_TRUE(run.launch(run.arguments(QStringLiteral("VergiNoSgkBirlestir"))));
    auto* panels = dynamic_cast<etb::SgkPanelsWidget*>(etb::sgkState(run.session()).panels);
    ASSERT_NE(panels, nullptr);
    EXPECT_FALSE(panels->hostPanel()->isVisible());

    run.typeCode(run.captchaCode());
    run.press(etb::Control("BtnVergiNoSgkBirlestir"));
    EXPECT_TRUE(panels->hostPanel()->isVisible());
    EXPECT_FALSE(panels->waitPanel()->isVisible());
    EXPECT_TRUE(run.waitUntil("the taxpayer selection window opened",
                              [&] { return run.site.eventsOfKind(QStringLiteral("sgk-taxpayer-window")).size() == 1; }, 5000));
    EXPECT_EQ(run.site.eventsOfKind(QStringLiteral("sgk-new-record")).size(), 1);

    // Before the person picked the taxpayer: the message, the grid stays empty.
    button(panels, "BtnFirmaSubeleriniGetir")->click();
    EXPECT_TRUE(run.dialogs.texts().contains(QStringLiteral("Firma vergi kimlik numarasına ulaşılamadı.")));
    EXPECT_EQ(panels->grid()->model()->rowCount(), 0);

    ASSERT_TRUE(taxpayerPicked(run));
    button(panels, "BtnFirmaSubeleriniGetir")->click();
    QAbstractItemModel* model = panels->grid()->model();
    ASSERT_EQ(model->rowCount(), 3);
    QStringList kinds;
    int magaza = -1;
    for (int r = 0; r < 3; ++r) {
        kinds << model->index(r, 0).data().toString();
        if (model->index(r, 2).data().toString() == QStringLiteral("Mağaza"))
            magaza = r;
    }
    kinds.sort();
    EXPECT_EQ(kinds, (QStringList{"Merkez", "Mükellefiyetsiz Şube", "Mükellefiyetsiz Şube"}));
    ASSERT_GE(magaza, 0);
    EXPECT_EQ(model->index(magaza, 9).data().toString(), QStringLiteral("000"));

    // The branch without a subcontractor number, by a double click's handler (the button's).
    panels->grid()->selectRow(magaza);
    button(panels, "BtnSubeBilgisiniAktar")->click();
    const auto saves = run.site.eventsOfKind(QStringLiteral("sgk-save"));
    ASSERT_EQ(saves.size(), 1);
    QStringList fields;
    for (const QJsonValue& v : saves.at(0).value(QStringLiteral("fields")).toArray())
        fields << v.toString();
    // Province 6 matches no option 006: the list keeps its choice; the fifth input is left.
    EXPECT_EQ(fields, (QStringList{"3", "2", "21", "22", "0000003", "000", "", ""}));
    // Confirmed: the next record with the selection window (their calls reach the site soon after).
    EXPECT_TRUE(nextRecordAfterTheSave(run));

    run.press(etb::Ctl::BtnKapat);
    EXPECT_TRUE(run.waitClosed());
}

// The answer window stays open (the person has not closed it) when the tool is closed: the
// watch ends and the run finishes.
TEST(SgkMerge, ClosingTheToolDuringTheWatchEndsIt) {
    ToolRun run(0.05);
    ASSERT_TRUE(run.startSite(sgkScenario({{QStringLiteral("popupAutoCloseMs"), 0}})));
    ASSERT_TRUE(addBranches(run));
    ASSERT_TRUE(run.launch(run.arguments(QStringLiteral("VergiNoSgkBirlestir"))));
    auto* panels = dynamic_cast<etb::SgkPanelsWidget*>(etb::sgkState(run.session()).panels);
    ASSERT_NE(panels, nullptr);
    run.typeCode(run.captchaCode());
    run.press(etb::Control("BtnVergiNoSgkBirlestir"));
    ASSERT_TRUE(taxpayerPicked(run));
    button(panels, "BtnFirmaSubeleriniGetir")->click();
    ASSERT_EQ(panels->grid()->model()->rowCount(), 3);

    bool closeRequested = false;
    QTimer::singleShot(1500, &run.form(), [&] {
        closeRequested = true;
        run.form().requestClose();
    });
    button(panels, "BtnSubeBilgisiniAktar")->click();   // returns once the watch has ended
    EXPECT_TRUE(closeRequested);
    EXPECT_EQ(run.site.eventsOfKind(QStringLiteral("sgk-save")).size(), 1);
    EXPECT_TRUE(run.waitClosed(20000));
    EXPECT_EQ(run.site.eventsOfKind(QStringLiteral("sgk-new-record")).size(), 1);
}

// Further runs alike: the branches of one taxpayer from the host database, one of them
// transferred by the button or by a real double click on its row, and what follows the save.
struct TransferCase {
    const char* name;
    QJsonObject changes;       // the scenario's sgk block, changed
    const char* rows;          // FirmalarListesi rows (values list)
    QStringList kinds;         // the grid's "İşyeri Türü" texts, sorted
    const char* transferred;   // the subea of the row transferred
    bool doubleClick;
    QStringList fields;        // the form as the save found it
    bool nextRecord;           // a new record with the selection window after the save
    QStringList messages = {}; // what the transfer said to the person
    QStringList logHas = {};   // texts its log lines hold
};

void PrintTo(const TransferCase& c, std::ostream* os) { *os << c.name; }

QJsonObject taxpayer(const QString& tcknvkn, const QString& unvan) {
    return {{QStringLiteral("mukellefler"),
             QJsonArray{QJsonObject{{QStringLiteral("tcknvkn"), tcknvkn}, {QStringLiteral("unvan"), unvan}}}},
            {QStringLiteral("autoSelect"),
             QJsonObject{{QStringLiteral("tcknvkn"), tcknvkn}, {QStringLiteral("afterMs"), 300}}}};
}

const char* const kCompanyRows =
    "('00200', 1, 'Merkez', '2234567890', '', '1', '4', '0101', '01', '02', '0000001', '006', '001'),"
    "('00200', 2, 'Depo', '2234567890', '', '2', '4', '0102', '11', '12', '0000002', '034', '002'),"
    "('00200', 3, 'Mağaza', '2234567890', '', '2', '4', '0103', '21', '22', '0000003', '6', NULL)";

// A person: the tax number column holds another number, the T.C. identity number is in Edit3;
// a record with another identity number stays out.
const char* const kPersonRows =
    "('00300', 1, 'Muayenehane', '5550001112', '12345678901', '1', '4', '0201', '31', '32', '0000011', '034', '003'),"
    "('00300', 2, 'Ek Bina', '5550001112', '12345678901', '2', '4', '0202', '41', '42', '0000012', '006', NULL),"
    "('00300', 3, 'Arşiv', '5550001112', '12345678901', '2', '4', '0203', '45', '46', '0000013', '006', '005'),"
    "('00301', 1, 'Başka', '9990001112', '10000000000', '1', '4', '0301', '51', '52', '0000021', '006', '004')";

const QStringList kCompanyKinds{"Merkez", "Mükellefiyetsiz Şube", "Mükellefiyetsiz Şube"};

const TransferCase kTransferCases[] = {
    {"PersonFoundByIdentityNumberInEdit3", taxpayer(QStringLiteral("12345678901"), QStringLiteral("AHMET YILMAZ")),
     kPersonRows, {"Merkez", "Mükellefiyetsiz Şube", "Mükellefiyetsiz Şube"}, "Ek Bina", false,
     {"3", "2", "41", "42", "0000012", "000", "", "006"}, true},
    {"MainRecordAmongBranches", {}, kCompanyRows, kCompanyKinds, "Merkez", false,
     {"1", "1", "01", "02", "0000001", "001", "", "006"}, true},
    {"RefusedSaveDoesNothingMore", {{QStringLiteral("saveAnswer"), QStringLiteral("İşyeri sicil numarası hatalı.")}},
     kCompanyRows, kCompanyKinds, "Depo", false, {"3", "2", "11", "12", "0000002", "002", "", "034"}, false},
    {"DoubleClickOnARowTransfersIt", {}, kCompanyRows, kCompanyKinds, "Depo", true,
     {"3", "2", "11", "12", "0000002", "002", "", "034"}, true},
    // Two controls that take no value (plain text on the page): each is logged with the page's
    // reason, the message names both; the other fields are set and the save goes on.
    {"FieldsThatTakeNoValueAreNamed",
     {{QStringLiteral("textFields"), QJsonArray{QStringLiteral("altIsverenNo"), QStringLiteral("ilKodu")}}},
     kCompanyRows, kCompanyKinds, "Depo", false, {"3", "2", "11", "12", "0000002", "", "", ""}, true,
     {QStringLiteral("Şu alanlara değer aktarılamadı: Alt İşveren Numarası, İl Kodu. Lütfen bu alanları sitede "
                     "kontrol ediniz.")},
     {QStringLiteral("Şube bilgisi aktarılamadı: Alt İşveren Numarası: "), QStringLiteral("is not an input element"),
      QStringLiteral("Şube bilgisi aktarılamadı: İl Kodu: "), QStringLiteral("is not a selection list")}},
    // A province stored as 6 matches no option 006: the list keeps its choice, the save goes on,
    // and the person is told.
    {"ProvinceWithoutItsOptionIsNamed", {}, kCompanyRows, kCompanyKinds, "Mağaza", false,
     {"3", "2", "21", "22", "0000003", "000", "", ""}, true,
     {QStringLiteral("Şu alanlara değer aktarılamadı: İl Kodu. Lütfen bu alanları sitede kontrol ediniz.")},
     {QStringLiteral("Şube bilgisi aktarılamadı: İl Kodu: listede \"6\" değeri yok")}},
};

class SgkTransfer : public testing::TestWithParam<TransferCase> {};

TEST_P(SgkTransfer, TheChosenRowReachesTheForm) {
    const TransferCase& c = GetParam();
    ToolRun run(0.05);
    ASSERT_TRUE(run.startSite(sgkScenario(c.changes)));
    ASSERT_TRUE(etb::test::addCompanyRows(
        run.generalDb(),
        QStringLiteral("klavuz, subeno, subea, vergino, Edit3, isyeri_kodu, sek, mes, sube2, sssk, sssn, ik, aracikodu"),
        QString::fromUtf8(c.rows)));
    ASSERT_TRUE(run.launch(run.arguments(QStringLiteral("VergiNoSgkBirlestir"))));
    auto* panels = dynamic_cast<etb::SgkPanelsWidget*>(etb::sgkState(run.session()).panels);
    ASSERT_NE(panels, nullptr);
    run.typeCode(run.captchaCode());
    run.press(etb::Control("BtnVergiNoSgkBirlestir"));
    ASSERT_TRUE(taxpayerPicked(run));
    button(panels, "BtnFirmaSubeleriniGetir")->click();

    // The person sees the grid and its buttons inside the shown branch panel.
    EXPECT_TRUE(panels->grid()->isVisible());
    EXPECT_TRUE(button(panels, "BtnSubeBilgisiniAktar")->isVisible());
    QAbstractItemModel* model = panels->grid()->model();
    ASSERT_EQ(model->rowCount(), c.kinds.size());
    QStringList kinds;
    int row = -1;
    for (int r = 0; r < model->rowCount(); ++r) {
        kinds << model->index(r, 0).data().toString();
        if (model->index(r, 2).data().toString() == QString::fromUtf8(c.transferred))
            row = r;
    }
    kinds.sort();
    EXPECT_EQ(kinds, c.kinds);
    ASSERT_GE(row, 0);

    if (c.doubleClick) {
        // Another row is current; the double click's first press makes its row current.
        panels->grid()->selectRow(row == 0 ? 1 : 0);
        const QRect cell = panels->grid()->visualRect(model->index(row, 2));
        ASSERT_TRUE(cell.isValid());
        // A user's double click: a click, then the second press that makes it double.
        QTest::mouseClick(panels->grid()->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(panels->grid()->viewport(), Qt::LeftButton, {}, cell.center());
    } else {
        panels->grid()->selectRow(row);
        button(panels, "BtnSubeBilgisiniAktar")->click();
    }
    ASSERT_TRUE(run.waitUntil("the transferred branch saved on the site",
                              [&] { return !run.site.eventsOfKind(QStringLiteral("sgk-save")).isEmpty(); }, 5000));
    const auto saves = run.site.eventsOfKind(QStringLiteral("sgk-save"));
    ASSERT_EQ(saves.size(), 1);
    QStringList fields;
    for (const QJsonValue& v : saves.at(0).value(QStringLiteral("fields")).toArray())
        fields << v.toString();
    EXPECT_EQ(fields, c.fields);

    if (c.nextRecord) {
        EXPECT_TRUE(nextRecordAfterTheSave(run));
    } else {
        // The answer window has closed by itself; nothing follows it.
        EXPECT_TRUE(etb::test::nothingHappensWithin(1500, "a new record after the refused save", [&] {
            return run.site.eventsOfKind(QStringLiteral("sgk-new-record")).size() > 1 ||
                   run.site.eventsOfKind(QStringLiteral("sgk-taxpayer-window")).size() > 1;
        }));
        EXPECT_EQ(run.site.eventsOfKind(QStringLiteral("sgk-new-record")).size(), 1);
        EXPECT_EQ(run.site.eventsOfKind(QStringLiteral("sgk-taxpayer-window")).size(), 1);
    }
    EXPECT_EQ(run.dialogs.texts(), c.messages);
    const QString log = run.logLines().join(QLatin1Char('\n'));
    for (const QString& part : c.logHas)
        EXPECT_TRUE(log.contains(part)) << part.toStdString() << "\n" << log.toStdString();

    run.press(etb::Ctl::BtnKapat);
    EXPECT_TRUE(run.waitClosed());
}

INSTANTIATE_TEST_SUITE_P(Runs, SgkTransfer, testing::ValuesIn(kTransferCases),
                         [](const testing::TestParamInfo<TransferCase>& i) { return std::string(i.param.name); });

// The T.C. identity page with the birth month left empty: its message, the month box
// focused, nothing sent and no panel shown.
TEST(SgkMerge, EmptyBirthMonthOnTheIdentityPageStartsNothing) {
    ToolRun run(0.5);
    ASSERT_TRUE(run.startSite(sgkScenario({})));
    ASSERT_TRUE(run.launch(run.arguments(QStringLiteral("VergiNoSgkBirlestir"), QStringLiteral("TCKimlikNoGirisi"))));
    auto* panels = dynamic_cast<etb::SgkPanelsWidget*>(etb::sgkState(run.session()).panels);
    ASSERT_NE(panels, nullptr);
    run.setText(etb::Ctl::EdtTCKimlikNo, QStringLiteral("12345678901"));
    run.setText(etb::Ctl::EdtGun, QStringLiteral("15"));
    run.setText(etb::Ctl::EdtAy, QString());
    run.setText(etb::Ctl::EdtYil, QStringLiteral("1980"));
    run.setText(etb::Ctl::EdtAnne1, QStringLiteral("K"));
    run.setText(etb::Ctl::EdtAnne2, QStringLiteral("A"));
    run.setText(etb::Ctl::EdtYakinTCNo, QStringLiteral("10987654321"));
    run.typeCode(run.captchaCode());
    run.form().focus(etb::Ctl::BtnKapat);
    run.dialogs.clear();

    QElapsedTimer pressed;
    pressed.start();
    run.press(etb::Control("BtnVergiNoSgkBirlestir"));
    EXPECT_LT(pressed.elapsed(), etb::scaled(etb::Pause::AfterLoginSent) / 2) << "the press waited";
    EXPECT_EQ(run.dialogs.texts(), QStringList{QStringLiteral("Doğum tarihi \"Ay\"nı giriniz.")});
    EXPECT_EQ(run.form().focusWidget(), run.form().control(etb::Ctl::EdtAy));
    EXPECT_TRUE(etb::test::nothingHappensWithin(500, "a login or a step sent to the site after the refused check", [&] {
        for (const char* kind : {"login", "login-rejected", "login-held", "menu", "sgk-new-record"})
            if (!run.site.eventsOfKind(QString::fromLatin1(kind)).isEmpty())
                return true;
        return false;
    }));
    for (const char* kind : {"login", "login-rejected", "login-held", "menu", "sgk-new-record"})
        EXPECT_TRUE(run.site.eventsOfKind(QString::fromLatin1(kind)).isEmpty()) << kind;
    EXPECT_FALSE(panels->waitPanel()->isVisible());
    EXPECT_FALSE(panels->hostPanel()->isVisible());
    EXPECT_FALSE(run.closed());
}

// The menu item and its "Yeni" entry share one 60000 ms budget (here at a tenth of the time),
// started once the reading view's document is complete: an item after 52 s and an entry 15 s
// later end the run with a safe logout, a log line naming the entry and the message, though
// each alone would come in time; 30 s and 10 s reach the new record.
struct BudgetCase {
    const char* name;
    int menuMs;
    int entryMs;
    bool reached;
};

void PrintTo(const BudgetCase& c, std::ostream* os) { *os << c.name; }

const BudgetCase kBudgetCases[] = {
    {"ItemAndEntryTogetherPastTheBudget", 52000, 15000, false},
    {"ItemAndEntryWithinTheBudget", 30000, 10000, true},
};

class SgkMenuBudget : public testing::TestWithParam<BudgetCase> {};

TEST_P(SgkMenuBudget, TheItemAndTheEntryShareOneWaitBudget) {
    const BudgetCase& c = GetParam();
    const double s = 0.1;
    const QString menu =
        QStringLiteral("Vergi Kimlik Numarası ile SGK Sicil Numarası Birleştirmesine İlişkin Bildirimler");
    QJsonObject scenario = sgkScenario({});
    scenario.insert(QStringLiteral("menuDelayMs"), QJsonObject{{menu, int(c.menuMs * s)}});
    scenario.insert(QStringLiteral("elementDelayMs"),
                    QJsonObject{{menu + QStringLiteral(" Yeni"), int(c.entryMs * s)}});
    ToolRun run(s);
    ASSERT_TRUE(run.startSite(scenario));
    ASSERT_TRUE(run.launch(run.arguments(QStringLiteral("VergiNoSgkBirlestir"))));
    auto* panels = dynamic_cast<etb::SgkPanelsWidget*>(etb::sgkState(run.session()).panels);
    ASSERT_NE(panels, nullptr);
    run.typeCode(run.captchaCode());
    QElapsedTimer clock;
    clock.start();
    run.press(etb::Control("BtnVergiNoSgkBirlestir"));
    const qint64 took = clock.elapsed();

    EXPECT_TRUE(loginFlow(run.session()).gGirisBasarili());
    const QString entry = menu + QStringLiteral(" Yeni");
    if (c.reached)
        EXPECT_TRUE(run.dialogs.texts().isEmpty()) << run.dialogs.texts().join(QLatin1Char('|')).toStdString();
    else
        EXPECT_EQ(run.dialogs.texts(),
                  QStringList{QLatin1Char('"') + entry + QStringLiteral("\" sayfaya gelmedi!... Lütfen işlemi tekrarlayınız.")});
    EXPECT_FALSE(panels->waitPanel()->isVisible());
    bool menuClicked = false;
    for (const QJsonObject& m : run.site.eventsOfKind(QStringLiteral("menu")))
        menuClicked = menuClicked || m.value(QStringLiteral("item")).toString() == menu;
    EXPECT_TRUE(menuClicked);
    bool loggedOut = false;
    for (const QJsonObject& e : run.site.eventsOfKind(QStringLiteral("logout")))
        loggedOut = loggedOut || e.value(QStringLiteral("known")).toBool();
    if (c.reached) {
        EXPECT_FALSE(runState(run.session()).gHataOlustu());
        EXPECT_TRUE(panels->hostPanel()->isVisible());
        EXPECT_TRUE(run.waitUntil("the new record within the budget",
                                  [&] { return run.site.eventsOfKind(QStringLiteral("sgk-new-record")).size() == 1; }, 5000));
        EXPECT_FALSE(loggedOut);
        run.press(etb::Ctl::BtnKapat);
        EXPECT_TRUE(run.waitClosed());
    } else {
        EXPECT_TRUE(runState(run.session()).gHataOlustu());
        EXPECT_GE(took, int(60000 * s));
        EXPECT_LT(took, int(67000 * s) + 4000) << "the run went on past the budget";
        EXPECT_FALSE(panels->hostPanel()->isVisible());
        EXPECT_TRUE(etb::test::nothingHappensWithin(500, "a new record after the budget ran out", [&] {
            return !run.site.eventsOfKind(QStringLiteral("sgk-new-record")).isEmpty();
        }));
        EXPECT_TRUE(run.site.eventsOfKind(QStringLiteral("sgk-new-record")).isEmpty());
        EXPECT_TRUE(loggedOut) << "no safe logout";
        EXPECT_TRUE(run.logLines().contains(QStringLiteral("Beklenen öğe sayfada belirmedi: \"") + entry +
                                            QStringLiteral("\"; işlem sonlandırıldı.")))
            << run.logLines().join(QLatin1Char('\n')).toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Runs, SgkMenuBudget, testing::ValuesIn(kBudgetCases),
                         [](const testing::TestParamInfo<BudgetCase>& i) { return std::string(i.param.name); });

} // namespace
