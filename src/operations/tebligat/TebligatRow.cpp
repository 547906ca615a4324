/*
 * Defines the e-notification check's row in the operations table as static data. It sets the
 * keyword, captions and button names, and notes that the check opens the database before its
 * caption. It also wires the button handler, the start step, the statement registration, the
 * download policy and the hand-back with its message.
 */
#include "operations/tebligat/TebligatRow.h"

#include "operations/OperationTable.h"
#include "operations/tebligat/TebligatCheck.h"
#include "operations/tebligat/TebligatRecord.h"
#include "operations/tebligat/TebligatState.h"
#include "operations/tebligat/TebligatStatements.h"
#include "operations/tebligat/TebligatPending.h"

namespace etb {

const OperationRow& tebligatRow() {
    static const OperationRow row{
        .keyword = QStringLiteral("TebligatKontrol"),
        .caption = QStringLiteral("e-Tebligat Otomatik Kontrol"),
        .opensDatabase = true,
        .databaseBeforeCaption = true,
        .buttonCaption = QStringLiteral("e-Tebligat Kontrol"),
        .button = QStringLiteral("BtnETebligatKontrol"),
        .buttonTC = QStringLiteral("BtnETebligatKontrolTC"),
        .prologue = {.hideOnSuccess = true},
        .run = &BtnETebligatKontrolClick,
        .startStep =
            [](Session& s) {
                // Runs at the check's start, so rows refused by an earlier check reach the host
                // before this check adds its own at the hand-back.
                tebligatState(s).gETebligatKontrolIcinAcildi = true;
                // Notifications an earlier check could not store reach the host first.
                storePendingTebligat(s);
            },
        .registerStatements = &registerTebligatStatements,
        .download = &tebligatDownload,
        // The notifications found (stored whatever the outcome of the check).
        .handBack = &storeTebligatRows,
        .handBackSaid = &sayTebligatHandBack,
    };
    return row;
}

} // namespace etb
