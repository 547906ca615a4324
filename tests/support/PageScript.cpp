/*
 * Wraps QWebEnginePage calls so a test can await a script's answer or a page load by spinning the
 * event loop.
 */
#include "support/PageScript.h"

#include "support/WaitUntil.h"

#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTimer>
#include <QWebEnginePage>

namespace etb::test {

QVariant js(QWebEnginePage* page, const QString& script, int timeoutMs) {
    QVariant result;
    bool done = false;
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    // The single-shot timer also quits the loop, which leaves result invalid when the script has
    // not answered in time.
    page->runJavaScript(script, [&](const QVariant& v) {
        result = v;
        done = true;
        loop.quit();
    });
    timer.start(timeoutMs);
    if (!done)
        loop.exec();
    return result;
}

bool load(QWebEnginePage* page, const QUrl& url) {
    bool finished = false;
    const auto connection = QObject::connect(page, &QWebEnginePage::loadFinished, page, [&](bool) { finished = true; });
    page->load(url);
    const bool ok = waitUntil("the page loaded at " + url.toString().toStdString(), [&] { return finished; }, 15000);
    // The connection must be dropped because its lambda refers to the local finished flag.
    QObject::disconnect(connection);
    return ok;
}

QString str(const QString& text) {
    // The text goes into a one-element compact JSON array whose brackets are then cut off: a"b
    // gives ["a\"b"], then "a\"b".
    return QString::fromUtf8(QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact)).mid(1).chopped(1);
}

} // namespace etb::test
