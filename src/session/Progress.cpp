#include "session/Progress.h"

namespace etb {

QString progressText(int place, int total, const QString& key) {
    return QStringLiteral("%1 / %2 — %3").arg(place).arg(total).arg(key);
}

} // namespace etb
