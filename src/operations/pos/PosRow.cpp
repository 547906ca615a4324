/*
 * Builds the POS query's row of the operations table once, as a function-local static, and ties
 * its keyword and button names to BtnPosKontrolClick and the statement registration.
 */
#include "operations/pos/PosRow.h"

#include "operations/OperationTable.h"
#include "operations/pos/PosQuery.h"
#include "operations/pos/PosState.h"
#include "operations/pos/PosStatements.h"

namespace etb {

const OperationRow& posRow() {
    static const OperationRow row{
        .keyword = QStringLiteral("PosKontrol"),
        .caption = QStringLiteral("Yeni Vedop Pos Sorgula"),
        .opensDatabase = true,
        .buttonCaption = QStringLiteral("Pos Kontrol"),
        .button = QStringLiteral("BtnPosKontrol"),
        .buttonTC = QStringLiteral("BtnPosKontrolTC"),
        .prologue = {.hideOnSuccess = true, .pageOnSuccess = Page::TSChrom},
        .run = &BtnPosKontrolClick,
        // The period asked for: month and year of the command line.
        .startStep =
            [](Session& s) {
                // The command line's period goes into the run's PosState, where BtnPosKontrolClick
                // and choosePosPeriod read gPosDonemAy and gPosDonemYil.
                PosState& st = posState(s);
                st.gPosDonemAy = s.cmd.posDonemAy();
                st.gPosDonemYil = s.cmd.posDonemYil();
            },
        .registerStatements = &registerPosStatements,
    };
    return row;
}

} // namespace etb
