#pragma once
#include "operations/sgk/SgkBranch.h"
#include "session/Session.h"

#include <QVector>

namespace etb {

// The merge operation's panels on the reading view's page, as its flow sees them: the wait
// panel PnlBekle and the branch panel PnlFirmaSube with its grid. The widget side lives in
// etebligat_ui; tests may use a fake.
class SgkPanels {
public:
    virtual ~SgkPanels() = default;
    virtual void setWaitPanelVisible(bool visible) = 0;   // PnlBekle
    virtual void showBranchPanel() = 0;                    // PnlFirmaSube
    // The grid shows these branches (none: its empty text).
    virtual void showBranches(const QVector<SgkBranch>& rows) = 0;
    // The grid's focused row (-1: none).
    virtual int focusedRow() const = 0;
};

// The merge operation's own state in a run.
struct SgkState {
    SgkPanels* panels = nullptr;
    // The branch query QKlavuzSubeler: opened by the first lookup, then kept open.
    bool branchQueryOpen = false;
    QVector<SgkBranch> branches;
    // A transfer is under way (its confirmation watch lets clicks through).
    bool transferRunning = false;
};

inline SgkState& sgkState(Session& session) { return session.state<SgkState>(); }

} // namespace etb
