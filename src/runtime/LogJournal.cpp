#include "runtime/LogJournal.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QStandardPaths>

#include <algorithm>

namespace etb {

namespace {
const QString kTimeFormat = QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz");
const QString kSuffix = QStringLiteral(".log");
const QString kLockSuffix = QStringLiteral(".lock");

QByteArray escaped(const QString& text) {
    QByteArray out;
    const QByteArray utf8 = text.toUtf8();
    out.reserve(utf8.size());
    for (char c : utf8) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '\t': out += "\\t"; break;
        case '\r': out += "\\r"; break;
        case '\n': out += "\\n"; break;
        default: out += c;
        }
    }
    return out;
}

std::optional<QString> unescaped(const QByteArray& text) {
    QByteArray out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text.at(i);
        if (c != '\\') {
            out += c;
            continue;
        }
        if (++i >= text.size())
            return std::nullopt;
        switch (text.at(i)) {
        case '\\': out += '\\'; break;
        case 't': out += '\t'; break;
        case 'r': out += '\r'; break;
        case 'n': out += '\n'; break;
        default: return std::nullopt;
        }
    }
    return QString::fromUtf8(out);
}

// A lock that only a live process keeps: the age of the file never makes it stale.
std::unique_ptr<QLockFile> lockFor(const QString& journalPath) {
    auto lock = std::make_unique<QLockFile>(journalPath + kLockSuffix);
    lock->setStaleLockTime(0);
    return lock;
}
} // namespace

QString LogJournal::folder() {
    QString dir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (dir.isEmpty())
        dir = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/etebligat");
    return dir;
}

QString LogJournal::prefixFor(const QString& connectionString, const QString& companyKey) {
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(connectionString.toUtf8());
    hash.addData(QByteArray(1, '\x1f'));
    hash.addData(companyKey.toUtf8());
    return QStringLiteral("journal-") + QString::fromLatin1(hash.result().toHex().left(32));
}

LogJournal::LogJournal(const QString& dir, const QString& prefix) : dir_(dir) {
    const QString name = prefix + QLatin1Char('.') +
                         QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmsszzz")) + QLatin1Char('.') +
                         QString::number(QCoreApplication::applicationPid()) + kSuffix;
    file_.setFileName(QDir(dir).filePath(name));
}

LogJournal::~LogJournal() {
    // A run that ends without remove() leaves its journal for the next one; its lock goes.
    file_.close();
    if (lock_)
        lock_->unlock();
}

bool LogJournal::open() {
    if (!QDir().mkpath(dir_)) {
        error_ = QStringLiteral("klasör oluşturulamadı: %1").arg(QDir::toNativeSeparators(dir_));
        return false;
    }
    lock_ = lockFor(file_.fileName());
    if (!lock_->tryLock(0)) {
        error_ = QStringLiteral("kilit dosyası alınamadı: %1").arg(QDir::toNativeSeparators(file_.fileName() + kLockSuffix));
        lock_.reset();
        return false;
    }
    if (!file_.open(QIODevice::WriteOnly | QIODevice::Append)) {
        error_ = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(file_.fileName()), file_.errorString());
        lock_->unlock();
        lock_.reset();
        return false;
    }
    return true;
}

bool LogJournal::append(const LogLine& line) {
    if (!file_.isOpen())
        return false;
    const QByteArray bytes = encode(line);
    if (file_.write(bytes) != bytes.size() || !file_.flush()) {
        error_ = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(file_.fileName()), file_.errorString());
        file_.close();
        return false;
    }
    return true;
}

bool LogJournal::remove() {
    file_.close();
    bool ok = true;
    if (QFile::exists(file_.fileName()) && !QFile::remove(file_.fileName())) {
        error_ = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(file_.fileName()), file_.errorString());
        ok = false;
    }
    if (lock_) {
        lock_->unlock();
        lock_.reset();
    }
    return ok;
}

QByteArray LogJournal::encode(const LogLine& line) {
    return line.TARIH.toString(kTimeFormat).toLatin1() + '\t' + escaped(line.LOG_ACIKLAMA) + '\n';
}

std::optional<LogLine> LogJournal::decode(const QByteArray& text) {
    QByteArray body = text;
    if (body.endsWith('\n'))
        body.chop(1);
    const qsizetype tab = body.indexOf('\t');
    if (tab < 0)
        return std::nullopt;
    const QDateTime time = QDateTime::fromString(QString::fromLatin1(body.left(tab)), kTimeFormat);
    if (!time.isValid())
        return std::nullopt;
    const std::optional<QString> description = unescaped(body.mid(tab + 1));
    if (!description)
        return std::nullopt;
    return LogLine{time, *description};
}

std::unique_ptr<LogJournal::Leftovers> LogJournal::takeLeftovers(const QString& dir, const QString& prefix) {
    auto out = std::make_unique<Leftovers>();
    QStringList names = QDir(dir).entryList({prefix + QStringLiteral(".*") + kSuffix}, QDir::Files, QDir::Name);
    // The run's start is in the name: oldest first.
    std::sort(names.begin(), names.end());
    for (const QString& name : names) {
        const QString path = QDir(dir).filePath(name);
        auto lock = lockFor(path);
        // Held by a live run: its journal is its own.
        if (!lock->tryLock(0))
            continue;
        Left left;
        left.path = path;
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            left.error = file.errorString();
        } else {
            const QList<QByteArray> lines = file.readAll().split('\n');
            for (const QByteArray& raw : lines) {
                if (raw.isEmpty())
                    continue;
                if (const std::optional<LogLine> line = decode(raw))
                    left.lines.append(*line);
                else
                    ++left.unreadable;
            }
        }
        out->journals.append(std::move(left));
        out->locks_.push_back(std::move(lock));
    }
    return out;
}

QStringList LogJournal::Leftovers::discard() {
    QStringList failed;
    for (const Left& left : journals)
        if (QFile::exists(left.path) && !QFile::remove(left.path))
            failed << left.path;
    for (auto& lock : locks_)
        lock->unlock();
    locks_.clear();
    return failed;
}

LogJournal::Leftovers::~Leftovers() {
    for (auto& lock : locks_)
        lock->unlock();
}

} // namespace etb
