#pragma once
#include "browser/ViewPictures.h"
#include "runtime/ActivityLog.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVector>

namespace etb {

class Session;

// What a failed run leaves for whoever looks into it.
struct EvidenceContent {
    QVector<ViewPicture> pictures;
    QString pageHtml;            // the reading view's page without form values and scripts ("": none)
    QVector<LogLine> log;        // the run's log so far
    QString failedStep;          // the step that failed and what it awaited
    QStringList secrets;         // texts that never reach a file (credentials, codes)
};

struct EvidenceResult {
    QString folder;   // the folder written ("" when none)
    QString error;    // why none was written ("" when it was)
};

// The folder of the evidence of failed runs of one company: dataRoot + "talpodata/" + company
// + "/ETEBLIGAT_TANI/". "" with error set when the data root is empty or the company key is
// not one plain folder name.
QString evidenceRoot(const QString& dataRoot, const QString& company, QString* error);

// Writes the content into a new folder of root named after `now` (yyyyMMdd-HHmmss, with -2,
// -3... when a folder of that second stands), then keeps only the `keep` newest folders of
// that form in root, newest by when they were written, the one just written always among them.
// Every text written has the secrets masked.
EvidenceResult writeEvidence(const QString& root, const QDateTime& now, const EvidenceContent& content, int keep = 20);

// The text with every secret of at least three characters, as written and HTML-escaped,
// replaced by "***" (shorter ones, such as a day of birth or one letter, cannot be told from
// ordinary text).
QString masked(QString text, const QStringList& secrets);

// The login tokens the addresses carry ("token=" in their query), as written and decoded: a
// secret of the evidence wherever it stands (an address, a meta tag, a data attribute, text).
QStringList loginTokens(const QVector<QUrl>& addresses);


} // namespace etb
