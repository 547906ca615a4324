#pragma once
#include "operations/tebligat/TebligatList.h"

#include <QString>
#include <QVector>

namespace etb {

class Session;

// Notifications the host database refused at a hand-back. Their envelopes are open on the site,
// so no later check will list them as unread: they are kept on disk, beside the run's journals,
// for the next check of the same host database and company, which stores them at its start.

// The file of the kept notifications of this run's host database and company.
QString pendingTebligatPath(Session& session);
// Adds the rows to the kept ones. False with error when they could not be written.
bool keepPendingTebligat(Session& session, const QVector<TebligatRecord>& rows, QString* error);
// Stores the kept notifications (with the host database open); those refused again stay kept.
// Logs what became of them.
void storePendingTebligat(Session& session);

// The rows of a kept file and back (a damaged file reads as none).
QByteArray encodePendingTebligat(const QVector<TebligatRecord>& rows);
QVector<TebligatRecord> decodePendingTebligat(const QByteArray& bytes);

} // namespace etb
