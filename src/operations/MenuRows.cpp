// The menu-step instances of the operations, kept as data.
#include "operations/MenuRows.h"

#include "runtime/Timing.h"

namespace etb {

namespace MenuSteps {

namespace {
constexpr bool fresh = true;
constexpr bool shared = false;
const QString kEtebligat = QStringLiteral("E-Tebligat İşlemleri");
const QString kEVergiLevhasi = QStringLiteral("E-Vergi Levhası");
const QString kLevhaBilgileri = QStringLiteral("Vergi Levhası Bilgileri");
const QString kLevhaFailure = QStringLiteral("Vergi Levhası Bilgileri sayfasına ulaşılamadı.");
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
const MenuStep& levhaMenu() {
    static const MenuStep m = menuStep(QStringLiteral("Mükellef Dosyası sayfasına ulaşılmaya çalışıyor."), fresh, 0,
                                   kEVergiLevhasi, kMenuClass,
                                   QStringLiteral("E-Vergi Levhası sayfasına ulaşılamadı."), {}, 0, kEVergiLevhasi,
                                   kMenuClass, true, 0);
    return m;
}
const MenuStep& levhaBilgileri() {
    static const MenuStep m =
        menuStep({}, fresh, 1000, kLevhaBilgileri, {}, kLevhaFailure, {}, 0, kLevhaBilgileri, {}, false, 0);
    return m;
}
const MenuStep& levhaBilgileriBekle() {
    static const MenuStep m = menuStep({}, fresh, 1000, kLevhaBilgileri, {}, kLevhaFailure, {}, 0, {}, {}, false, 0);
    return m;
}

} // namespace MenuSteps

} // namespace etb
