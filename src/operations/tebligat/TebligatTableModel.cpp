/*
 * Shows a TebligatList in a grid. The model holds a pointer to the list and a count, shown_, of
 * the rows the views have been told about. While the grid is on screen, a 250 ms timer calls
 * refresh, which brings shown_ in line with the list. The event filter starts the timer when the
 * grid is shown and stops it when it is hidden.
 */
#include "operations/tebligat/TebligatTableModel.h"

#include "operations/tebligat/TebligatList.h"

#include <QEvent>
#include <QWidget>

namespace etb {

namespace {
// How often a shown grid looks at the list again.
constexpr int kFollowMs = 250;

// Header texts in column order. data() returns the same fields by index, so the two must change
// together.
const char* const kColumns[] = {"RecId",
                                "GONDEREN_BIRIM",
                                "GONDERME_TARIHI",
                                "TEBLIG_TARIHI",
                                "TEBLIG_BELGE_TURU",
                                "BELGE_NO",
                                "BELGE_URL",
                                "BELGE_YOLU",
                                "BELGE_FILE_NAME",
                                "ZARF_INDIR_BUTON_NAME",
                                "BELGE_INDIR_BUTON_NAME"};
constexpr int kColumnCount = int(sizeof(kColumns) / sizeof(kColumns[0]));
} // namespace

TebligatTableModel::TebligatTableModel(QObject* parent) : QAbstractTableModel(parent) {
    follow_.setInterval(kFollowMs);
    connect(&follow_, &QTimer::timeout, this, &TebligatTableModel::refresh);
}

void TebligatTableModel::setList(const TebligatList* list) {
    beginResetModel();
    list_ = list;
    // shown_ is set inside the reset so the views see the new count when the reset ends.
    shown_ = listRows();
    endResetModel();
}

void TebligatTableModel::followWhileShown(QWidget* grid) {
    grid->installEventFilter(this);
    // Show events arrive only later, so a grid already visible starts the timer here.
    if (grid->isVisible())
        follow_.start();
}

bool TebligatTableModel::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Show) {
        // Catches up at once with changes made while the grid was hidden.
        refresh();
        follow_.start();
    } else if (event->type() == QEvent::Hide) {
        follow_.stop();
    }
    return QAbstractTableModel::eventFilter(watched, event);
}

int TebligatTableModel::listRows() const {
    return list_ && list_->isOpen() ? list_->count() : 0;
}

void TebligatTableModel::refresh() {
    const int now = listRows();
    // A shrunken list cannot tell which rows went, so the whole model is reset.
    if (now < shown_) {
        beginResetModel();
        shown_ = now;
        endResetModel();
        return;
    }
    // Fields are filled in after a row is added (the document's button, address and path).
    if (shown_ > 0)
        Q_EMIT dataChanged(index(0, 0), index(shown_ - 1, kColumnCount - 1), {Qt::DisplayRole, Qt::EditRole});
    if (now > shown_) {
        // Example: shown_ 3 and a list of 5 insert rows 3 to 4.
        beginInsertRows({}, shown_, now - 1);
        shown_ = now;
        endInsertRows();
    }
}

int TebligatTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : shown_;
}

int TebligatTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kColumnCount;
}

QVariant TebligatTableModel::data(const QModelIndex& index, int role) const {
    // A row past the list's current length reads as empty until the next refresh shrinks the
    // model.
    if (!index.isValid() || index.row() >= shown_ || index.row() >= listRows())
        return {};
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    const TebligatRecord& r = list_->rows().at(index.row());
    switch (index.column()) {
    case 0:
        // RecId is the 1-based position in the list, not a stored field.
        return index.row() + 1;
    case 1:
        return r.GONDEREN_BIRIM;
    case 2:
        return r.GONDERME_TARIHI;
    case 3:
        return r.TEBLIG_TARIHI;
    case 4:
        return r.TEBLIG_BELGE_TURU;
    case 5:
        return r.BELGE_NO;
    case 6:
        return r.BELGE_URL;
    case 7:
        return r.BELGE_YOLU;
    case 8:
        return r.BELGE_FILE_NAME;
    case 9:
        return r.ZARF_INDIR_BUTON_NAME;
    case 10:
        return r.BELGE_INDIR_BUTON_NAME;
    }
    return {};
}

QVariant TebligatTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal)
        return QAbstractTableModel::headerData(section, orientation, role);
    return section >= 0 && section < kColumnCount ? QString::fromLatin1(kColumns[section]) : QVariant();
}

} // namespace etb
