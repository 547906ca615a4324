// Documents the site hands out: the browser's download event, and our own download of a
// document into the data folder or into a folder the user picks.
#include "operations/Documents.h"

#include "session/Session.h"
#include "operations/DocumentNames.h"
#include "operations/OperationTable.h"
#include "runtime/Timing.h"
#include "session/RunState.h"

#include <QDir>
#include <QSaveFile>
#include <QUrl>

namespace etb {

namespace {

// Why a download failed; its text goes into the log line.
struct DownloadFailure {
    QString message;
};

QByteArray fetch(HttpClient& http, const QString& url) {
    QByteArray body;
    const QString failure = fetchDocument(http, url, &body);
    if (!failure.isEmpty())
        throw DownloadFailure{failure};
    return body;
}

// (A form closed during the transfer ends the request with the silent abort before anything
// is written.)
void writeFile(const QString& path, const QByteArray& body) {
    const QString failure = writeDocument(path, body);
    if (!failure.isEmpty())
        throw DownloadFailure{failure};
}

} // namespace

QString fetchDocument(HttpClient& http, const QString& url, QByteArray* body) {
    HttpRequest request;
    request.url = QUrl(url);
    request.connectTimeoutMs = scaled(Pause::HttpConnect);
    request.stallMs = scaled(Pause::HttpStall);
    request.totalMs = scaled(Pause::DocumentTotal);   // a server trickling bytes ends here too
    HttpResponse response = http.get(request);
    if (!response.success())
        return response.error.isEmpty() ? QStringLiteral("HTTP %1").arg(response.status) : response.error;
    *body = response.body;
    return QString();
}

QString writeDocument(const QString& path, const QByteArray& body) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QStringLiteral("Dosya oluşturulamadı: %1 (%2)").arg(QDir::toNativeSeparators(path), file.errorString());
    if (file.write(body) != body.size()) {
        const QString why = file.errorString();
        file.cancelWriting();
        return QStringLiteral("Dosya yazılamadı: %1 (%2)").arg(QDir::toNativeSeparators(path), why);
    }
    if (!file.commit())
        return QStringLiteral("Dosya yazılamadı: %1 (%2)").arg(QDir::toNativeSeparators(path), file.errorString());
    return QString();
}

QString documentSavedLine(const QString& name) {
    return QLatin1Char('"') + name + QStringLiteral("\" isimli tebligat dosyanız bsşarıyla indirildi.");
}

QString documentFailedLine(const QString& fileName, const QString& reason) {
    return QLatin1Char('"') + fileName + QStringLiteral("\" isimli tebligat dosyasını indirirken hata oluştu. ") + reason;
}

QString fn_BelgeIndir(Session& session, const QString& url, const QString& fileName) {
    const QString name = guvenliDosyaAdi(belgeDosyaAdi(fileName));
    try {
        const QByteArray body = fetch(session.services.http, url);
        writeFile(runState(session).gAnaDizin() + name, body);
        session.pr_LogYaz(documentSavedLine(name));
        return runState(session).gAnaDizin() + name;
    } catch (const DownloadFailure& failure) {
        session.pr_LogYaz(documentFailedLine(fileName, failure.message));
        return kDosyaIndirilemedi;
    }
}

QString fn_DosyaIndir(Session& session, const QString& url, const QString& fileName, const QString& folder) {
    try {
        const QByteArray body = fetch(session.services.http, url);
        writeFile(folder + QLatin1Char('/') + guvenliDosyaAdi(fileName), body);
        return folder;
    } catch (const DownloadFailure&) {
        return kDosyaIndirilemedi;
    }
}

void ChromBeforeDownload(Session& session, const QUrl& url, const QString& suggestedName) {
    // Runs inside the browser's download callback, which has already cancelled the
    // browser's own download: only quick bookkeeping here, the rest from a queued call.
    const OperationRow& op = operationFor(session.cmd.keyword());
    if (op.download && op.download(session, url, suggestedName))
        return;
    Session* s = &session;
    const QString address = url.toString(QUrl::FullyEncoded);
    session.post([s, address, suggestedName] {
        const QString folder = s->services.dialogs.selectFolder();
        if (folder.isEmpty())
            return;
        if (fn_DosyaIndir(*s, address, suggestedName, folder) != kDosyaIndirilemedi)
            BilgiMesaji(s->services.dialogs, QStringLiteral("Dosya başarıyla indirildi."));
        else
            BilgiMesaji(s->services.dialogs,
                        QStringLiteral("Dosya indirme işlemi sırasında hata oluştu. Lütfen tekrar deneyiniz."));
    });
}

} // namespace etb
