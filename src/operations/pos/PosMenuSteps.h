#pragma once
#include "browser/MenuStep.h"

namespace etb {

// The menu steps of the POS query, kept as data: the taxpayer file's menu item, then its tree
// entry and the query form's tab under the one start the first step stores.
namespace MenuSteps {
const MenuStep& posTaxpayerFile();    // the "Mükellef Dosyası" menu item (fresh start)
const MenuStep& posInfoEntry();          // the "Pos Bilgileri" tree entry (shared start)
const MenuStep& posQueryTab();            // the "Pos Sorgula" tab, wait only (shared start)
} // namespace MenuSteps

} // namespace etb
