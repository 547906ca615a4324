// The office settings text and its name=value rule: letter case (on every locale, the Turkish
// letters I included), sections, blanks, line ends and lines without "=".
#include "operations/sozlesme/SettingsText.h"

#include <gtest/gtest.h>

#include <QLocale>
#include <clocale>
#include <iostream>
#include <string>

using namespace etb;

namespace {

// One row of the table: a label for the failure message, the settings text, the key asked and the
// value expected. A missing key and a key with an empty value both expect "", so value() must give
// an empty string when nothing matches.
struct Case {
    const char* label;
    const char* text;
    const char* key;
    const char* expected;
};

// The rows pin the rule down. The first matching line wins, whatever section it is in. The name is
// everything before the first "=", blanks included. Any later "=" belongs to the value. Blanks in
// the value are kept. CR, LF and CR LF each end a line.
const Case kCases[] = {
    {"exact key", "bastar=İstanbul SMMM Odası", "bastar", "İstanbul SMMM Odası"},
    {"key asked in capitals", "isAlanKod=0212", "ISALANKOD", "0212"},
    {"key written in capitals", "MUHURNO=12345", "MuhurNo", "12345"},
    {"key asked in small letters", "ISTEL=5551234", "istel", "5551234"},
    {"dotted capital I in the text", "İSALANKOD=0312", "isAlanKod", "0312"},
    {"dotless small i in the text", "ıstel=4441234", "Istel", "4441234"},
    {"other Turkish capitals", "ŞUBE=Kadıköy", "şube", "Kadıköy"},
    {"first line wins across sections", "[Genel]\nMuhurNo=A-1\n[Oda]\nMuhurNo=B-2", "MuhurNo", "A-1"},
    {"found in a later section", "[Genel]\nbastar=X\n[Oda]\nMUHURNO=B-2\nMuhurNo=C-3", "muhurno", "B-2"},
    {"an empty first value still wins", "[A]\nceptel=\n[B]\nceptel=0532", "ceptel", ""},
    {"blank after '=' kept", "eposta= ofis@ornek.com", "eposta", " ofis@ornek.com"},
    {"trailing blank kept", "fax=2123 ", "fax", "2123 "},
    {"'=' inside the value", "eposta=a=b", "eposta", "a=b"},
    {"blank before '=' is part of the name", "MuhurNo =5\nMuhurNo=6", "MuhurNo", "6"},
    {"line without '=' carries no key", "MuhurNo\nMuhurNo 5\nMuhurNo=7", "MuhurNo", "7"},
    {"a longer name is another key", "isAlanKodu=9\nisAlanKod=0216", "isAlanKod", "0216"},
    {"missing key", "[Genel]\nbastar=X", "Istel", ""},
    {"empty text", "", "bastar", ""},
    {"CR LF", "a=1\r\nb=2\r\nc=3", "b", "2"},
    {"CR alone", "a=1\rb=2\rc=3", "b", "2"},
    {"LF alone", "a=1\nb=2\nc=3", "b", "2"},
    {"mixed ends, last line closed by CR", "a=1\r\n\rb=2\nc=3\r", "c", "3"},
    {"CR LF does not leave a CR in the value", "a=1\r\n", "a", "1"},
};

// Each row gets a fresh SettingsText built from UTF-8, and value() is compared as a std::string.
// The where text goes into each failure message, so a failing row shows which locale run it came
// from.
void runTable(const std::string& where) {
    for (const Case& c : kCases) {
        const SettingsText settings(QString::fromUtf8(c.text));
        EXPECT_EQ(settings.value(QString::fromUtf8(c.key)).toStdString(), c.expected) << where << ": " << c.label;
    }
}

// The process locale (for C library calls) as a Turkish system has it, when this machine has one.
class CLocale {
public:
    // The name setlocale gives back can be overwritten by a later call, so it is copied at once.
    // The destructor puts it back, and later tests keep the process locale they started with.
    CLocale() : saved_(std::setlocale(LC_ALL, nullptr)) {}
    ~CLocale() { std::setlocale(LC_ALL, saved_.c_str()); }
    // Tries the usual spellings of the Turkish locale in order and stops at the first the C
    // library accepts. A refused name leaves the locale as it was, so false means nothing changed.
    bool turkish() {
        for (const char* name : {"tr_TR.UTF-8", "tr_TR.utf8", "tr_TR"})
            if (std::setlocale(LC_ALL, name))
                return true;
        return false;
    }

private:
    std::string saved_;
};

TEST(SettingsText, NameValueRule) {
    // Runs under whatever default QLocale the process started with, e.g. the one LANG/LC_ALL
    // gives.
    runTable("locale " + QLocale().name().toStdString());
}

TEST(SettingsText, SameRuleOnTurkishAndOtherLocales) {
    const QLocale saved;
    for (const QLocale& l : {QLocale(QLocale::Turkish, QLocale::Turkey), QLocale(QLocale::Azerbaijani),
                             QLocale(QLocale::German, QLocale::Germany), QLocale::c()}) {
        QLocale::setDefault(l);
        runTable("default QLocale " + l.name().toStdString());
    }
    QLocale::setDefault(saved);

    // This half changes the C library locale as well; c's destructor restores it when the test
    // ends.
    CLocale c;
    if (c.turkish()) {
        QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
        runTable("C library locale tr_TR");
        QLocale::setDefault(saved);
    } else {
        std::cout << "[   INFO   ] no tr_TR locale on this machine; the run with LANG/LC_ALL=tr_TR.UTF-8 "
                     "covers Qt's system locale\n";
    }
}

// sameKey as a static comparison. Case is ignored, İ/ı count as I/i, and ş/Ş match each other but
// not s. A trailing blank or a shorter name makes another key, and two empty keys are the same.
TEST(SettingsText, SameKey) {
    const struct {
        const char* a;
        const char* b;
        bool same;
    } cases[] = {
        {"ISALANKOD", "isAlanKod", true}, {"İSALANKOD", "ısalankod", true}, {"Istel", "İSTEL", true},
        {"Istel", "Istel ", false},       {"MuhurNo", "MuhurN", false},      {"ş", "Ş", true},
        {"s", "ş", false},                {"", "", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SettingsText::sameKey(QString::fromUtf8(c.a), QString::fromUtf8(c.b)), c.same) << c.a << " / " << c.b;
}

} // namespace
