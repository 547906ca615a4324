#pragma once
#include "browser/MenuStep.h"

namespace etb {

// The e-notification check's menu-step instances, kept as data.
namespace MenuSteps {
const MenuStep& tebligatMenu();          // e-notifications, step 1
const MenuStep& tebligatOkunan();        // e-notifications, step 2 (wait only)
} // namespace MenuSteps

} // namespace etb
