#pragma once
#include <QAbstractTableModel>
#include <QTimer>

class QWidget;

namespace etb {

class TebligatList;

// The grid GrdTebligat's view of MemTebligatList: RecId and the notification fields, in the
// list's order. A closed list shows no rows.
//
// The list tells nobody of its changes, so the model follows it while its grid is on screen
// (and catches up whenever the grid is shown again).
class TebligatTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit TebligatTableModel(QObject* parent = nullptr);

    // Shows this list (nullptr: nothing).
    void setList(const TebligatList* list);
    // The list is gone: show nothing, without touching it.
    void forgetList() { setList(nullptr); }
    // Follows the list while this grid is shown.
    void followWhileShown(QWidget* grid);

    // Brings the rows up to the list: new rows are inserted, the fields of the others
    // redrawn; a shorter list is shown afresh.
    void refresh();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int listRows() const;

    const TebligatList* list_ = nullptr;
    int shown_ = 0; // the rows the views know of
    QTimer follow_;
};

} // namespace etb
