#pragma once
#include <QByteArray>
#include <QString>
#include <QUrl>

namespace etb {

class Session;
struct LevhaNaming;

// The tax plate batch: the button's handler (login, the plate page, every listed company's
// plate), its steps, and its download policy.
void BtnEVergiLevhasiClick(Session& session);
// The plates of the plate table the reading view shows, into MemVergiLevhasi; whether a plate
// table stood on the page at all.
bool pr_GetVergiLevhasiList(Session& session);
// Closes the site's open tabs in both views.
void pr_SekmeleriKapat(Session& session);
// The download policy of the batch: a plate is filed under the company whose "Görüntüle"
// asked for it and still waits; any other document of the batch is logged and dropped. The
// plate is fetched and saved from a queued call. False outside the batch.
bool levhaDownload(Session& session, const QUrl& url, const QString& suggestedName);
// Fetches one plate and saves both copies under the naming fields of its press; logs the
// outcome and, on success, adds the company's line to the list the closing message shows.
bool fetchLevha(Session& session, const LevhaNaming& naming, const QString& address,
                const QString& suggestedName);

} // namespace etb
