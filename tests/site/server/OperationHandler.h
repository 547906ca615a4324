#pragma once

#include "HttpFrontEnd.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

struct AppSession;

// The server side of one operation of the application (e-notifications, POS, tax
// plates, …): the calls of its pages under its own path prefix, its own block of
// the scenario, its state and its documents. The application site keeps login,
// sessions, menu, logout, static files and the document address, and passes every
// request under the prefix here.
class OperationHandler {
public:
    virtual ~OperationHandler() = default;

    // The start of the paths it answers, e.g. "/api/tebligat/". Under "/api/" the
    // site answers 401 itself when the token's session is unknown or ended.
    virtual QString pathPrefix() const = 0;

    // Answers a request under its prefix. session: the token's live session, or
    // nullptr outside "/api/". False when the path or method is none of its own
    // (the site answers 404).
    virtual bool handle(const Request& request, const ExchangePtr& exchange, AppSession* session) = 0;

    // Its block of a scenario (the whole JSON object is given). checkScenario changes
    // nothing and refuses the scenario with a reason; takeScenario runs only after every
    // operation accepted the scenario.
    virtual bool checkScenario(const QJsonObject& scenario, QString* error) const = 0;
    virtual void takeScenario(const QJsonObject& scenario) = 0;
    // The keys of a scenario's top level it reads: its block's name, by default its prefix's
    // last part ("/api/pos/" -> "pos"). A top-level key neither the site nor any operation
    // reads refuses the scenario.
    virtual QStringList scenarioKeys() const { return {ownName()}; }
    // The names of its pages, as keys of the scenario's pageAlerts and scriptErrors and in the
    // fault points "open:<page>"; by default its prefix's last part.
    virtual QStringList pageNames() const { return {ownName()}; }

    // Starts afresh, after the site forgot its sessions and documents: state back to the
    // scenario's, documents registered again (under new address keys).
    virtual void reset() = 0;

    // The scripts of its pages by address, loaded by the application page in the order the
    // operations were added (after the site's core script, before the shell's). With a page
    // folder, each of them is the file of that name (the address's last part) in the folder,
    // whatever the address; without one, an address outside "/static/" is the handler's own
    // (the site passes its GET to handle() with no session) and one under it a file of the
    // site's static/. Style sheets likewise, in the page's head.
    virtual QStringList pageScripts() const = 0;
    virtual QStringList pageStyles() const { return {}; }
    // The folder its page scripts and style sheets are read from, at every request; empty
    // when it keeps none of its own.
    virtual QString pageFolder() const { return {}; }

    // The element ids its pages give out (gen__first … gen__last); the ranges of the
    // operations of one site never overlap each other or the site's own.
    struct IdRange {
        int first = 0;
        int last = 0;
    };
    virtual QList<IdRange> idRanges() const = 0;

    // Entries added to the application page's configuration (window.CSC_CONFIG) for its scripts.
    virtual QJsonObject pageConfig() const { return {}; }
    // Its entries of GET /_control/state.
    virtual QJsonObject controlState() const { return {}; }

protected:
    // The last part of its path prefix: "/api/pos/" -> "pos".
    QString ownName() const { return pathPrefix().section(QLatin1Char('/'), -2, -2); }
};
