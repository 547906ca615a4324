#include "runtime/ActivityLog.h"

namespace etb {

QString ActivityLog::cut(const QString& text) {
    if (text.size() <= MaxLength)
        return text;
    int n = MaxLength;
    if (text.at(n - 1).isHighSurrogate())
        --n;
    return text.left(n);
}

void ActivityLog::pr_LogYaz(const QString& text) {
    lines_.append(LogLine{QDateTime::currentDateTime(), cut(text)});
    const int row = int(lines_.size()) - 1;
    if (listener_)
        listener_(row);
    // A copy: the journal may add a line of its own (its failure), which can move the lines.
    if (journal_)
        journal_(LogLine(lines_.at(row)));
}

} // namespace etb
