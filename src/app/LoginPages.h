#pragma once
#include "session/Controls.h"

#include <QObject>
#include <map>

class QLineEdit;
class QWidget;

namespace etb {

// The form's controls by name (fixed controls and the operations' buttons).
using ControlMap = std::map<Control, QWidget*>;

// The digit filter of the T.C. page: digits 0 to 9, the comma and backspace pass; every
// other character is swallowed.
bool digitFilterAccepts(QChar c);

// Applies the digit filter to the key presses of the edits it is installed on.
class DigitFilter : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// Turns what is typed into an edit to upper case as it is typed.
void makeUpperCaseAsTyped(QLineEdit* edit);

// The two login pages: the user-code page TSGiris and the T.C. identity page
// TSGirisTCKimlik. Each control is registered under its name; each page gets the buttons of
// every operation in the operations table that has one there.
void buildUserCodePage(QWidget* page, ControlMap& controls);
void buildTcPage(QWidget* page, ControlMap& controls, DigitFilter* digits);

// Tab (and Enter) walk a login page as it is filled in: its fields as they stand on the page,
// the code box, the operation button, then the captcha's refresh button. Called once the whole
// window is built: Qt keeps an order that Tab already reaches by wrapping around the window's
// end, and later widgets would break that wrap.
void setLoginTabOrder(const ControlMap& controls);

} // namespace etb
