#pragma once
#include "session/Progress.h"

#include <QWidget>

class QLabel;

namespace etb {

class ActivityIndicator;

// The batch's progress while the main form is hidden: a small frameless window at the foot
// of the screen, above other windows, with the progress text and a moving row of dots. It
// never takes the focus from what the person is typing elsewhere, and does not keep the
// tool alive: the tool ends when its form closes, and the window with it.
class ProgressWindow : public QWidget, public ProgressDisplay {
    Q_OBJECT
public:
    explicit ProgressWindow(QWidget* parent = nullptr);

    void showProgress(const QString& text) override;
    void hideProgress() override;

    QString text() const;

private:
    void placeOnScreen();

    QLabel* text_ = nullptr;
    ActivityIndicator* dots_ = nullptr;
};

} // namespace etb
