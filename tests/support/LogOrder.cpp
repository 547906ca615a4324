/*
 * Checks that the given lines occur in a log in order, searching for each one just after the
 * previous match.
 */
#include "support/LogOrder.h"

namespace etb::test {

::testing::AssertionResult inOrder(const QStringList& log, const QStringList& lines) {
    qsizetype at = 0;
    for (const QString& line : lines) {
        const qsizetype found = log.indexOf(line, at);
        if (found < 0)
            return ::testing::AssertionFailure() << "missing or out of order: \"" << line.toStdString() << "\"\nlog:\n"
                                                 << log.join(QLatin1Char('\n')).toStdString();
        // A line listed twice must therefore appear twice in the log.
        at = found + 1;
    }
    return ::testing::AssertionSuccess();
}

} // namespace etb::test
