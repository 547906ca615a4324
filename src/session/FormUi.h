#pragma once
#include "session/Controls.h"

#include <QByteArray>
#include <QString>

namespace etb {

// What the logic asks of the main form's widgets. The widget side (MainForm) implements it;
// tests may use a fake.
class FormUi {
public:
    virtual ~FormUi() = default;

    virtual void setActivePage(Page p) = 0;
    virtual Page activePage() const = 0;
    virtual void setTabsHidden() = 0;
    virtual void setCaption(const QString& caption) = 0;
    virtual void setSizeable(bool sizeable) = 0;
    virtual void resizeWindow(int width, int height) = 0;   // outer size
    virtual void maximize() = 0;
    virtual void hideForm() = 0;
    virtual bool isShowing() const = 0;
    // Ask the form to close; the close handler runs once, from the event loop.
    virtual void requestClose() = 0;

    virtual QString text(const Control& c) const = 0;
    virtual void setText(const Control& c, const QString& text) = 0;
    virtual void setControlVisible(const Control& c, bool visible) = 0;
    virtual bool controlVisible(const Control& c) const = 0;
    virtual void focus(const Control& c) = 0;
    virtual void setHint(const Control& c, const QString& hint) = 0;
    virtual void click(const Control& c) = 0;

    // Loads a picture into both captcha pictures; false when it is no picture.
    virtual bool setCaptchaPicture(const QByteArray& image) = 0;
    virtual void setIndicatorsRunning(bool running) = 0;
    virtual void closeSplash() = 0;
};

// Runs the activity indicators for as long as it lives: they stop however the handler ends.
class IndicatorsRunning {
public:
    explicit IndicatorsRunning(FormUi& ui) : ui_(ui) { ui_.setIndicatorsRunning(true); }
    ~IndicatorsRunning() { ui_.setIndicatorsRunning(false); }
    IndicatorsRunning(const IndicatorsRunning&) = delete;
    IndicatorsRunning& operator=(const IndicatorsRunning&) = delete;

private:
    FormUi& ui_;
};

// Asks the form to close when it goes: a run that has hidden the form closes it however it
// ends, so the hand-back reaches the host and no hidden process is left behind.
class FormClosedAtEnd {
public:
    explicit FormClosedAtEnd(FormUi& ui) : ui_(ui) {}
    ~FormClosedAtEnd() { ui_.requestClose(); }
    FormClosedAtEnd(const FormClosedAtEnd&) = delete;
    FormClosedAtEnd& operator=(const FormClosedAtEnd&) = delete;

private:
    FormUi& ui_;
};

} // namespace etb
