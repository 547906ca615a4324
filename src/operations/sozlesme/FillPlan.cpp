/*
 * Builds the ordered list of fill steps for each contract form from what the host reads returned.
 * contractReads fixes which reads a form uses and in what order. blockSteps turns one read's
 * values into steps through the block builders below, each step carrying its mode, class, source
 * and value. fillPlan joins the blocks, and readInto makes one read into a SozlesmeValues shared
 * across calls. A read must go through readInto before blockSteps uses it, since values not read
 * yet stay empty and would be planned as "".
 */
#include "operations/sozlesme/FillPlan.h"

namespace etb {

namespace {

// The class texts the steps carry as cls; the driver and the read-back query look fields up by
// these, so each must match the page's text, including the two-class values.
const QString kTextbox = QStringLiteral("csc-textbox");
const QString kMask = QStringLiteral("csc-maskfield");
const QString kEmail = QStringLiteral("csc-email");
const QString kDate = QStringLiteral("csc-tarih hasDatepicker");
const QString kList = QStringLiteral("csc-combobox csc-required");
const QString kButton = QStringLiteral("csc-button");

// Mode defaults to Plain and tag is left empty; callers that need a tag, such as the list steps in
// ledger, set it afterwards.
FillStep field(const char* name, const QString& cls, const QString& source, const QString& value,
               FillMode mode = FillMode::Plain) {
    FillStep s;
    s.mode = mode;
    s.name = QString::fromLatin1(name);
    s.cls = cls;
    s.source = source;
    s.value = value;
    return s;
}

// A settings value, or two joined with nothing between them.
FillStep setting(const char* name, const QString& cls, const SettingsText& settings, const char* key,
                 const char* second = nullptr) {
    // Keys "isAlanKod" and "Istel" with values "312" and "4441234" give source "isAlanKod+Istel"
    // and value "3124441234"; a missing key adds "".
    QString source = QString::fromLatin1(key);
    QString value = settings.value(source);
    if (second) {
        source += QLatin1Char('+') + QString::fromLatin1(second);
        value += settings.value(QString::fromLatin1(second));
    }
    return field(name, cls, source, value);
}

FillStep fetchButton() {
    FillStep s;
    s.mode = FillMode::Button;
    s.name = QStringLiteral("Getir");
    s.cls = kButton;
    s.value = QStringLiteral("Getir");
    return s;
}

// The intermediary's own block: the accountant's office from the general settings, or for the
// chambers contract from the chamber keys (single keys, no seal number).
QVector<FillStep> accountant(SozlesmeForm form, const SettingsText& s) {
    // Five steps: the chamber keys have no seal-number field.
    if (form == SozlesmeForm::Chambers)
        return {setting("mmbaglioda", kTextbox, s, "MO_TicaretOdasi"),
                setting("mmtelefon", kMask, s, "MO_Telefon"),
                setting("mmgsm", kMask, s, "MO_GSM"),
                setting("mmfaks", kMask, s, "MO_Fax"),
                setting("mmeposta", kEmail, s, "MO_Mail")};
    // Six steps; phone and fax each join an area-code key to a number key.
    return {setting("mmbaglioda", kTextbox, s, "bastar"),
            setting("mmmuhurkaseno", kTextbox, s, "MuhurNo"),
            setting("mmtelefon", kMask, s, "isAlanKod", "Istel"),
            setting("mmgsm", kMask, s, "ceptel"),
            setting("mmfaks", kMask, s, "FaxAlanKod", "fax"),
            setting("mmeposta", kEmail, s, "eposta")};
}

// The taxpayer's block, then the press of "Getir".
QVector<FillStep> taxpayer(const FirmaBilgi& f) {
    QVector<FillStep> steps;
    // A non-empty tax number wins; only when it is "" is the T.C. number written, even if that is
    // empty too.
    if (!f.vergino.isEmpty())
        steps << field("mukvkn", kTextbox, QStringLiteral("vergino"), f.vergino);
    else
        steps << field("muktckn", kTextbox, QStringLiteral("TCNo"), f.tcNo);
    // The fetch button comes last, so it is pressed only after every taxpayer field has been
    // written.
    steps << field("mukbaglioda", kTextbox, QStringLiteral("OdaSicilNo"), f.odaSicilNo)
          << field("muktelefon", kMask, QStringLiteral("Telefon"), f.telefon)
          << field("mukgsm", kMask, QStringLiteral("Cep"), f.cep)
          << field("mukfaks", kMask, QStringLiteral("Faks"), f.faks)
          << field("mukeposta", kEmail, QStringLiteral("email"), f.email) << fetchButton();
    return steps;
}

// Both dates go in Date mode and arrive as dd/mm/yyyy from readFirmaSMM.
QVector<FillStep> contract(const FirmaSMM& s) {
    return {field("sozlesmeno", kTextbox, QStringLiteral("SozlesmeNo"), s.sozlesmeNo),
            field("sozlesmetarihi", kDate, QStringLiteral("SozlesmeTarihi"), s.sozlesmeTarihi, FillMode::Date),
            field("hizsozlesmeno", kTextbox, QStringLiteral("HizmetSozlesmeNo"), s.hizmetSozlesmeNo),
            field("hizsozlesmetarihi", kDate, QStringLiteral("HizmetSozlesmeTarihi"), s.hizmetSozlesmeTarihi,
                  FillMode::Date)};
}

// The ledger form: the tax number by its tooltip, the period lists by marker, then "Getir".
QVector<FillStep> ledger(const FirmaSMM& s) {
    // This input is found by its title text on INPUT tags, not by class and marker, so cls stays
    // "" and marker() returns "".
    FillStep vkn;
    vkn.mode = FillMode::Tooltip;
    vkn.name = kVergiNoTitle;
    vkn.tag = QStringLiteral("INPUT");
    vkn.source = QStringLiteral("Vergino");
    vkn.value = s.vergino;
    // field leaves tag empty, but List steps are written through a SELECT tag, so the lambda sets
    // it.
    auto list = [](const char* name, const char* column, const QString& value) {
        FillStep l = field(name, kList, QString::fromLatin1(column), value, FillMode::List);
        l.tag = QStringLiteral("SELECT");
        return l;
    };
    return {vkn,
            list("basay", "BasAy", s.basAy),
            list("basyil", "BasYil", s.basYil),
            list("bitay", "BitAy", s.bitAy),
            list("bityil", "BitYil", s.bitYil),
            fetchButton()};
}

} // namespace

// For example, name "basay" gives rel="basay". Tooltip and Button steps are located another way
// and get "".
QString FillStep::marker() const {
    if (mode == FillMode::Tooltip || mode == FillMode::Button)
        return QString();
    return QStringLiteral("rel=\"%1\"").arg(name);
}

// Order matters: the entry loop makes each read just before its block, so Responsibility fills the
// accountant, then the taxpayer, then the contract.
QVector<SozlesmeRead> contractReads(SozlesmeForm form) {
    switch (form) {
    case SozlesmeForm::Responsibility:
        return {SozlesmeRead::MusavirBilgi, SozlesmeRead::FirmaBilgi, SozlesmeRead::FirmaSMM};
    case SozlesmeForm::Ledger:
        return {SozlesmeRead::FirmaSMM};
    case SozlesmeForm::Chambers:
        return {SozlesmeRead::MusavirBilgi, SozlesmeRead::FirmaBilgi};
    }
    // Only reached for a value outside the enum; that form gets no reads and so no steps.
    return {};
}

QVector<FillStep> blockSteps(SozlesmeForm form, SozlesmeRead read, const SozlesmeValues& values) {
    // A read the form does not use gives no steps, for example MusavirBilgi for Ledger.
    if (!contractReads(form).contains(read))
        return {};
    switch (read) {
    case SozlesmeRead::MusavirBilgi:
        return accountant(form, values.settings);
    case SozlesmeRead::FirmaBilgi:
        return taxpayer(values.firma);
    case SozlesmeRead::FirmaSMM:
        // FirmaSMM serves two forms: Ledger gets the tax number and period lists, Responsibility
        // the contract numbers and dates.
        return form == SozlesmeForm::Ledger ? ledger(values.smm) : contract(values.smm);
    }
    return {};
}

// Expects every read of the form already made into values; it does not read anything itself.
QVector<FillStep> fillPlan(SozlesmeForm form, const SozlesmeValues& values) {
    QVector<FillStep> steps;
    for (SozlesmeRead read : contractReads(form))
        steps += blockSteps(form, read, values);
    return steps;
}

// Only the member for this read is replaced; the others keep what earlier calls stored. klavuz is
// used only by FirmaBilgi, and database errors pass to the caller.
void readInto(HostDatabase& db, SozlesmeRead read, const QString& klavuz, SozlesmeValues* values) {
    switch (read) {
    case SozlesmeRead::MusavirBilgi:
        values->settings = readMusavirBilgi(db);
        return;
    case SozlesmeRead::FirmaBilgi:
        values->firma = readFirmaBilgi(db, klavuz);
        return;
    case SozlesmeRead::FirmaSMM:
        values->smm = readFirmaSMM(db);
        return;
    }
}

} // namespace etb
