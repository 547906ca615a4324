#pragma once
// What the contract runs against the training site look at: the form a view shows, the fields
// its latest report holds, and the values each view must report.
#include "session/Controls.h"
#include "support/ToolRun.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <map>

namespace contractkit {

// The date fields: the reading view writes the field itself, the acting view its "date-" twin.
extern const QStringList kDateFields;

// The form instance a view shows as "<form> <page id>" ("": no contract form there).
QString formPage(ToolRun& run, etb::Page page);

// The fields of the latest report of a form instance (the one the page sent last).
QJsonObject lastReport(ToolRun& run, const QString& page);

// The fields of a report that differ from what is expected, one line each.
QStringList differences(const QJsonObject& fields, const std::map<QString, QString>& expected);

// What one view's form must report: each field with the value the tool wrote; a date field as
// the view holds it (the other of the two stays empty).
std::map<QString, QString> expectedIn(const std::map<QString, QString>& fields, bool actingView);

} // namespace contractkit
