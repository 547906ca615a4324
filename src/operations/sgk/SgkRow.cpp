/*
 * Builds the SGK merge's row of the operations table once: its keyword, captions and button names,
 * the prologue's flags (page TSWeb and maximizing on success), the handler the button runs and the
 * function registering its branch query.
 */
#include "operations/sgk/SgkRow.h"

#include "operations/OperationTable.h"
#include "operations/sgk/SgkMerge.h"
#include "operations/sgk/SgkStatements.h"

namespace etb {

const OperationRow& sgkRow() {
    // A function-local static is initialized only on the first call, even with concurrent callers,
    // and lives until the program ends, so the returned reference stays valid.
    static const OperationRow row{
        .keyword = QStringLiteral("VergiNoSgkBirlestir"),
        .caption = QStringLiteral(
            "Vergi Kimlik Numarası ile SGK Sicil Numarası Birleştirmesine İlişkin Bildirim İşlemleri"),
        .opensDatabase = true,
        .buttonCaption = QStringLiteral("Vergi Kimlik Numarası ile SGK Sicil Numarası Birleştir"),
        .button = QStringLiteral("BtnVergiNoSgkBirlestir"),
        .buttonTC = QStringLiteral("BtnVergiNoSgkBirlestirTC"),
        .prologue = {.timeoutLogs = false,
                     .timeoutSafeLogout = true,
                     .checksFirst = true,
                     .pageOnSuccess = Page::TSWeb,
                     .maximizeOnSuccess = true,
                     .stopIndicatorsOnSuccess = true,
                     .logSuccess = false},
        .run = &BtnVergiNoSgkBirlestirClick,
        .registerStatements = &registerSgkStatements,
    };
    return row;
}

} // namespace etb
