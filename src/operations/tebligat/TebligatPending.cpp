/*
 * Keeps notifications the host refused in a JSON file and stores them later. The file is an
 * indented array with one object per row; each object holds the seven kColumns fields as text. The
 * file's name comes from LogJournal's hash prefix for the connection's journal identity and the
 * company key, and it sits in the journal folder. keepPendingTebligat adds rows to the file.
 * storePendingTebligat inserts the rows one by one and rewrites the file as it goes.
 */
#include "operations/tebligat/TebligatPending.h"

#include "operations/tebligat/TebligatStatements.h"
#include "runtime/LogJournal.h"
#include "session/RunJournal.h"
#include "session/Session.h"

#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

namespace etb {

namespace {

// The columns kept, as the host's table names them.
const char* const kColumns[] = {"GONDEREN_BIRIM", "GONDERME_TARIHI", "TEBLIG_TARIHI", "TEBLIG_BELGE_TURU",
                                "BELGE_NO",       "BELGE_YOLU",      "BELGE_FILE_NAME"};

// Maps a column index to its member in kColumns' order, so the two lists must stay in step. Column
// must be 0 to 6.
QString* field(TebligatRecord& row, int column) {
    QString* fields[] = {&row.GONDEREN_BIRIM, &row.GONDERME_TARIHI, &row.TEBLIG_TARIHI, &row.TEBLIG_BELGE_TURU,
                         &row.BELGE_NO,       &row.BELGE_YOLU,      &row.BELGE_FILE_NAME};
    return fields[column];
}

// A missing or unopenable file reads as no rows, so a first keep simply writes the new rows.
QVector<TebligatRecord> readKept(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return decodePendingTebligat(file.readAll());
}

// Writes the kept rows whole (none: the file goes). False with error when it could not.
bool writeKept(const QString& path, const QVector<TebligatRecord>& rows, QString* error) {
    // An empty list deletes the file. A file that is already absent counts as success.
    if (rows.isEmpty()) {
        if (QFile::exists(path) && !QFile::remove(path)) {
            if (error)
                *error = QDir::toNativeSeparators(path);
            return false;
        }
        return true;
    }
    QDir().mkpath(QFileInfo(path).absolutePath());
    // QSaveFile writes to a temporary file and replaces the target only at commit(), so a failed
    // or killed write leaves the previous contents whole.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(encodePendingTebligat(rows)) < 0 || !file.commit()) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path), file.errorString());
        return false;
    }
    return true;
}

} // namespace

QByteArray encodePendingTebligat(const QVector<TebligatRecord>& rows) {
    QJsonArray list;
    // Taken by value because field() needs a non-const record.
    for (TebligatRecord row : rows) {
        QJsonObject o;
        for (int c = 0; c < int(std::size(kColumns)); ++c)
            o.insert(QString::fromLatin1(kColumns[c]), *field(row, c));
        list.append(o);
    }
    return QJsonDocument(list).toJson(QJsonDocument::Indented);
}

// Bytes that are not a JSON array give no rows. Non-object entries are skipped, and a missing key
// reads as an empty string.
QVector<TebligatRecord> decodePendingTebligat(const QByteArray& bytes) {
    QVector<TebligatRecord> out;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes);
    for (const QJsonValue& v : doc.array()) {
        if (!v.isObject())
            continue;
        TebligatRecord row;
        for (int c = 0; c < int(std::size(kColumns)); ++c)
            *field(row, c) = v.toObject().value(QString::fromLatin1(kColumns[c])).toString();
        out.append(row);
    }
    return out;
}

QString pendingTebligatPath(Session& session) {
    const QString prefix = LogJournal::prefixFor(journalIdentity(session.cmd.connectionString()), session.cmd.klavuz());
    return QDir(LogJournal::folder()).filePath(prefix + QStringLiteral(".tebligat.json"));
}

bool keepPendingTebligat(Session& session, const QVector<TebligatRecord>& rows, QString* error) {
    const QString path = pendingTebligatPath(session);
    // Existing rows plus the new ones, with no check for duplicates: a row kept twice is inserted
    // twice at the next start.
    return writeKept(path, readKept(path) + rows, error);
}

void storePendingTebligat(Session& session) {
    const QString path = pendingTebligatPath(session);
    const QVector<TebligatRecord> kept = readKept(path);
    // With no kept rows or a closed database, nothing happens and the file stays for a later
    // check.
    if (kept.isEmpty() || !session.services.db.isOpen())
        return;
    // After each stored row the file keeps only what has not reached the host, so that a kill
    // here stores nothing twice.
    QVector<TebligatRecord> refused;
    QString error;
    bool written = true;
    // Kept a, b, c with b refused: after a the file holds b, c; b fails and nothing is written;
    // after c the file holds b. Once one write fails, no later write is tried.
    for (int i = 0; i < kept.size(); ++i) {
        try {
            insertTebligatRow(session.services.db, kept.at(i));
        } catch (const std::exception&) {
            refused.append(kept.at(i));
            continue;
        }
        if (written && !writeKept(path, refused + kept.mid(i + 1), &error))
            written = false;
    }
    if (written && !refused.isEmpty() && !writeKept(path, refused, &error))
        written = false;
    if (!written)
        session.pr_LogYaz(QStringLiteral("Kaydedilmeyi bekleyen e-Tebligat dosyası güncellenemedi: %1").arg(error));
    // Example: 3 kept and 1 refused logs "2 stored" and then "1 refused again".
    if (refused.size() < kept.size())
        session.pr_LogYaz(QStringLiteral("Önceki kontrolde kaydedilemeyen %1 e-Tebligat kaydedildi.")
                              .arg(kept.size() - refused.size()));
    if (!refused.isEmpty())
        session.pr_LogYaz(QStringLiteral("Önceki kontrolde kaydedilemeyen %1 e-Tebligat yine kaydedilemedi.")
                              .arg(refused.size()));
}

} // namespace etb
