/*
 * Builds and drives the tool's message dialog and the widget-side Dialogs implementation. The
 * sizing, icon, button-set and default-button rules are free functions, so prepare() and tests use
 * the same numbers. The constructor builds every widget once: a header with five stacked icons, a
 * text panel and six hidden button rows. prepare() then picks the row, the focused button, the
 * icon and the fixed window size for one message. WidgetDialogs creates a fresh TFrmDlgBox per
 * call and, while a DialogHook is active, records the prepared dialog and returns the hook's
 * answer instead of showing a window.
 */
#include "dialog/DlgBox.h"

#include "dialog/DialogHook.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>

namespace etb {

namespace {
// Pixel sizes of the fixed parts: the header, the sunken separator, a button row, the height added
// below the label, the width added beside it, and the text's left margin.
constexpr int kHeaderHeight = 65;
constexpr int kSeparator = 5;
constexpr int kRowHeight = 34;
constexpr int kBelowLabel = 115;
constexpr int kBesideLabel = 80;
constexpr int kTextLeft = 40;

// Row names, in button-set order.
const char* const kRowNames[6] = {"PnlOK", "PnlYesNo", "PnlYesNoCancel", "PnlOkCancel",
                                  "PnlYesNoCancelNoAllYesAll", "PnlAbortRetry"};
} // namespace

// wrappedHeight is called only when the one-line label is wider than the maximum. For example, a
// 300×18 label gives a window of max(380, 530) × (70+18+115) = 530×203. An 800×18 label wraps at
// 530; if it is then 54 high, the window is 610×239. The height never exceeds 700.
DlgBoxSize dlgBoxSize(int oneLineWidth, int oneLineHeight, const std::function<int(int)>& wrappedHeight) {
    DlgBoxSize s;
    s.labelWidth = oneLineWidth;
    s.labelHeight = oneLineHeight;
    if (oneLineWidth > kDlgMaxLabelWidth) {
        s.labelWidth = kDlgMaxLabelWidth;
        s.wrap = true;
        s.labelHeight = wrappedHeight(kDlgMaxLabelWidth);
    }
    s.window = QSize(std::max(s.labelWidth + kBesideLabel, kDlgMinWidth),
                     std::min(kDlgTextTop + s.labelHeight + kBelowLabel, kDlgMaxHeight));
    return s;
}

// For example, 0 gives 1 and 9 gives 5.
int clampIconKind(int kind) { return std::clamp(kind, 1, 5); }

// Any set outside 0..5, including a negative one, shows row 0.
int shownButtonSet(int buttonSet) { return buttonSet >= 0 && buttonSet <= 5 ? buttonSet : 0; }

// A d of 0, 1 or below picks the first choice. In set 4, 2 is İptal and 3 is Hayır; 4 and above
// pick nothing, as does 3 and above in set 5. Sets 1 and 3 fall back to their second button for
// any d of 2 or more. Each name returned exists in the row of the same index, so prepare's
// findChild finds it.
QString defaultButtonName(int buttonSet, int d) {
    const int first = d <= 1 ? 1 : d;   // 0 and 1 choose the same button
    switch (shownButtonSet(buttonSet)) {
    case 0:
        return QStringLiteral("btnok1");
    case 1:
        return first == 1 ? QStringLiteral("btnyes2") : QStringLiteral("btnno2");
    case 2:
        return first == 1 ? QStringLiteral("btnyes1") : first == 2 ? QStringLiteral("btnno1")
                                                                   : QStringLiteral("btncancel1");
    case 3:
        return first == 1 ? QStringLiteral("btnok2") : QStringLiteral("btncancel2");
    case 4:
        switch (first) {
        case 1: return QStringLiteral("btnyes3");
        case 2: return QStringLiteral("btncancel3");
        case 3: return QStringLiteral("btnno3");
        default: return {};
        }
    case 5:
        return first == 1 ? QStringLiteral("BtnAbort") : first == 2 ? QStringLiteral("BtnRetry") : QString();
    }
    return {};
}

// Every part is built here once and the rows start hidden, so prepare() must run before the dialog
// is shown.
TFrmDlgBox::TFrmDlgBox(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FrmDlgBox"));
    // Only a title hint is given with CustomizeWindowHint, so no close, minimise or maximise
    // buttons are requested.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setMinimumSize(440, 200);
    QFont f(QStringLiteral("Tahoma"));
    f.setPixelSize(11);
    setFont(f);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(makeHeader());

    auto* bevel2 = new QFrame(this);
    bevel2->setObjectName(QStringLiteral("Bevel2"));
    bevel2->setFrameShape(QFrame::HLine);
    bevel2->setFrameShadow(QFrame::Sunken);
    bevel2->setFixedHeight(kSeparator);
    outer->addWidget(bevel2);

    outer->addWidget(makeTextPanel(), 1);
    makeButtonRows();
    for (QWidget* r : rows_)
        outer->addWidget(r);
}

// All five icons share one spot and start hidden; index i holds icon kind i+1, which prepare()
// relies on.
QWidget* TFrmDlgBox::makeHeader() {
    // The icons (one spot) and the heading.
    auto* panel2 = new QFrame(this);
    panel2->setObjectName(QStringLiteral("Panel2"));
    panel2->setFixedHeight(kHeaderHeight);
    panel2->setAutoFillBackground(true);
    QPalette pal = panel2->palette();
    pal.setColor(QPalette::Window, Qt::white);
    panel2->setPalette(pal);
    const struct {
        const char* name;
        QStyle::StandardPixmap pixmap;
    } icons[5] = {{"imginfo", QStyle::SP_MessageBoxInformation},
                  {"Imgwrn", QStyle::SP_MessageBoxWarning},
                  {"Imgerror", QStyle::SP_MessageBoxCritical},
                  {"Imgsoru", QStyle::SP_MessageBoxQuestion},
                  {"ImgYasak", QStyle::SP_BrowserStop}};
    for (int i = 0; i < 5; ++i) {
        auto* img = new QLabel(panel2);
        img->setObjectName(QString::fromLatin1(icons[i].name));
        img->setGeometry(6, 5, 52, 52);
        img->setScaledContents(true);
        img->setPixmap(style()->standardIcon(icons[i].pixmap).pixmap(48, 48));
        img->hide();
        icons_[i] = img;
    }
    lblUstBaslik_ = new QLabel(panel2);
    lblUstBaslik_->setObjectName(QStringLiteral("LblUstBaslik"));
    QFont hf = font();
    hf.setBold(true);
    hf.setPixelSize(12);
    lblUstBaslik_->setFont(hf);
    // The heading has no layout, so prepare() calls adjustSize after setting its text.
    lblUstBaslik_->move(96, 30);
    return panel2;
}

QWidget* TFrmDlgBox::makeTextPanel() {
    // The label at the left, vertically centred.
    auto* pnText = new QWidget(this);
    pnText->setObjectName(QStringLiteral("PNText"));
    auto* textLayout = new QHBoxLayout(pnText);
    textLayout->setContentsMargins(kTextLeft, 0, 0, 0);
    lblText_ = new QLabel(pnText);
    lblText_->setObjectName(QStringLiteral("LblText"));
    QFont tf = font();
    tf.setBold(true);
    tf.setPixelSize(15);
    lblText_->setFont(tf);
    // Plain text, so markup in a message is shown literally.
    lblText_->setTextFormat(Qt::PlainText);
    lblText_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    textLayout->addWidget(lblText_, 0, Qt::AlignLeft | Qt::AlignVCenter);
    textLayout->addStretch(1);
    return pnText;
}

// rows_ is indexed by button set. Each tuple is object name, caption, modal result and width. Row
// 4 puts a gap before its third button, setting the two "to all" buttons apart.
void TFrmDlgBox::makeButtonRows() {
    rows_[0] = makeRow(kRowNames[0], {{"btnok1", QStringLiteral("Tamam"), mrOk, 80}});
    rows_[1] = makeRow(kRowNames[1], {{"btnyes2", QStringLiteral("Evet"), mrYes, 80},
                                      {"btnno2", QStringLiteral("Hayır"), mrNo, 80}});
    rows_[2] = makeRow(kRowNames[2], {{"btnyes1", QStringLiteral("Evet"), mrYes, 80},
                                      {"btnno1", QStringLiteral("Hayır"), mrNo, 80},
                                      {"btncancel1", QStringLiteral("İptal"), mrCancel, 80}});
    rows_[3] = makeRow(kRowNames[3], {{"btnok2", QStringLiteral("Tamam"), mrOk, 80},
                                      {"btncancel2", QStringLiteral("İptal"), mrCancel, 80}});
    rows_[4] = makeRow(kRowNames[4], {{"btnNoToAll1", QStringLiteral("Tümüne Hayır"), mrNoToAll, 95},
                                      {"btnYesToAll1", QStringLiteral("Tümüne Evet"), mrYesToAll, 95},
                                      {"btnyes3", QStringLiteral("Evet"), mrYes, 80},
                                      {"btnno3", QStringLiteral("Hayır"), mrNo, 80},
                                      {"btncancel3", QStringLiteral("İptal"), mrCancel, 80}},
                       2);
    rows_[5] = makeRow(kRowNames[5], {{"BtnRetry", QStringLiteral("Yeniden Dene"), mrRetry, 80},
                                      {"BtnAbort", QStringLiteral("İ&ptal"), mrAbort, 80}});
}

// Buttons sit right-aligned after a stretch, and each one ends the dialog through done() with its
// own result. autoDefault is off, so a button only becomes the default through setDefault in
// prepare(), not merely by getting focus.
QWidget* TFrmDlgBox::makeRow(const char* name,
                             const std::vector<std::tuple<const char*, QString, int, int>>& buttons,
                             int gapBefore) {
    auto* row = new QWidget(this);
    row->setObjectName(QString::fromLatin1(name));
    row->setFixedHeight(kRowHeight);
    auto* v = new QVBoxLayout(row);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    auto* line = new QFrame(row);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    v->addWidget(line);
    auto* h = new QHBoxLayout;
    h->setContentsMargins(8, 3, 8, 3);
    h->addStretch(1);
    int i = 0;
    for (const auto& [objName, caption, result, width] : buttons) {
        // The default gapBefore of -1 never equals a button index, so no gap is added.
        if (i == gapBefore)
            h->addSpacing(16);
        auto* b = new QPushButton(caption, row);
        b->setObjectName(QString::fromLatin1(objName));
        b->setFixedSize(width, 25);
        b->setAutoDefault(false);
        const int r = result;
        connect(b, &QPushButton::clicked, this, [this, r] { done(r); });
        h->addWidget(b);
        ++i;
    }
    v->addLayout(h);
    row->hide();
    return row;
}

// Shows only the chosen row and, when a default name exists, makes that button the default and
// gives it focus; focusButton_ stays null otherwise.
void TFrmDlgBox::prepare(const QString& title, const QString& heading, const QString& text, int helpContext,
                         int buttonSet, int defaultButton, int icon) {
    // The row of the button set and its default button.
    row_ = shownButtonSet(buttonSet);
    for (int i = 0; i < 6; ++i)
        rows_[i]->setVisible(i == row_);
    focusButton_ = nullptr;
    const QString def = defaultButtonName(buttonSet, defaultButton);
    if (!def.isEmpty()) {
        focusButton_ = rows_[row_]->findChild<QPushButton*>(def);
        focusButton_->setDefault(true);
        focusButton_->setFocus();
    }
    // The title, the heading and the message.
    setWindowTitle(title);
    lblUstBaslik_->setText(heading);
    lblUstBaslik_->adjustSize();
    QString shown = text;
    // CRLF is replaced before a lone CR, so "\r\n" becomes one newline rather than two.
    shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    lblText_->setText(shown);
    // One icon, of the kind asked for (clamped to the five there are).
    iconKind_ = clampIconKind(icon);
    for (int i = 0; i < 5; ++i)
        icons_[i]->setVisible(i == iconKind_ - 1);
    // The window follows the text.
    lblText_->setWordWrap(false);
    const QSize oneLine = lblText_->sizeHint();
    size_ = dlgBoxSize(oneLine.width(), oneLine.height(), [this](int w) {
        lblText_->setWordWrap(true);
        return lblText_->heightForWidth(w);
    });
    lblText_->setWordWrap(size_.wrap);
    lblText_->setFixedSize(size_.labelWidth, size_.labelHeight);
    setMinimumSize(0, 0);
    setFixedSize(size_.window);
    // The help context; the dialog centred on the screen.
    helpContext_ = helpContext;
    // Without a primary screen the dialog is not moved.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

// The "none" name matches no button, so rows 0, 1 and 5 ignore Escape; a cancel click ends the
// dialog with mrCancel through done().
void TFrmDlgBox::reject() {
    // Escape (or the window's close) answers only where the row has "İptal"; otherwise the
    // buttons are the way out.
    if (QPushButton* cancel = rows_[row_]->findChild<QPushButton*>(
            row_ == 2 ? "btncancel1" : row_ == 3 ? "btncancel2" : row_ == 4 ? "btncancel3" : "none"))
        cancel->click();
}

// ---- WidgetDialogs ----

namespace {
// The modal result of the button that has the focus (0 without one).
int resultOfFocusButton(const QString& name) {
    // The "to all" buttons are missing because defaultButtonName never focuses them. An unknown or
    // empty name gives mrNone.
    static const QHash<QString, int> results = {
        {"btnok1", mrOk},      {"btnyes2", mrYes},     {"btnno2", mrNo},        {"btnyes1", mrYes},
        {"btnno1", mrNo},      {"btncancel1", mrCancel}, {"btnok2", mrOk},      {"btncancel2", mrCancel},
        {"btnyes3", mrYes},    {"btnno3", mrNo},       {"btncancel3", mrCancel}, {"BtnAbort", mrAbort},
        {"BtnRetry", mrRetry}};
    return results.value(name, mrNone);
}
} // namespace

QWidget* WidgetDialogs::owner() const {
    // Falls back to the active window when no parent was given or the parent has been destroyed
    // (QPointer then reads null).
    return parent_ ? parent_.data() : QApplication::activeWindow();
}

// Both paths run prepare() first, so a hook records the same row, focus button, icon and size a
// real window would show.
int WidgetDialogs::DlgBoxGoster(const QString& title, const QString& heading, const QString& text,
                                int helpContext, quint8 buttonSet, quint8 defaultButton, quint8 icon) {
    TFrmDlgBox dlg(owner());
    dlg.prepare(title, heading, text, helpContext, buttonSet, defaultButton, icon);
    if (DialogHook* hook = DialogHook::active()) {
        DialogRecord r;
        r.kind = DialogRecord::Box;
        r.title = title;
        r.heading = heading;
        r.text = text;
        r.helpContext = helpContext;
        r.buttonSet = buttonSet;
        r.row = dlg.row();
        r.defaultButton = defaultButton;
        r.focusButton = dlg.focusButton() ? dlg.focusButton()->objectName() : QString();
        r.icon = dlg.iconKind();
        r.size = dlg.computedSize().window;
        // The hook is offered the result of the focused button.
        r.answer = hook->takeAnswer(resultOfFocusButton(r.focusButton));
        hook->record(r);
        return r.answer;
    }
    QCoreApplication::processEvents();
    dlg.raise();
    dlg.activateWindow();
    // exec returns the result passed to done() by the button pressed.
    return dlg.exec();
}

// Under a hook nothing is shown and the answer is recorded as mrOk.
void WidgetDialogs::plainMessage(const QString& text) {
    if (DialogHook* hook = DialogHook::active()) {
        DialogRecord r;
        r.kind = DialogRecord::Plain;
        r.title = kAppTitle;
        r.text = text;
        r.answer = mrOk;
        hook->record(r);
        return;
    }
    QMessageBox box(QMessageBox::NoIcon, kAppTitle, text, QMessageBox::Ok, owner());
    box.exec();
}

// Under a hook the folder comes from the hook. Otherwise the platform's folder dialog runs, and it
// returns an empty string when cancelled.
QString WidgetDialogs::selectFolder() {
    if (DialogHook* hook = DialogHook::active()) {
        DialogRecord r;
        r.kind = DialogRecord::Folder;
        r.title = kAppTitle;
        r.folder = hook->takeFolder();
        hook->record(r);
        return r.folder;
    }
    return QFileDialog::getExistingDirectory(owner(), kAppTitle);
}

} // namespace etb
