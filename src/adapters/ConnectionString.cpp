/*
 * Turns the host's ADO/OLE DB-style connection string into a HostConnection, which is either a
 * SQLite file path or an ODBC string for SQL Server. parseAdoPairs splits the text into lowercased
 * keys and their values. parseHostConnection reads the provider, splits the SQL Server data source
 * into host, instance and port, gathers the login, and writes the ODBC string in the form FreeTDS
 * or Microsoft's drivers read, depending on the OdbcFamily passed in. Each rejection is a
 * DatabaseError with a Turkish message, thrown by the helper that finds the problem. Values go
 * into the string braced, with a FreeTDS rule and a standard ODBC rule.
 */
#include "adapters/ConnectionString.h"

#include <QSettings>
#include <QStringList>
#include <initializer_list>

namespace etb {

namespace {

// Only builds the error; callers throw it themselves with "throw fail(...)".
DatabaseError fail(const QString& text) { return DatabaseError(text.toStdString()); }

// The value of the first of these keys that the string holds ("" when none).
QString pick(const QMap<QString, QString>& kv, std::initializer_list<const char*> keys) {
    // The order of the keys is their precedence: with both "Initial Catalog" and "Database"
    // present, the former wins. A key that is present with an empty value still ends the search
    // and yields "".
    for (const char* k : keys) {
        const auto it = kv.constFind(QString::fromLatin1(k));
        if (it != kv.constEnd())
            return it.value();
    }
    return QString();
}

// Tests presence only, so a key given with an empty value counts; this lets callers tell an empty
// value apart from a missing key.
bool has(const QMap<QString, QString>& kv, std::initializer_list<const char*> keys) {
    for (const char* k : keys)
        if (kv.contains(QString::fromLatin1(k)))
            return true;
    return false;
}

// SQLOLEDB.1 -> sqloledb: the provider name without its version suffix.
QString providerBase(QString provider) {
    provider = provider.trimmed().toLower();
    // Removes only a numeric suffix after the last dot: "SQLNCLI11.1" becomes "sqlncli11", while
    // "sqloledb." keeps its dot because "" is not a number.
    const qsizetype dot = provider.lastIndexOf(QLatin1Char('.'));
    if (dot > 0) {
        bool numeric = false;
        provider.mid(dot + 1).toInt(&numeric);
        if (numeric)
            provider.truncate(dot);
    }
    return provider;
}

bool isSqlServerProvider(const QString& base) {
    static const QStringList known = {QStringLiteral("sqloledb"),   QStringLiteral("sqlncli"),
                                      QStringLiteral("sqlncli10"),  QStringLiteral("sqlncli11"),
                                      QStringLiteral("msoledbsql"), QStringLiteral("msoledbsql19")};
    // Compared after providerBase, so case and a version suffix do not matter.
    return known.contains(base);
}

bool isTrue(const QString& v) {
    const QString s = v.trimmed().toLower();
    // "SSPI" counts as true, the usual value of Integrated Security; any other text, including
    // "false", "no" or "", counts as false.
    return s == QLatin1String("sspi") || s == QLatin1String("true") || s == QLatin1String("yes");
}

// A server or instance name goes into the ODBC string without braces: it may not carry
// the characters that would end or open an attribute there.
void checkPlain(const QString& part, const QString& original) {
    for (const QChar c : part)
        if (c == QLatin1Char(';') || c == QLatin1Char('{') || c == QLatin1Char('}') || c == QLatin1Char('=') ||
            c.isSpace())
            throw fail(QStringLiteral("Geçersiz veri tabanı sunucusu adı: \"%1\"").arg(original));
}

struct ServerName {
    QString host;
    QString instance;
    QString port;   // "" when not given
};

// host, host\INSTANCE, host,PORT, host\INSTANCE,PORT, each optionally after "tcp:".
ServerName splitServer(const QString& dataSource, OdbcFamily family) {
    // The "tcp:" prefix is stripped for both families; "np:" and "lpc:" are refused only under
    // FreeTDS.
    QString ds = dataSource.trimmed();
    if (ds.startsWith(QLatin1String("tcp:"), Qt::CaseInsensitive)) {
        ds = ds.mid(4).trimmed();
    } else if (family == OdbcFamily::FreeTds &&
               (ds.startsWith(QLatin1String("np:"), Qt::CaseInsensitive) ||
                ds.startsWith(QLatin1String("lpc:"), Qt::CaseInsensitive))) {
        throw fail(QStringLiteral("Bu sistemde veri tabanı sunucusuna yalnızca TCP ile bağlanılabilir: \"%1\"")
                       .arg(dataSource));
    }
    ServerName s;
    // The port is whatever follows the last comma: "tcp:db01\SQLEXPRESS, 01433" gives port
    // "01433", which becomes "1433" below, then host "db01" and instance "SQLEXPRESS".
    const qsizetype comma = ds.lastIndexOf(QLatin1Char(','));
    if (comma >= 0) {
        s.port = ds.mid(comma + 1).trimmed();
        ds = ds.left(comma).trimmed();
        bool ok = false;
        const int port = s.port.toInt(&ok);
        if (!ok || port < 1 || port > 65535)
            throw fail(QStringLiteral("Geçersiz veri tabanı sunucusu portu: \"%1\"").arg(dataSource));
        // Written back as a number, so leading zeros do not reach the driver.
        s.port = QString::number(port);
    }
    // Splits at the first backslash; everything after it, including any further backslash, becomes
    // the instance.
    const qsizetype slash = ds.indexOf(QLatin1Char('\\'));
    if (slash >= 0) {
        s.instance = ds.mid(slash + 1).trimmed();
        ds = ds.left(slash).trimmed();
    }
    s.host = ds;
    // A data source such as ",1433" or "\INST" has no host and is refused here.
    if (s.host.isEmpty())
        throw fail(QStringLiteral("Geçersiz veri tabanı sunucusu adı: \"%1\"").arg(dataSource));
    checkPlain(s.host, dataSource);
    // An empty instance has no characters to reject and passes.
    checkPlain(s.instance, dataSource);
    // The local machine as Windows writes it; FreeTDS resolves only real host names.
    if (family == OdbcFamily::FreeTds &&
        (s.host == QLatin1String(".") || s.host.compare(QLatin1String("(local)"), Qt::CaseInsensitive) == 0))
        s.host = QStringLiteral("localhost");
    return s;
}

// The SQLite form: the company database file of Data Source.
HostConnection sqliteConnection(const QMap<QString, QString>& kv) {
    HostConnection c;
    c.kind = HostConnection::Kind::Sqlite;
    // Only the file path is taken; every other key is ignored in this form.
    c.sqlitePath = pick(kv, {"data source", "datasource"}).trimmed();
    if (c.sqlitePath.isEmpty())
        throw fail(QStringLiteral("Bağlantı cümlesinde SQLite veri tabanı dosyası (Data Source) yok."));
    return c;
}

// The database and who logs in to SQL Server: a login and its password, or the Windows
// account (integrated); the application name the server shows for the session.
struct Login {
    QString database;
    QString user;
    QString password;
    QString app;
    bool integrated = false;
};

// User and password may stay empty. The application name falls back to "etebligat" when it is
// missing or blank.
Login loginOf(const QMap<QString, QString>& kv, bool integrated) {
    Login l;
    l.database = pick(kv, {"initial catalog", "database"});
    l.user = pick(kv, {"user id", "uid", "user"});
    l.password = pick(kv, {"password", "pwd"});
    l.app = pick(kv, {"application name", "app"});
    if (l.app.trimmed().isEmpty())
        l.app = QStringLiteral("etebligat");
    l.integrated = integrated;
    return l;
}

// The ODBC string for FreeTDS: the server with its instance, or its port when one is given,
// every value that may hold anything braced, encryption when asked, TDS 7.4 in UTF-8.
QString freeTdsString(const ServerName& server, const Login& login, const QMap<QString, QString>& kv) {
    QStringList parts;
    parts << QStringLiteral("DRIVER={FreeTDS}");
    if (server.port.isEmpty()) {
        parts << QStringLiteral("Server=") + server.host +
                     (server.instance.isEmpty() ? QString() : QLatin1Char('\\') + server.instance);
    } else {
        // A known port wins over the instance (FreeTDS takes one or the other).
        parts << QStringLiteral("Server=") + server.host << QStringLiteral("Port=") + server.port;
    }
    if (!login.database.isEmpty())
        parts << QStringLiteral("Database=") + freeTdsBraced(login.database);
    // Login and password are always written, even when empty, because parseHostConnection has
    // already refused integrated login for FreeTDS.
    parts << QStringLiteral("UID=") + freeTdsBraced(login.user) << QStringLiteral("PWD=") + freeTdsBraced(login.password)
          << QStringLiteral("APP=") + freeTdsBraced(login.app);
    // When encrypt is not true, no Encryption attribute is written and the driver's own default
    // applies.
    if (isTrue(pick(kv, {"encrypt"})))
        parts << QStringLiteral("Encryption=require");
    // Last an unbraced value: FreeTDS would keep the closing brace of a braced value that
    // ends the string.
    parts << QStringLiteral("TDS_Version=7.4") << QStringLiteral("ClientCharset=UTF-8");
    return parts.join(QLatin1Char(';'));
}

// The ODBC string for Microsoft's drivers: the given driver or the newest installed, the
// server as host\INSTANCE,PORT, the login or the Windows account, and with the newest drivers
// the encryption the OLE DB providers had.
QString windowsString(const ServerName& server, const Login& login, const QMap<QString, QString>& kv,
                      const QString& windowsDriver) {
    QStringList parts;
    // An empty driver name means the newest driver found in the registry is used.
    const QString driver = windowsDriver.isEmpty() ? installedWindowsDriver() : windowsDriver;
    parts << QStringLiteral("DRIVER=") + odbcBraced(driver);
    // Host db01, instance SQLEXPRESS and port 1433 give "Server=db01\SQLEXPRESS,1433".
    QString s = server.host;
    if (!server.instance.isEmpty())
        s += QLatin1Char('\\') + server.instance;
    if (!server.port.isEmpty())
        s += QLatin1Char(',') + server.port;
    parts << QStringLiteral("Server=") + s;
    if (!login.database.isEmpty())
        parts << QStringLiteral("Database=") + odbcBraced(login.database);
    if (login.integrated)
        parts << QStringLiteral("Trusted_Connection=Yes");
    else
        parts << QStringLiteral("UID=") + odbcBraced(login.user) << QStringLiteral("PWD=") + odbcBraced(login.password);
    parts << QStringLiteral("APP=") + odbcBraced(login.app);
    // The OLE DB providers did not encrypt unless asked; the newest driver would insist.
    if (driver.startsWith(QLatin1String("ODBC Driver"))) {
        parts << (isTrue(pick(kv, {"encrypt"})) ? QStringLiteral("Encrypt=yes") : QStringLiteral("Encrypt=no"));
        // Written only when the key is present; a present but empty value gives "no".
        if (has(kv, {"trustservercertificate", "trust server certificate"}))
            parts << QStringLiteral("TrustServerCertificate=") +
                         (isTrue(pick(kv, {"trustservercertificate", "trust server certificate"}))
                              ? QStringLiteral("yes")
                              : QStringLiteral("no"));
    }
    return parts.join(QLatin1Char(';'));
}

} // namespace

QMap<QString, QString> parseAdoPairs(const QString& text) {
    QMap<QString, QString> kv;
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        // Skips separators and whitespace between pairs, so ";; a=1;" reads the same as "a=1".
        while (i < n && (text.at(i) == QLatin1Char(';') || text.at(i).isSpace()))
            ++i;
        if (i >= n)
            break;
        const qsizetype eq = text.indexOf(QLatin1Char('='), i);
        const qsizetype semi = text.indexOf(QLatin1Char(';'), i);
        // Refused when no '=' follows, or when a ';' comes before it; in "foo;a=1" the message
        // quotes "foo".
        if (eq < 0 || (semi >= 0 && semi < eq))
            throw fail(QStringLiteral("Bağlantı cümlesi okunamadı: \"=\" bekleniyordu (%1).")
                           .arg(text.mid(i, (semi < 0 ? n : semi) - i).trimmed()));
        // Inner runs of spaces are collapsed and case is folded: "Initial   Catalog" becomes
        // "initial catalog".
        const QString key = text.mid(i, eq - i).simplified().toLower();
        if (key.isEmpty())
            throw fail(QStringLiteral("Bağlantı cümlesi okunamadı: anahtar adı eksik."));
        i = eq + 1;
        while (i < n && text.at(i).isSpace() && text.at(i) != QLatin1Char(';'))
            ++i;
        QString value;
        // A quoted value may contain ';' and '='; a doubled quote inside stands for one quote, so
        // 'a''b' reads as a'b.
        if (i < n && (text.at(i) == QLatin1Char('"') || text.at(i) == QLatin1Char('\''))) {
            const QChar quote = text.at(i++);
            bool closed = false;
            while (i < n) {
                if (text.at(i) == quote) {
                    if (i + 1 < n && text.at(i + 1) == quote) {
                        value += quote;
                        i += 2;
                        continue;
                    }
                    ++i;
                    closed = true;
                    break;
                }
                value += text.at(i++);
            }
            if (!closed)
                throw fail(QStringLiteral("Bağlantı cümlesi okunamadı: \"%1\" değerinin tırnağı kapanmıyor.")
                               .arg(key));
            // After the closing quote only spaces may come before the next ';' or the end of the
            // text.
            while (i < n && text.at(i).isSpace())
                ++i;
            if (i < n && text.at(i) != QLatin1Char(';'))
                throw fail(QStringLiteral("Bağlantı cümlesi okunamadı: \"%1\" değerinden sonra \";\" bekleniyordu.")
                               .arg(key));
        } else {
            // An unquoted value runs to the next ';' and may contain '='; semi was searched from
            // the key's start but lies after eq here, because the check above refused the other
            // case.
            const qsizetype end = semi < 0 ? n : semi;
            value = text.mid(i, end - i).trimmed();
            i = end;
        }
        // A repeated key keeps its last value, since the insert replaces the earlier one.
        kv.insert(key, value);
    }
    return kv;
}

QString freeTdsBraced(const QString& value) {
    // FreeTDS has no escape for a closing brace, so a value holding "};" cannot be written and is
    // refused; a lone '}' elsewhere passes as is, so "pa}ss" becomes "{pa}ss}".
    if (value.contains(QLatin1String("};")))
        throw fail(QStringLiteral("Bağlantı cümlesindeki bir değer \"};\" içeriyor; bu sistemin SQL Server sürücüsü "
                                  "(FreeTDS) böyle bir değeri okuyamaz."));
    return QLatin1Char('{') + value + QLatin1Char('}');
}

QString odbcBraced(const QString& value) {
    QString v = value;
    // Standard ODBC escaping doubles each closing brace: "a}b" becomes "{a}}b}".
    v.replace(QLatin1Char('}'), QLatin1String("}}"));
    return QLatin1Char('{') + v + QLatin1Char('}');
}

OdbcFamily nativeOdbcFamily() {
#ifdef Q_OS_WIN
    return OdbcFamily::Windows;
#else
    return OdbcFamily::FreeTds;
#endif
}

QString installedWindowsDriver() {
#ifdef Q_OS_WIN
    const QSettings drivers(QStringLiteral("HKEY_LOCAL_MACHINE\\SOFTWARE\\ODBC\\ODBCINST.INI\\ODBC Drivers"),
                            QSettings::NativeFormat);
    // Version 18 is checked before 17, so it wins when both are registered as "Installed" (in any
    // case). Off Windows, or when neither is installed, the result is "SQL Server".
    for (const char* name : {"ODBC Driver 18 for SQL Server", "ODBC Driver 17 for SQL Server"})
        if (drivers.value(QString::fromLatin1(name)).toString().compare(QLatin1String("Installed"),
                                                                        Qt::CaseInsensitive) == 0)
            return QString::fromLatin1(name);
#endif
    return QStringLiteral("SQL Server");
}

HostConnection parseHostConnection(const QString& connectionString, OdbcFamily family,
                                   const QString& windowsDriver) {
    const QMap<QString, QString> kv = parseAdoPairs(connectionString);
    // A string with no provider gives an empty base and is treated as SQL Server.
    const QString provider = pick(kv, {"provider"}).trimmed();
    const QString base = providerBase(provider);
    if (base == QLatin1String("sqlite"))
        return sqliteConnection(kv);
    // The host's connection object uses SQLOLEDB.1 when the string names no provider.
    if (!base.isEmpty() && !isSqlServerProvider(base))
        throw fail(QStringLiteral("Desteklenmeyen veri tabanı sağlayıcısı: \"%1\"").arg(provider));

    HostConnection c;
    c.kind = HostConnection::Kind::SqlServer;
    const QString dataSource = pick(kv, {"data source", "server", "address", "addr", "network address"});
    if (dataSource.trimmed().isEmpty())
        throw fail(QStringLiteral("Bağlantı cümlesinde veri tabanı sunucusu (Data Source) yok."));
    // Keeps the data source as written (trimmed), not the host, instance and port split out of it.
    c.server = dataSource.trimmed();
    const ServerName server = splitServer(dataSource, family);

    // Decided before the login is gathered: under the Windows family an integrated login sends
    // Trusted_Connection and no UID or PWD.
    const bool integrated = isTrue(pick(kv, {"integrated security", "trusted_connection"}));
    if (integrated && family == OdbcFamily::FreeTds)
        throw fail(QStringLiteral("Windows kimlik doğrulaması (Integrated Security=SSPI) bu sistemde "
                                  "kullanılamıyor. Bağlantı cümlesinde User ID ve Password verilmelidir."));

    const QString timeout = pick(kv, {"connect timeout", "connection timeout"}).trimmed();
    if (!timeout.isEmpty()) {
        bool ok = false;
        const int t = timeout.toInt(&ok);
        // A timeout that is not a number or is not positive is ignored, and loginTimeoutSec keeps
        // its default.
        if (ok && t > 0)
            c.loginTimeoutSec = t;
    }
    const Login login = loginOf(kv, integrated);
    c.odbc = family == OdbcFamily::FreeTds ? freeTdsString(server, login, kv)
                                           : windowsString(server, login, kv, windowsDriver);
    // Qt's ODBC driver takes any string holding ".dsn" for the name of a DSN file.
    if (c.odbc.contains(QLatin1String(".dsn"), Qt::CaseInsensitive))
        throw fail(QStringLiteral("Bağlantı cümlesi \".dsn\" içeremez (sunucu, veri tabanı, kullanıcı adı veya "
                                  "parola)."));
    return c;
}

} // namespace etb
