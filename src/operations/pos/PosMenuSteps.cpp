// The menu-step instances of the POS query.
#include "operations/pos/PosMenuSteps.h"

namespace etb {

namespace MenuSteps {

namespace {
constexpr bool fresh = true;
constexpr bool shared = false;
const QString kMukellef = QStringLiteral("Mükellef Dosyası");
const QString kPosBilgileri = QStringLiteral("Pos Bilgileri");
} // namespace

// announce, start, pause before a fresh start, wait text, wait class, failure text, reached,
// pause before the click, click text, click class, Chromium click, pause after.
const MenuStep& posTaxpayerFile() {
    static const MenuStep m = menuStep(QStringLiteral("Mükellef Dosyası sayfasına ulaşılmaya çalışıyor."), fresh, 0,
                                       kMukellef, kMenuClass, {}, {}, 0, kMukellef, kMenuClass, true, 200);
    return m;
}
const MenuStep& posInfoEntry() {
    static const MenuStep m = menuStep({}, shared, 0, kPosBilgileri, {}, {}, {}, 0, kPosBilgileri,
                                       QStringLiteral("cstree-clicked"), false, 200);
    return m;
}
const MenuStep& posQueryTab() {
    static const MenuStep m =
        menuStep({}, shared, 0, QStringLiteral("Pos Sorgula"), QStringLiteral("selected"), {}, {}, 0, {}, {}, false, 0);
    return m;
}

} // namespace MenuSteps

} // namespace etb
