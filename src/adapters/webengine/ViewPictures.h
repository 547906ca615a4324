#pragma once
#include "browser/ViewPictures.h"

#include <QPointer>
#include <QVector>

class QWebEngineView;

namespace etb {

class Waiter;

// Pictures of the browser views as they stand, for the evidence of a failed run. The form
// fields of each page (inputs, text areas, selection lists) are painted over in the picture,
// so that what was typed there (a user code, an identity number, a captcha code) is not in it;
// the page itself is left as it is. A view whose page does not say where its fields are in
// time, or whose renderer process has gone, is left out. The waits for a view to be drawn and
// for its page's answer go through the waiter (they pump events); once the form has closed no
// view is awaited any more.
class WebEngineViewPictures : public ViewPictures {
public:
    WebEngineViewPictures(Waiter& waiter, QVector<QWebEngineView*> views);
    QVector<ViewPicture> pictures() override;

private:
    Waiter& waiter_;
    QVector<QPointer<QWebEngineView>> views_;
};

} // namespace etb
