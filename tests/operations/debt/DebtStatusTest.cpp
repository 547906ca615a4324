// An operation that only the tests have, run end to end through the real operations table,
// login pages and hand-back against the training site with its handler added: what it takes
// to add an operation is its row, its flow, and its handler and page on the site.
#include "DebtSite.h"
#include "DebtStatus.h"

#include "SiteRig.h"
#include "app/MainForm.h"
#include "operations/OperationTable.h"
#include "support/ToolRun.h"

#include <QDir>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

std::string str(const QString& s) { return s.toStdString(); }

struct DebtCase {
    const char* name;
    int delayMs;            // the site's answer to the page's call
    const char* logLine;    // the run's line about the total
    bool failed;            // said aloud: a message and an evidence folder
};

// At a tenth of the time the wait limit of 60000 ms is 6 s.
const DebtCase kCases[] = {
    {"Answered", 300, "Borç durumu: 1.234,56", false},
    {"NeverAnsweredWithinTheLimit", 9000, "Borç durumu alınamadı (toplam gelmedi).", true},
};

class DebtStatusRun : public testing::TestWithParam<DebtCase> {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(etb::addOperation(debt::debtStatusRow())); }
};

TEST_P(DebtStatusRun, WritesTheTotalIntoTheLogOrSaysWhyNot) {
    const DebtCase& c = GetParam();
    InProcessSite site;
    site.application.addOperation(std::make_unique<DebtSite>(&site.state));
    const QJsonObject scenario = demoWith(
        {{QStringLiteral("messagePopup"), false},
         {QStringLiteral("timeScale"), 1},
         {QStringLiteral("debtStatus"),
          QJsonObject{{QStringLiteral("total"), QStringLiteral("1.234,56")}, {QStringLiteral("delayMs"), c.delayMs}}}});
    ASSERT_EQ(site.loadScenario(scenario), QString());

    ToolRun run(0.1);
    run.scenario = scenario;
    const QUrl root(QStringLiteral("http://127.0.0.1:%1/").arg(site.port));
    run.site.attach(root, root);
    ASSERT_TRUE(run.launch(run.arguments(debt::kKeyword)));

    // The login page shows the row's button and no other operation's.
    EXPECT_TRUE(run.form().controlVisible(etb::Control("BtnDebtStatus")));
    EXPECT_FALSE(run.form().controlVisible(etb::Control("BtnGirisYap")));
    run.typeCode(run.captchaCode());
    run.press(etb::Control("BtnDebtStatus"));
    ASSERT_TRUE(run.waitClosed(60000)) << str(run.logLines().join(QLatin1Char('\n')));

    const QStringList dialogs = run.dialogs.texts();
    SCOPED_TRACE(str(QStringLiteral("log:\n") + run.logLines().join(QLatin1Char('\n')) + QStringLiteral("\ndialogs:\n") +
                     dialogs.join(QLatin1Char('\n'))));
    // The page asked the site for the total (in each view that opened it).
    EXPECT_FALSE(site.events(QStringLiteral("debt-status")).isEmpty());

    // The hand-back: the run's lines in the host's log, ours among them.
    QStringList handedBack;
    for (const QVariantMap& row : run.query(QStringLiteral("SELECT ACIKLAMA FROM E_TEBLIGAT_LOG ORDER BY ID")))
        handedBack << row.value(QStringLiteral("ACIKLAMA")).toString();
    EXPECT_TRUE(handedBack.contains(QString::fromUtf8(c.logLine))) << str(handedBack.join(QLatin1Char('\n')));

    const QDir evidence(run.dataDir() + QStringLiteral("talpodata/00123/ETEBLIGAT_TANI"));
    if (c.failed) {
        ASSERT_EQ(dialogs.size(), 1);
        EXPECT_EQ(dialogs.first(), QString::fromUtf8(c.logLine));
        EXPECT_EQ(evidence.entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), 1);
    } else {
        EXPECT_TRUE(dialogs.isEmpty());
        EXPECT_FALSE(evidence.exists());
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, DebtStatusRun, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<DebtCase>& info) { return std::string(info.param.name); });

} // namespace
