#include "operations/sgk/SgkPanelsWidget.h"

#include "operations/OperationTable.h"
#include "operations/sgk/SgkMerge.h"
#include "session/Session.h"

#include <QAbstractTableModel>
#include <QDockWidget>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace etb {

namespace {

struct Column {
    const char* field;
    const char* caption;   // "" for a hidden column
    int width;
};

// The grid's columns in their order; hidden ones have no width.
const Column kColumns[] = {
    {"IsyeriTuru", "İşyeri Türü", 110},
    {"subeno", "", 0},
    {"subea", "Şube Adı", 164},
    {"vergino", "", 0},
    {"IsyeriKodu", "", 0},
    {"YeniUniteKodu", "Yeni Unite Kodu", 86},
    {"EskiUniteKodu", "Eski Unite Kodu", 91},
    {"IsyeriSiraNo", "İşyeri Sıra No", 72},
    {"IlKodu", "İl Kodu", 71},
    {"AltIsverenNumarasi", "Alt İşveren Numarası", 110},
};
constexpr int kColumnCount = int(std::size(kColumns));

QString cell(const SgkBranch& s, int column) {
    switch (column) {
    case 0: return workplaceKindText(s.IsyeriTuru);
    case 1: return s.subeno;
    case 2: return s.subea;
    case 3: return s.vergino;
    case 4: return s.IsyeriKodu;
    case 5: return s.YeniUniteKodu;
    case 6: return s.EskiUniteKodu;
    case 7: return s.IsyeriSiraNo;
    case 8: return s.IlKodu;
    case 9: return s.AltIsverenNumarasi;
    default: return {};
    }
}

} // namespace

// The branch query's rows for the grid, read-only; the workplace kind shown by its rule.
class SgkBranchModel : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    void setRows(const QVector<SgkBranch>& rows) {
        beginResetModel();
        rows_ = rows;
        endResetModel();
    }
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(rows_.size()); }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : kColumnCount; }
    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || index.row() >= rows_.size())
            return {};
        if (role == Qt::DisplayRole)
            return cell(rows_.at(index.row()), index.column());
        if (role == Qt::TextAlignmentRole)
            return int(Qt::AlignLeft | Qt::AlignVCenter);
        return {};
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        // The caption is also the header's tooltip: at the panel's first width some captions
        // do not fit their columns.
        if (orientation == Qt::Horizontal && (role == Qt::DisplayRole || role == Qt::ToolTipRole) && section >= 0 &&
            section < kColumnCount)
            return QString::fromUtf8(kColumns[section].caption);
        return QAbstractTableModel::headerData(section, orientation, role);
    }
    Qt::ItemFlags flags(const QModelIndex& index) const override {
        return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
    }

private:
    QVector<SgkBranch> rows_;
};

SgkPanelsWidget::SgkPanelsWidget(QWidget* page, Session& session) : QObject(page), page_(page), session_(session), sessionAlive_(&session) {
    makeWaitPanel();
    makeHostPanel();
    // The dock panel's content: the grid above the bottom bar.
    auto* inner = new QWidget(dock_);
    inner->setObjectName(QStringLiteral("PnlFirmaSubeBilgileri"));
    inner->setAutoFillBackground(true);
    QPalette pal = inner->palette();
    pal.setColor(QPalette::Window, QColor(0xC0, 0xC0, 0xC0));
    inner->setPalette(pal);
    auto* innerLayout = new QVBoxLayout(inner);
    innerLayout->setContentsMargins(5, 5, 5, 5);
    innerLayout->addWidget(makeGrid(inner), 1);
    innerLayout->addWidget(makeBottomBar(inner));
    dock_->setWidget(inner);
    host_->hide();

    page_->installEventFilter(this);
    sgkState(session_).panels = this;
    place();
}

void SgkPanelsWidget::makeWaitPanel() {
    wait_ = new QLabel(QStringLiteral("İşlem Devam Ediyor. Lütfen Bekleyiniz..."), page_);
    wait_->setObjectName(QStringLiteral("PnlBekle"));
    wait_->setAlignment(Qt::AlignCenter);
    wait_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    wait_->setStyleSheet(QStringLiteral("QLabel#PnlBekle { background: #A6CAF0; font-weight: bold; }"));
    wait_->resize(360, 60);
    wait_->hide();
}

void SgkPanelsWidget::makeHostPanel() {
    host_ = new QWidget(page_);
    host_->setObjectName(QStringLiteral("PnlFirmaSube"));
    host_->resize(681, 287);
    auto* hostLayout = new QVBoxLayout(host_);
    hostLayout->setContentsMargins(0, 0, 0, 0);
    // A main window is a window of its own whatever flags it is made with: made a plain child
    // here, or it stays hidden and the panel shows nothing.
    auto* site = new QMainWindow(host_);
    site->setWindowFlags(Qt::Widget);
    site->setObjectName(QStringLiteral("DockSiteFirmaSube"));
    hostLayout->addWidget(site);
    dock_ = new QDockWidget(QStringLiteral("Firma Ait Şubeler"), site);
    dock_->setObjectName(QStringLiteral("DockFirmaSubeleri"));
    dock_->setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
    site->addDockWidget(Qt::TopDockWidgetArea, dock_);
    // Docking or floating it hides the host panel; a floating panel stays on its own.
    connect(dock_, &QDockWidget::topLevelChanged, this, [this](bool) {
        if (host_)
            host_->hide();
    });
}

QTableView* SgkPanelsWidget::makeGrid(QWidget* inner) {
    grid_ = new QTableView(inner);
    grid_->setObjectName(QStringLiteral("GrdSubeler"));
    model_ = new SgkBranchModel(this);
    grid_->setModel(model_);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->verticalHeader()->hide();
    grid_->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    grid_->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    for (int c = 0; c < kColumnCount; ++c)
        grid_->setColumnHidden(c, kColumns[c].width == 0);
    grid_->viewport()->installEventFilter(this);
    empty_ = new QLabel(QStringLiteral("<Şube bilgisi bulunamadı>"), grid_->viewport());
    empty_->setObjectName(QStringLiteral("GrdSubelerBos"));
    empty_->setTextFormat(Qt::PlainText);
    empty_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    empty_->setAttribute(Qt::WA_TransparentForMouseEvents);
    connect(grid_, &QTableView::doubleClicked, this,
            [this](const QModelIndex&) { session_.guard([this] { BtnSubeBilgisiniAktarClick(session_); }); });
    return grid_;
}

QWidget* SgkPanelsWidget::makeBottomBar(QWidget* inner) {
    auto* bar = new QWidget(inner);
    bar->setFixedHeight(80);
    auto* barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(0, 4, 0, 0);
    auto* fetchButton = new QPushButton(QStringLiteral("Firma Şubeleri Getir"), bar);
    fetchButton->setObjectName(QStringLiteral("BtnFirmaSubeleriniGetir"));
    auto* transferButton = new QPushButton(QStringLiteral("Şube Bilgisini Aktar"), bar);
    transferButton->setObjectName(QStringLiteral("BtnSubeBilgisiniAktar"));
    auto* note = new QLabel(
        QStringLiteral("Not: Yukarıdaki ekrandan ilgili \"TCKN/VKN\" seçildikten sonra \"Firma Şubelerini Getir\" "
                       "butonu ile firmaya ait şubeler listelenir.\n"
                       "Seçiline şubenin bilgilerini ekrana aktarmak için \"Şube Bilgisini Aktar\" butonu veya "
                       "listeye çift tık yaparak kayıt işlemini tamamlarsınız."),
        bar);
    note->setObjectName(QStringLiteral("LblFirmaSubeNot"));
    note->setTextFormat(Qt::PlainText);
    note->setWordWrap(true);
    note->setStyleSheet(QStringLiteral("color: red;"));
    barLayout->addWidget(fetchButton, 0, Qt::AlignTop);
    barLayout->addWidget(note, 1);
    barLayout->addWidget(transferButton, 0, Qt::AlignTop);
    connect(fetchButton, &QPushButton::clicked, this,
            [this] { session_.guard([this] { BtnFirmaSubeleriniGetirClick(session_); }); });
    connect(transferButton, &QPushButton::clicked, this,
            [this] { session_.guard([this] { BtnSubeBilgisiniAktarClick(session_); }); });
    return bar;
}

SgkPanelsWidget::~SgkPanelsWidget() {
    // The session may have gone first (the application ends it before its form).
    if (sessionAlive_) {
        SgkState& st = sgkState(session_);
        if (st.panels == this)
            st.panels = nullptr;
    }
}

QWidget* SgkPanelsWidget::hostPanel() const { return host_; }
QWidget* SgkPanelsWidget::waitPanel() const { return wait_; }
QDockWidget* SgkPanelsWidget::dockPanel() const { return dock_; }
QTableView* SgkPanelsWidget::grid() const { return grid_; }

void SgkPanelsWidget::setWaitPanelVisible(bool visible) {
    if (!wait_)
        return;
    place();
    wait_->setVisible(visible);
    if (visible)
        wait_->raise();
}

void SgkPanelsWidget::showBranchPanel() {
    if (!host_)
        return;
    place();
    host_->show();
    host_->raise();
}

void SgkPanelsWidget::showBranches(const QVector<SgkBranch>& rows) {
    model_->setRows(rows);
    if (grid_ && !rows.isEmpty())
        grid_->selectRow(0);
    if (empty_)
        empty_->setVisible(rows.isEmpty());
    fitColumns();
}

int SgkPanelsWidget::focusedRow() const {
    if (!grid_ || model_->rowCount() == 0)
        return -1;
    const QModelIndex current = grid_->currentIndex();
    return current.isValid() ? current.row() : 0;
}

bool SgkPanelsWidget::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Resize) {
        if (watched == page_)
            place();
        else if (grid_ && watched == grid_->viewport())
            fitColumns();
    }
    return QObject::eventFilter(watched, event);
}

// The host panel just above the bottom bar (its left edge stays), the wait panel centred.
void SgkPanelsWidget::place() {
    if (host_)
        host_->move(host_->x(), qMax(0, page_->height() - host_->height()));
    if (wait_)
        wait_->move(qMax(0, (page_->width() - wait_->width()) / 2), qMax(0, (page_->height() - wait_->height()) / 2));
}

// The shown columns fill the grid's width. Narrower than their design widths together, they
// share it in the proportion of those widths. Wider, each keeps at least its design width: the
// extra goes first to the columns whose caption does not fit (up to what it needs, all of them
// in step), then, once every caption fits, to all of them in the proportion of their widths.
void SgkPanelsWidget::fitColumns() {
    if (!grid_)
        return;
    const int available = grid_->viewport()->width();
    QHeaderView* header = grid_->horizontalHeader();
    int total = 0;
    int lacking = 0;   // what the captions that do not fit lack together
    int need[kColumnCount] = {};
    for (int i = 0; i < kColumnCount; ++i) {
        if (kColumns[i].width == 0)
            continue;
        total += kColumns[i].width;
        need[i] = qMax(kColumns[i].width, header->sectionSizeHint(i));
        lacking += need[i] - kColumns[i].width;
    }
    const int extra = available - total;
    int used = 0;
    int last = -1;
    for (int i = 0; i < kColumnCount; ++i) {
        if (kColumns[i].width == 0)
            continue;
        const int design = kColumns[i].width;
        int w = 0;
        if (extra <= 0)
            w = qMax(20, available * design / total);
        else if (extra <= lacking)
            w = design + (need[i] - design) * extra / lacking;
        else
            w = need[i] + (extra - lacking) * design / total;
        grid_->setColumnWidth(i, w);
        used += w;
        last = i;
    }
    if (last >= 0 && used < available)
        grid_->setColumnWidth(last, grid_->columnWidth(last) + available - used);
    if (empty_)
        empty_->setGeometry(0, 4, available, 24);
}

OperationWidgets sgkWidgets() {
    return OperationWidgets{
        .keyword = sgkRow().keyword,
        // The merge works on the reading view's page with panels of its own (owned by the page).
        .attach = [](const FormPages& pages, Session& session) { new SgkPanelsWidget(pages(Page::TSWeb), session); },
    };
}

} // namespace etb
