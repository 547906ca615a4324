#pragma once
#include "operations/OperationWidgets.h"
#include "operations/sgk/SgkState.h"
#include "session/Session.h"

#include <QObject>
#include <QPointer>

class QDockWidget;
class QLabel;
class QMainWindow;
class QTableView;
class QWidget;

namespace etb {

class Session;
class SgkBranchModel;

// The merge's row of the operations' widgets: its panels on the reading view's page.
OperationWidgets sgkWidgets();

// The merge operation's panels on the reading view's page TSWeb: the wait panel PnlBekle and
// the branch panel PnlFirmaSube (681 x 287, kept just above the bottom bar) holding a dock
// site with the dock panel "Firma Ait Şubeler" (it can be dragged out to float and cannot be
// closed; any docking hides the host panel), the branch grid and the two buttons with the red
// note. The buttons and a double click on the grid run the operation's handlers.
class SgkPanelsWidget : public QObject, public SgkPanels {
    Q_OBJECT
public:
    SgkPanelsWidget(QWidget* page, Session& session);
    ~SgkPanelsWidget() override;

    void setWaitPanelVisible(bool visible) override;
    void showBranchPanel() override;
    void showBranches(const QVector<SgkBranch>& rows) override;
    int focusedRow() const override;

    QWidget* hostPanel() const;          // PnlFirmaSube
    QWidget* waitPanel() const;          // PnlBekle
    QDockWidget* dockPanel() const;      // DockFirmaSubeleri
    QTableView* grid() const;            // GrdSubeler

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The wait panel PnlBekle, hidden, on the page.
    void makeWaitPanel();
    // The host panel PnlFirmaSube, its dock site and the dock panel (docking it hides the host).
    void makeHostPanel();
    // The branch grid (read-only, one row selected, its hidden columns, the note shown when it
    // is empty); a double click transfers the branch.
    QTableView* makeGrid(QWidget* inner);
    // The bottom bar: the fetch and the transfer buttons around the red note.
    QWidget* makeBottomBar(QWidget* inner);
    void place();
    void fitColumns();

    QWidget* page_;
    Session& session_;
    QPointer<Session> sessionAlive_;
    QPointer<QWidget> host_;
    QPointer<QLabel> wait_;
    QPointer<QDockWidget> dock_;
    QPointer<QTableView> grid_;
    QPointer<QLabel> empty_;
    SgkBranchModel* model_ = nullptr;
};

} // namespace etb
