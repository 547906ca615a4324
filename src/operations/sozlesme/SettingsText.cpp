/*
 * Holds the settings text as lines and looks keys up with a case comparison that does not depend
 * on the locale. The constructor splits the text once, value scans the lines on each call, and
 * sameKey compares code point by code point through folded.
 */
#include "operations/sozlesme/SettingsText.h"

#include <QRegularExpression>

namespace etb {

namespace {

// One letter folded for the key comparison, without the locale's rules.
char32_t folded(char32_t c) {
    switch (c) {
    case U'I':
    case U'i':
    case U'\u0130':  // İ
    case U'\u0131':  // ı
        return U'i';
    default:
        return QChar::toCaseFolded(c);
    }
}

} // namespace

SettingsText::SettingsText(const QString& text) {
    // CR LF is tried first, so a CR LF pair is one break and not a break with an empty line after
    // it.
    static const QRegularExpression lineEnd(QStringLiteral("\r\n|\r|\n"));
    lines_ = text.split(lineEnd);
}

bool SettingsText::sameKey(QStringView a, QStringView b) {
    // UCS-4 lets a surrogate pair compare as one code point; keys of different length never match.
    const QList<uint> x = a.toUcs4();
    const QList<uint> y = b.toUcs4();
    if (x.size() != y.size())
        return false;
    for (qsizetype i = 0; i < x.size(); ++i)
        if (folded(x.at(i)) != folded(y.at(i)))
            return false;
    return true;
}

QString SettingsText::value(const QString& key) const {
    for (const QString& line : lines_) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq < 0)
            continue;
        // Only the text before the first "=" is the key, so "a=b=c" gives key "a" and value "b=c".
        if (sameKey(QStringView(line).left(eq), key))
            return line.mid(eq + 1);
    }
    return QString();
}

} // namespace etb
