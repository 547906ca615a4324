#include "runtime/LogJournal.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <algorithm>

namespace etb {

namespace {
const QString kTimeFormat = QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz");
const QString kSuffix = QStringLiteral(".log");
const QString kLockSuffix = QStringLiteral(".lock");
const QString kSentSuffix = QStringLiteral(".sent");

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

// The line numbers of a journal that have reached the host. An entry cut by a kill is no entry.
QSet<int> readSent(const QString& journalPath) {
    QSet<int> out;
    QFile file(journalPath + kSentSuffix);
    if (!file.open(QIODevice::ReadOnly))
        return out;
    const QByteArray all = file.readAll();
    qsizetype from = 0;
    for (qsizetype end = all.indexOf('\n'); end >= 0; from = end + 1, end = all.indexOf('\n', from)) {
        bool ok = false;
        const int number = all.mid(from, end - from).toInt(&ok);
        if (ok && number >= 0)
            out.insert(number);
    }
    return out;
}

// Records that a journal's line has reached the host: appended and flushed at once.
bool appendSent(const QString& journalPath, int number, QString* error) {
    QFile file(journalPath + kSentSuffix);
    const QByteArray entry = QByteArray::number(number) + '\n';
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append) || file.write(entry) != entry.size() || !file.flush()) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(file.fileName()), file.errorString());
        return false;
    }
    return true;
}

// A journal whose lines are all with the host goes. One that cannot be deleted is emptied; one
// that cannot be emptied either keeps its record of what was sent, so that it is never handed
// back again. The record goes only with the journal's lines. False with error when the
// journal's lines are still on disk.
bool removeJournal(const QString& path, QString* error) {
    QFile file(path);
    if (file.exists() && !file.remove()) {
        const QString removeError = file.errorString();
        if (!file.resize(0)) {
            if (error)
                *error = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path), removeError);
            return false;
        }
        // Emptied but still there: its record stays with it (it claims nothing any more).
        return true;
    }
    QFile::remove(path + kSentSuffix);
    return true;
}
} // namespace

QString LogJournal::folder() {
    QString dir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (dir.isEmpty())
        dir = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/etebligat");
    return dir;
}

QString LogJournal::prefixFor(const QString& databaseIdentity, const QString& companyKey) {
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(databaseIdentity.toUtf8());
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
    // A run that ends without finish() leaves its journal for the next one; its lock goes.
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
    ++written_;
    return true;
}

bool LogJournal::markSent(int index) {
    if (index < 0 || index >= written_ || sent_.contains(index))
        return true;
    sent_.insert(index);
    return appendSent(file_.fileName(), index, &error_);
}

bool LogJournal::allSent() const {
    for (int i = 0; i < written_; ++i)
        if (!sent_.contains(i))
            return false;
    return true;
}

bool LogJournal::finish() {
    file_.close();
    bool ok = true;
    if (allSent())
        ok = removeJournal(file_.fileName(), &error_);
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
    // A line is whole only with its line end: one cut after its tab would read as a shorter line.
    if (!text.endsWith('\n'))
        return std::nullopt;
    const QByteArray body = text.left(text.size() - 1);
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
        const QSet<int> sent = readSent(path);
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            left.error = file.errorString();
        } else {
            const QByteArray all = file.readAll();
            int number = 0;
            for (qsizetype from = 0; from < all.size(); ++number) {
                const qsizetype end = all.indexOf('\n', from);
                const qsizetype next = end < 0 ? all.size() : end + 1;
                const QByteArray raw = all.mid(from, next - from);
                from = next;
                if (raw == "\n")
                    continue;
                const std::optional<LogLine> line = decode(raw);
                if (!line)
                    ++left.unreadable;
                else if (!sent.contains(number)) {
                    left.lines.append(*line);
                    left.numbers.append(number);
                }
            }
        }
        out->journals.append(std::move(left));
        out->locks_.push_back(std::move(lock));
        out->sent_.append(sent);
    }
    return out;
}

bool LogJournal::Leftovers::markSent(int journal, int number) {
    if (journal < 0 || journal >= journals.size())
        return false;
    sent_[journal].insert(number);
    return appendSent(journals.at(journal).path, number, nullptr);
}

QStringList LogJournal::Leftovers::settle() {
    QStringList failed;
    for (int j = 0; j < journals.size(); ++j) {
        const Left& left = journals.at(j);
        // Unreadable as a whole: nothing of it can ever reach the host.
        bool done = !left.error.isEmpty() || QFile(left.path).size() == 0;
        if (!done) {
            done = true;
            for (int number : left.numbers)
                if (!sent_.at(j).contains(number)) {
                    done = false;
                    break;
                }
        }
        if (done && !removeJournal(left.path, nullptr))
            failed << left.path;
    }
    for (auto& lock : locks_)
        lock->unlock();
    locks_.clear();
    return failed;
}

LogJournal::Leftovers::~Leftovers() {
    for (auto& lock : locks_)
        lock->unlock();
}

int LogJournal::removeStale(const QString& dir, int maxAgeDays) {
    const QDateTime limit = QDateTime::currentDateTime().addDays(-maxAgeDays);
    int removed = 0;
    const QDir folder(dir);
    for (const QString& name : folder.entryList({QStringLiteral("journal-*") + kSuffix}, QDir::Files)) {
        const QString path = folder.filePath(name);
        const QFileInfo info(path);
        if (info.lastModified() >= limit)
            continue;
        auto lock = lockFor(path);
        if (!lock->tryLock(0))
            continue;
        if (QFile::remove(path)) {
            QFile::remove(path + kSentSuffix);
            ++removed;
        }
        lock->unlock();
    }
    // A record whose journal has gone (a kill between the two removals) claims nothing.
    for (const QString& name : folder.entryList({QStringLiteral("journal-*") + kSuffix + kSentSuffix}, QDir::Files)) {
        const QString path = folder.filePath(name);
        if (!QFile::exists(path.chopped(kSentSuffix.size())))
            QFile::remove(path);
    }
    return removed;
}

} // namespace etb
