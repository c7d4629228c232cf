#include "QZConnection.h"

#include "QZBind.h"
#include "QZPrivateFile.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QUuid>

namespace {
QHash<QString, TQZDatabase*>& Registry()
{
    static QHash<QString, TQZDatabase*> registry;
    return registry;
}

// The back-end's own words (the server's message, or SQLite's), without the
// driver's general text ("QPSQL: Unable to connect") when there are any.
QString ErrorText(const QSqlError& e)
{
    QString t = e.databaseText().trimmed();
    if (t.isEmpty())
        t = e.text().trimmed();
    return t.isEmpty() ? QStringLiteral("unknown database error") : t;
}

// What every PostgreSQL session of the program sets when it opens: a
// backslash inside a quoted literal is text, never an escape, whatever the
// server's default (QuotedStr relies on it).
bool PrepareSession(QSqlDatabase& db, QString* error)
{
    QSqlQuery q(db);
    for (const char* sql : {"SET client_encoding TO 'UTF8'", "SET standard_conforming_strings TO on",
                            "SET client_min_messages TO WARNING"})
        if (!q.exec(QString::fromLatin1(sql))) {
            *error = ErrorText(q.lastError());
            return false;
        }
    return true;
}

// A short-lived connection for catalogue work: to the maintenance database,
// or to another one named.
struct TMaintenanceLink {
    explicit TMaintenanceLink(const TConnectionParams& p, const QString& database = kPgMaintenanceDataBase)
        : name(QStringLiteral("qz_maint_") + QUuid::createUuid().toString(QUuid::Id128))
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        db.setHostName(p.Host());
        db.setPort(p.Port());
        db.setUserName(p.UserName);
        db.setPassword(p.Password);
        db.setDatabaseName(database);
        db.setConnectOptions(QStringLiteral("connect_timeout=5"));
        ok = db.open();
        if (!ok)
            error = ErrorText(db.lastError());
        else
            ok = PrepareSession(db, &error);
    }
    ~TMaintenanceLink()
    {
        {
            QSqlDatabase db = QSqlDatabase::database(name, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
    }
    QSqlDatabase db() const { return QSqlDatabase::database(name, false); }
    QString name;
    bool ok = false;
    QString error;
};

QString PgIdentifier(const QString& name)
{
    QString n = name;
    n.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + n + QLatin1Char('"');
}
} // namespace

QString TConnectionParams::Host() const
{
    const int colon = Server.lastIndexOf(QLatin1Char(':'));
    return (colon > 0 ? Server.left(colon) : Server).trimmed();
}

int TConnectionParams::Port() const
{
    const int colon = Server.lastIndexOf(QLatin1Char(':'));
    if (colon > 0) {
        bool ok = false;
        const int port = Server.mid(colon + 1).trimmed().toInt(&ok);
        if (ok && port > 0)
            return port;
    }
    return 5432;
}

TQZDatabase::TQZDatabase(const QString& aliasName)
    : m_alias(aliasName),
      m_connectionName(aliasName + QLatin1Char('#') + QUuid::createUuid().toString(QUuid::Id128))
{
    Registry().insert(m_alias, this);
}

TQZDatabase::~TQZDatabase()
{
    Close();
    if (Registry().value(m_alias) == this)
        Registry().remove(m_alias);
}

TQZDatabase* TQZDatabase::Find(const QString& aliasName) { return Registry().value(aliasName, nullptr); }

TQZDatabase* MainDataBase() { return TQZDatabase::Find(kDataBaseAlias); }

const TSqlDialect& MainDialect()
{
    const TQZDatabase* link = MainDataBase();
    return link ? link->Dialect() : TSqlDialect::For(TBackend::SQLite);
}

bool TQZDatabase::Open(const TConnectionParams& params, bool createFile)
{
    const QString database = params.Backend == TBackend::SQLite ? params.Server : params.DatabaseName;
    m_onMaintenance = false;
    return OpenWith(params, database, createFile);
}

bool TQZDatabase::OpenMaintenance(const TConnectionParams& params)
{
    if (params.Backend == TBackend::SQLite) {
        Close();
        m_params = params;
        const QFileInfo info(params.Server);
        if (params.Server.isEmpty() || !MakePrivatePath(info.absolutePath())) {
            m_lastError = QStringLiteral("cannot reach the folder of ") + params.Server;
            return false;
        }
        m_lastError.clear();
        return true;
    }
    const bool ok = OpenWith(params, kPgMaintenanceDataBase, false);
    m_onMaintenance = ok;
    return ok;
}

bool TQZDatabase::OpenWith(const TConnectionParams& params, const QString& database, bool createFile)
{
    Close();
    m_params = params;
    m_lastError.clear();
    if (params.Backend == TBackend::SQLite) {
        if (database.isEmpty()) {
            m_lastError = QStringLiteral("no database file given");
            return false;
        }
        if (!createFile && !QFileInfo::exists(database)) {
            m_lastError = QStringLiteral("database file not found: ") + database;
            return false;
        }
        // A new file is the owner's only from its first byte on; SQLite gives
        // its journals the same mode.
        if (createFile && !QFileInfo::exists(database)
            && (!MakePrivatePath(QFileInfo(database).absolutePath()) || !CreatePrivateFile(database, &m_lastError)))
            return false;
    }
    QSqlDatabase db = QSqlDatabase::addDatabase(Dialect().QtDriver(), m_connectionName);
    if (params.Backend == TBackend::SQLite) {
        db.setDatabaseName(database);
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000"));
    } else {
        db.setHostName(params.Host());
        db.setPort(params.Port());
        db.setUserName(params.UserName);
        db.setPassword(params.Password);
        db.setDatabaseName(database);
        db.setConnectOptions(QStringLiteral("connect_timeout=5"));
    }
    if (!db.open()) {
        m_lastError = ErrorText(db.lastError());
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_connectionName);
        return false;
    }
    if (params.Backend == TBackend::SQLite) {
        QSqlQuery q(db);
        q.exec(QStringLiteral("PRAGMA foreign_keys = ON"));
        q.exec(QStringLiteral("PRAGMA journal_mode = WAL"));
    } else if (!PrepareSession(db, &m_lastError)) {
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_connectionName);
        return false;
    }
    return true;
}

void TQZDatabase::Close()
{
    if (QSqlDatabase::contains(m_connectionName)) {
        {
            QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(m_connectionName);
    }
    m_onMaintenance = false;
}

bool TQZDatabase::Connected() const
{
    if (!QSqlDatabase::contains(m_connectionName))
        return false;
    return QSqlDatabase::database(m_connectionName, false).isOpen();
}

QSqlDatabase TQZDatabase::Handle() const { return QSqlDatabase::database(m_connectionName, false); }

bool TQZDatabase::DatabaseExists(const TConnectionParams& params, QString* error)
{
    if (params.Backend == TBackend::SQLite)
        return !params.Server.isEmpty() && QFileInfo(params.Server).isFile();
    TMaintenanceLink link(params);
    if (!link.ok) {
        if (error)
            *error = link.error;
        return false;
    }
    QSqlQuery q(link.db());
    q.prepare(QStringLiteral("SELECT 1 FROM pg_database WHERE datname = ?"));
    BindValues(q, {params.DatabaseName});
    if (!q.exec()) {
        if (error)
            *error = ErrorText(q.lastError());
        return false;
    }
    return q.next();
}

QStringList TQZDatabase::TableNames(const TConnectionParams& params, bool* exists, QString* error)
{
    QStringList names;
    *exists = DatabaseExists(params, error);
    if (!*exists)
        return names;
    auto fail = [&](const QString& text) {
        if (error)
            *error = text;
        return QStringList();
    };
    if (params.Backend == TBackend::SQLite) {
        // A plain connection of its own: nothing is written into the file.
        const QString name = QStringLiteral("qz_tables_") + QUuid::createUuid().toString(QUuid::Id128);
        QString failure;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            db.setDatabaseName(params.Server);
            QSqlQuery q(db);
            if (!db.open())
                failure = ErrorText(db.lastError());
            else if (!q.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'")))
                failure = ErrorText(q.lastError());
            else
                while (q.next())
                    names << q.value(0).toString().toUpper();
            q.finish();
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
        return failure.isEmpty() ? names : fail(failure);
    }
    TMaintenanceLink link(params, params.DatabaseName);
    if (!link.ok)
        return fail(link.error);
    QSqlQuery q(link.db());
    if (!q.exec(QStringLiteral("SELECT table_name FROM information_schema.tables WHERE table_schema = current_schema() "
                               "AND table_type = 'BASE TABLE'")))
        return fail(ErrorText(q.lastError()));
    while (q.next())
        names << q.value(0).toString().toUpper();
    return names;
}

bool TQZDatabase::CreateDatabase(const TConnectionParams& params, QString* error)
{
    if (params.Backend == TBackend::SQLite) {
        // The file is made when the link first opens it.
        return MakePrivatePath(QFileInfo(params.Server).absolutePath());
    }
    TMaintenanceLink link(params);
    if (!link.ok) {
        if (error)
            *error = link.error;
        return false;
    }
    QSqlQuery q(link.db());
    if (!q.exec(QStringLiteral("CREATE DATABASE %1 ENCODING 'UTF8' TEMPLATE template0")
                    .arg(PgIdentifier(params.DatabaseName)))) {
        if (error)
            *error = ErrorText(q.lastError());
        return false;
    }
    return true;
}

bool TQZDatabase::DropDatabase(const TConnectionParams& params, QString* error)
{
    if (params.Backend == TBackend::SQLite) {
        bool ok = true;
        for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")}) {
            const QString f = params.Server + suffix;
            if (QFileInfo::exists(f))
                ok = QFile::remove(f) && ok;
        }
        return ok;
    }
    TMaintenanceLink link(params);
    if (!link.ok) {
        if (error)
            *error = link.error;
        return false;
    }
    QSqlQuery q(link.db());
    if (!q.exec(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(PgIdentifier(params.DatabaseName)))) {
        if (error)
            *error = ErrorText(q.lastError());
        return false;
    }
    return true;
}

QString VariantToText(const QVariant& value, bool numericField)
{
    if (!value.isValid() || value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        if (dt.time() == QTime(0, 0))
            return dt.date().toString(QStringLiteral("yyyy-MM-dd"));
        return dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::QTime:
        return value.toTime().toString(QStringLiteral("HH:mm:ss"));
    case QMetaType::Double: {
        QString t = QString::number(value.toDouble(), 'f', 10);
        if (t.contains(QLatin1Char('.'))) {
            while (t.endsWith(QLatin1Char('0')))
                t.chop(1);
            if (t.endsWith(QLatin1Char('.')))
                t.chop(1);
        }
        return t;
    }
    default:
        break;
    }
    QString text = value.toString();
    if (text.size() == 19 && text.endsWith(QLatin1String(" 00:00:00")) && text.at(4) == QLatin1Char('-')
        && text.at(7) == QLatin1Char('-'))
        return text.left(10);
    if (numericField) {
        // An exact decimal read with high precision: "1234.50" -> "1234.5".
        static const QRegularExpression num(QStringLiteral("^-?\\d+\\.\\d*$"));
        if (num.match(text).hasMatch()) {
            while (text.endsWith(QLatin1Char('0')))
                text.chop(1);
            if (text.endsWith(QLatin1Char('.')))
                text.chop(1);
        }
    }
    return text;
}
