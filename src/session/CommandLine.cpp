/*
 * Derives two values from the host's positional arguments: a two-digit POS month and the joined
 * argument list.
 */
#include "session/CommandLine.h"

namespace etb {

QString CommandLine::posDonemAy() const {
    const QString m = arg(10);
    return m.size() == 1 ? QStringLiteral("0") + m : m;
}

QString CommandLine::parametreList() const {
    QString s;
    for (const QString& a : args)
        s += QLatin1Char('>') + a;
    return s;
}

} // namespace etb
