#pragma once
#include <QString>
#include <QStringList>
#include <QVector>

namespace etb {

// The month list of the query page, recognised by its text content: the twelve month names in
// capitals run together.
inline const QString kPosMonthListText =
    QStringLiteral("OCAKŞUBATMARTNİSANMAYISHAZİRANTEMMUZAĞUSTOSEYLÜLEKİMKASIMARALIK");
// The year list, recognised by containing the years 2019 down to 2012 run together.
inline const QString kPosYearListText = QStringLiteral("20192018201720162015201420132012");

// gPosDonemAy from the month argument: a one-character month gets a leading "0" ("3" -> "03");
// anything else stays as given.
QString posDonemAy(const QString& monthArgument);

// Which period list an element of class "csc-combobox" is, by its text content: the month
// list when the text equals the month text, else the year list when it contains the year
// text, else neither.
enum class PosPeriodList { None, Month, Year };
PosPeriodList posPeriodListOf(const QString& textContent);

// The period choice over the comboboxes in document order: for each list to set, its index
// among them and which list it is. The walk goes on after a month list and ends at the first
// year list (a year list before the month list leaves the month as the page shows it).
struct PosPeriodStep {
    int index;
    PosPeriodList list;
};
QVector<PosPeriodStep> posPeriodWalk(const QStringList& comboboxTexts);

// The option to select: the first whose value equals the wanted one; -1 when none does (the
// list then stays as it is).
int posOptionIndex(const QStringList& optionValues, const QString& wanted);

// One element of class "csc-combobox" as the page shows it: its text content (which list it
// is) and its value (the option selected now).
struct PosPeriodListShown {
    QString textContent;
    QString value;
};

// Whether the page shows exactly the wanted period: "" when the month list (the first element
// recognised as one) shows wantedMonth and the year list (likewise) shows wantedYear. Otherwise why not, for
// the month list first: the list is missing, or it shows another value (its option for the
// wanted one is missing, or the walk never reached it). The query must not run then: its total
// would be another period's.
QString posPeriodMismatch(const QVector<PosPeriodListShown>& lists, const QString& wantedMonth, const QString& wantedYear);

} // namespace etb
