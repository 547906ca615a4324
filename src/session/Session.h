#pragma once
#include "runtime/ActivityLog.h"
#include "session/CommandLine.h"
#include "session/Controls.h"
#include "session/LoginKind.h"
#include "session/RunningOperation.h"
#include "session/Services.h"
#include "browser/SiteDriver.h"

#include <QObject>
#include <QStringList>
#include <functional>
#include <memory>
#include <type_traits>
#include <typeindex>
#include <unordered_map>

namespace etb {

// The run context: the services, the command line, the log, the site driver, the running
// operation and the state of each part of the run, with the event boundaries every handler is
// entered through. The login flow, the browser views' events and the shell are classes of
// their own folders (login/, app/) that keep their state here, as each operation does.
class Session : public QObject {
    Q_OBJECT
public:
    Session(Services given, CommandLine commandLine, QObject* parent = nullptr);

    Services services;
    CommandLine cmd;
    ActivityLog MemLog;
    // The site driver: queries, clicks, menu steps and the table walk, with their state.
    SiteDriver driver;
    // The operation argument 5 selects, as the start-up found it in the operations table.
    RunningOperation running;

    // A part's own state, made on first use (a type made from the session is given it). Each
    // part keeps its type and an accessor for it in its own folder.
    template <class T>
    T& state() {
        std::shared_ptr<void>& slot = states_[std::type_index(typeid(T))];
        if (!slot) {
            if constexpr (std::is_constructible_v<T, Session&>)
                slot = std::make_shared<T>(*this);
            else
                slot = std::make_shared<T>();
        }
        return *static_cast<T*>(slot.get());
    }

    // ---- event boundaries ----
    // Runs a handler: the silent abort ends it quietly; any other error reaches the default
    // error display (a plain message box with the error text). Nothing escapes.
    void guard(const std::function<void()>& handler);
    // Runs a handler later, from the event loop, inside guard().
    void post(std::function<void()> handler);

    // Once the log has been handed back to the host, a line can reach nobody: a handler still
    // unwinding after the close adds nothing, so the log in memory is the one the host got.
    // Until then (the safe logout's pause included) every line is taken.
    void pr_LogYaz(const QString& text);
    void pr_SureBekle(int ms) { services.waiter.pr_SureBekle(ms); }

private:
    // A menu step's element did not come within its limit: log line, message, safe logout, and
    // the run marked failed.
    void elementNeverCame(const QString& element);

    std::unordered_map<std::type_index, std::shared_ptr<void>> states_;
};

} // namespace etb
