// The contract forms' menu-step instances, kept as data.
#include "operations/sozlesme/SozlesmeMenu.h"

#include "runtime/Timing.h"

namespace etb {

namespace SozlesmeMenu {

namespace {
constexpr bool fresh = true;
constexpr bool shared = false;
const QString kAnnounce = QStringLiteral("E-Beyanname Yetki Bilgileri.");

MenuStep entryStep(const QString& text) { return menuStep({}, shared, 0, text, {}, {}, {}, 0, text, {}, true, 0); }
} // namespace

// announce, start, pause before a fresh start, wait text, wait class, failure text, reached,
// pause before the click, click text, click class, Chromium click, pause after.
const MenuStep& menu(ContractForm form) {
    static const MenuStep contract =
        menuStep(kAnnounce, fresh, 0, kYetki, kMenuClass, {}, {}, 0, kYetki, kMenuClass, true, Pause::ContractMenuStep);
    static const MenuStep chambers =
        menuStep(kAnnounce, fresh, 0, kYetki, kMenuClass, {}, {}, 0, kYetki, kMenuClass, true, Pause::ChambersMenuClick);
    return form == ContractForm::MeslekOdalari ? chambers : contract;
}

const MenuStep& entry(ContractForm form) {
    static const MenuStep sorumluluk = entryStep(kSozlesmeGirisi);
    static const MenuStep defter = entryStep(kSozlesmeDefterGirisi);
    static const MenuStep meslek = entryStep(kMeslekOdalariGirisi);
    switch (form) {
    case ContractForm::Sorumluluk:
        break;
    case ContractForm::Defter:
        return defter;
    case ContractForm::MeslekOdalari:
        return meslek;
    }
    return sorumluluk;
}

const QString& entryText(ContractForm form) { return entry(form).clickText; }

} // namespace SozlesmeMenu

} // namespace etb
