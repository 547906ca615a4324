// The menu-step instances of the operations, kept as data.
#include "operations/MenuRows.h"

#include "runtime/Timing.h"

namespace etb {

namespace MenuSteps {

namespace {
// These name the second argument of menuStep. The first step of an operation passes fresh and its
// later steps pass shared, though tebligatOkunan also passes fresh for its step 2.
constexpr bool fresh = true;
constexpr bool shared = false;
// Most of these texts appear twice in one step, once as the text to wait for and once as the text
// to click.
const QString kEtebligat = QStringLiteral("E-Tebligat İşlemleri");
const QString kMukellef = QStringLiteral("Mükellef Dosyası");
const QString kPosBilgileri = QStringLiteral("Pos Bilgileri");
const QString kYetki = QStringLiteral("E-Beyanname Yetki Bilgileri");
const QString kSgk =
    QStringLiteral("Vergi Kimlik Numarası ile SGK Sicil Numarası Birleştirmesine İlişkin Bildirimler");
} // namespace

// announce, start, pause before a fresh start, wait text, wait class, failure text, reached,
// pause before the click, click text, click class, Chromium click, pause after.
const MenuStep& tebligatMenu() {
    // Each step is a function-local static, built on the first call; later calls return the same
    // object. This one clicks in Chromium and has no pause after the click.
    static const MenuStep m = menuStep(QStringLiteral("E-Tebligat İşlemleri sayfasına ulaşılmaya çalışıyor."), fresh, 0,
                                   kEtebligat, kMenuClass, {},
                                   QStringLiteral("E-Tebligat İşlemleri sayfasına ulaşıldı."),
                                   Pause::MenuBeforeClick, kEtebligat, kMenuClass, true, 0);
    return m;
}
const MenuStep& tebligatOkunan() {
    // The click text and class are empty, so this step only waits for "Okunan Tebligatlar" and
    // then logs its reached line.
    static const MenuStep m = menuStep(QStringLiteral("Okunmuş Tebligatlar sayfasına ulaşılmaya çalışıyor."), fresh, 0,
                                   QStringLiteral("Okunan Tebligatlar"), {}, {},
                                   QStringLiteral("Okunmuş Tebligatlar sayfasına ulaşıldı."), 0, {}, {}, false, 0);
    return m;
}
const MenuStep& posMukellefDosyasi() {
    static const MenuStep m = menuStep(QStringLiteral("Mükellef Dosyası sayfasına ulaşılmaya çalışıyor."), fresh, 0,
                                   kMukellef, kMenuClass, {}, {}, 0, kMukellef, kMenuClass, true, 200);
    return m;
}
const MenuStep& posBilgileri() {
    // There is no announce or reached line here. The wait text has no class, but the click targets
    // the class "cstree-clicked".
    static const MenuStep m = menuStep({}, shared, 0, kPosBilgileri, {}, {}, {}, 0, kPosBilgileri,
                                   QStringLiteral("cstree-clicked"), false, 200);
    return m;
}
const MenuStep& posSorgula() {
    // Waits for "Pos Sorgula" carrying the class "selected" and clicks nothing; the caller follows
    // with its own sub-menu click.
    static const MenuStep m =
        menuStep({}, shared, 0, QStringLiteral("Pos Sorgula"), QStringLiteral("selected"), {}, {}, 0, {}, {}, false, 0);
    return m;
}
const MenuStep& sozlesmeMenu() {
    // This step matches meslekOdalariMenu argument for argument except for the pause after the
    // click, which is 200 here and 400 there.
    static const MenuStep m = menuStep(QStringLiteral("E-Beyanname Yetki Bilgileri."), fresh, 0, kYetki, kMenuClass, {},
                                   {}, 0, kYetki, kMenuClass, true, 200);
    return m;
}
const MenuStep& meslekOdalariMenu() {
    static const MenuStep m = menuStep(QStringLiteral("E-Beyanname Yetki Bilgileri."), fresh, 0, kYetki, kMenuClass, {},
                                   {}, 0, kYetki, kMenuClass, true, 400);
    return m;
}
// The result is returned by value rather than kept as a static because the entry text changes per
// call. The entry is both waited for and clicked in Chromium.
MenuStep sozlesmeGirisi(const QString& entry) {
    return menuStep({}, shared, 0, entry, {}, {}, {}, 0, entry, {}, true, 0);
}
const MenuStep& sgkMenu() {
    // This is the only step here with a pause before the click (1000), and its click is not a
    // Chromium click.
    static const MenuStep m = menuStep({}, fresh, 0, kSgk, kMenuClass, {}, {}, 1000, kSgk, kMenuClass, false, 0);
    return m;
}
const MenuStep& sgkYeni() {
    // The text is kSgk followed by " Yeni", built once on the first call; the step pauses 2000
    // after its click.
    static const QString yeni = kSgk + QStringLiteral(" Yeni");
    static const MenuStep m = menuStep({}, shared, 0, yeni, {}, {}, {}, 0, yeni, {}, false, 2000);
    return m;
}

} // namespace MenuSteps

} // namespace etb
