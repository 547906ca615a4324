#pragma once
#include "browser/TableReading.h"
#include "operations/pos/PosList.h"

namespace etb {

class Session;
// The POS query: the button's handler (login, the taxpayer file's POS page, the period, the
// query, the total into the host's VAT table) and its steps.
void BtnPosKontrolClick(Session& session);

// Chooses the period of the run in the reading view's period lists (class "csc-combobox", in
// document order): the month list gets the option valued gPosDonemAy, the year list the one
// valued gPosDonemYil; the walk ends at the year list. A list without the wanted option stays
// as the page shows it, with a log line naming the list and the value.
void choosePosPeriod(Session& session);

// The reader of the POS result table: every table of the reading view copied with the plain
// cell rule, the event queue pumped before each table and each row, and the result table's
// rows taken over into memPos (opened on the walk). *found gets the take-over of the result
// table (an answer, or a failed amount, is kept over a later table's).
TableReader posReader(Session& session, PosList& memPos, PosTakeOver* found);

// One read of the result table into MemPos; what the read found.
PosTakeOver pr_GetPosList(Session& session);

} // namespace etb
