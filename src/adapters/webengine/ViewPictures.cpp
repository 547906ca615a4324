#include "adapters/webengine/ViewPictures.h"

#include "runtime/Timing.h"

#include <QBuffer>
#include <QEventLoop>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPainter>
#include <QPixmap>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineView>

#include <algorithm>
#include <memory>
#include <optional>

namespace etb {

namespace {
// The rectangles of the page's form fields in view pixels, as JSON [[x,y,w,h],...], read in
// the tool's own script world (the page's scripts neither see nor run anything of it).
const char* const kFieldRects =
    "(function () {"
    "  var out = [], list = document.querySelectorAll('input, textarea, select, [contenteditable]');"
    "  for (var i = 0; i < list.length; i++) {"
    "    var r = list[i].getBoundingClientRect();"
    "    if (r.width > 0 && r.height > 0) out.push([r.left, r.top, r.width, r.height]);"
    "  }"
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
} // namespace

WebEngineViewPictures::WebEngineViewPictures(QVector<QWebEngineView*> views) {
    for (QWebEngineView* v : views)
        views_.append(v);
}

QVector<ViewPicture> WebEngineViewPictures::pictures() {
    QVector<ViewPicture> out;
    for (const QPointer<QWebEngineView>& view : views_) {
        // Nothing loaded, or a page whose renderer has gone (its last picture cannot be masked).
        if (!view || !view->page() || view->page()->url().isEmpty() || view->page()->renderProcessPid() <= 0)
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
