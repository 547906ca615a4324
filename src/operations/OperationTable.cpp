/*
 * Keeps every operation's row in one function-local vector, built on first use from each
 * operation's row function. Lookups match the keyword exactly and fall back to the last row.
 * addOperation inserts before that last row, so the fallback always stays at the end.
 */
#include "operations/OperationTable.h"

#include "operations/giris/GirisRow.h"
#include "operations/levha/LevhaRow.h"
#include "operations/portal/PortalRow.h"
#include "operations/pos/PosRow.h"
#include "operations/sgk/SgkRow.h"
#include "operations/sozlesme/SozlesmeRows.h"
#include "operations/tebligat/TebligatRow.h"

namespace etb {

namespace {

// The rows in the order the start-up tests the keywords; "Giriş" last, as the default.
std::vector<OperationRow>& rows() {
    static std::vector<OperationRow> table{
        tebligatRow(),
        sgkRow(),
        portalRow(),
        posRow(),
        sozlesmeDefterRow(),
        sozlesmeSorumlulukRow(),
        meslekOdalariRow(),
        levhaRow(),
        girisRow(),
    };
    return table;
}

} // namespace

const std::vector<OperationRow>& operations() { return rows(); }

bool addOperation(const OperationRow& row) {
    if (keywordKnown(row.keyword))
        return false;
    // end() - 1 keeps the default row last. The insert may reallocate, which moves every row that
    // operations() refers to.
    rows().insert(rows().end() - 1, row);
    return true;
}

RunningOperation runningOperation(const OperationRow& row) {
    return RunningOperation{.keyword = row.keyword, .button = row.button, .buttonTC = row.buttonTC, .prologue = row.prologue};
}

void registerOperationStatements() {
    for (const OperationRow& r : operations())
        if (r.registerStatements)
            r.registerStatements();
}

const OperationRow& operationFor(const QString& keyword) {
    for (const OperationRow& r : operations())
        if (r.keyword == keyword)
            return r;
    // Any keyword that no row matches, the empty keyword included, gets the default row.
    return operations().back();
}

bool keywordKnown(const QString& keyword) {
    for (const OperationRow& r : operations())
        if (r.keyword == keyword)
            return true;
    return false;
}

} // namespace etb
