/*
 * Turns the texts and values read from the POS query page's comboboxes into decisions: which
 * element is the month list and which the year list, which lists to set and in what order, which
 * option to pick, and whether the page now shows the wanted period. Nothing here touches the page;
 * the caller reads it before and after these calls.
 */
#include "operations/pos/PosPeriod.h"

namespace etb {

QString posDonemAy(const QString& monthArgument) {
    // The length counts characters, so "12" stays "12" and an empty argument stays empty.
    return monthArgument.size() == 1 ? QStringLiteral("0") + monthArgument : monthArgument;
}

PosPeriodList posPeriodListOf(const QString& textContent) {
    // The month test needs the whole text to match, while the year test only needs it to contain
    // the years, so a year list with more years still counts.
    if (textContent == kPosMonthListText)
        return PosPeriodList::Month;
    if (textContent.contains(kPosYearListText))
        return PosPeriodList::Year;
    return PosPeriodList::None;
}

QVector<PosPeriodStep> posPeriodWalk(const QStringList& comboboxTexts) {
    QVector<PosPeriodStep> steps;
    for (int i = 0; i < comboboxTexts.size(); ++i) {
        const PosPeriodList list = posPeriodListOf(comboboxTexts.at(i));
        if (list == PosPeriodList::None)
            continue;
        steps.append({i, list});
        // Texts [year, month] give only {0, Year}; texts [other, month, year] give {1, Month} and
        // {2, Year}.
        if (list == PosPeriodList::Year)
            break;
    }
    return steps;
}

int posOptionIndex(const QStringList& optionValues, const QString& wanted) {
    return int(optionValues.indexOf(wanted));
}

QString posPeriodMismatch(const QVector<PosPeriodListShown>& lists, const QString& wantedMonth, const QString& wantedYear) {
    const PosPeriodListShown* month = nullptr;
    const PosPeriodListShown* year = nullptr;
    for (const PosPeriodListShown& list : lists) {
        const PosPeriodList kind = posPeriodListOf(list.textContent);
        // Only the first list of each kind is kept, so a later duplicate is never checked.
        if (kind == PosPeriodList::Month && !month)
            month = &list;
        else if (kind == PosPeriodList::Year && !year)
            year = &list;
    }
    if (!month)
        return QStringLiteral("Pos sorgusu yapılmadı: sayfada ay listesi bulunamadı.");
    // The month is checked before the year list is looked for, so a missing year list is reported
    // only once the month matches.
    if (month->value != wantedMonth)
        return QStringLiteral("Pos sorgusu yapılmadı: ay listesinde istenen ay (%1) seçilemedi, sayfada %2 seçili.")
            .arg(wantedMonth, month->value);
    if (!year)
        return QStringLiteral("Pos sorgusu yapılmadı: sayfada yıl listesi bulunamadı.");
    if (year->value != wantedYear)
        return QStringLiteral("Pos sorgusu yapılmadı: yıl listesinde istenen yıl (%1) seçilemedi, sayfada %2 seçili.")
            .arg(wantedYear, year->value);
    return QString();
}

} // namespace etb
