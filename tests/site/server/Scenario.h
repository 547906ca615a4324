#pragma once

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

// A failure injected into one page address.
struct PageError {
    // "reset" (connection dropped), "status" (answered with `status`) or "stall" (the answer's
    // head and half its body, then nothing more)
    QString kind = QStringLiteral("reset");
    int status = 500;
    int times = -1;                          // how many requests fail; -1 = all
};

// A slow day: every delay point of the site adds a delay drawn from a generator seeded
// with `seed`, uniformly between 0 and maxMs.
struct SlowDay {
    bool on = false;
    quint32 seed = 0;
    int maxMs = 0;
};

// A bad day: at every fault point of the site a generator seeded with `seed` draws whether
// something goes wrong there (with probability `rate`) and what, among the kinds the point
// supports.
struct FaultDay {
    bool on = false;
    quint32 seed = 0;
    double rate = 0.0;
};

// The common part of a run's scenario: captcha, users, login, page delays and errors.
// Each operation reads its own block of the same JSON (OperationHandler). Field
// names follow the JSON keys (README.md).
struct Scenario {
    bool captchaEnabled = true;
    QString captchaCode;  // one code for every id; random codes when empty

    QString kullaniciKodu, parola, sifre;
    QString tc, gun, ay, yil, ak1, ak2, tcYakin;
    QString unvan;  // the taxpayer name shown in the application header

    // Injected failures and delays.
    bool loginNeverAnswers = false;
    int loginDelayMs = 0;
    QString loginAlert;
    QHash<QString, int> pageDelayMs;        // address path -> delay of the answer
    QHash<QString, PageError> pageErrors;   // address path -> failure
    QHash<QString, int> menuDelayMs;        // menu item text -> appears this late
    QHash<QString, int> elementDelayMs;     // element text -> appears this late
    QHash<QString, QString> pageAlerts;     // page name ("giris", "uygulama", "tebligat", …) -> alert text
    QHash<QString, QString> scriptErrors;   // page name -> the text of the error its script throws when it opens
    bool loginTokenInFragment = false;  // the login keeps the login page; its address gets "#token=…"
    bool loginForeignFrame = false;     // the login page carries a frame of the portal's server first
    SlowDay slowDay;
    FaultDay faultDay;
    double timeScale = 1.0;  // multiplies every delay the site applies, explicit or drawn

    QJsonObject source;  // the JSON it was read from; the operations read their blocks from it

    // Reads a scenario; on failure returns false and describes the problem in *error.
    static bool fromJson(const QByteArray& json, Scenario* out, QString* error);
    static bool fromFile(const QString& path, Scenario* out, QString* error);

    // The top-level keys the common part reads; with each operation's own (OperationHandler::
    // scenarioKeys) every key a scenario may have at its top level.
    static QStringList ownKeys();
    // The pages every site has, beside the operations' (keys of pageAlerts and scriptErrors).
    static QStringList ownPages();
};

// Readers of the common part's values: a missing or mistyped value gives the fallback.
// The operations read their blocks with ScenarioBlock, which refuses a mistyped key.
namespace ScenarioValue {
QString text(const QJsonObject& o, const char* key, const QString& fallback = {});  // a number reads as text too
int number(const QJsonObject& o, const char* key, int fallback = 0);
bool flag(const QJsonObject& o, const char* key, bool fallback);
}  // namespace ScenarioValue
