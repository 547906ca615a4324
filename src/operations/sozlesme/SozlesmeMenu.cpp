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
const MenuStep& menu(SozlesmeForm form) {
    static const MenuStep contract =
        menuStep(kAnnounce, fresh, 0, kAuthorityItem, kMenuClass, {}, {}, 0, kAuthorityItem, kMenuClass, true, Pause::SozlesmeMenuStep);
    static const MenuStep chambers =
        menuStep(kAnnounce, fresh, 0, kAuthorityItem, kMenuClass, {}, {}, 0, kAuthorityItem, kMenuClass, true, Pause::ChambersMenuClick);
    return form == SozlesmeForm::Chambers ? chambers : contract;
}

const MenuStep& entry(SozlesmeForm form) {
    static const MenuStep responsibility = entryStep(kSozlesmeEntry);
    static const MenuStep ledger = entryStep(kLedgerEntry);
    static const MenuStep chambers = entryStep(kChambersEntry);
    switch (form) {
    case SozlesmeForm::Responsibility:
        break;
    case SozlesmeForm::Ledger:
        return ledger;
    case SozlesmeForm::Chambers:
        return chambers;
    }
    return responsibility;
}

const QString& entryText(SozlesmeForm form) { return entry(form).clickText; }

} // namespace SozlesmeMenu

} // namespace etb
