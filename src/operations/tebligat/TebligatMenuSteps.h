#pragma once
#include "browser/MenuStep.h"

namespace etb {

// The e-notification check's menu-step instances, kept as data.
namespace MenuSteps {
// Waits for the "E-Tebligat İşlemleri" item of the site's menu and clicks it in the acting view.
const MenuStep& tebligatMenu();
// Waits for the notification page's "Okunan Tebligatlar" tab; no click.
const MenuStep& tebligatOkunan();
} // namespace MenuSteps

} // namespace etb
