#pragma once
// Small helpers of the tests that drive real browser pages directly (the training site's
// page tests): run a script and await its answer, load an address, write a text as a
// script's string literal, let the event loop run for a while.
#include <QString>
#include <QUrl>
#include <QVariant>

class QWebEnginePage;

namespace etb::test {

// Runs a script in the page's main world; its answer, or an invalid value past the time.
QVariant js(QWebEnginePage* page, const QString& script, int timeoutMs = 5000);
// Loads the address and waits (15 s at most) for the load to finish; whether it did.
bool load(QWebEnginePage* page, const QUrl& url);
// The text as a double-quoted, escaped script string literal.
QString str(const QString& text);
// Lets the event loop run for ms milliseconds.
void pump(int ms);

} // namespace etb::test
