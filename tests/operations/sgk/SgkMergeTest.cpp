// The SGK merge run end to end: the real tool against the training site with the embedded host
// database — login, the merge page, a new record with the taxpayer selection window (the site
// picks the taxpayer by itself), the branch panel, the lookup and the transfer of a branch with
// the save's confirmation preparing the next record.
#include "app/MainForm.h"
#include "operations/sgk/SgkPanelsWidget.h"
#include "operations/sgk/SgkState.h"
#include "session/Session.h"
#include "support/ToolRun.h"

#include <QDockWidget>
#include <QFileInfo>
#include <QJsonArray>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableView>
#include <QTimer>
#include <QUuid>
#include <gtest/gtest.h>

namespace {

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
    return {{QStringLiteral("captcha"), QJsonObject{{QStringLiteral("enabled"), true}, {QStringLiteral("code"), QStringLiteral("K7P2M")}}},
            {QStringLiteral("user"), QJsonObject{{QStringLiteral("kullaniciKodu"), QStringLiteral("12345678")},
                                                 {QStringLiteral("parola"), QStringLiteral("Parola.2024")},
                                                 {QStringLiteral("sifre"), QStringLiteral("Sifre.2024")},
                                                 {QStringLiteral("unvan"), QStringLiteral("SMMM AYŞE ÇELİK")}}},
            {QStringLiteral("messagePopup"), false},
            {QStringLiteral("notifications"), QJsonArray{}},
            {QStringLiteral("sgk"), sgk}};
}

// The company 2234567890: its main record and two branches, the second without a
// subcontractor number and with the province stored as 6; a second copy of the first branch.
void addBranches(const QString& talpogenel) {
    const QString name = QUuid::createUuid().toString();
    {
        QSqlDatabase c = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        c.setDatabaseName(talpogenel);
        ASSERT_TRUE(c.open());
        QSqlQuery q(c);
        ASSERT_TRUE(q.exec(QStringLiteral(
            "INSERT INTO FirmalarListesi (klavuz, subeno, subea, vergino, Edit3, isyeri_kodu, sek, mes, sube2, sssk, "
            "sssn, ik, aracikodu) VALUES "
            "('00200', 1, 'Merkez', '2234567890', '', '1', '4', '0101', '01', '02', '0000001', '006', '001'),"
            "('00200', 2, 'Depo', '2234567890', '', '2', '4', '0102', '11', '12', '0000002', '034', '002'),"
            "('00200', 3, 'Mağaza', '2234567890', '', '2', '4', '0103', '21', '22', '0000003', '6', NULL),"
            "('00201', 2, 'Depo', '2234567890', '', '2', '4', '0102', '11', '12', '0000002', '034', '002')")))
            << q.lastError().text().toStdString();
    }
    QSqlDatabase::removeDatabase(name);
}

QPushButton* button(etb::SgkPanelsWidget* panels, const char* name) {
    return panels->dockPanel()->findChild<QPushButton*>(QString::fromLatin1(name));
}

TEST(SgkMerge, BranchesListedAndTransferredOneAfterAnother) {
    ToolRun run(0.05);
    ASSERT_TRUE(run.startSite(sgkScenario({})));
    addBranches(QFileInfo(run.companyDb()).absolutePath() + QStringLiteral("/talpogenel.db"));
    ASSERT_TRUE(run.launch(run.arguments(QStringLiteral("VergiNoSgkBirlestir"))));
    auto* panels = dynamic_cast<etb::SgkPanelsWidget*>(etb::sgkState(run.session()).panels);
    ASSERT_NE(panels, nullptr);
    EXPECT_FALSE(panels->hostPanel()->isVisible());

    run.typeCode(run.captchaCode());
    run.press(etb::Ctl::BtnVergiNoSgkBirlestir);
    EXPECT_TRUE(panels->hostPanel()->isVisible());
    EXPECT_FALSE(panels->waitPanel()->isVisible());
    EXPECT_TRUE(run.waitUntil([&] { return run.site.eventsOfKind(QStringLiteral("sgk-taxpayer-window")).size() == 1; }, 5000));
    EXPECT_EQ(run.site.eventsOfKind(QStringLiteral("sgk-new-record")).size(), 1);

    // Before the person picked the taxpayer: the message, the grid stays empty.
    button(panels, "BtnFirmaSubeleriniGetir")->click();
    EXPECT_TRUE(run.dialogs.texts().contains(QStringLiteral("Firma vergi kimlik numarasına ulaşılamadı.")));
    EXPECT_EQ(panels->grid()->model()->rowCount(), 0);

    ASSERT_TRUE(run.waitUntil([&] { return run.site.eventsOfKind(QStringLiteral("sgk-taxpayer-selected")).size() == 1; }));
    run.waitUntil([] { return false; }, 300);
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
    EXPECT_TRUE(run.waitUntil([&] { return run.site.eventsOfKind(QStringLiteral("sgk-new-record")).size() == 2; }, 5000));
    EXPECT_TRUE(run.waitUntil([&] { return run.site.eventsOfKind(QStringLiteral("sgk-taxpayer-window")).size() == 2; }, 5000));

    run.press(etb::Ctl::BtnKapat);
    EXPECT_TRUE(run.waitClosed());
}

// The answer window stays open (the person has not closed it) when the tool is closed: the
// watch ends and the run finishes.
TEST(SgkMerge, ClosingTheToolDuringTheWatchEndsIt) {
    ToolRun run(0.05);
    ASSERT_TRUE(run.startSite(sgkScenario({{QStringLiteral("popupAutoCloseMs"), 0}})));
    addBranches(QFileInfo(run.companyDb()).absolutePath() + QStringLiteral("/talpogenel.db"));
    ASSERT_TRUE(run.launch(run.arguments(QStringLiteral("VergiNoSgkBirlestir"))));
    auto* panels = dynamic_cast<etb::SgkPanelsWidget*>(etb::sgkState(run.session()).panels);
    ASSERT_NE(panels, nullptr);
    run.typeCode(run.captchaCode());
    run.press(etb::Ctl::BtnVergiNoSgkBirlestir);
    ASSERT_TRUE(run.waitUntil([&] { return run.site.eventsOfKind(QStringLiteral("sgk-taxpayer-selected")).size() == 1; }));
    run.waitUntil([] { return false; }, 300);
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

} // namespace
