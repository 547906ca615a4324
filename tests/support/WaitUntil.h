#pragma once
// Waits of the tests that say what they waited for. A wait that runs out fails with its
// description and how long it waited, so that ASSERT_TRUE / EXPECT_TRUE print it:
//
//   ASSERT_TRUE(waitUntil("the notification list shown", [&] { return listShown(); }, 10000));
//
// A window in which something must not happen is written as such:
//
//   EXPECT_TRUE(nothingHappensWithin(1500, "a second new record", [&] { return records() > 1; }));
#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace etb::test {

// Turns the event loop until the condition holds or the time passes; the condition is tested
// at least once. Fails with "<what>: not seen within <timeoutMs> ms".
::testing::AssertionResult waitUntil(const std::string& what, const std::function<bool()>& condition,
                                     int timeoutMs = 10000);

// Turns the event loop for the whole window; fails as soon as the condition holds, naming
// what happened and after how long.
::testing::AssertionResult nothingHappensWithin(int ms, const std::string& what, const std::function<bool()>& happened);

// A window whose outcome the checks after it judge (the rows, files or log as they stand at
// its end): late answers, downloads or clicks have their moment to arrive. `what` names what
// must not come of them.
void nothingHappensWithin(int ms, const std::string& what);

} // namespace etb::test
