#pragma once
#include "session/Controls.h"
#include "session/RunningOperation.h"

#include <QString>
#include <QUrl>
#include <optional>
#include <vector>

namespace etb {

class Session;

// The operations of the tool, one row each: everything the shell needs to know of an
// operation (its keyword, the form's title, its button on each login page, how its login
// prologue differs, what runs when its button is pressed). The start-up, the login pages, the
// button wiring and the Enter rule of the code fields all read this table. Each operation's
// folder writes its own row as data (designated initializers, in the order of the fields
// below) and holds the rest of the operation.
struct OperationRow {
    QString keyword{};               // argument 5, compared exactly; the row's identity
    QString caption{};               // the form's title while this operation runs
    bool opensDatabase = false;      // the host database is opened at start-up
    bool databaseBeforeCaption = false;   // opened before the title is set (else after)
    QString buttonCaption{};         // the caption of its operation buttons
    QString button{};                // its button on the user-code login page, by object name ("": none;
                                     // Enter in that page's code field clicks it)
    QString buttonTC{};              // its button on the T.C. identity login page (likewise)
    PrologueVariant prologue{};      // how its login prologue differs
    // The handler of its buttons; none for an operation not built yet.
    void (*run)(Session&) = nullptr;
    // Its own start-up step, after its title and database: fills its state from the command
    // line and sets up what its login page shows (none for some).
    void (*startStep)(Session&) = nullptr;
    // Registers the operation's host database statements (none for an operation without).
    void (*registerStatements)() = nullptr;
    // Its download policy: what becomes of a document the acting view hands out (called
    // inside the browser's callback, answers at once). False leaves the document to the
    // default (the person picks a folder).
    bool (*download)(Session&, const QUrl& url, const QString& suggestedName) = nullptr;
    // Its part of the hand-back, after the log has been written: what it stores in the host
    // database. Nothing here waits for the person or the site.
    void (*handBack)(Session&) = nullptr;
    // What its hand-back has to tell the person, once everything is with the host and the
    // run's journal has gone (a message waiting here may be ended by a kill: nothing is lost).
    void (*handBackSaid)(Session&) = nullptr;
};

// Every row, in the order the start-up tests the keywords; the last row ("Giriş") is also
// the default for any other keyword.
const std::vector<OperationRow>& operations();
// Adds a row before the default row, for an operation that only a test runs. Before the
// first run only; a keyword that is taken already is refused (false).
bool addOperation(const OperationRow& row);
// The row of a keyword (exact, case-sensitive); the default row for anything else.
const OperationRow& operationFor(const QString& keyword);
// What the run context keeps of a row: its keyword, buttons and login prologue.
RunningOperation runningOperation(const OperationRow& row);
// Registers the host database statements of every operation (once at start).
void registerOperationStatements();
// The keyword matched a row exactly ("Giriş" included); false for the default fallback.
bool keywordKnown(const QString& keyword);

} // namespace etb
