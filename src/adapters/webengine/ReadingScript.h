#pragma once
#include <QString>

class QWebEngineScript;

namespace etb {

// The page-side half of the reading view: a function library (the resource
// :/etb/scripts/reading.js) installed once per document in the view's own script world, and
// the statement that runs one request with it. A request is a JSON object naming its
// properties, tests and source by the names of browser/ReadingView.h; the answer is a JSON
// text {"ok":true,"r":...} or {"ok":false,"e":text}. DomError when the library is missing.
QString readingScriptFor(const QByteArray& requestJson);

// The count of the page's own requests (the resource :/etb/scripts/requests.js), as a script
// installed in the page's world at the creation of every document, frames included: only there
// are the site's requests seen. DomError when the resource is missing.
QWebEngineScript requestCounterScript();
// The statement, run in the page's world, that answers with the count as the reading view's
// requests do: {"ok":true,"r":{"n":in flight,"s":stamp}}, or {"ok":false,"e":text} for a
// document without the count.
QString requestCountScript();

} // namespace etb
