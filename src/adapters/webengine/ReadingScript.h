#pragma once
#include <QString>

namespace etb {

// The page-side half of the reading view: a function library (the resource
// :/etb/scripts/reading.js) installed once per document in the view's own script world, and
// the statement that runs one request with it. A request is a JSON object naming its
// properties, tests and source by the names of browser/ReadingView.h; the answer is a JSON
// text {"ok":true,"r":...} or {"ok":false,"e":text}. DomError when the library is missing.
QString readingScriptFor(const QByteArray& requestJson);

} // namespace etb
