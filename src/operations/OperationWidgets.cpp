/*
 * Runs the attach function of each widget row whose keyword is empty or matches the session's
 * operation row. The rows are built once, on the first call.
 */
#include "operations/OperationWidgets.h"

#include "operations/OperationTable.h"
#include "operations/sgk/SgkPanelsWidget.h"
#include "operations/tebligat/TebligatGrid.h"
#include "session/Session.h"

#include <vector>

namespace etb {

namespace {
const std::vector<OperationWidgets>& widgetRows() {
    static const std::vector<OperationWidgets> rows{
        tebligatWidgets(),
        sgkWidgets(),
    };
    return rows;
}
} // namespace

void attachOperationWidgets(const FormPages& pages, Session& session) {
    // The keyword first goes through operationFor, so a keyword with no row of its own is compared
    // as the fallback row's keyword.
    for (const OperationWidgets& w : widgetRows())
        if ((w.keyword.isEmpty() || w.keyword == operationFor(session.cmd.keyword()).keyword) && w.attach)
            w.attach(pages, session);
}

} // namespace etb
