#pragma once
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <QVector>
#include <cstring>
#include <stdexcept>

namespace etb {

struct DatabaseError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A statement the tool runs in the host database, known by its name (a string literal). The
// part of the tool that owns it registers its text in the statement catalogue; the two
// statements of the hand-back are there from the start.
class Statement {
public:
    constexpr explicit Statement(const char* name) : name_(name) {}
    QString name() const { return QString::fromUtf8(name_); }
    friend bool operator==(const Statement& a, const Statement& b) { return std::strcmp(a.name_, b.name_) == 0; }

    static const Statement InsertLog;       // E_TEBLIGAT_LOG(TARIH, ACIKLAMA)
    static const Statement UpdateFirmaId;   // the completion mark

private:
    const char* name_;
};

inline constexpr Statement Statement::InsertLog{"InsertLog"};
inline constexpr Statement Statement::UpdateFirmaId{"UpdateFirmaId"};

// What a read returned: the column names and every row, each value as text (NULL as "").
struct HostRows {
    QStringList columns;
    QVector<QStringList> rows;

    int count() const { return int(rows.size()); }

    // The index of a column by its name, letter case ignored as the server does; -1 if none.
    int column(const QString& name) const {
        for (int i = 0; i < columns.size(); ++i)
            if (columns.at(i).compare(name, Qt::CaseInsensitive) == 0)
                return i;
        return -1;
    }

    // One value by row and column name. A row past the last reads as "" (a query without rows
    // reads empty); a column the statement does not return is an error naming it.
    QString value(int row, const QString& name) const {
        const int c = column(name);
        if (c < 0)
            throw DatabaseError(QStringLiteral("Sorguda böyle bir alan yok: %1").arg(name).toStdString());
        if (row < 0 || row >= rows.size() || c >= rows.at(row).size())
            return QString();
        return rows.at(row).at(c);
    }
};

// The host's database, opened from argument 7. Throws DatabaseError with the driver's text.
class HostDatabase {
public:
    virtual ~HostDatabase() = default;
    virtual void open(const QString& connectionString) = 0;
    virtual bool isOpen() const = 0;
    virtual void close() = 0;
    // Runs a registered statement with its parameters bound.
    virtual void exec(const Statement& statement, const QVariantMap& params) = 0;
    // Runs a registered query with its parameters bound and returns all its rows.
    virtual HostRows read(const Statement& statement, const QVariantMap& params) = 0;
};

} // namespace etb
