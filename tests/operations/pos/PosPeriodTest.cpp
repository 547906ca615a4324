// The period choice of the POS query: the month argument as the option value and the walk
// over the period lists by their texts.
#include "operations/pos/PosPeriod.h"

#include <gtest/gtest.h>

using namespace etb;

namespace {

// The twelve month names in capitals run together in calendar order, as the month list's text
// reads; the years run newest first in four digits each.
const QString kMonths = QStringLiteral("OCAKŞUBATMARTNİSANMAYISHAZİRANTEMMUZAĞUSTOSEYLÜLEKİMKASIMARALIK");
const QString kYears = QStringLiteral("2026202520242023202220212020201920182017201620152014201320122011");

TEST(PosPeriod, TheMonthArgumentBecomesTheOptionValue) {
    // A single character gets a leading zero, even when it is not a digit ("x" gives "0x"). Two
    // characters are kept as they are, and an empty argument stays empty.
    const QList<QPair<QString, QString>> cases = {{"3", "03"}, {"03", "03"}, {"12", "12"}, {"", ""}, {"x", "0x"}};
    for (const auto& [argument, value] : cases)
        EXPECT_EQ(posDonemAy(argument), value) << qPrintable(argument);
    QStringList values;
    for (int m = 1; m <= 12; ++m)
        values << QStringLiteral("%1").arg(m, 2, 10, QLatin1Char('0'));
    // The lookup is an exact text match: "03" sits at index 2. With duplicates the first one wins,
    // as the last check shows with index 1.
    EXPECT_EQ(posOptionIndex(values, posDonemAy("3")), 2);
    EXPECT_EQ(posOptionIndex(values, QStringLiteral("3")), -1);  // "3" itself names no option
    EXPECT_EQ(posOptionIndex({"2026", "2019", "2019"}, QStringLiteral("2019")), 1);
}

TEST(PosPeriod, TheWalkSetsTheMonthListAndEndsAtTheYearList) {
    struct Case {
        const char* name;
        QStringList texts;
        QVector<QPair<int, PosPeriodList>> steps;
    };
    const QList<Case> cases = {
        {"month then year", {kMonths, kYears}, {{0, PosPeriodList::Month}, {1, PosPeriodList::Year}}},
        {"year list first", {kYears, kMonths}, {{0, PosPeriodList::Year}}},
        {"other lists around", {"SeçinizBirİki", kMonths, "Şube", kYears, kMonths},
         {{1, PosPeriodList::Month}, {3, PosPeriodList::Year}}},
        {"a month list in other letters is none", {kMonths.toLower(), kMonths + " "}, {}},
        {"years in another order are none", {"20122013201420152016201720182019"}, {}},
        {"no lists", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QVector<PosPeriodStep> steps = posPeriodWalk(c.texts);
        ASSERT_EQ(steps.size(), c.steps.size());
        for (int i = 0; i < steps.size(); ++i) {
            EXPECT_EQ(steps.at(i).index, c.steps.at(i).first);
            EXPECT_EQ(steps.at(i).list, c.steps.at(i).second);
        }
    }
}

// An empty QString means the query may run. Any other answer starts with the fixed prefix and
// names the first list that is missing or off. The month list is checked before the year list, so
// with no lists at all the month list is the one reported.
TEST(PosPeriod, TheQueryRunsOnlyWhileThePageShowsTheWantedPeriod) {
    struct Case {
        const char* name;
        QVector<PosPeriodListShown> lists;
        const char* said;  // "" when the page shows the wanted period (March 2019)
    };
    const QList<Case> cases = {
        {"both lists right", {{kMonths, "03"}, {kYears, "2019"}}, ""},
        {"year list first, both right", {{kYears, "2019"}, {kMonths, "03"}}, ""},
        {"month left as shown", {{kYears, "2019"}, {kMonths, "02"}}, "ay listesinde istenen ay (03) seçilemedi, sayfada 02 seçili."},
        {"year the list lacks", {{kMonths, "03"}, {kYears, "2026"}}, "yıl listesinde istenen yıl (2019) seçilemedi, sayfada 2026 seçili."},
        {"the first month list counts", {{kMonths, "02"}, {kMonths, "03"}, {kYears, "2019"}}, "ay listesinde istenen ay (03)"},
        {"no month list", {{"Şube", "1"}, {kYears, "2019"}}, "sayfada ay listesi bulunamadı."},
        {"no year list", {{kMonths, "03"}}, "sayfada yıl listesi bulunamadı."},
        {"no lists", {}, "sayfada ay listesi bulunamadı."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString said = posPeriodMismatch(c.lists, QStringLiteral("03"), QStringLiteral("2019"));
        if (!*c.said) {
            EXPECT_EQ(said, QString());
        } else {
            EXPECT_TRUE(said.startsWith(QStringLiteral("Pos sorgusu yapılmadı: "))) << said.toStdString();
            EXPECT_TRUE(said.contains(QString::fromUtf8(c.said))) << said.toStdString();
        }
    }
}

} // namespace
