#pragma once
#include <functional>

#include "DocumentStore.h"
#include "HttpFrontEnd.h"
#include "OperationHandler.h"
#include "Scenario.h"

#include <QDateTime>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QObject>
#include <QSet>
#include <QString>
#include <QVector>

#include <random>

struct CaptchaEntry {
    QString code;
    bool used = false;  // a code is checked once; the id then no longer logs in
};

// A logged-in session of the application; the token in the address names it.
struct AppSession {
    QString token;
    QString loginKind;  // "kullaniciKodu" or "tckn"
    bool ended = false;
};

struct PortalSession {
    QString token;
    bool ended = false;
};

// Everything the two sites share: the scenario, captchas, sessions, the documents,
// the operations (each with its own state) and the list of events the control
// interface reports.
class SiteState : public QObject {
public:
    // Starts with an empty scenario; load() gives the run's, once the operations are added.
    explicit SiteState(QString siteDir, QObject* parent = nullptr);

    const Scenario& scenario() const { return scenario_; }
    const QString& siteDir() const { return siteDir_; }
    // The portal's root address, once its server listens (pages of the application link to it).
    const QString& portalRoot() const { return portalRoot_; }
    void setPortalRoot(const QString& root) { portalRoot_ = root; }

    // The operations' handlers (owned by the application site): they read their blocks of
    // every scenario loaded and start afresh with the site.
    void addOperation(OperationHandler* operation) { operations_.append(operation); }
    const QList<OperationHandler*>& operations() const { return operations_; }

    // Replaces the scenario and starts afresh; false with the reason, and nothing
    // changed, when an operation refuses its block. reset() starts afresh with the same one.
    bool load(const Scenario& scenario, QString* error);
    void reset();

    // Events, in the order they happened.
    void record(const QString& kind, QJsonObject details = {});
    const QJsonArray& events() const { return events_; }

    // Captchas: a new id per captcha frame load.
    QString issueCaptcha();
    const CaptchaEntry* captcha(const QString& id) const;
    // Checks a code against an id and uses the id up; true when it matched.
    bool checkCaptcha(const QString& id, const QString& code);

    AppSession* openSession(const QString& loginKind);
    AppSession* session(const QString& token);  // nullptr when unknown
    PortalSession* openPortalSession();
    PortalSession* portalSession(const QString& token);

    DocumentStore& documents() { return documents_; }

    // Exchanges that are answered late or never; forgotten on reset and load.
    void hold(const ExchangePtr& exchange) { held_.append(exchange); }
    quint64 generation() const { return generation_; }
    // Runs an answer after delayMs (at once when it is not positive), unless the scenario was
    // reset or reloaded meanwhile.
    void later(int delayMs, QObject* context, std::function<void()> answer);

    // A delay point of the site: the explicit delay (ms) plus, on a slow day and when the point
    // draws, a draw of the seeded generator between 0 and maxMs; the sum times the scenario's
    // time scale. On a slow day recorded as event "delay" (point, ms), drawn or not. Returns
    // the ms to apply.
    int delay(const QString& point, int explicitMs, bool draws = true);
    // A time of the site that is no delay point (a stall, the person's stand-in): times the
    // time scale, nothing drawn or recorded.
    int scaled(int ms) const;

    // Page errors count down per path.
    bool takePageError(const QString& path, PageError* error);

    // A fault point of the site (the README lists them with the kinds each supports): on a
    // fault day the generator seeded with its seed draws, at every point in the order they
    // are passed, whether something goes wrong (the day's rate) and which of `kinds`. Empty
    // when nothing; recorded by whoever applies it (recordFault).
    QString drawFault(const QStringList& kinds);
    // An applied fault, drawn or asked for by an explicit key: event "fault" with point,
    // faultKind (the event's own "kind" is "fault") and the details.
    void recordFault(const QString& point, const QString& kind, QJsonObject details = {});
    // The failure of a request's answer at the scenario key `key` (a path, "portal:/path"):
    // pageErrors[key], else, when `kinds` is not empty, one drawn at point "page:<key>".
    // Recorded as "page-error" and "fault"; false when the answer goes as usual.
    bool answerFault(const QString& key, const QStringList& kinds, PageError* error);
    // What a page does when it opens (point "open:<page>"): pageAlerts[page] ("alert"),
    // scriptErrors[page] ("scriptError"), else drawn. Recorded; the kind (empty when
    // nothing) and the alert's or error's text.
    QString openFault(const QString& page, QString* text);
    // The pages alerts and script errors may name: the site's own and the operations'.
    QStringList pageNames() const;

    // How long a list's call keeps its rows back after an "emptyWhileLoading" fault: the page
    // passes the ms the fault ask answered as "bosBekleme" (0 when absent).
    static int heldBack(const Request& request);

    // The texts of a drawn alert and of a drawn script error.
    static QString drawnAlertText();
    static QString drawnScriptErrorText();
    // How long a drawn "emptyWhileLoading" keeps the rows back (before the time scale).
    static constexpr int kDrawnEmptyMs = 2000;

    // Random lower-case hex of that many bytes: tokens, captcha ids, document keys.
    static QString randomHex(int bytes);

private:
    static QString randomCode();

    Scenario scenario_;
    QString siteDir_;
    QString portalRoot_;
    QJsonArray events_;
    QHash<QString, CaptchaEntry> captchas_;
    QHash<QString, AppSession> sessions_;
    QHash<QString, PortalSession> portalSessions_;
    DocumentStore documents_;
    QList<OperationHandler*> operations_;
    QHash<QString, int> pageErrorCount_;
    QList<ExchangePtr> held_;
    std::mt19937 slowDayDraws_;  // seeded with the slow day's seed on every reset
    std::mt19937 faultDayDraws_;  // seeded with the fault day's seed on every reset
    quint64 generation_ = 0;
    int sequence_ = 0;
};
