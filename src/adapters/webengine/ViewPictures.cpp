#include "adapters/webengine/ViewPictures.h"

#include "runtime/Environment.h"
#include "runtime/Timing.h"
#include "runtime/Waits.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPainter>
#include <QPixmap>
#include <QStackedWidget>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineView>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <utility>

namespace etb {

namespace {
// The rectangles of the page's form fields in view pixels, as JSON [[x,y,w,h],...], read in
// the tool's own script world (the page's scripts neither see nor run anything of it). The
// fields of every frame count, at their place in the view; a frame whose document cannot be
// read (another site's) is masked whole.
const char* const kFieldRects =
    "(function () {"
    "  var out = [];"
    "  function fields(doc, dx, dy, depth) {"
    "    var list = doc.querySelectorAll('input, textarea, select, [contenteditable]');"
    "    for (var i = 0; i < list.length; i++) {"
    "      var r = list[i].getBoundingClientRect();"
    "      if (r.width > 0 && r.height > 0) out.push([dx + r.left, dy + r.top, r.width, r.height]);"
    "    }"
    "    var frames = doc.querySelectorAll('iframe, frame, object, embed');"
    "    for (var j = 0; j < frames.length; j++) {"
    "      var f = frames[j], b = f.getBoundingClientRect(), inner = null;"
    "      if (b.width <= 0 || b.height <= 0) continue;"
    "      try { inner = f.contentDocument; } catch (e) { inner = null; }"
    "      if (inner && inner.documentElement && depth < 8)"
    "        fields(inner, dx + b.left + f.clientLeft, dy + b.top + f.clientTop, depth + 1);"
    "      else out.push([dx + b.left, dy + b.top, b.width, b.height]);"
    "    }"
    "  }"
    "  fields(document, 0, 0, 0);"
    "  return JSON.stringify(out);"
    "})();";

// The machine's own pace (Chromium answering a script, drawing a view) does not follow the
// site's time scale: the budget, as the waiter takes it (it scales), of realMs of machine time.
int machineBudget(int realMs) {
    return int(std::min(2.0e9, std::ceil(realMs / Environment::get().timeScale)));
}

// The rectangles, or nothing when the page did not answer in time (the site's answer time,
// at least two seconds of the machine's) or left its document (a navigation, a renderer that
// ended) before it answered.
std::optional<QVector<QRectF>> fieldRects(Waiter& waiter, QWebEngineView* view) {
    QWebEnginePage* page = view->page();
    struct Answer {
        bool arrived = false;
        QString json;
    };
    auto answer = std::make_shared<Answer>();
    bool left = false;
    QObject context;
    QObject::connect(page, &QWebEnginePage::renderProcessTerminated, &context, [&left] { left = true; });
    QObject::connect(page, &QWebEnginePage::loadStarted, &context, [&left] { left = true; });
    QObject::connect(page, &QObject::destroyed, &context, [&left] { left = true; });
    page->runJavaScript(QString::fromLatin1(kFieldRects), QWebEngineScript::ApplicationWorld,
                        [answer](const QVariant& v) {
                            answer->arrived = true;
                            answer->json = v.toString();
                        });
    waiter.waitFor(QStringLiteral("evidence pictures: the places of the form fields in the view %1")
                       .arg(view->objectName()),
                   std::max(Pause::ScriptAnswer, machineBudget(2000)), [&] { return answer->arrived || left; });
    if (!answer->arrived)
        return std::nullopt;
    QVector<QRectF> rects;
    const QJsonArray list = QJsonDocument::fromJson(answer->json.toUtf8()).array();
    for (const QJsonValue& v : list) {
        const QJsonArray r = v.toArray();
        rects.append(QRectF(r.at(0).toDouble(), r.at(1).toDouble(), r.at(2).toDouble(), r.at(3).toDouble()));
    }
    return rects;
}

// The size a view is pictured at when its window is not on the person's screen: a desktop's
// width, and the page's whole height between a desktop's height and a limit (what the run waited
// for is often below the first screen).
constexpr int kPictureWidth = 1280;
constexpr int kPictureMinHeight = 800;
constexpr int kPictureMaxHeight = 3000;

QSize pictureSize(QWebEngineView* view) {
    const int width = std::max(kPictureWidth, view->width());
    // The page's height as laid out now, at the view's present width; at the picture's width
    // its text takes fewer lines, about in proportion.
    const qreal zoom = view->page()->zoomFactor();
    const qreal pageHeight = view->page()->contentsSize().height() * zoom;
    const qreal narrower = view->width() > 0 ? qreal(view->width()) / width : 1.0;
    const int height = int(std::ceil(pageHeight * std::min<qreal>(1.0, narrower)));
    return {width, std::clamp(height, kPictureMinHeight, kPictureMaxHeight)};
}

// Chromium draws only a view that is on screen: a view on a page of the form that is not the
// front one, or in a window the run has hidden (most operations hide the form after the login),
// holds no picture, or the one it had when it was last on screen. Bringing it to the front
// (its window shown without reaching the screen, every stacked page that holds it made
// current) makes Chromium draw what its page holds now; a window shown that way is made large
// enough for the view to be pictured at a desktop's size. The windows, their sizes and pages are
// put back as they were when the pictures are taken. A window on the person's screen is
// pictured as it stands.
class FrontPages {
public:
    // True when the view had to be brought to the front (it was not on screen).
    bool bringToFront(QWebEngineView* view) {
        if (view->isVisible())
            return false;
        QWidget* window = view->window();
        if (!window->isVisible() && !window->testAttribute(Qt::WA_DontShowOnScreen)) {
            window->setAttribute(Qt::WA_DontShowOnScreen, true);
            shown_.append({QPointer<QWidget>(window), window->size(), window->minimumSize(), window->maximumSize()});
            window->show();
        }
        for (QWidget* child = view; child && child->parentWidget(); child = child->parentWidget()) {
            auto* stack = qobject_cast<QStackedWidget*>(child->parentWidget());
            if (!stack || stack->currentWidget() == child)
                continue;
            saved_.append({QPointer<QStackedWidget>(stack), stack->currentIndex()});
            stack->setCurrentWidget(child);
        }
        enlarge(view);
        return view->isVisible();
    }
    ~FrontPages() {
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it)
            if (it->first)
                it->first->setCurrentIndex(it->second);
        for (const Shown& shown : shown_) {
            if (!shown.window)
                continue;
            shown.window->hide();
            shown.window->setMinimumSize(shown.minimum);
            shown.window->setMaximumSize(shown.maximum);
            shown.window->resize(shown.size);
            shown.window->setAttribute(Qt::WA_DontShowOnScreen, false);
        }
    }

private:
    struct Shown {
        QPointer<QWidget> window;
        QSize size;
        QSize minimum;
        QSize maximum;
    };

    // The view's window, when this picture showed it off screen, made large enough for the view
    // to reach its picture size (the rest of the window keeps what it takes around the view).
    void enlarge(QWebEngineView* view) {
        QWidget* window = view->window();
        const bool ours = std::any_of(shown_.cbegin(), shown_.cend(), [window](const Shown& s) { return s.window == window; });
        if (!ours || !view->isVisible())
            return;
        const QSize wanted = pictureSize(view);
        const QSize around = window->size() - view->size();
        const QSize size(wanted.width() + std::max(0, around.width()), wanted.height() + std::max(0, around.height()));
        window->setMinimumSize(0, 0);
        window->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        window->resize(size);
    }

    QVector<std::pair<QPointer<QStackedWidget>, int>> saved_;
    QVector<Shown> shown_;
};

// How long a view brought to the front is given to draw its page, how long its picture must
// then stay the same to count as drawn, and how often it is looked at. The machine's own
// drawing, not the site's pace: not scaled.
constexpr int kFrameBudgetMs = 3000;
constexpr int kFrameSettleMs = 300;
constexpr int kFrameLookMs = 50;

// Waits until Chromium has drawn a view that came to the front: its picture has not changed
// for the settle time. When the budget passes first, the waiter says so on its output (the
// picture is then taken as it stands).
void awaitDrawn(Waiter& waiter, const QPointer<QWebEngineView>& view) {
    QElapsedTimer since;
    since.start();
    QImage last = view->grab().toImage();
    qint64 lookedAt = 0;
    qint64 sameSince = 0;
    waiter.waitFor(QStringLiteral("evidence pictures: the view %1 drawn after it came to the front (its picture "
                                  "unchanged for %2 ms)")
                       .arg(view->objectName())
                       .arg(kFrameSettleMs),
                   machineBudget(kFrameBudgetMs), [&] {
                       if (!view)
                           return true;
                       if (since.elapsed() - lookedAt < kFrameLookMs)
                           return false;
                       lookedAt = since.elapsed();
                       QImage now = view->grab().toImage();
                       if (now != last)
                           sameSince = lookedAt;
                       last = std::move(now);
                       return lookedAt - sameSince >= kFrameSettleMs;
                   });
}

// One view's picture with its form fields painted over; nothing for a view left out.
std::optional<ViewPicture> pictureOf(Waiter& waiter, FrontPages& front, const QPointer<QWebEngineView>& view) {
    // Nothing loaded, or a page whose renderer has gone (its last picture cannot be masked).
    if (!view || !view->page() || view->page()->url().isEmpty() || view->page()->renderProcessPid() <= 0)
        return std::nullopt;
    const bool broughtToFront = front.bringToFront(view);
    if (!view->isVisible())
        return std::nullopt;
    if (broughtToFront)
        awaitDrawn(waiter, view);
    if (!view)
        return std::nullopt;
    const std::optional<QVector<QRectF>> fields = fieldRects(waiter, view);
    if (!fields || !view)
        return std::nullopt;
    QPixmap picture = view->grab();
    if (picture.isNull())
        return std::nullopt;
    {
        QPainter painter(&picture);
        // Page pixels to widget pixels: the page's zoom (the device pixel ratio is the
        // pixmap's own).
        const qreal zoom = view->page()->zoomFactor();
        for (const QRectF& r : *fields)
            painter.fillRect(QRectF(r.x() * zoom, r.y() * zoom, r.width() * zoom, r.height() * zoom),
                             QColor(0x80, 0x80, 0x80));
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!picture.save(&buffer, "PNG"))
        return std::nullopt;
    return ViewPicture{view->objectName(), png};
}

} // namespace

WebEngineViewPictures::WebEngineViewPictures(Waiter& waiter, QVector<QWebEngineView*> views) : waiter_(waiter) {
    for (QWebEngineView* v : views)
        views_.append(v);
}

QVector<ViewPicture> WebEngineViewPictures::pictures() {
    QVector<ViewPicture> out;
    FrontPages front;
    try {
        for (const QPointer<QWebEngineView>& view : views_)
            if (const std::optional<ViewPicture> picture = pictureOf(waiter_, front, view))
                out.append(*picture);
    } catch (const SilentAbort&) {
        // The form closed while a view was awaited: no more waiting, the pictures taken so far.
    }
    return out;
}

} // namespace etb
