#pragma once
#include "session/Progress.h"

#include <QList>
#include <QPointer>
#include <QWidget>

class QLabel;

namespace etb {

class ActivityIndicator;

// What a long run is doing while the main form is hidden: a small frameless window in the
// corner of the screen the tool's form is on, above other windows, with the text and a moving
// row of dots. It never takes the focus from what the person is typing elsewhere, never covers
// a message of the tool (it steps aside while one is open and comes back after), and does not
// keep the tool alive: the tool ends when its form closes, and the window with it.
class ProgressWindow : public QWidget, public ProgressDisplay {
    Q_OBJECT
public:
    // form: the tool's main form, whose screen the window shows on (none: the primary screen).
    explicit ProgressWindow(QWidget* form = nullptr);
    ~ProgressWindow() override;

    void showProgress(const QString& text) override;
    void hideProgress() override;

    QString text() const;

protected:
    // Watches the application's windows for the tool's messages opening and closing.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void placeOnScreen();
    // Shown when a text is wanted and no message is open, hidden otherwise.
    void showOrHide();

    QPointer<QWidget> form_;
    bool wanted_ = false;
    QList<QPointer<QWidget>> messages_;
    QLabel* text_ = nullptr;
    ActivityIndicator* dots_ = nullptr;
};

} // namespace etb
