#pragma once
// A PostgreSQL server of a test's own, for what the shared test server must
// not be put through (a restart, a pg_hba.conf of the test's choosing): its
// own private folder, a free port of 127.0.0.1, initialised and run as an
// unprivileged user (postgres when the test runs as root). Its superuser
// "qz" is trusted from 127.0.0.1; every other role gets the host lines the
// test gives. It is stopped and its folder removed when the object goes,
// and, should the test process die first, by a watcher that outlives it.
#include "QZConnection.h"

#include <QStringList>
#include <QTemporaryDir>

class TQZTestServer {
public:
    // False (with the reason) when the server programs are not installed.
    static bool Available(QString* reason = nullptr);

    explicit TQZTestServer(const QStringList& hostLines = {});
    ~TQZTestServer();
    TQZTestServer(const TQZTestServer&) = delete;
    TQZTestServer& operator=(const TQZTestServer&) = delete;

    bool Running() const { return m_running; }
    QString Error() const { return m_error; }
    // "pg_ctl stop -m fast" and start again on the same folder and port.
    bool Stop();
    bool Start();

    int Port() const { return m_port; }
    // The server as the program names it ("127.0.0.1:port").
    QString Server() const;
    // The superuser's connection to a database of it.
    TConnectionParams Superuser(const QString& database = kPgMaintenanceDataBase) const;
    // The same through the server's local socket, which no cut of the
    // network reaches.
    TConnectionParams LocalSuperuser(const QString& database = kPgMaintenanceDataBase) const;
    // Runs statements as the superuser; false (with Error()) at the first that fails.
    bool Exec(const QStringList& statements, const QString& database = kPgMaintenanceDataBase);
    // Makes a database (UTF8) and runs the statements in it, as Exec does.
    bool CreateDatabase(const QString& database, const QStringList& statements);

private:
    bool Run(const QString& program, const QStringList& args);
    QTemporaryDir m_dir;
    QString m_bin;
    int m_port = 0;
    bool m_running = false;
    QString m_error;
};
