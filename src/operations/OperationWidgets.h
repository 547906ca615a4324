#pragma once
#include "session/Controls.h"

#include <QString>
#include <functional>

class QWidget;

namespace etb {

class Session;

// A page of the main form, by its index.
using FormPages = std::function<QWidget*(Page)>;

// The widgets an operation adds to the main form (a panel or a grid of its own), made once
// the form and the session exist, when the tool runs that operation (or in every run). The
// widget side of the operations table: an operation without widgets has no row here.
struct OperationWidgets {
    QString keyword{};   // its row's keyword in the operations table; empty: every run
    void (*attach)(const FormPages& pages, Session& session) = nullptr;
};

// Makes the widgets of the running operation and those of every run.
void attachOperationWidgets(const FormPages& pages, Session& session);

} // namespace etb
