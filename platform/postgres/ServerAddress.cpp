#include "platform/postgres/ServerAddress.h"

#include "platform/Error.h"
#include "platform/postgres/Libpq.h"

#include <QSqlError>
#include <QStringList>
#include <QUrl>

#include <libpq-fe.h>

#include <sys/socket.h>

namespace {

[[noreturn]] void fail(const QString &description)
{
    throw Error(Error::DatabaseError, QStringLiteral("Database"), description);
}

// The options the address names, by keyword. Throws Error when libpq cannot read it.
QList<std::pair<QString, QString>> parse(const QString &serverName)
{
    char *message = nullptr;
    PQconninfoOption *options = PQconninfoParse(serverName.trimmed().toUtf8().constData(), &message);
    if (!options) {
        const QString reason = message ? QString::fromUtf8(message).trimmed() : QStringLiteral("out of memory");
        PQfreemem(message);
        fail(QStringLiteral("The server name \"%1\" cannot be read: %2").arg(serverName, reason));
    }
    QList<std::pair<QString, QString>> given;
    for (PQconninfoOption *option = options; option->keyword; ++option) {
        if (option->val)
            given.append({QString::fromUtf8(option->keyword), QString::fromUtf8(option->val)});
    }
    PQconninfoFree(options);
    return given;
}

// The connect timeout when nothing else gives one goes into the environment, where libpq looks
// only after the address and the service file it names: those, and the user's own
// PGCONNECT_TIMEOUT, come first. Set before main, while the program runs one thread only.
const bool g_defaultConnectTimeout = [] {
    if (qEnvironmentVariableIsEmpty("PGCONNECT_TIMEOUT"))
        qputenv("PGCONNECT_TIMEOUT", QByteArray::number(ServerAddress::ConnectTimeoutSeconds));
    return true;
}();

// Over the network the client asks for TLS unless the address, the service it names or the
// user's PGSSLMODE says otherwise: libpq then never sends the log-on in clear text to a server
// that offers no TLS. Unix sockets are not affected. Given like the connect timeout.
const bool g_defaultSslMode = [] {
    if (qEnvironmentVariableIsEmpty("PGSSLMODE"))
        qputenv("PGSSLMODE", "require");
    return true;
}();

QString quotedValue(const QString &value)
{
    QString text = value;
    text.replace(QLatin1String("\\"), QLatin1String("\\\\")).replace(QLatin1String("'"), QLatin1String("\\'"));
    return QLatin1Char('\'') + text + QLatin1Char('\'');
}

bool isUri(const QString &address)
{
    return address.startsWith(QLatin1String("postgresql://")) ||
           address.startsWith(QLatin1String("postgres://"));
}

// "postgresql://user:secret@host/db?password=x&sslmode=require" without ":secret" and
// "password=x", read as libpq reads it: the user part ends at the first "@" before any "/", the
// parameters are "&"-separated after the "?".
QString uriWithoutPassword(const QString &uri)
{
    const int start = int(uri.indexOf(QLatin1String("://"))) + 3;
    QString result = uri.left(start);
    int end = start;
    while (end < uri.size() && uri.at(end) != QLatin1Char('@') && uri.at(end) != QLatin1Char('/'))
        ++end;
    int rest = start;
    if (end < uri.size() && uri.at(end) == QLatin1Char('@')) {
        const int colon = int(uri.indexOf(QLatin1Char(':'), start));
        result += uri.mid(start, (colon >= 0 && colon < end ? colon : end) - start);
        rest = end;
    }
    const int query = int(uri.indexOf(QLatin1Char('?'), rest));
    if (query < 0)
        return result + uri.mid(rest);
    result += uri.mid(rest, query - rest);
    QStringList kept;
    for (const QString &parameter : uri.mid(query + 1).split(QLatin1Char('&'))) {
        const QString key = QUrl::fromPercentEncoding(parameter.section(QLatin1Char('='), 0, 0).toUtf8());
        if (key != QLatin1String("password"))
            kept << parameter;
    }
    return kept.isEmpty() ? result : result + QLatin1Char('?') + kept.join(QLatin1Char('&'));
}

// "host=db password='a b' dbname=inventory" without " password='a b'", read as libpq reads it:
// a value is quoted with '' or runs to the next blank, and a backslash takes the next character
// as it is. Whatever follows a keyword left open is dropped with it.
QString settingsWithoutPassword(const QString &address)
{
    QString result;
    const int n = int(address.size());
    int i = 0;
    while (i < n) {
        const int start = i;
        while (i < n && address.at(i).isSpace())
            ++i;
        const int keywordStart = i;
        while (i < n && address.at(i) != QLatin1Char('=') && !address.at(i).isSpace())
            ++i;
        const QString keyword = address.mid(keywordStart, i - keywordStart);
        while (i < n && address.at(i).isSpace())
            ++i;
        if (i < n && address.at(i) == QLatin1Char('='))
            ++i;
        while (i < n && address.at(i).isSpace())
            ++i;
        const bool quoted = i < n && address.at(i) == QLatin1Char('\'');
        if (quoted)
            ++i;
        while (i < n) {
            const QChar c = address.at(i);
            if (c == QLatin1Char('\\')) {
                i += 2;
                continue;
            }
            if (quoted ? c == QLatin1Char('\'') : c.isSpace())
                break;
            ++i;
        }
        if (quoted && i < n)
            ++i;
        i = std::min(i, n);
        if (keyword != QLatin1String("password"))
            result += address.mid(start, i - start);
    }
    return result;
}

const QString TlsAdvice = QStringLiteral(
    "The server must offer TLS (ssl = on, hostssl in pg_hba.conf); give sslmode=verify-full and "
    "sslrootcert=... with the hospital's CA in the Server box, or sslmode=disable to connect without "
    "encryption on purpose.");

// The sslmode the address itself gives; empty when it gives none.
QString sslMode(const QList<std::pair<QString, QString>> &given)
{
    for (const auto &[keyword, value] : given)
        if (keyword == QLatin1String("sslmode"))
            return value;
    return QString();
}

enum class Transport { UnixSocket, Tls, Gssapi, Network };

// How the open connection reaches the server: by the socket's own family, whatever the host
// names (a path, a name, hostaddr, a list of several).
Transport transportOf(const QSqlDatabase &db)
{
    PGconn *native = nativeHandle(db);
    if (!native)
        return Transport::Network;
    if (PQsslInUse(native))
        return Transport::Tls;
    if (PQgssEncInUse(native))
        return Transport::Gssapi;
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    const int socket = PQsocket(native);
    if (socket >= 0 && ::getsockname(socket, reinterpret_cast<sockaddr *>(&address), &length) == 0 &&
        address.ss_family == AF_UNIX)
        return Transport::UnixSocket;
    return Transport::Network;
}

} // namespace

namespace ServerAddress {

QString withoutPassword(const QString &serverName)
{
    return isUri(serverName.trimmed()) ? uriWithoutPassword(serverName) : settingsWithoutPassword(serverName);
}

QString connectionString(const QString &serverName)
{
    QStringList parts;
    for (const auto &[keyword, value] : parse(serverName))
        parts << keyword + QLatin1Char('=') + quotedValue(value);
    return parts.join(QLatin1Char(' '));
}

QSqlDatabase open(const QString &serverName, const QString &connectionName)
{
    const QList<std::pair<QString, QString>> given = parse(serverName);
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connectionName);
    if (!db.isValid()) {
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(connectionName);
        fail(QStringLiteral("The PostgreSQL driver of Qt (libqt6sql6-psql) is not installed."));
    }
    QStringList options;
    for (const auto &[keyword, value] : given) {
        if (keyword == QLatin1String("host"))
            db.setHostName(value);
        else if (keyword == QLatin1String("dbname"))
            db.setDatabaseName(value);
        else if (keyword == QLatin1String("user"))
            db.setUserName(value);
        else if (keyword == QLatin1String("password"))
            db.setPassword(value);
        else
            options << keyword + QLatin1Char('=') + quotedValue(value); // values may hold blanks; ports
                                                                        // may be a list, one per host
    }
    db.setConnectOptions(options.join(QLatin1Char(';')));
    db.setNumericalPrecisionPolicy(QSql::LowPrecisionDouble);
    const QString shown = withoutPassword(serverName);
    const auto refuse = [&](const QString &description) {
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(connectionName);
        fail(description);
    };
    if (!db.open()) {
        const QSqlError error = db.lastError();
        QString reason =
            (error.databaseText().trimmed().isEmpty() ? error.text() : error.databaseText()).trimmed();
        if (reason.contains(QLatin1String("SSL")) && sslMode(given).isEmpty())
            reason += QLatin1Char('\n') + TlsAdvice;
        refuse(QStringLiteral("The database server \"%1\" cannot be reached or refused the log-on:\n%2")
                   .arg(shown, reason));
    }
    // A connection over the network in clear text is taken only when the address asks for one.
    const Transport transport = transportOf(db);
    if (transport == Transport::Network && sslMode(given) != QLatin1String("disable"))
        refuse(
            QStringLiteral("The connection to the database server \"%1\" is not encrypted, and the program "
                           "logs on over the network only with TLS.\n%2")
                .arg(shown, TlsAdvice));
    return db;
}

QString encryption(const QSqlDatabase &db)
{
    PGconn *native = nativeHandle(db);
    switch (transportOf(db)) {
    case Transport::Tls: {
        const QString protocol = QString::fromUtf8(PQsslAttribute(native, "protocol"));
        const QString cipher = QString::fromUtf8(PQsslAttribute(native, "cipher"));
        return QStringLiteral("The connection is encrypted (%1, %2).").arg(protocol, cipher);
    }
    case Transport::Gssapi:
        return QStringLiteral("The connection is encrypted (GSSAPI).");
    case Transport::UnixSocket:
        return QStringLiteral("The connection is not encrypted (a Unix socket on this computer).");
    case Transport::Network:
        return QStringLiteral("The connection is not encrypted (the address says sslmode=disable).");
    }
    return QString();
}

} // namespace ServerAddress
