/*
 * Defines the operations-table rows of the three contract entries. Each is a function-local
 * static, so it is built on the first call and the same reference is returned afterwards. A row
 * ties a keyword, captions and button names to its click handler and to
 * registerSozlesmeStatements. It also sets a prologue naming the page brought to the front after
 * login and maximizing the form. All three rows set opensDatabase, since every run reads the host
 * database.
 */
#include "operations/sozlesme/SozlesmeRows.h"

#include "operations/OperationTable.h"
#include "operations/sozlesme/SozlesmeEntry.h"
#include "operations/sozlesme/SozlesmeStatements.h"

namespace etb {

// Shows the TSChrom page after login, as the chambers row does.
const OperationRow& sozlesmeDefterRow() {
    static const OperationRow row{
        .keyword = QStringLiteral("YeniEBeyannameAracilikSozlesmesiDefter"),
        .caption = QStringLiteral("Yeni E-Beyanname Aracılık ve Sorumluluk Sözleşmesi Defter Bilgileri Girişi"),
        .opensDatabase = true,
        .buttonCaption = QStringLiteral("Yeni E-Beyanname Aracılık ve Sorumluluk Sözleşmesi Defter Bilgileri Girişi"),
        .button = QStringLiteral("BtnYeniEBeyannameAracilikSozlesmesiDefter"),
        .buttonTC = QStringLiteral("BtnYeniEBeyannameAracilikSozlesmesiDefterTC"),
        .prologue = {.pageOnSuccess = Page::TSChrom, .maximizeOnSuccess = true},
        .run = &BtnYeniEBeyannameAracilikSozlesmesiDefterClick,
        .registerStatements = &registerSozlesmeStatements,
    };
    return row;
}

// Unlike the other two rows, this one shows the TSWeb page after login.
const OperationRow& sozlesmeSorumlulukRow() {
    static const OperationRow row{
        .keyword = QStringLiteral("YeniEBeyannameAracilikSorumlulukSozlesmesi"),
        .caption = QStringLiteral("Yeni E-Beyanname Aracılık ve Sorumluluk Sözleşmesi Girişi"),
        .opensDatabase = true,
        .buttonCaption = QStringLiteral("Yeni E-Beyanname Aracılık ve Sorumluluk Sözleşmesi Girişi"),
        .button = QStringLiteral("BtnYeniEBeyannameAracilikSorumlulukSozlesmesi"),
        .buttonTC = QStringLiteral("BtnYeniEBeyannameAracilikSorumlulukSozlesmesiTC"),
        .prologue = {.pageOnSuccess = Page::TSWeb, .maximizeOnSuccess = true},
        .run = &BtnYeniEBeyannameAracilikSorumlulukSozlesmesiClick,
        .registerStatements = &registerSozlesmeStatements,
    };
    return row;
}

// The professional chambers' contract has no button on the T.C. identity login page.
const OperationRow& meslekOdalariRow() {
    // buttonTC is left at its default, which is how this row has no T.C. login button.
    static const OperationRow row{
        .keyword = QStringLiteral("MeslekOdalariAracilikSorumlulukSozlesmesi"),
        .caption = QStringLiteral(
            "Meslek Odaları Defter-Beyan Sistemi Kullanımı Aracılık ve Sorumluluk Sözleşmesi Girişi"),
        .opensDatabase = true,
        .buttonCaption = QStringLiteral(
            "Meslek Odaları Defter-Beyan Sistemi Kullanımı Aracılık ve Sorumluluk Sözleşmesi Girişi"),
        .button = QStringLiteral("BtnMeslekOdalariAracilikSorumlulukSozlesmesi"),
        .prologue = {.pageOnSuccess = Page::TSChrom, .maximizeOnSuccess = true},
        .run = &BtnMeslekOdalariAracilikSorumlulukSozlesmesiClick,
        .registerStatements = &registerSozlesmeStatements,
    };
    return row;
}

} // namespace etb
