#pragma once
#include "browser/BrowserEvents.h"

namespace etb {

class Session;

// The session's handlers of the browser views' events.
BrowserEvents sessionEvents(Session& session);

} // namespace etb
