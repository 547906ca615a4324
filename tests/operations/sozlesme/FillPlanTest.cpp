// The fill plan of the three contract forms: from the read values to the steps the run
// performs, in order — which field, found how, with which value, and where "Getir" comes.
#include "operations/sozlesme/FillPlan.h"

#include <gtest/gtest.h>

#include <optional>

using namespace etb;

namespace {

// Gives each FillMode a readable name for the step text; "?" is returned only for a value outside
// the enum.
const char* modeName(FillMode m) {
    switch (m) {
    case FillMode::Plain: return "plain";
    case FillMode::Date: return "date";
    case FillMode::Tooltip: return "tooltip";
    case FillMode::List: return "list";
    case FillMode::Button: return "button";
    }
    return "?";
}

// One step as "mode name|class|tag|marker=value".
std::string text(const FillStep& s) {
    // Empty parts stay visible between the bars. A "Getir" button, for example, prints as "button
    // Getir|csc-button||=Getir", with no tag and no marker.
    return QStringLiteral("%1 %2|%3|%4|%5=%6")
        .arg(QString::fromLatin1(modeName(s.mode)), s.name, s.cls, s.tag, s.marker(), s.value)
        .toStdString();
}

// The firm and SMM reads default to empty values when a case gives none.
SozlesmeValues values(const char* ini, const FirmaBilgi& firma = {}, const FirmaSMM& smm = {}) {
    return {SettingsText(QString::fromUtf8(ini)), firma, smm};
}

// Telephone and fax are built from an area code plus a number: isAlanKod "0212" + Istel "5551234"
// gives mmtelefon "02125551234". The chambers form takes the MO_ keys instead.
const char* kIni =
    "[Genel]\r\nbastar=İstanbul SMMM Odası\r\nMuhurNo=MK-1\r\nisAlanKod=0212\r\nIstel=5551234\r\n"
    "ceptel=05321112233\r\nFaxAlanKod=0212\r\nfax=5554321\r\neposta=ofis@ornek.com\r\n"
    "[Oda]\r\nMO_TicaretOdasi=İTO\r\nMO_Telefon=02124440000\r\nMO_GSM=05330000000\r\nMO_Fax=02124440001\r\n"
    "MO_Mail=oda@ornek.com\r\n";

// Has a tax number, so the taxpayer block fills mukvkn rather than muktckn.
FirmaBilgi kFirma{QStringLiteral("1234567890"), QStringLiteral("11111111111"), QStringLiteral("02165550000"),
                  QStringLiteral("02165550001"), QStringLiteral("05001112233"), QStringLiteral("İTO-123"),
                  QStringLiteral("firma@ornek.com")};

// The first four values feed the ledger lists basay, basyil, bitay and bityil; the rest feed the
// contract block's numbers and dates.
FirmaSMM kSmm{QStringLiteral("1234567890"), QStringLiteral("03"), QStringLiteral("2019"), QStringLiteral("12"),
              QStringLiteral("2019"), QStringLiteral("A123"), QStringLiteral("01/02/2019"), QStringLiteral("05/03/2019"),
              QStringLiteral("7")};

TEST(FillPlan, EachFormsStepsInOrder) {
    // The taxpayer block that the intermediation and chambers forms share, ending with "Getir".
    const std::vector<std::string> taxpayer = {
        "plain mukvkn|csc-textbox||rel=\"mukvkn\"=1234567890",
        "plain mukbaglioda|csc-textbox||rel=\"mukbaglioda\"=İTO-123",
        "plain muktelefon|csc-maskfield||rel=\"muktelefon\"=02165550000",
        "plain mukgsm|csc-maskfield||rel=\"mukgsm\"=05001112233",
        "plain mukfaks|csc-maskfield||rel=\"mukfaks\"=02165550001",
        "plain mukeposta|csc-email||rel=\"mukeposta\"=firma@ornek.com",
        "button Getir|csc-button||=Getir",
    };
    struct Case {
        const char* label;
        SozlesmeForm form;
        std::vector<SozlesmeRead> reads;
        std::vector<std::string> steps;
    };
    // The ledger form finds its first field by tooltip text on an INPUT, with no class and no
    // marker.
    std::vector<Case> cases = {
        {"intermediation contract",
         SozlesmeForm::Responsibility,
         {SozlesmeRead::MusavirBilgi, SozlesmeRead::FirmaBilgi, SozlesmeRead::FirmaSMM},
         {"plain mmbaglioda|csc-textbox||rel=\"mmbaglioda\"=İstanbul SMMM Odası",
          "plain mmmuhurkaseno|csc-textbox||rel=\"mmmuhurkaseno\"=MK-1",
          "plain mmtelefon|csc-maskfield||rel=\"mmtelefon\"=02125551234",
          "plain mmgsm|csc-maskfield||rel=\"mmgsm\"=05321112233",
          "plain mmfaks|csc-maskfield||rel=\"mmfaks\"=02125554321",
          "plain mmeposta|csc-email||rel=\"mmeposta\"=ofis@ornek.com"}},
        {"ledger information",
         SozlesmeForm::Ledger,
         {SozlesmeRead::FirmaSMM},
         {"tooltip Vergi Kimlik ya da T.C. Kimlik No girerek Getir||INPUT|=1234567890",
          "list basay|csc-combobox csc-required|SELECT|rel=\"basay\"=03",
          "list basyil|csc-combobox csc-required|SELECT|rel=\"basyil\"=2019",
          "list bitay|csc-combobox csc-required|SELECT|rel=\"bitay\"=12",
          "list bityil|csc-combobox csc-required|SELECT|rel=\"bityil\"=2019",
          "button Getir|csc-button||=Getir"}},
        {"chambers contract",
         SozlesmeForm::Chambers,
         {SozlesmeRead::MusavirBilgi, SozlesmeRead::FirmaBilgi},
         {"plain mmbaglioda|csc-textbox||rel=\"mmbaglioda\"=İTO",
          "plain mmtelefon|csc-maskfield||rel=\"mmtelefon\"=02124440000",
          "plain mmgsm|csc-maskfield||rel=\"mmgsm\"=05330000000",
          "plain mmfaks|csc-maskfield||rel=\"mmfaks\"=02124440001",
          "plain mmeposta|csc-email||rel=\"mmeposta\"=oda@ornek.com"}},
    };
    // The taxpayer block and "Getir" follow the intermediary's block; the first form then fills
    // its contract block after "Getir".
    for (Case* c : {&cases[0], &cases[2]})
        c->steps.insert(c->steps.end(), taxpayer.begin(), taxpayer.end());
    // Only the intermediation form has a contract block, and it comes after "Getir".
    cases[0].steps.insert(cases[0].steps.end(),
                          {"plain sozlesmeno|csc-textbox||rel=\"sozlesmeno\"=7",
                           "date sozlesmetarihi|csc-tarih hasDatepicker||rel=\"sozlesmetarihi\"=05/03/2019",
                           "plain hizsozlesmeno|csc-textbox||rel=\"hizsozlesmeno\"=A123",
                           "date hizsozlesmetarihi|csc-tarih hasDatepicker||rel=\"hizsozlesmetarihi\"=01/02/2019"});

    const SozlesmeValues all = values(kIni, kFirma, kSmm);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const QVector<SozlesmeRead> reads = contractReads(c.form);
        EXPECT_EQ(std::vector<SozlesmeRead>(reads.begin(), reads.end()), c.reads);
        std::vector<std::string> got;
        for (const FillStep& s : fillPlan(c.form, all))
            got.push_back(text(s));
        EXPECT_EQ(got, c.steps);
        // The blocks, read by read, make the same steps.
        std::vector<std::string> byBlock;
        for (SozlesmeRead read : contractReads(c.form))
            for (const FillStep& s : blockSteps(c.form, read, all))
                byBlock.push_back(text(s));
        EXPECT_EQ(byBlock, c.steps);
    }
}

TEST(FillPlan, ValuesTakenFromTheReads) {
    // With the tax number cleared, the plan must fall back to the T.C. identity number.
    FirmaBilgi person = kFirma;
    person.vergino.clear();
    struct Expect {
        const char* name;
        std::optional<const char*> value;  // nullopt: the plan has no step for the field
    };
    struct Case {
        const char* label;
        SozlesmeForm form;
        SozlesmeValues values;
        std::vector<Expect> expect;
    };
    // The INI cases show the lookup rules. A key matches case-insensitively, and the first match
    // from the top wins whatever its section. A value keeps the blank after '='. A missing half of
    // a telephone pair leaves the other half alone.
    const std::vector<Case> cases = {
        {"no tax number: the T.C. number instead, the tax number field left alone", SozlesmeForm::Responsibility,
         values("", person), {{"muktckn", "11111111111"}, {"mukvkn", std::nullopt}}},
        {"a tax number: the T.C. number field left alone", SozlesmeForm::Chambers, values("", kFirma),
         {{"mukvkn", "1234567890"}, {"muktckn", std::nullopt}}},
        {"seal number: first line from the top, key in capitals", SozlesmeForm::Responsibility,
         values("[Genel]\nMUHURNO=İLK-1\n[Oda]\nMuhurNo=İKİNCİ-2"), {{"mmmuhurkaseno", "İLK-1"}}},
        {"blank after '=' kept", SozlesmeForm::Responsibility, values("eposta= ofis@ornek.com"),
         {{"mmeposta", " ofis@ornek.com"}}},
        {"area code and number joined", SozlesmeForm::Responsibility, values("ISALANKOD=0212\nistel=5551234"),
         {{"mmtelefon", "02125551234"}}},
        {"no area code: the number alone", SozlesmeForm::Responsibility, values("Istel=5551234"),
         {{"mmtelefon", "5551234"}}},
        {"no number: the area code alone", SozlesmeForm::Responsibility, values("isAlanKod=0212\nFaxAlanKod=0216"),
         {{"mmtelefon", "0212"}, {"mmfaks", "0216"}}},
        {"chambers: their own telephone, not the office's pair", SozlesmeForm::Chambers,
         values("isAlanKod=0212\nIstel=5551234\nMO_Telefon=02124440000"),
         {{"mmtelefon", "02124440000"}, {"mmmuhurkaseno", std::nullopt}}},
        {"chambers without their keys: empty values, the taxpayer block still follows",
         SozlesmeForm::Chambers, values("bastar=Oda\nMuhurNo=1\nceptel=0532\neposta=a@b", kFirma),
         {{"mmbaglioda", ""}, {"mmtelefon", ""}, {"mmgsm", ""}, {"mmfaks", ""}, {"mmeposta", ""},
          {"mukvkn", "1234567890"}, {"Getir", "Getir"}}},
        {"no contract row: the contract fields written empty", SozlesmeForm::Responsibility, values("", kFirma),
         {{"sozlesmeno", ""}, {"sozlesmetarihi", ""}, {"hizsozlesmeno", ""}, {"hizsozlesmetarihi", ""}}},
        {"no contract row: the lists get no value to match", SozlesmeForm::Ledger, values(""),
         {{"basay", ""}, {"basyil", ""}, {"bitay", ""}, {"bityil", ""}, {"Getir", "Getir"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const QVector<FillStep> plan = fillPlan(c.form, c.values);
        for (const Expect& e : c.expect) {
            const FillStep* found = nullptr;
            int count = 0;
            // Counts every step with the name, so a duplicated field fails the count check below.
            for (const FillStep& s : plan)
                if (s.name == QLatin1String(e.name)) {
                    found = &s;
                    ++count;
                }
            // With nullopt, the field must have no step at all.
            if (!e.value) {
                EXPECT_EQ(found, nullptr) << e.name << " should be left alone";
                continue;
            }
            // An ASSERT rather than an EXPECT, because `found` is dereferenced on the next line.
            ASSERT_EQ(count, 1) << e.name;
            EXPECT_EQ(found->value.toStdString(), *e.value) << e.name;
        }
    }
}

} // namespace
