/*
 * Builds a private PostgreSQL cluster with the server's own command-line programs and then talks
 * to it through Qt's QPSQL driver. The constructor does the whole setup in order: find the
 * programs, hand over the folder, start the watcher, run initdb, write pg_hba.conf, choose a port
 * and start. A step that fails ends the setup with the server not running, so a test asks
 * Running() before it goes on. Folder and port stay the same for the life of the object, which
 * lets Stop() and Start() act as a restart.
 */
#include "QZTestServer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTcpServer>
#include <QUuid>

#include <pwd.h>
#include <unistd.h>

namespace {

QString ServerPrograms()
{
    QStringList versions = QDir(QStringLiteral("/usr/lib/postgresql")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    // Compared as numbers, because as text "16" would sort before "9". The loop below then walks
    // from the newest version down and takes the first that has initdb.
    std::sort(versions.begin(), versions.end(), [](const QString& a, const QString& b) { return a.toInt() < b.toInt(); });
    for (auto it = versions.crbegin(); it != versions.crend(); ++it) {
        const QString bin = QStringLiteral("/usr/lib/postgresql/%1/bin").arg(*it);
        if (QFile::exists(bin + QStringLiteral("/initdb")))
            return bin;
    }
    return {};
}

bool AsRoot() { return geteuid() == 0; }

int FreePort()
{
    // Port 0 lets the system choose a free port. The probe closes on return, which releases the
    // number for the server; 0 comes back when listening fails.
    QTcpServer probe;
    return probe.listen(QHostAddress::LocalHost, 0) ? probe.serverPort() : 0;
}

} // namespace

bool TQZTestServer::Available(QString* reason)
{
    if (!ServerPrograms().isEmpty())
        return true;
    if (reason)
        *reason = QStringLiteral("no PostgreSQL server programs installed");
    return false;
}

TQZTestServer::TQZTestServer(const QStringList& hostLines) : m_bin(ServerPrograms())
{
    if (m_bin.isEmpty() || !m_dir.isValid()) {
        m_error = QStringLiteral("no server programs or no folder");
        return;
    }
    const QString data = m_dir.filePath(QStringLiteral("data"));
    // PostgreSQL refuses to run as root, so the programs run as postgres then. The temporary
    // folder is private to its owner and has to change hands before initdb writes into it.
    if (AsRoot()) {
        const passwd* pg = getpwnam("postgres");
        if (!pg || chown(QFile::encodeName(m_dir.path()).constData(), pg->pw_uid, pg->pw_gid) != 0) {
            m_error = QStringLiteral("no postgres user to run the server as");
            return;
        }
    }
    // The watcher: whatever ends this process, the server ends with it.
    const QString stop = AsRoot() ? QStringLiteral("runuser -u postgres -- ") : QString();
    // Started before initdb, so an aborted setup is cleaned up too. kill -0 sends no signal and
    // only asks whether the test process still exists. The semicolon before rm removes the folder
    // even when pg_ctl finds no server to stop.
    QProcess::startDetached(
        QStringLiteral("/bin/sh"),
        {QStringLiteral("-c"),
         QStringLiteral("exec </dev/null >/dev/null 2>&1; while kill -0 %1 2>/dev/null; do sleep 1; done; %2'%3/pg_ctl' -D '%4' -m immediate stop; "
                        "rm -rf '%5'")
             .arg(QCoreApplication::applicationPid())
             .arg(stop, m_bin, data, m_dir.path())});
    if (!Run(QStringLiteral("initdb"), {QStringLiteral("-D"), data, QStringLiteral("-U"), QStringLiteral("qz"),
                                        QStringLiteral("--auth=trust"), QStringLiteral("-E"), QStringLiteral("UTF8"),
                                        QStringLiteral("--locale=C.UTF-8")}))
        return;
    // The first matching line of pg_hba.conf decides, so the lines for qz stand before the test's
    // own and cannot be overridden by them.
    QStringList hba{QStringLiteral("local all qz trust"), QStringLiteral("host all qz 127.0.0.1/32 trust")};
    hba += hostLines;
    QFile file(data + QStringLiteral("/pg_hba.conf"));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || file.write((hba.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8()) < 0) {
        m_error = QStringLiteral("pg_hba.conf not written");
        return;
    }
    // Closing flushes the text to disk before the server reads it at its start.
    file.close();
    m_port = FreePort();
    Start();
}

TQZTestServer::~TQZTestServer()
{
    // An immediate stop skips the orderly shutdown, which is enough for data about to be deleted.
    // m_dir is destroyed after this body, so pg_ctl still finds the folder.
    if (m_running)
        Run(QStringLiteral("pg_ctl"), {QStringLiteral("-D"), m_dir.filePath(QStringLiteral("data")),
                                       QStringLiteral("-m"), QStringLiteral("immediate"), QStringLiteral("stop")});
}

bool TQZTestServer::Run(const QString& program, const QStringList& args)
{
    QProcess p;
    QStringList all = args;
    QString command = m_bin + QLatin1Char('/') + program;
    if (AsRoot()) {
        all = QStringList{QStringLiteral("-u"), QStringLiteral("postgres"), QStringLiteral("--"), command} + args;
        command = QStringLiteral("runuser");
    }
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(command, all);
    // Two minutes are allowed for a program. One that cannot be started also ends here, as
    // waitForFinished() is then false.
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        m_error = program + QStringLiteral(": ") + QString::fromLocal8Bit(p.readAll()).trimmed();
        return false;
    }
    return true;
}

bool TQZTestServer::Start()
{
    if (m_port == 0)
        return false;
    // With -w pg_ctl returns once the server accepts connections, so a test can connect at once.
    // With -l the server writes to the log file and not into the pipe of this QProcess.
    m_running = Run(QStringLiteral("pg_ctl"),
                    {QStringLiteral("-D"), m_dir.filePath(QStringLiteral("data")), QStringLiteral("-l"),
                     m_dir.filePath(QStringLiteral("log")), QStringLiteral("-w"), QStringLiteral("-o"),
                     QStringLiteral("-c listen_addresses=127.0.0.1 -c port=%1 -c unix_socket_directories=%2 -c fsync=off")
                         .arg(m_port)
                         .arg(m_dir.path()),
                     QStringLiteral("start")});
    return m_running;
}

bool TQZTestServer::Stop()
{
    if (!m_running)
        return true;
    // Stays true when the stop fails, so that the destructor tries again.
    m_running = !Run(QStringLiteral("pg_ctl"), {QStringLiteral("-D"), m_dir.filePath(QStringLiteral("data")),
                                                QStringLiteral("-m"), QStringLiteral("fast"), QStringLiteral("-w"),
                                                QStringLiteral("stop")});
    return !m_running;
}

QString TQZTestServer::Server() const { return QStringLiteral("127.0.0.1:%1").arg(m_port); }

TConnectionParams TQZTestServer::Superuser(const QString& database) const
{
    TConnectionParams p;
    p.Backend = TBackend::PostgreSQL;
    p.Server = Server();
    p.UserName = QStringLiteral("qz");
    p.DatabaseName = database;
    return p;
}

TConnectionParams TQZTestServer::LocalSuperuser(const QString& database) const
{
    TConnectionParams p = Superuser(database);
    // Start() puts the socket into m_dir, so the folder stands where the host would.
    p.Server = QStringLiteral("%1:%2").arg(m_dir.path()).arg(m_port);
    return p;
}

bool TQZTestServer::Exec(const QStringList& statements, const QString& database)
{
    const QString name = QStringLiteral("qz_test_server_") + QUuid::createUuid().toString(QUuid::Id128);
    bool ok = true;
    {
        // The block ends the life of db and the queries before removeDatabase(), which must not
        // find the connection in use. The random name keeps it from replacing another connection.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        db.setHostName(QStringLiteral("127.0.0.1"));
        db.setPort(m_port);
        db.setUserName(QStringLiteral("qz"));
        db.setDatabaseName(database);
        ok = db.open();
        if (!ok)
            m_error = db.lastError().text();
        for (const QString& sql : statements) {
            if (!ok)
                break;
            QSqlQuery q(db);
            ok = q.exec(sql);
            if (!ok)
                m_error = q.lastError().text() + QStringLiteral(": ") + sql;
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

bool TQZTestServer::CreateDatabase(const QString& database, const QStringList& statements)
{
    // The name goes in unquoted and PostgreSQL folds it to lower case, so it must be a plain
    // lower-case identifier for the second Exec() to connect to it. template0 is the template that
    // permits an encoding of one's own choice.
    return Exec({QStringLiteral("CREATE DATABASE %1 ENCODING 'UTF8' TEMPLATE template0").arg(database)})
           && Exec(statements, database);
}
