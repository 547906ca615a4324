#pragma once
#include <QString>

namespace etb {

class LoginFlow;
class Session;
struct OperationRow;
class RunState;
struct Services;

// The start-up as the main form shows, in this order: the launch token; the login page of the
// login kind with the command line's credentials; the operation of argument 5 (its flags, its
// title, the host database where it needs it, its own start step, its buttons); the run's
// journal and the activity log; then the login page with its captcha, or the portal. A token
// or database failure closes the form and ends the start-up there.
class StartUp {
public:
    explicit StartUp(Session& session);

    // parametreList receives the arguments as Shift+F9 shows them.
    void run(QString& parametreList);

private:
    // The launch token: only the host may start the tool. False once the person has been told
    // and the form is closing.
    bool launchedByHost();
    // No tabs, every browser and login page made active once, the login kind and the company;
    // the login page of that kind filled and focused.
    void prepareLoginPages(LoginFlow& login, RunState& state);
    // What the other steps read of the operation: the running operation and the run's flags.
    void takeOperation(const OperationRow& row);
    // Its title, the host database where it needs it (before or after the title) and its own
    // start step. False when the database could not be opened (the form is closing).
    bool setUpOperation(const OperationRow& row);
    bool openDatabase();
    // Only the operation's own buttons show; the default row's only for its own keyword.
    void showOperationButtons(const OperationRow& row, const QString& keyword);
    // The journal of the run (an earlier run's log handed to the host first) and the activity log.
    void startLog();
    // The login page and its captcha, or the portal, when the form is showing. A page that
    // could not be loaded is said to the person and the form stays open.
    void showLoginPage(LoginFlow& login);

    Session& session_;
    Services& s;
};

} // namespace etb
