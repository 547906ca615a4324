#pragma once
#include "browser/MenuStep.h"

namespace etb {

// The menu steps of the tax plate batch, kept as data.
namespace MenuSteps {
const MenuStep& levhaMenu();             // the "E-Vergi Levhası" item, then its click
const MenuStep& levhaBilgileri();        // the "Vergi Levhası Bilgileri" entry, then its click
const MenuStep& levhaBilgileriBekle();   // the entry once more (wait only; then pr_AltMenuTikla)
} // namespace MenuSteps

} // namespace etb
