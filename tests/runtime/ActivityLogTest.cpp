/*
 * Checks that ActivityLog keeps each line written through pr_LogYaz in order with its local time.
 * It also checks that text longer than 500 UTF-16 units is cut without leaving half of a surrogate
 * pair. Finally it checks that LogTableModel shows these lines in three columns and reports each
 * new one as a single row insert.
 */
#include "runtime/ActivityLog.h"
#include "app/LogTableModel.h"

#include <QDateTime>
#include <gtest/gtest.h>

using namespace etb;

namespace {

// One cut check: a label printed on failure, the text written, and the text expected back in
// LOG_ACIKLAMA.
struct CutCase {
    const char* what;
    QString text;
    QString stored;
};

QString a(int n) { return QString(n, QLatin1Char('a')); }
const QString kEmoji = QString::fromUtf8("\xF0\x9F\x93\x84");   // one character, two UTF-16 units

TEST(ActivityLog, LongLinesAreCutTo500WithoutSplittingACharacter) {
    // The pair occupies two units. With 499 units in front it would take units 500 and 501, so a
    // cut at 500 would strand its first half. The whole pair is dropped and 499 units stay. With
    // 498 in front the pair ends at unit 500 and is kept whole.
    const CutCase cases[] = {
        {"510 characters", a(510), a(500)},
        {"exactly 500", a(500), a(500)},
        {"short", QStringLiteral("Sistem başarıyla giriş yapıldı."), QStringLiteral("Sistem başarıyla giriş yapıldı.")},
        {"empty", QString(), QString()},
        {"pair across the cut", a(499) + kEmoji + a(10), a(499)},
        {"pair just inside", a(498) + kEmoji + a(10), a(498) + kEmoji},
        {"Turkish letters count one each", QString(510, QChar(0x0131)), QString(500, QChar(0x0131))},
    };
    for (const CutCase& c : cases) {
        // A fresh, opened log per case, so lines().at(0) is always the case's own line.
        ActivityLog log;
        log.open();
        log.pr_LogYaz(c.text);
        ASSERT_EQ(log.lines().size(), 1) << c.what;
        EXPECT_EQ(log.lines().at(0).LOG_ACIKLAMA, c.stored) << c.what;
        EXPECT_LE(log.lines().at(0).LOG_ACIKLAMA.size(), 500) << c.what;
    }
}

TEST(ActivityLog, LinesKeepTheirOrderAndLocalTimeWithMilliseconds) {
    ActivityLog log;
    log.open();
    // Clock readings taken before and after the writes bracket every stored TARIH.
    const QDateTime before = QDateTime::currentDateTime();
    log.pr_LogYaz("bir");
    log.pr_LogYaz("iki");
    log.pr_LogYaz("üç");
    const QDateTime after = QDateTime::currentDateTime();
    ASSERT_EQ(log.lines().size(), 3);
    EXPECT_EQ(log.lines().at(0).LOG_ACIKLAMA, "bir");
    EXPECT_EQ(log.lines().at(2).LOG_ACIKLAMA, "üç");
    for (const LogLine& l : log.lines()) {
        EXPECT_EQ(l.TARIH.timeSpec(), Qt::LocalTime);
        EXPECT_GE(l.TARIH, before);
        EXPECT_LE(l.TARIH, after);
    }
}

TEST(LogGrid, ShowsRecIdTimeAndTextOfEveryNewLine) {
    ActivityLog log;
    log.open();
    log.pr_LogYaz("önce");
    LogTableModel model;
    model.setLog(&log);
    int inserted = 0;
    // Connected only after the first line is written, so only the second pr_LogYaz is counted, and
    // it must raise exactly one rowsInserted.
    QObject::connect(&model, &QAbstractItemModel::rowsInserted, &model, [&] { ++inserted; });
    log.pr_LogYaz("sonra");
    EXPECT_EQ(inserted, 1);
    ASSERT_EQ(model.rowCount(), 2);
    ASSERT_EQ(model.columnCount(), 3);
    const QStringList headers = {model.headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(),
                                 model.headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(),
                                 model.headerData(2, Qt::Horizontal, Qt::DisplayRole).toString()};
    EXPECT_EQ(headers, QStringList({"RecId", "TARIH", "LOG_ACIKLAMA"}));
    // Row 1 is the second line written, and its RecId reads 2.
    EXPECT_EQ(model.data(model.index(1, 0), Qt::DisplayRole).toInt(), 2);
    // EditRole yields the QDateTime itself, so it is compared with the stored TARIH, milliseconds
    // included.
    EXPECT_EQ(model.data(model.index(1, 1), Qt::EditRole).toDateTime(), log.lines().at(1).TARIH);
    EXPECT_EQ(model.data(model.index(1, 2), Qt::DisplayRole).toString(), "sonra");
    // Once the log is gone the grid shows nothing and touches nothing.
    model.forgetLog();
    EXPECT_EQ(model.rowCount(), 0);
}

} // namespace
