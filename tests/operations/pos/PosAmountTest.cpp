// Amounts as the site writes them, read the Turkish way whatever the machine's locale, summed
// exactly and handed to the host as a decimal text.
#include "operations/pos/PosAmount.h"

#include <QLocale>
#include <clocale>
#include <gtest/gtest.h>
#include <limits>

using namespace etb;

namespace {

constexpr qint64 kMax = std::numeric_limits<qint64>::max();

struct ParseCase {
    const char* text;
    bool converts;
    qint64 units;  // ten-thousandths
};

const ParseCase kParseCases[] = {
    {"1.250,50", true, 12505000},
    {"0,25", true, 2500},
    {"1500", true, 15000000},
    {"12.345.678,9", true, 123456789000},
    {"  7,5 ", true, 75000},            // blanks around
    {"\t3\u00a0", true, 30000},         // a tab before, a no-break space after
    {"-1.250,50", true, -12505000},     // a refund
    {"+0,0001", true, 1},
    {",5", true, 5000},
    {"5,", true, 50000},
    {"0", true, 0},
    {"922.337.203.685.477,5807", true, kMax},
    {"", false, 0},
    {" ", false, 0},                    // an empty cell reaches the matrix as one blank
    {",", false, 0},
    {"-", false, 0},
    {"1250.50", false, 0},              // the English way: "." is no decimal point here
    {"1,250.50", false, 0},
    {"1.25", false, 0},                 // a group after "." has three digits
    {"1.2500", false, 0},
    {"1234.567", false, 0},             // nor more than three before it
    {".250", false, 0},
    {"1..250", false, 0},
    {"1.250.", false, 0},
    {"1,23456", false, 0},              // five decimals: not exactly an amount
    {"1,2,3", false, 0},
    {"1.250,50 TL", false, 0},
    {"- 5", false, 0},
    {"1e3", false, 0},
    {"١٢", false, 0},                   // digits of another script
    {"922.337.203.685.477,5808", false, 0},
    {"99999999999999999999", false, 0},
};

TEST(PosAmount, ReadsTheSitesTurkishAmountsExactlyAndRefusesOthers) {
    for (const ParseCase& c : kParseCases) {
        SCOPED_TRACE(c.text);
        const std::optional<Currency> read = Currency::fromTurkishText(QString::fromUtf8(c.text));
        ASSERT_EQ(read.has_value(), c.converts);
        if (c.converts) {
            EXPECT_EQ(read->units(), c.units);
        }
    }
}

TEST(PosAmount, TheMachinesLocaleDoesNotChangeTheReading) {
    const QLocale before;
    for (const QLocale& l : {QLocale(QLocale::English, QLocale::UnitedStates), QLocale(QLocale::Turkish, QLocale::Turkey),
                             QLocale(QLocale::German, QLocale::Germany), QLocale::c()}) {
        SCOPED_TRACE(l.name().toStdString());
        QLocale::setDefault(l);
        std::setlocale(LC_NUMERIC, l.name().toUtf8().append(".UTF-8").constData());
        EXPECT_EQ(Currency::fromTurkishText(QStringLiteral("1.250,50"))->units(), 12505000);
        EXPECT_FALSE(Currency::fromTurkishText(QStringLiteral("1250.50")).has_value());
        EXPECT_EQ(Currency::fromUnits(12507500).toDecimalText(), QStringLiteral("1250.75"));
    }
    std::setlocale(LC_NUMERIC, "C");
    QLocale::setDefault(before);
}

TEST(PosAmount, SumsAreExactAndOverflowIsNoSum) {
    // A hundred times 0,10 is exactly 10 (in binary floating point it is not).
    Currency sum;
    for (int i = 0; i < 100; ++i)
        sum = *Currency::add(sum, *Currency::fromTurkishText(QStringLiteral("0,10")));
    EXPECT_EQ(sum.toDecimalText(), QStringLiteral("10"));
    EXPECT_EQ(Currency::add(*Currency::fromTurkishText(QStringLiteral("1.250,50")),
                            *Currency::fromTurkishText(QStringLiteral("0,25")))->toDecimalText(),
              QStringLiteral("1250.75"));

    EXPECT_FALSE(Currency::add(Currency::fromUnits(kMax), Currency::fromUnits(1)).has_value());
    EXPECT_FALSE(Currency::add(Currency::fromUnits(-kMax), Currency::fromUnits(-2)).has_value());
    EXPECT_EQ(Currency::add(Currency::fromUnits(kMax), Currency::fromUnits(-kMax))->units(), 0);
}

TEST(PosAmount, DecimalTextForTheHostAndTurkishTextForTheLog) {
    struct Case {
        qint64 units;
        const char* decimal;
        const char* turkish;
    };
    const Case cases[] = {
        {12507500, "1250.75", "1.250,75"},
        {15000000, "1500", "1.500,00"},
        {0, "0", "0,00"},
        {1, "0.0001", "0,0001"},
        {-5000, "-0.5", "-0,50"},
        {123456789012345, "12345678901.2345", "12.345.678.901,2345"},
        {kMax, "922337203685477.5807", "922.337.203.685.477,5807"},
        {std::numeric_limits<qint64>::min(), "-922337203685477.5808", "-922.337.203.685.477,5808"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.units);
        EXPECT_EQ(Currency::fromUnits(c.units).toDecimalText(), QString::fromUtf8(c.decimal));
        EXPECT_EQ(Currency::fromUnits(c.units).toTurkishText(), QString::fromUtf8(c.turkish));
    }
}

} // namespace
