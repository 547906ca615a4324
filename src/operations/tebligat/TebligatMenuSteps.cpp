// The e-notification check's menu-step instances, kept as data.
#include "operations/tebligat/TebligatMenuSteps.h"

#include "runtime/Timing.h"

namespace etb {

namespace MenuSteps {

namespace {
constexpr bool fresh = true;
const QString kEtebligat = QStringLiteral("E-Tebligat İşlemleri");
} // namespace

// announce, start, pause before a fresh start, wait text, wait class, failure text, reached,
// pause before the click, click text, click class, Chromium click, pause after.
const MenuStep& tebligatMenu() {
    static const MenuStep m = menuStep(QStringLiteral("E-Tebligat İşlemleri sayfasına ulaşılmaya çalışıyor."), fresh, 0,
                                   kEtebligat, kMenuClass, {},
                                   QStringLiteral("E-Tebligat İşlemleri sayfasına ulaşıldı."),
                                   Pause::MenuBeforeClick, kEtebligat, kMenuClass, true, 0);
    return m;
}
const MenuStep& tebligatOkunan() {
    static const MenuStep m = menuStep(QStringLiteral("Okunmuş Tebligatlar sayfasına ulaşılmaya çalışıyor."), fresh, 0,
                                   QStringLiteral("Okunan Tebligatlar"), {}, {},
                                   QStringLiteral("Okunmuş Tebligatlar sayfasına ulaşıldı."), 0, {}, {}, false, 0);
    return m;
}

} // namespace MenuSteps

} // namespace etb
