// The menu-step instances of the tax plate batch.
#include "operations/levha/LevhaMenuSteps.h"

namespace etb {

namespace MenuSteps {

namespace {
constexpr bool fresh = true;
const QString kEVergiLevhasi = QStringLiteral("E-Vergi Levhası");
const QString kLevhaBilgileri = QStringLiteral("Vergi Levhası Bilgileri");
const QString kLevhaFailure = QStringLiteral("Vergi Levhası Bilgileri sayfasına ulaşılamadı.");
} // namespace

// announce, start, pause before a fresh start, wait text, wait class, failure text, reached,
// pause before the click, click text, click class, Chromium click, pause after.
const MenuStep& levhaMenuItem() {
    static const MenuStep m = menuStep(QStringLiteral("Mükellef Dosyası sayfasına ulaşılmaya çalışıyor."), fresh, 0,
                                       kEVergiLevhasi, kMenuClass,
                                       QStringLiteral("E-Vergi Levhası sayfasına ulaşılamadı."), {}, 0, kEVergiLevhasi,
                                       kMenuClass, true, 0);
    return m;
}
const MenuStep& levhaInfoEntry() {
    static const MenuStep m =
        menuStep({}, fresh, 1000, kLevhaBilgileri, {}, kLevhaFailure, {}, 0, kLevhaBilgileri, {}, false, 0);
    return m;
}
const MenuStep& levhaInfoEntryAgain() {
    static const MenuStep m = menuStep({}, fresh, 1000, kLevhaBilgileri, {}, kLevhaFailure, {}, 0, {}, {}, false, 0);
    return m;
}

} // namespace MenuSteps

} // namespace etb
