#pragma once
#include "browser/MenuStep.h"

namespace etb {

// The menu steps of the tax plate batch, kept as data.
namespace MenuSteps {
const MenuStep& levhaMenuItem();             // the "E-Vergi Levhası" item, then its click
const MenuStep& levhaInfoEntry();        // the "Vergi Levhası Bilgileri" entry, then its click
const MenuStep& levhaInfoEntryAgain();   // the entry once more (wait only; then pr_AltMenuTikla)
} // namespace MenuSteps

} // namespace etb
