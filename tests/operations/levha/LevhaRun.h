#pragma once
// What the tax plate batch runs against the training site need: companies in the run's host
// database (the shared company-list fixture) and the site's tax plate scenario.
#include "support/HostDbFiles.h"
#include "support/ToolRun.h"

#include <QJsonObject>
#include <QVector>
#include <functional>

// The companies of the run's host database: addCompanies(run.generalDb(), …).
using etb::test::addCompanies;
using etb::test::HostCompany;

// The training site's tax plate scenario with changes to its "levha" block.
QJsonObject levhaScenario(const std::function<void(QJsonObject&)>& change);
