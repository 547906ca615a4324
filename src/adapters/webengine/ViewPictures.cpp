#include "adapters/webengine/ViewPictures.h"

#include "runtime/Timing.h"
#include "runtime/Waits.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPainter>
#include <QPixmap>
#include <QStackedWidget>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineView>

#include <algorithm>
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

// The rectangles, or nothing when the page did not answer in time.
std::optional<QVector<QRectF>> fieldRects(QWebEnginePage* page) {
    struct Answer {
        bool arrived = false;
        QString json;
    };
    auto answer = std::make_shared<Answer>();
    QEventLoop loop;
    QPointer<QEventLoop> loopRef(&loop);
    QObject::connect(page, &QWebEnginePage::renderProcessTerminated, &loop, &QEventLoop::quit);
    QObject::connect(page, &QWebEnginePage::loadStarted, &loop, &QEventLoop::quit);
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    page->runJavaScript(QString::fromLatin1(kFieldRects), QWebEngineScript::ApplicationWorld,
                        [answer, loopRef](const QVariant& v) {
                            answer->arrived = true;
                            answer->json = v.toString();
                            if (loopRef)
                                loopRef->quit();
                        });
    if (!answer->arrived) {
        limit.start(std::max(scaled(Pause::ScriptAnswer), 2000));
        loop.exec();
    }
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
// Chromium draws only a view that is on screen: a view on a page of the form that is not the
// front one, or in a window the run has hidden (most operations hide the form after the login),
// holds no picture, or the one it had when it was last on screen. Bringing it to the front
// (its window shown without reaching the screen, every stacked page that holds it made
// current) makes Chromium draw what its page holds now. The windows and pages are put back as
// they were when the pictures are taken.
class FrontPages {
public:
    // True when the view had to be brought to the front (it was not on screen).
    bool bringToFront(QWebEngineView* view) {
        if (view->isVisible())
            return false;
        QWidget* window = view->window();
        if (!window->isVisible() && !window->testAttribute(Qt::WA_DontShowOnScreen)) {
            window->setAttribute(Qt::WA_DontShowOnScreen, true);
            window->show();
            shown_.append(QPointer<QWidget>(window));
        }
        for (QWidget* child = view; child && child->parentWidget(); child = child->parentWidget()) {
            auto* stack = qobject_cast<QStackedWidget*>(child->parentWidget());
            if (!stack || stack->currentWidget() == child)
                continue;
            saved_.append({QPointer<QStackedWidget>(stack), stack->currentIndex()});
            stack->setCurrentWidget(child);
        }
        return view->isVisible();
    }
    ~FrontPages() {
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it)
            if (it->first)
                it->first->setCurrentIndex(it->second);
        for (const QPointer<QWidget>& window : shown_) {
            if (!window)
                continue;
            window->hide();
            window->setAttribute(Qt::WA_DontShowOnScreen, false);
        }
    }

private:
    QVector<std::pair<QPointer<QStackedWidget>, int>> saved_;
    QVector<QPointer<QWidget>> shown_;
};

// How long a view brought to the front is given to draw its page, and how long its picture
// must then stay the same to count as drawn. The machine's own drawing, not the site's pace:
// not scaled.
constexpr int kFrameBudgetMs = 3000;
constexpr int kFrameSettleMs = 300;
constexpr int kFrameTurnMs = 50;

// Waits until Chromium has drawn a view that came to the front: its picture has not changed
// for the settle time. When the budget passes first, a line on the waits' output says so (the
// picture is then taken as it stands).
void awaitDrawn(const QPointer<QWebEngineView>& view) {
    QElapsedTimer since;
    since.start();
    QPixmap last = view->grab();
    qint64 sameSince = 0;
    while (view && since.elapsed() < kFrameBudgetMs) {
        QEventLoop turn;
        QTimer::singleShot(kFrameTurnMs, &turn, &QEventLoop::quit);
        turn.exec();
        if (!view)
            break;
        QPixmap now = view->grab();
        if (now.toImage() != last.toImage())
            sameSince = since.elapsed();
        last = std::move(now);
        if (since.elapsed() - sameSince >= kFrameSettleMs)
            return;
    }
    qCWarning(lcWaits).noquote()
        << QStringLiteral("Wait ran out after %1 ms (budget %2 ms): evidence pictures: the view %3 drawn after it came "
                          "to the front")
               .arg(since.elapsed())
               .arg(kFrameBudgetMs)
               .arg(view ? view->objectName() : QString());
}
} // namespace

WebEngineViewPictures::WebEngineViewPictures(QVector<QWebEngineView*> views) {
    for (QWebEngineView* v : views)
        views_.append(v);
}

QVector<ViewPicture> WebEngineViewPictures::pictures() {
    QVector<ViewPicture> out;
    FrontPages front;
    for (const QPointer<QWebEngineView>& view : views_) {
        // Nothing loaded, or a page whose renderer has gone (its last picture cannot be masked).
        if (!view || !view->page() || view->page()->url().isEmpty() || view->page()->renderProcessPid() <= 0)
            continue;
        const bool broughtToFront = front.bringToFront(view);
        if (!view->isVisible())
            continue;
        if (broughtToFront)
            awaitDrawn(view);
        if (!view)
            continue;
        const std::optional<QVector<QRectF>> fields = fieldRects(view->page());
        if (!fields || !view)
            continue;
        QPixmap picture = view->grab();
        if (picture.isNull())
            continue;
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
        if (picture.save(&buffer, "PNG"))
            out.append(ViewPicture{view->objectName(), png});
    }
    return out;
}

} // namespace etb
