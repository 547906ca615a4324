/*
 * Defines the interactive tax office operation, whose start step marks the session's portal as
 * opening and then runs the first half of the portal start.
 */
#include "operations/portal/PortalRow.h"

#include "login/Portal.h"
#include "operations/OperationTable.h"
#include "session/Session.h"

namespace etb {

const OperationRow& portalRow() {
    static const OperationRow row{
        .keyword = QStringLiteral("InteraktifVergiDairesi"),
        .caption = QStringLiteral("İnteraktif Vergi Dairesi"),
        .startStep =
            [](Session& s) {
                portalState(s).opensPortal();
                portalStartFirstHalf(s);
            },
    };
    return row;
}

} // namespace etb
