#pragma once
#include <QStringList>
#include <gtest/gtest.h>

namespace etb::test {

// The lines appear in the log in this order (others may stand between them); a failure names
// the first line missing and shows the whole log.
::testing::AssertionResult inOrder(const QStringList& log, const QStringList& lines);

} // namespace etb::test
