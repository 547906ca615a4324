#pragma once
#include <QString>

namespace etb {

class Session;
class RequestsSettle;

// The notification records of a check: the list read from the site into the run's list, and
// the records handed back to the host at the close.
void pr_GetETebligatList(Session& session, bool pBelgeDetay);
// The e-notification reader's take-over of the table now in the driver's matrix.
void takeOverTebligatTable(Session& session, bool pBelgeDetay);
// Whether the site has answered: the notification list stands on the page (its table with its
// rows, or with the site's own text for an empty list, once the page's requests have settled
// by the rule kept over the turns of the wait); the document of the notification with this
// envelope is listed with its download button. A page that fails to answer throws DomError.
bool tebligatListAnswered(Session& session, RequestsSettle& settle);
bool tebligatDocumentListed(Session& session, const QString& envelopeId);
// Stores the run's notifications in the host database (at the hand-back); a row the host
// refuses is kept for the next check.
void storeTebligatRows(Session& session);
// What the hand-back has to tell the person: a download that failed, notifications the host
// refused.
void sayTebligatHandBack(Session& session);

} // namespace etb
