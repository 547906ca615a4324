#pragma once
#include <functional>

namespace etb::test {

// Turns the event loop until the condition holds (true) or the time passes (false); the
// condition is tested at least once.
bool waitUntil(const std::function<bool()>& condition, int timeoutMs = 10000);

} // namespace etb::test
