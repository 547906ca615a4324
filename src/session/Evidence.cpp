// Evidence of a failed run: what the views showed, the reading view's page without its form
// values and scripts, and the log, in a folder of the company, before the run logs out.
#include "session/Evidence.h"

#include "session/RunState.h"
#include "session/Session.h"

#include <QDir>
#include <QFileInfo>
#include <QUrlQuery>
#include <QRegularExpression>
#include <QSaveFile>

#include <algorithm>

namespace etb {

namespace {
const QString kFolderName = QStringLiteral("ETEBLIGAT_TANI");
const QString kStampFormat = QStringLiteral("yyyyMMdd-HHmmss");

// A folder of the evidence: its second, and a count when several came in one second.
const QRegularExpression& folderPattern() {
    static const QRegularExpression re(QStringLiteral("^\\d{8}-\\d{6}(-\\d+)?$"));
    return re;
}

// The order of the folders in time: by second, then by count (none before -2 before -10).
bool newer(const QString& a, const QString& b) {
    const QString sa = a.left(15), sb = b.left(15);
    if (sa != sb)
        return sa > sb;
    return a.mid(16).toInt() > b.mid(16).toInt();
}

QString fileSafe(const QString& name) {
    QString out;
    for (const QChar c : name)
        out += (c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('-')) ? c : QLatin1Char('_');
    return out.isEmpty() ? QStringLiteral("view") : out;
}

QString write(const QString& path, const QByteArray& bytes) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        return QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path), file.errorString());
    return QString();
}
} // namespace

QString masked(QString text, const QStringList& secrets) {
    for (const QString& secret : secrets) {
        if (secret.size() < 3)
            continue;
        text.replace(secret, QStringLiteral("***"));
        const QString escaped = secret.toHtmlEscaped();
        if (escaped != secret)
            text.replace(escaped, QStringLiteral("***"));
    }
    return text;
}

QStringList loginTokens(const QVector<QUrl>& addresses) {
    QStringList out;
    for (const QUrl& url : addresses) {
        const QUrlQuery query(url);
        for (const auto& [key, value] : query.queryItems(QUrl::FullyEncoded)) {
            if (key.compare(QLatin1String("token"), Qt::CaseInsensitive) != 0 || value.isEmpty())
                continue;
            for (const QString& form : {value, QUrl::fromPercentEncoding(value.toUtf8())})
                if (!out.contains(form))
                    out << form;
        }
    }
    return out;
}

QString evidenceRoot(const QString& dataRoot, const QString& company, QString* error) {
    if (dataRoot.isEmpty()) {
        *error = QStringLiteral("veri klasörü verilmedi");
        return {};
    }
    const bool plain = !company.isEmpty() && company != QLatin1String(".") && company != QLatin1String("..") &&
                       std::none_of(company.begin(), company.end(), [](QChar c) {
                           return c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':') ||
                                  c.unicode() < 0x20;
                       });
    if (!plain) {
        *error = QStringLiteral("firma anahtarı bir klasör adı değil: \"%1\"").arg(company);
        return {};
    }
    QString root = dataRoot;
    if (!root.endsWith(QLatin1Char('/')) && !root.endsWith(QLatin1Char('\\')))
        root += QLatin1Char('/');
    return root + QStringLiteral("talpodata/") + company + QLatin1Char('/') + kFolderName + QLatin1Char('/');
}

EvidenceResult writeEvidence(const QString& root, const QDateTime& now, const EvidenceContent& content, int keep) {
    EvidenceResult result;
    QDir base(root);
    if (!base.mkpath(QStringLiteral("."))) {
        result.error = QStringLiteral("klasör oluşturulamadı: %1").arg(QDir::toNativeSeparators(root));
        return result;
    }
    // A folder of its own, never one that stands already.
    const QString stamp = now.toString(kStampFormat);
    QString name = stamp;
    for (int n = 2; base.exists(name); ++n)
        name = stamp + QLatin1Char('-') + QString::number(n);
    if (!base.mkdir(name)) {
        result.error = QStringLiteral("klasör oluşturulamadı: %1").arg(QDir::toNativeSeparators(base.filePath(name)));
        return result;
    }
    const QDir folder(base.filePath(name));
    result.folder = folder.path();

    QStringList errors;
    auto put = [&](const QString& file, const QByteArray& bytes) {
        const QString e = write(folder.filePath(file), bytes);
        if (!e.isEmpty())
            errors << e;
    };
    for (const ViewPicture& picture : content.pictures)
        if (!picture.png.isEmpty())
            put(fileSafe(picture.name) + QStringLiteral(".png"), picture.png);
    if (!content.pageHtml.isEmpty())
        put(QStringLiteral("page.html"), masked(content.pageHtml, content.secrets).toUtf8());
    QString log;
    for (const LogLine& line : content.log)
        log += line.TARIH.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")) + QLatin1Char(' ') + line.LOG_ACIKLAMA +
               QLatin1Char('\n');
    put(QStringLiteral("log.txt"), masked(log, content.secrets).toUtf8());
    put(QStringLiteral("failure.txt"),
        masked(QStringLiteral("Başarısız adım: ") + content.failedStep + QLatin1Char('\n'), content.secrets).toUtf8());
    if (!errors.isEmpty())
        result.error = errors.join(QStringLiteral("; "));

    // The newest folders stay, by when they were written (their names are local times, which
    // a clock set back makes lie); the folder just written always stays. What is not of the
    // evidence's own form is never touched.
    struct Written {
        QString name;
        QDateTime at;
    };
    QVector<Written> folders;
    for (const QString& entry : base.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        if (entry != name && folderPattern().match(entry).hasMatch())
            folders.append({entry, QFileInfo(base.filePath(entry)).lastModified()});
    std::sort(folders.begin(), folders.end(), [](const Written& a, const Written& b) {
        if (a.at != b.at)
            return a.at > b.at;
        return newer(a.name, b.name);
    });
    for (qsizetype i = std::max(keep, 1) - 1; i < folders.size(); ++i)
        if (!QDir(base.filePath(folders.at(i).name)).removeRecursively())
            qWarning("an old evidence folder could not be removed: %s", qPrintable(base.filePath(folders.at(i).name)));
    return result;
}

} // namespace etb
