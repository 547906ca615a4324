#include "app/ProgressWindow.h"

#include "app/ActivityIndicator.h"
#include "dialog/Dialogs.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

namespace etb {

ProgressWindow::ProgressWindow(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus) {
    setObjectName(QStringLiteral("FrmIlerleme"));
    setWindowTitle(kAppTitle);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_QuitOnClose, false);
    setFocusPolicy(Qt::NoFocus);
    setFixedSize(260, 64);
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
    layout->addWidget(text_);
    dots_ = new ActivityIndicator(ActivityIndicator::Shape::Row, this);
    dots_->setFixedSize(160, 8);
    layout->addWidget(dots_);
}

void ProgressWindow::showProgress(const QString& text) {
    text_->setText(text);
    if (!isVisible()) {
        placeOnScreen();
        dots_->start();
        show();
    }
}

void ProgressWindow::hideProgress() {
    dots_->stop();
    hide();
}

QString ProgressWindow::text() const { return text_->text(); }

void ProgressWindow::placeOnScreen() {
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.right() - width() - 16, area.bottom() - height() - 16);
    }
}

} // namespace etb
