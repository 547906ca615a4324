#pragma once
#include <QByteArray>
#include <QString>
#include <QUrl>

namespace etb {

class HttpClient;
class Session;

// Our own request for a document, under the document limits (connect, stall, overall): ""
// with the body in *body, or why it failed.
QString fetchDocument(HttpClient& http, const QString& url, QByteArray* body);

// Writes a document whole or not at all: the body goes to a temporary file beside the target
// and is renamed into place once complete, so a failed write never leaves a truncated file
// under the name. "" or why it failed.
QString writeDocument(const QString& path, const QByteArray& body);

// Chromium's download event: called inside the browser's callback, answers at once. The
// running operation's row decides what becomes of the document; otherwise the person picks
// a folder for it.
void ChromBeforeDownload(Session& session, const QUrl& url, const QString& suggestedName);

// Our own download of a document into the data folder (e-notifications); the saved path, or
// kDosyaIndirilemedi. (The tax plate batch saves its plates through its own download policy,
// with the same log lines.)
QString fn_BelgeIndir(Session& session, const QString& url, const QString& fileName);

// The log line of a document saved under this name.
QString documentSavedLine(const QString& name);
// The log line of a document that could not be had: the name the caller gave it, and why.
QString documentFailedLine(const QString& fileName, const QString& reason);

// Our own download of a document into a folder the person picked; the folder, or
// kDosyaIndirilemedi.
QString fn_DosyaIndir(Session& session, const QString& url, const QString& fileName, const QString& folder);

} // namespace etb
