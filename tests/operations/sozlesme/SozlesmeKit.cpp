/*
 * Helpers for checking the contract forms in a tool run. formPage asks a view for its form
 * element's data-form and data-page attributes. lastReport picks, among the site's form-values
 * events for one page, the one with the highest report number. expectedIn turns the values the
 * tool wrote into what one view must report, and differences compares a report's fields with that
 * map.
 */
#include "operations/sozlesme/SozlesmeKit.h"

namespace contractkit {

const QStringList kDateFields = {QStringLiteral("sozlesmetarihi"), QStringLiteral("hizsozlesmetarihi")};

QString formPage(ToolRun& run, etb::Page page) {
    return run
        .evaluate(page, QStringLiteral("(function(){var f=document.querySelector('[data-form]');"
                                       "return f?f.getAttribute('data-form')+' '+f.getAttribute('data-page'):'';})()"))
        .toString();
}

// The >= lets the later of two equal numbers win. An event with no "report" number counts as 0,
// since toInt gives 0.
QJsonObject lastReport(ToolRun& run, const QString& page) {
    // The page numbers its reports; on a slow day an earlier one can reach the site later.
    QJsonObject last;
    int latest = -1;
    for (const QJsonObject& e : run.site.eventsOfKind(QStringLiteral("form-values"))) {
        const int number = e.value(QStringLiteral("report")).toInt();
        if (e.value(QStringLiteral("page")).toString() == page && number >= latest) {
            latest = number;
            last = e.value(QStringLiteral("fields")).toObject();
        }
    }
    return last;
}

// Only the expected names are checked; extra fields in the report are ignored. The output follows
// the map's key order.
QStringList differences(const QJsonObject& fields, const std::map<QString, QString>& expected) {
    QStringList out;
    for (const auto& [name, value] : expected) {
        if (!fields.contains(name))
            out << name + QStringLiteral(": missing");
        else if (fields.value(name).toString() != value)
            out << name + QStringLiteral(": \"") + fields.value(name).toString() + QStringLiteral("\", expected \"") + value +
                       QLatin1Char('"');
    }
    return out;
}

std::map<QString, QString> expectedIn(const std::map<QString, QString>& fields, bool actingView) {
    std::map<QString, QString> out;
    for (const auto& [name, value] : fields) {
        // E.g. sozlesmetarihi=01/02/2019 in the acting view becomes date-sozlesmetarihi=01/02/2019
        // with sozlesmetarihi empty; in the reading view it is the other way round.
        if (kDateFields.contains(name)) {
            out[actingView ? QStringLiteral("date-") + name : name] = value;
            out[actingView ? name : QStringLiteral("date-") + name] = QString();
        } else {
            out[name] = value;
        }
    }
    return out;
}

} // namespace contractkit
