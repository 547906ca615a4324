#pragma once
#include "browser/MenuStep.h"

namespace etb {

// The instances the operations use, kept as data.
namespace MenuSteps {
const MenuStep& tebligatMenu();          // e-notifications, step 1
const MenuStep& tebligatOkunan();        // e-notifications, step 2 (wait only)
const MenuStep& levhaMenu();             // tax plates, step 1
const MenuStep& levhaBilgileri();        // tax plates, step 2
const MenuStep& levhaBilgileriBekle();   // tax plates, step 3 (wait only; then pr_AltMenuTikla)
} // namespace MenuSteps

} // namespace etb
