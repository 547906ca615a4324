#pragma once
#include <QString>
#include <QtGlobal>
#include <optional>

namespace etb {

// A currency amount with four decimals, kept exactly as a whole number of ten-thousandths
// (the range of a 64-bit integer: about ±922 337 203 685 477.5807). Never a binary
// floating-point value, so sums of amounts read from the site are exact.
class Currency {
public:
    static constexpr qint64 kScale = 10000;  // units per whole amount

    constexpr Currency() = default;
    static constexpr Currency fromUnits(qint64 tenThousandths) { return Currency(tenThousandths); }

    constexpr qint64 units() const { return units_; }

    // An amount as the tax office site writes it, whatever the machine's locale: "." groups
    // thousands (each group after the first exactly three digits), "," marks the decimals (at
    // most four). Blanks before and after, and a leading "+" or "-", are allowed; at least one
    // digit is required and nothing else may follow. "1.250,50" -> 1250.5, "0,25", "1500",
    // "-12,5". No value for an empty or blank text, another separator use ("1250.50",
    // "1,250.50"), more than four decimals, other characters, or an amount out of range.
    static std::optional<Currency> fromTurkishText(const QString& text);

    // The sum; no value when it leaves the range.
    static std::optional<Currency> add(Currency a, Currency b);

    // The amount as a decimal number for the host's statement: "." before the decimals, no
    // thousands separators, no trailing zeros, no decimal point for a whole amount, "0" for
    // zero: 1250.75 -> "1250.75", 1500 -> "1500", -0.5 -> "-0.5".
    QString toDecimalText() const;
    // The amount the Turkish way for log lines and messages: "1.250,75", "1.500,00".
    QString toTurkishText() const;

    friend constexpr bool operator==(Currency a, Currency b) { return a.units_ == b.units_; }
    friend constexpr bool operator!=(Currency a, Currency b) { return a.units_ != b.units_; }

private:
    constexpr explicit Currency(qint64 units) : units_(units) {}
    qint64 units_ = 0;
};

} // namespace etb
