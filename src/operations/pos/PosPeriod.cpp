#include "operations/pos/PosPeriod.h"

namespace etb {

QString posDonemAy(const QString& monthArgument) {
    return monthArgument.size() == 1 ? QStringLiteral("0") + monthArgument : monthArgument;
}

PosPeriodList posPeriodListOf(const QString& textContent) {
    if (textContent == kPosAyListesiMetni)
        return PosPeriodList::Month;
    if (textContent.contains(kPosYilListesiMetni))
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
        if (list == PosPeriodList::Year)
            break;
    }
    return steps;
}

int posOptionIndex(const QStringList& optionValues, const QString& wanted) {
    return int(optionValues.indexOf(wanted));
}

} // namespace etb
