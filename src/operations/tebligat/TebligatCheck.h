#pragma once
#include <QString>
#include <QUrl>

namespace etb {

class Session;
// The e-notification check: the button's handler (login, the notification page, the
// envelopes and their documents), its steps and its download policy. The notification records
// (the list read from the site, the hand-back) are in TebligatRecord.h.
void BtnETebligatKontrolClick(Session& session);
void pr_ETebligatKontrolIslemleri(Session& session);
void pr_ZarfAc(Session& session, const QString& id);
// The download policy of the check: a document of a notification whose button waits is
// noted on its row; any other document of the check is ignored. False outside the check.
bool tebligatDownload(Session& session, const QUrl& url, const QString& suggestedName);

} // namespace etb
