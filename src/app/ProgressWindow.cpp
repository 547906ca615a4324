/*
 * Shows a progress text with moving dots in a small frameless, always-on-top tool window near the
 * bottom-right corner of the form's screen. It appears only while progress is wanted and no dialog
 * window is showing. An application-wide event filter tracks the dialogs that are shown, and
 * showOrHide decides again after each change. It never takes focus, and closing it does not end
 * the application.
 */
#include "app/ProgressWindow.h"

#include "app/ActivityIndicator.h"
#include "dialog/Dialogs.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

namespace etb {

ProgressWindow::ProgressWindow(QWidget* form)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus) {
    setObjectName(QStringLiteral("FrmIlerleme"));
    setWindowTitle(kAppTitle);
    // WA_ShowWithoutActivating together with WindowDoesNotAcceptFocus keeps keyboard focus in the
    // form when this window appears.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_QuitOnClose, false);
    setFocusPolicy(Qt::NoFocus);
    // Wide enough for a notification's type and number, or a stage with its wait, on one line.
    setFixedWidth(380);
    setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 8, 10, 8);
    layout->setSpacing(4);
    auto* title = new QLabel(kAppTitle, this);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    layout->addWidget(title);
    text_ = new QLabel(this);
    text_->setObjectName(QStringLiteral("LblIlerleme"));
    text_->setWordWrap(true);
    layout->addWidget(text_);
    dots_ = new ActivityIndicator(ActivityIndicator::Shape::Row, this);
    dots_->setFixedSize(160, 8);
    layout->addWidget(dots_);
    form_ = form;
    qApp->installEventFilter(this);
}

ProgressWindow::~ProgressWindow() { qApp->removeEventFilter(this); }

bool ProgressWindow::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::Show && type != QEvent::Hide)
        return false;
    auto* window = qobject_cast<QDialog*>(watched);
    if (!window || !window->isWindow())
        return false;
    // Drops entries whose QPointer has become null, so dialogs that are already destroyed no
    // longer count as showing.
    messages_.removeAll(QPointer<QWidget>());
    if (type == QEvent::Show && !messages_.contains(window))
        messages_.append(window);
    if (type == QEvent::Hide)
        messages_.removeAll(window);
    showOrHide();
    // Always false: the Show or Hide event still reaches the dialog.
    return false;
}

void ProgressWindow::showOrHide() {
    // For example, with progress wanted and one dialog open the window stays hidden; when that
    // dialog hides, the list empties and the window shows.
    const bool show = wanted_ && messages_.isEmpty();
    if (show == isVisible())
        return;
    if (show) {
        placeOnScreen();
        dots_->start();
        QWidget::show();
    } else {
        dots_->stop();
        hide();
    }
}

void ProgressWindow::showProgress(const QString& text) {
    text_->setText(text);
    // A longer text takes a second line: the window grows upwards from its corner.
    adjustSize();
    if (isVisible())
        placeOnScreen();
    wanted_ = true;
    showOrHide();
}

void ProgressWindow::hideProgress() {
    wanted_ = false;
    showOrHide();
}

QString ProgressWindow::text() const { return text_->text(); }

void ProgressWindow::placeOnScreen() {
    QScreen* screen = form_ ? form_->screen() : nullptr;
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (screen) {
        const QRect area = screen->availableGeometry();
        // Places the window 16 pixels in from the bottom-right of the available area. Placing it
        // again after adjustSize keeps its bottom edge put, so extra lines grow it upwards.
        move(area.right() - width() - 16, area.bottom() - height() - 16);
    }
}

} // namespace etb
