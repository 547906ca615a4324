#pragma once
#include <QString>
#include <QStringList>

namespace etb {

// The office settings of the host's settings dialog, as its `ini` text holds them: lines of
// name=value, with section header lines among them.
//
// A key's value is on the first line, from the top, whose part before its first "=" is the key
// without regard to letter case; the value is the rest of that line after that "=", untrimmed.
// Lines end at CR LF, CR or LF. Section headers take no part (a key is found in whichever
// section holds its first line), and a line without "=" carries no key. A key no line carries
// gives "".
//
// Letter case is compared the same way on every locale: the four forms of the letter I (I, i
// and the Turkish dotted İ and dotless ı) count as one letter, so "ISALANKOD" finds "isAlanKod"
// on a Turkish system too; every other letter is compared by its Unicode case folding.
class SettingsText {
public:
    SettingsText() = default;
    explicit SettingsText(const QString& text);

    QString value(const QString& key) const;

    // Whether two key names are the same key under the rule above.
    static bool sameKey(QStringView a, QStringView b);

private:
    QStringList lines_;
};

} // namespace etb
