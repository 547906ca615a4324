#pragma once
#include <QString>

namespace etb {

class Session;
class SiteDriver;
struct Services;

// The close of the main form with its hand-back to the host, in this order: the logouts, the
// activity log line by line, the operation's own part, the completion mark, the end of the
// run's journal, then what is said to the person. Runs once per run however often the form
// is closed; nothing goes back to a host that did not start the tool or without the host
// database.
class Shutdown {
public:
    explicit Shutdown(Session& session);

    void run();

private:
    // Logouts; nothing waits for the site's answer beyond the click itself.
    void logOut();
    // The lines the host refused: how many, and the first one's error.
    struct Refused {
        int count = 0;
        QString firstError;
    };
    // The log, line by line, each line recorded in the run's journal as handed back once the
    // host took it.
    Refused handBackLog();

    Session& session_;
    Services& s;
    SiteDriver& driver;
};

} // namespace etb
