/*
 * Checks how CommandLine maps positional arguments to named fields, matches the launch token, pads
 * the period month and joins the parameter list. It also checks the operation table's keyword
 * lookup and the choice of login kind. Arguments are read from position 1 upward, and the token
 * sits at position 1. A line of three arguments therefore fills only positions 1 to 3, and any
 * other position reads as an empty QString, as does every position of an empty line. An unknown
 * keyword still gets a row from operationFor, the Giriş row, while keywordKnown reports false for
 * it.
 */
#include "session/CommandLine.h"
#include "operations/OperationTable.h"
#include "session/LoginKind.h"

#include <gtest/gtest.h>

using namespace etb;

namespace {

// Positions 0 and 4 through 13 of the three-argument line must read empty, so arg() takes an index
// past the end without failing. sifre and keyword are positions 4 and 5, so they are empty here
// too.
TEST(CommandLine, MissingArgumentsReadAsEmpty) {
    const CommandLine none;
    const CommandLine three({"58317", "kod", "parola"});
    for (int n = 0; n <= 13; ++n) {
        EXPECT_EQ(none.arg(n), QString()) << n;
        if (n < 1 || n > 3) {
            EXPECT_EQ(three.arg(n), QString()) << n;
        }
    }
    EXPECT_EQ(three.sifre(), QString());
    EXPECT_EQ(three.keyword(), QString());
    // tokenOk needs a first argument: an empty line has none and fails, while "58317" passes.
    EXPECT_FALSE(none.tokenOk());
    EXPECT_TRUE(three.tokenOk());
}

// Any difference from the accepted token fails: a changed digit, a leading or trailing space, a
// prefix, a longer string or an empty one. The comparison is whole-string and does not trim.
TEST(CommandLine, TokenMustMatchWhole) {
    for (const char* token : {"58318", " 58317", "58317 ", "5831", "583170", ""})
        EXPECT_FALSE(CommandLine({token}).tokenOk()) << token;
}

// Position 10, list index 9, is the period month. Any single character gets a '0' in front
// whatever it is, so "7" becomes "07" and "x" becomes "0x". Empty, two- and three-character values
// are stored as given.
TEST(CommandLine, MonthGetsALeadingZeroOnlyWhenOneCharacter) {
    const std::pair<const char*, const char*> cases[] = {{"7", "07"}, {"12", "12"}, {"", ""},
                                                         {"07", "07"}, {"x", "0x"}, {"123", "123"}};
    for (const auto& [given, stored] : cases) {
        // Twelve empty strings make every position exist, so only the month differs between cases.
        QStringList args(12);
        args[9] = QString::fromLatin1(given);
        EXPECT_EQ(CommandLine(args).posDonemAy(), QString::fromLatin1(stored)) << given;
    }
    // With no arguments the month stays empty rather than becoming "0", since an empty value is
    // not one character long.
    EXPECT_EQ(CommandLine().posDonemAy(), QString());
}

// Each argument, empty ones included, is preceded by '>' with no other separator, so {"a","","b"}
// gives ">a>>b" and an empty line gives an empty string. Characters such as ';', '=' and '/'
// inside an argument are kept unescaped.
TEST(CommandLine, ParametreListJoinsEveryArgumentAfterAMarker) {
    const std::pair<QStringList, QString> cases[] = {
        {{}, ""},
        {{"58317"}, ">58317"},
        {{"58317", "kod"}, ">58317>kod"},
        {{"a", "", "b"}, ">a>>b"},
        {{"58317", "k", "p", "s", "Giriş", "KullaniciGirisi", "Provider=SQLite;Data Source=/x.db", "12", "/d/", "7",
          "2024", "1;2"},
         ">58317>k>p>s>Giriş>KullaniciGirisi>Provider=SQLite;Data Source=/x.db>12>/d/>7>2024>1;2"},
    };
    for (const auto& [args, list] : cases)
        EXPECT_EQ(CommandLine(args).parametreList(), list) << list.toStdString();
}

// A full twelve-argument line. After the token come user code, parola, sifre, keyword, login kind,
// connection string, klavuz, data root, month, year and klavuz list, in that order. The month "3"
// comes back padded to "03".
TEST(CommandLine, PositionsFeedTheirFields) {
    const CommandLine c({"58317", "kod", "par", "sif", "PosKontrol", "TCKimlikNoGirisi", "cs", "KLV", "/veri/", "3",
                         "2024", "K1,K2"});
    EXPECT_EQ(c.kullaniciKodu(), "kod");
    EXPECT_EQ(c.parola(), "par");
    EXPECT_EQ(c.sifre(), "sif");
    EXPECT_EQ(c.keyword(), "PosKontrol");
    EXPECT_EQ(c.loginKind(), "TCKimlikNoGirisi");
    EXPECT_EQ(c.connectionString(), "cs");
    EXPECT_EQ(c.klavuz(), "KLV");
    EXPECT_EQ(c.anaDizin(), "/veri/");
    EXPECT_EQ(c.posDonemAy(), "03");
    EXPECT_EQ(c.posDonemYil(), "2024");
    EXPECT_EQ(c.klavuzListesi(), "K1,K2");
}

// One expectation for the keyword table: the keyword passed in, the keyword of the row returned,
// whether keywordKnown accepts it, and that row's opensDatabase flag and caption.
struct KeywordCase {
    const char* keyword;
    const char* rowKeyword;   // the keyword of the row it selects
    bool known;
    bool opensDatabase;
    const char* caption;
};

class Keywords : public ::testing::TestWithParam<KeywordCase> {};

// operationFor returns a row even for an unknown keyword, so the row's fields are checked next to
// keywordKnown.
TEST_P(Keywords, SelectTheirRow) {
    const KeywordCase& c = GetParam();
    const QString kw = QString::fromUtf8(c.keyword);
    const OperationRow& row = operationFor(kw);
    EXPECT_EQ(row.keyword, QString::fromUtf8(c.rowKeyword));
    EXPECT_EQ(keywordKnown(kw), c.known);
    EXPECT_EQ(row.opensDatabase, c.opensDatabase);
    EXPECT_EQ(row.caption, QString::fromUtf8(c.caption));
}

// The first nine keywords select their own rows; of these, only InteraktifVergiDairesi and Giriş
// do not open the database. The last five differ from a known keyword by case, an ASCII letter for
// a Turkish one, a trailing space, or by being empty. Each falls to the Giriş row and is reported
// unknown.
INSTANTIATE_TEST_SUITE_P(
    Table, Keywords,
    ::testing::Values(
        KeywordCase{"TebligatKontrol", "TebligatKontrol", true, true, "e-Tebligat Otomatik Kontrol"},
        KeywordCase{"VergiNoSgkBirlestir", "VergiNoSgkBirlestir", true, true,
                    "Vergi Kimlik Numarası ile SGK Sicil Numarası Birleştirmesine İlişkin Bildirim İşlemleri"},
        KeywordCase{"InteraktifVergiDairesi", "InteraktifVergiDairesi", true, false, "İnteraktif Vergi Dairesi"},
        KeywordCase{"PosKontrol", "PosKontrol", true, true, "Yeni Vedop Pos Sorgula"},
        KeywordCase{"YeniEBeyannameAracilikSozlesmesiDefter", "YeniEBeyannameAracilikSozlesmesiDefter", true,
                    true, "Yeni E-Beyanname Aracılık ve Sorumluluk Sözleşmesi Defter Bilgileri Girişi"},
        KeywordCase{"YeniEBeyannameAracilikSorumlulukSozlesmesi", "YeniEBeyannameAracilikSorumlulukSozlesmesi",
                    true, true, "Yeni E-Beyanname Aracılık ve Sorumluluk Sözleşmesi Girişi"},
        KeywordCase{"MeslekOdalariAracilikSorumlulukSozlesmesi", "MeslekOdalariAracilikSorumlulukSozlesmesi",
                    true, true, "Meslek Odaları Defter-Beyan Sistemi Kullanımı Aracılık ve Sorumluluk Sözleşmesi Girişi"},
        KeywordCase{"EVergiLevhasi", "EVergiLevhasi", true, true, "Vergi Levhası Mükellef İşlemleri"},
        KeywordCase{"Giriş", "Giriş", true, false, "Yeni Vedop Sitesine Giriş"},
        // Exact comparison: case, Turkish letters and spaces all count.
        KeywordCase{"giriş", "Giriş", false, false, "Yeni Vedop Sitesine Giriş"},
        KeywordCase{"Giris", "Giriş", false, false, "Yeni Vedop Sitesine Giriş"},
        KeywordCase{"tebligatkontrol", "Giriş", false, false, "Yeni Vedop Sitesine Giriş"},
        KeywordCase{"PosKontrol ", "Giriş", false, false, "Yeni Vedop Sitesine Giriş"},
        KeywordCase{"", "Giriş", false, false, "Yeni Vedop Sitesine Giriş"}));

// Only the two exact spellings map to a LoginKind. A lowercase spelling, a shortened one and an
// empty string all give LoginKind::None.
TEST(LoginKinds, OnlyTheTwoKeywordsChooseAPage) {
    const std::pair<const char*, LoginKind> cases[] = {{"KullaniciGirisi", LoginKind::Kullanici},
                                                       {"TCKimlikNoGirisi", LoginKind::TCKimlik},
                                                       {"kullanicigirisi", LoginKind::None},
                                                       {"TCKimlikNo", LoginKind::None},
                                                       {"", LoginKind::None}};
    for (const auto& [arg, kind] : cases)
        EXPECT_EQ(loginKindFor(QString::fromLatin1(arg)), kind) << arg;
}

} // namespace
