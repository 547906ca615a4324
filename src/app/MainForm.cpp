/*
 * Builds the main window: a stacked page control whose seven pages follow the Page order, the two
 * login pages, the log grid in a splitter, a never-shown credentials page and the bottom bar with
 * Kapat. Buttons and keys are wired to handlers that run against the Session given by setSession.
 * Every handler goes through run(), which does nothing without a session and otherwise calls it
 * inside the session's guard. The FormUi part looks controls up in the ControlMap and acts on them
 * by widget type, so controls that are not registered are ignored. Closing runs the shell's close
 * handler once, marks the event pump as terminating and emits closed().
 */
#include "app/MainForm.h"

#include "adapters/QtEventPump.h"
#include "app/ActivityIndicator.h"
#include "app/LogTableModel.h"
#include "app/Shell.h"
#include "login/LoginFlow.h"
#include "session/Session.h"
#include "operations/OperationTable.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QStackedWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace etb {

namespace {
// Listed in Page order: entry i names page i, which setActivePage and activePage rely on when they
// turn a Page into a stack index and back.
const char* const kPageNames[7] = {"TSWeb", "TSChrom", "TSGiris", "TSLog", "cxTabSheet1", "TSGirisTCKimlik",
                                   "TSInteraktifVergiDairesi"};
} // namespace

TFrmETebligat::TFrmETebligat(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinMaxButtonsHint) {
    setObjectName(QStringLiteral("FrmETebligat"));
    digits_ = new DigitFilter(this);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    PC = new QStackedWidget(this);
    PC->setObjectName(QStringLiteral("PC"));
    // Pages are added in index order, so each page's QStackedWidget index equals int(Page).
    for (int i = 0; i < 7; ++i) {
        pages_[i] = new QWidget(PC);
        pages_[i]->setObjectName(QString::fromLatin1(kPageNames[i]));
        PC->addWidget(pages_[i]);
    }
    // The browser pages: an empty layout for the views.
    for (Page p : {Page::TSWeb, Page::TSChrom, Page::TSInteraktifVergiDairesi}) {
        auto* l = new QVBoxLayout(pageWidget(p));
        l->setContentsMargins(0, 0, 0, 0);
    }
    buildUserCodePage(pageWidget(Page::TSGiris), controls_);
    buildTcPage(pageWidget(Page::TSGirisTCKimlik), controls_, digits_);

    // The log page: MemLog's grid, above the grids operations add to the page's splitter.
    {
        auto* l = new QVBoxLayout(pageWidget(Page::TSLog));
        l->setContentsMargins(0, 0, 0, 0);
        auto* split = new QSplitter(Qt::Vertical, pageWidget(Page::TSLog));
        GrdLog = new QTableView(split);
        GrdLog->setObjectName(QStringLiteral("GrdLog"));
        // The model is parented to the form and shows nothing until setSession hands it the
        // session's MemLog.
        logModel_ = new LogTableModel(this);
        GrdLog->setModel(logModel_);
        GrdLog->horizontalHeader()->setStretchLastSection(true);
        l->addWidget(split);
    }
    // The never-shown page: the credentials of the user-code login.
    {
        QWidget* page = pageWidget(Page::cxTabSheet1);
        auto* l = new QVBoxLayout(page);
        // The two secret fields echo as passwords. They are registered in controls_ directly, so
        // text() and setText() reach them even though their page never shows.
        for (Ctl c : {Ctl::EdtKullaniciKodu, Ctl::EdtParola, Ctl::EdtSifre}) {
            auto* e = new QLineEdit(page);
            e->setObjectName(ctlName(c));
            if (c != Ctl::EdtKullaniciKodu)
                e->setEchoMode(QLineEdit::Password);
            controls_[c] = e;
            l->addWidget(e);
        }
        l->addStretch(1);
    }
    outer->addWidget(PC, 1);

    // The bottom bar.
    auto* pnlKapat = new QWidget(this);
    pnlKapat->setObjectName(QStringLiteral("PnlKapat"));
    pnlKapat->setFixedHeight(36);
    auto* bar = new QHBoxLayout(pnlKapat);
    bar->setContentsMargins(8, 4, 8, 4);
    auto* label2 = new QLabel(QStringLiteral("25-11-2019 V1"), pnlKapat);
    label2->setObjectName(QStringLiteral("Label2"));
    bar->addWidget(label2);
    bar->addStretch(1);
    auto* kapat = new QPushButton(QStringLiteral("Kapat"), pnlKapat);
    kapat->setObjectName(ctlName(Ctl::BtnKapat));
    kapat->setMinimumWidth(90);
    controls_[Ctl::BtnKapat] = kapat;
    bar->addWidget(kapat);
    outer->addWidget(pnlKapat);

    // The Tab order is set only here, once every widget of the window exists, as LoginPages.h
    // requires.
    setLoginTabOrder(controls_);
    setMinimumSize(kMinimumSize);
    // The window is resized before it is centred, because centre() measures the current outer
    // size.
    resize(kDesignSize);
    centre();
    wireButtons();
    // An application-wide filter: the form sees key presses of every widget, including those
    // inside browser views, before they do. The destructor removes it.
    qApp->installEventFilter(this);
}

TFrmETebligat::~TFrmETebligat() {
    qApp->removeEventFilter(this);
    // A session that outlives the form stops telling the grid about its lines.
    if (session_)
        logModel_->setLog(nullptr);
}

// The old session's connections to this form are cut and its log detached before switching, so the
// old session's destruction can no longer clear the new log.
void TFrmETebligat::setSession(Session* session) {
    if (session_) {
        disconnect(session_, nullptr, this, nullptr);
        logModel_->setLog(nullptr);
    }
    session_ = session;
    logModel_->setLog(session ? &session->MemLog : nullptr);
    // A session that goes first takes its log with it.
    if (session)
        connect(session, &QObject::destroyed, this, [this] { logModel_->forgetLog(); });
}

Session* TFrmETebligat::session() const { return session_.data(); }

// session_ is a QPointer, so a destroyed session reads as null and the handler is skipped;
// otherwise the handler runs inside the session's guard.
void TFrmETebligat::run(const std::function<void(Session&)>& handler) {
    if (!session_)
        return;
    Session* s = session_;
    s->guard([s, &handler] { handler(*s); });
}

void TFrmETebligat::wireButtons() {
    // The fixed buttons map to plain function pointers; both captcha refresh buttons share one
    // login handler.
    const std::pair<Ctl, void (*)(Session&)> clicks[] = {
        {Ctl::BtnKapat, [](Session& s) { shell(s).BtnKapatClick(); }},
        {Ctl::BtnCapthcaYenile, [](Session& s) { loginFlow(s).BtnCapthcaYenileClick(); }},
        {Ctl::BtnCapthcaYenileTC, [](Session& s) { loginFlow(s).BtnCapthcaYenileClick(); }},
    };
    for (const auto& [c, handler] : clicks) {
        auto* b = qobject_cast<QAbstractButton*>(control(c));
        const auto h = handler;
        connect(b, &QAbstractButton::clicked, this, [this, h] { run(h); });
    }
    // Each operation's buttons run its handler, one run at a time.
    for (const OperationRow& op : operations()) {
        // An operation without a run function gets no connection, even if it has buttons.
        if (!op.run)
            continue;
        for (const QString& name : {op.button, op.buttonTC}) {
            if (name.isEmpty())
                continue;
            auto* b = qobject_cast<QAbstractButton*>(control(name));
            const auto handler = op.run;
            // Each click wraps the operation's handler in runOperation and passes it through
            // run(), so operations also run inside the session's guard.
            connect(b, &QAbstractButton::clicked, this,
                    [this, handler] { run([handler](Session& s) { runOperation(s, handler); }); });
        }
    }
}

// Centres the window's outer size on the primary screen's available area. For example, an 805×515
// window on a 1920×1040 area at the origin moves to (557, 262). Without a primary screen the
// window does not move.
void TFrmETebligat::centre() {
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect avail = screen->availableGeometry();
        const QSize outer = outerSize();
        move(avail.center().x() - outer.width() / 2, avail.center().y() - outer.height() / 2);
    }
}

QWidget* TFrmETebligat::pageWidget(Page p) const { return pages_[int(p)]; }

// An unregistered control gives null, which the FormUi methods below check before use.
QWidget* TFrmETebligat::control(const Control& c) const {
    const auto it = controls_.find(c);
    return it == controls_.end() ? nullptr : it->second;
}

QSize TFrmETebligat::outerSize() const {
    // Before the window system has framed the window, the frame is unknown (taken as none).
    return isVisible() ? frameGeometry().size() : size();
}

// ---- keys ----

namespace {
// A browser view keeps its keyboard focus in an inner widget of its own.
bool insideWebView(const QWidget* w) {
    // Walks up from the widget through its parents. The check is by class name, so the shared
    // ancestor of a view's inner widgets is found.
    for (; w; w = w->parentWidget())
        if (w->inherits("QWebEngineView"))
            return true;
    return false;
}
} // namespace

// Returning false lets the event reach its widget, so only Shift+F9 and Enter outside browser
// views are consumed. Keys for widgets in other windows, dialogs included, pass untouched.
bool TFrmETebligat::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress)
        return false;
    auto* w = qobject_cast<QWidget*>(watched);
    if (!w || w->window() != this)
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    // Any modifiers that include Shift match, so Ctrl+Shift+F9 triggers too.
    if (key->key() == Qt::Key_F9 && (key->modifiers() & Qt::ShiftModifier)) {
        run([](Session& s) { shell(s).FormKeyDownShiftF9(); });
        return true;
    }
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        // Enter typed into a site's page belongs to the page (it submits the site's forms).
        if (insideWebView(w))
            return false;
        // The code fields click their operation button first (on key-down); then Enter
        // moves the focus on, as Tab would.
        if (w == control(Ctl::EdtDogrulamaKodu))
            run([](Session& s) { loginFlow(s).EdtDogrulamaKoduKeyDownEnter(false); });
        else if (w == control(Ctl::EdtDogrulamaKoduTC))
            run([](Session& s) { loginFlow(s).EdtDogrulamaKoduKeyDownEnter(true); });
        // Focus then moves on as with Tab, along the chain from setLoginTabOrder. Both Return and
        // keypad Enter are consumed, so the widget never sees them.
        focusNextPrevChild(true);
        return true;
    }
    return false;
}

// ---- close ----

void TFrmETebligat::requestClose() {
    // Queued: the close happens once control is back in the event loop, not inside the handler
    // that asked for it.
    QMetaObject::invokeMethod(this, [this] { close(); }, Qt::QueuedConnection);
}

void TFrmETebligat::closeEvent(QCloseEvent* event) {
    // closeRan_ lets the shell's FormClose run only on the first close event, even if a close is
    // requested again.
    if (!closeRan_) {
        closeRan_ = true;
        run([](Session& s) { shell(s).FormClose(); });
    }
    // The form is gone: a wait still running abandons its operation.
    QtEventPump::setTerminating(true);
    // The close is always accepted; nothing here can veto it.
    event->accept();
    // A hidden form closing is no "last window closed": say it ourselves.
    if (!closedSignalled_) {
        closedSignalled_ = true;
        Q_EMIT closed();
    }
}

// ---- FormUi ----

void TFrmETebligat::setActivePage(Page p) { PC->setCurrentIndex(int(p)); }

Page TFrmETebligat::activePage() const { return Page(PC->currentIndex()); }

void TFrmETebligat::setCaption(const QString& caption) { setWindowTitle(caption); }

// Sizeable restores the current minimum and lifts the maximum; otherwise the window is fixed at
// its present client size.
void TFrmETebligat::setSizeable(bool sizeable) {
    if (sizeable) {
        setMinimumSize(minimum_);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    } else {
        setFixedSize(size());
    }
}

// width and height are outer sizes, so the frame is subtracted first. For example, 380×240 asked
// before the window is framed gives a client of 380×240, and minimum_ drops from 400×250 to
// 380×240 so the resize holds.
void TFrmETebligat::resizeWindow(int width, int height) {
    const QSize frame = outerSize() - size();
    const QSize client(width - frame.width(), height - frame.height());
    // The login kinds' sizes are the ones asked for, even below the design minimum.
    minimum_ = minimum_.boundedTo(client);
    setMinimumSize(minimum_);
    resize(client);
    centre();
}

// A hidden window only records the maximized state, which takes effect when it is shown.
void TFrmETebligat::maximize() {
    if (isVisible())
        showMaximized();
    else
        setWindowState(windowState() | Qt::WindowMaximized);
}

void TFrmETebligat::hideForm() { hide(); }

bool TFrmETebligat::isShowing() const { return isVisible(); }

// Reads line edits, labels and buttons; any other widget, or an unregistered control, gives an
// empty string.
QString TFrmETebligat::text(const Control& c) const {
    QWidget* w = control(c);
    if (auto* e = qobject_cast<QLineEdit*>(w))
        return e->text();
    if (auto* l = qobject_cast<QLabel*>(w))
        return l->text();
    if (auto* b = qobject_cast<QAbstractButton*>(w))
        return b->text();
    return {};
}

void TFrmETebligat::setText(const Control& c, const QString& text) {
    QWidget* w = control(c);
    if (auto* e = qobject_cast<QLineEdit*>(w))
        e->setText(text);
    else if (auto* l = qobject_cast<QLabel*>(w))
        l->setText(text);
    else if (auto* b = qobject_cast<QAbstractButton*>(w))
        b->setText(text);
}

void TFrmETebligat::setControlVisible(const Control& c, bool visible) {
    if (QWidget* w = control(c))
        w->setVisible(visible);
}

bool TFrmETebligat::controlVisible(const Control& c) const {
    QWidget* w = control(c);
    // Uses isHidden, not isVisible: a control counts as visible unless it was explicitly hidden,
    // even while its page or the window is off screen.
    return w && !w->isHidden();
}

void TFrmETebligat::focus(const Control& c) {
    if (QWidget* w = control(c))
        w->setFocus(Qt::OtherFocusReason);
}

void TFrmETebligat::setHint(const Control& c, const QString& hint) {
    if (QWidget* w = control(c))
        w->setToolTip(hint);
}

void TFrmETebligat::click(const Control& c) {
    if (auto* b = qobject_cast<QAbstractButton*>(control(c)))
        b->click();
}

// If the bytes do not decode, neither picture changes and false is returned; otherwise the same
// image goes to both pages' captcha labels.
bool TFrmETebligat::setCaptchaPicture(const QByteArray& image) {
    QPixmap pm;
    if (!pm.loadFromData(image))
        return false;
    for (Ctl c : {Ctl::CaptchaImg, Ctl::CaptchaImgTC})
        if (auto* l = qobject_cast<QLabel*>(control(c)))
            l->setPixmap(pm);
    return true;
}

// The indicators of both login pages start or stop together.
void TFrmETebligat::setIndicatorsRunning(bool running) {
    for (Ctl c : {Ctl::Bekle, Ctl::BekleTC}) {
        if (auto* a = qobject_cast<ActivityIndicator*>(control(c)))
            running ? a->start() : a->stop();
    }
}

// The closer is moved out and cleared before the call, so it runs at most once even if closeSplash
// is reached again from inside it.
void TFrmETebligat::closeSplash() {
    if (splashCloser_) {
        auto closer = std::move(splashCloser_);
        splashCloser_ = nullptr;
        closer();
    }
}

} // namespace etb
