#pragma once
// What the tax plate batch runs against the training site need: companies in the run's host
// database and the site's tax plate scenario.
#include "support/ToolRun.h"

#include <QJsonObject>
#include <QVector>
#include <functional>

// A company of the host's general database (its main record).
struct HostCompany {
    QString klavuz;
    QString vergino;
    QString tcNo;
};

// Adds companies to the run's talpogenel beside its company database.
bool addCompanies(ToolRun& run, const QVector<HostCompany>& companies);

// The training site's tax plate scenario with changes to its "levha" block.
QJsonObject plateScenario(const std::function<void(QJsonObject&)>& change);
