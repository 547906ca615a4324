#pragma once
// The merge's row, for the widgets that name its keyword.
#include "operations/sgk/SgkRow.h"

namespace etb {

class Session;

// The tax number / SGK registry merge: the operation button's handler (login, the merge page,
// a new record and the taxpayer selection window, then the branch panel), the branch lookup
// and the transfer of the focused branch into the site's form.
void BtnVergiNoSgkBirlestirClick(Session& session);
void BtnFirmaSubeleriniGetirClick(Session& session);
// Also run by a double click on the branch grid.
void BtnSubeBilgisiniAktarClick(Session& session);

} // namespace etb
