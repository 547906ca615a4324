#pragma once
#include <QString>
#include <QUrl>

namespace etb {

class Session;

// Chromium's download event: called inside the browser's callback, answers at once. The
// running operation's row decides what becomes of the document; otherwise the person picks
// a folder for it.
void ChromBeforeDownload(Session& session, const QUrl& url, const QString& suggestedName);

// Our own download of a document into the data folder (e-notifications) or into both tax
// plate folders (tax plates); the saved path, or kDosyaIndirilemedi.
QString fn_BelgeIndir(Session& session, const QString& url, const QString& fileName);

// Our own download of a document into a folder the person picked; the folder, or
// kDosyaIndirilemedi.
QString fn_DosyaIndir(Session& session, const QString& url, const QString& fileName, const QString& folder);

} // namespace etb
