#pragma once
#include <QString>
#include <QUrl>

namespace etb {

class Session;
struct OperationRow;

// The e-notification check's row of the operations table.
const OperationRow& tebligatRow();

// The e-notification check: the button's handler (login, the notification page, the
// envelopes and their documents), its steps, and its part of the hand-back.
void BtnETebligatKontrolClick(Session& session);
void pr_ETebligatKontrolIslemleri(Session& session);
void pr_ZarfAc(Session& session, const QString& id);
void pr_GetETebligatList(Session& session, bool pBelgeDetay);
// The e-notification reader's take-over of the table now in the driver's matrix.
void takeOverTebligatTable(Session& session, bool pBelgeDetay);
// Whether the site has answered: the notification list stands on the page (its table with its
// rows, or with the site's own text for an empty list); the document of the notification with
// this envelope is listed with its download button. A page that fails to answer throws DomError.
bool tebligatListAnswered(Session& session);
bool tebligatDocumentListed(Session& session, const QString& envelopeId);
// Stores the run's notifications in the host database (at the hand-back); a row the host
// refuses is kept for the next check.
void storeTebligatRows(Session& session);
// What the hand-back has to tell the person: a download that failed, notifications the host
// refused.
void sayTebligatHandBack(Session& session);
// The download policy of the check: a document of a notification whose button waits is
// noted on its row; any other document of the check is ignored. False outside the check.
bool tebligatDownload(Session& session, const QUrl& url, const QString& suggestedName);

} // namespace etb
