#pragma once
#include "browser/MenuStep.h"
#include "operations/sozlesme/FillPlan.h"

namespace etb {

// The contract forms' way through the site's menu, kept as data: the menu item
// "E-Beyanname Yetki Bilgileri" (a fresh wait start), then the form's sub-menu entry under the
// same start.
namespace SozlesmeMenu {

inline const QString kAuthorityItem = QStringLiteral("E-Beyanname Yetki Bilgileri");
inline const QString kSozlesmeEntry = QStringLiteral("Yeni E-Beyanname Aracılık ve Sorumluluk Sözleşmesi Girişi");
inline const QString kLedgerEntry =
    QStringLiteral("Yeni E-Beyanname Aracılık ve Sorumluluk Sözleşmesi Defter Bilgileri Girişi");
inline const QString kChambersEntry =
    QStringLiteral("Meslek Odaları Defter-Beyan Sistemi Kullanımı Aracılık ve Sorumluluk Sözleşmesi Girişi");

// The menu item: announced, waited for from a fresh start, clicked in both views, then a
// pause (longer for the chambers contract).
const MenuStep& menu(SozlesmeForm form);
// The form's sub-menu entry: waited for under the menu item's start and clicked in both views;
// the caller then pauses, clicks the entry's list item in the acting view and pauses again.
const MenuStep& entry(SozlesmeForm form);
// The entry's text.
const QString& entryText(SozlesmeForm form);

} // namespace SozlesmeMenu

} // namespace etb
