#include "operations/pos/PosAmount.h"

#include <limits>

namespace etb {

namespace {

bool isBlank(QChar c) { return c.unicode() <= 0x20 || c.isSpace(); }

bool isDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

// The magnitude of a whole number of units, also for the most negative one.
quint64 magnitude(qint64 v) { return v < 0 ? quint64(0) - quint64(v) : quint64(v); }

} // namespace

std::optional<Currency> Currency::fromTurkishText(const QString& text) {
    qsizetype from = 0;
    qsizetype to = text.size();
    while (from < to && isBlank(text.at(from)))
        ++from;
    while (to > from && isBlank(text.at(to - 1)))
        --to;
    if (from == to)
        return std::nullopt;

    bool negative = false;
    if (text.at(from) == QLatin1Char('+') || text.at(from) == QLatin1Char('-')) {
        negative = text.at(from) == QLatin1Char('-');
        ++from;
    }

    // The whole part: digits, grouped by "." in threes after the first group.
    constexpr quint64 kLimit = quint64(std::numeric_limits<qint64>::max());
    quint64 whole = 0;
    int digits = 0;          // digits of the whole part
    int groupDigits = 0;     // digits since the last "."
    bool grouped = false;    // a "." has been seen
    qsizetype i = from;
    for (; i < to; ++i) {
        const QChar c = text.at(i);
        if (isDigit(c)) {
            if (whole > (kLimit / quint64(kScale) - quint64(c.unicode() - '0')) / 10)
                return std::nullopt;
            whole = whole * 10 + quint64(c.unicode() - '0');
            ++digits;
            ++groupDigits;
            continue;
        }
        if (c == QLatin1Char('.')) {
            // A separator needs a group before it: 1 to 3 digits first, exactly 3 later.
            if (groupDigits == 0 || groupDigits > 3 || (grouped && groupDigits != 3))
                return std::nullopt;
            grouped = true;
            groupDigits = 0;
            continue;
        }
        break;
    }
    if (grouped && groupDigits != 3)
        return std::nullopt;

    // The decimals after ",": at most four.
    quint64 fraction = 0;
    int decimals = 0;
    if (i < to && text.at(i) == QLatin1Char(',')) {
        for (++i; i < to && isDigit(text.at(i)); ++i) {
            if (++decimals > 4)
                return std::nullopt;
            fraction = fraction * 10 + quint64(text.at(i).unicode() - '0');
        }
    }
    if (i != to || digits + decimals == 0)
        return std::nullopt;
    for (int d = decimals; d < 4; ++d)
        fraction *= 10;

    const quint64 units = whole * quint64(kScale) + fraction;
    if (units > kLimit)
        return std::nullopt;
    return Currency(negative ? -qint64(units) : qint64(units));
}

std::optional<Currency> Currency::add(Currency a, Currency b) {
    qint64 sum = 0;
    if (qAddOverflow(a.units_, b.units_, &sum))
        return std::nullopt;
    return Currency(sum);
}

QString Currency::toDecimalText() const {
    const quint64 m = magnitude(units_);
    QString out = QString::number(m / quint64(kScale));
    quint64 fraction = m % quint64(kScale);
    if (fraction != 0) {
        QString decimals = QStringLiteral("%1").arg(fraction, 4, 10, QLatin1Char('0'));
        while (decimals.endsWith(QLatin1Char('0')))
            decimals.chop(1);
        out += QLatin1Char('.') + decimals;
    }
    return units_ < 0 ? QLatin1Char('-') + out : out;
}

QString Currency::toTurkishText() const {
    const quint64 m = magnitude(units_);
    const QString whole = QString::number(m / quint64(kScale));
    QString grouped;
    for (qsizetype i = 0; i < whole.size(); ++i) {
        if (i > 0 && (whole.size() - i) % 3 == 0)
            grouped += QLatin1Char('.');
        grouped += whole.at(i);
    }
    // Two decimals as the site shows them, more only when the amount has them.
    QString decimals = QStringLiteral("%1").arg(m % quint64(kScale), 4, 10, QLatin1Char('0'));
    while (decimals.size() > 2 && decimals.endsWith(QLatin1Char('0')))
        decimals.chop(1);
    return (units_ < 0 ? QStringLiteral("-") : QString()) + grouped + QLatin1Char(',') + decimals;
}

} // namespace etb
