#pragma once
// A fresh database per test case, on the back-end the test program runs for
// (QZ_TEST_BACKEND=SQLITE or PSQL; PSQL needs QZ_TEST_PG, e.g.
// "host=127.0.0.1 port=55432 user=qz").
//
//   void initTestCase() { QZ_REQUIRE_BACKEND(); }
//   void someCase() { TQZTestDb db; ... MainDataBase() is now db.Link() ... }
#include "QZConnection.h"

#include <QTemporaryDir>
#include <QtTest>
#include <functional>
#include <memory>

class TQZTestDb {
public:
    static TBackend Backend();
    // False (with the reason) when the back-end cannot be tested here.
    static bool Available(QString* reason = nullptr);
    // Server address and credential of the test server (PostgreSQL), or a
    // file in a fresh temporary folder (SQLite); DatabaseName is unique.
    static TConnectionParams FreshParams();
    // The same on a back-end named (PostgreSQL: the test server of QZ_TEST_PG).
    static TConnectionParams FreshParams(TBackend backend);
    // Whether there is a test server (QZ_TEST_PG), whatever the back-end under test.
    static bool ServerAvailable();

    // A real backup file in the back-end's form (an SQLite file, a dump of
    // pg_dump -Fc) of a fresh database that `shape` makes on the link it is given.
    static bool MakeBackupFile(const QString& file, const std::function<bool(TQZDatabase&)>& shape);
    static bool MakeBackupFile(const QString& file, const std::function<bool(TQZDatabase&)>& shape, TBackend backend);

    // Creates an empty database and opens a link to it under `alias`
    // (the program's alias by default, so MainDataBase() finds it).
    explicit TQZTestDb(const QString& alias = kDataBaseAlias);
    ~TQZTestDb();

    TQZDatabase& Link() { return *m_link; }
    const TConnectionParams& Params() const { return m_params; }
    // A second, independent link to the same database (another workstation).
    std::unique_ptr<TQZDatabase> OpenSecondLink(const QString& alias) const;
    // Runs statements, failing the test on an error.
    void Exec(const QString& sql);
    void Exec(const QStringList& statements);
    // Makes the server refuse every insert into `table` whose `column` gets
    // `value` (a trigger), until AcceptInserts(table).
    void RefuseInserts(const QString& table, const QString& column, const QString& value);
    void AcceptInserts(const QString& table);
    // The same for updates: every update of `table` that leaves `column` at `value`.
    void RefuseUpdates(const QString& table, const QString& column, const QString& value);
    void AcceptUpdates(const QString& table);
    // The same for deletes: every delete of a row of `table` whose `column` holds `value`.
    void RefuseDeletes(const QString& table, const QString& column, const QString& value);
    void AcceptDeletes(const QString& table);

private:
    void RefuseWrites(const QString& event, const QString& table, const QString& column, const QString& value);
    void AcceptWrites(const QString& event, const QString& table);
    TConnectionParams m_params;
    std::unique_ptr<TQZDatabase> m_link;
    static QTemporaryDir& TempDir();
};

#define QZ_REQUIRE_BACKEND()                                                                        \
    do {                                                                                            \
        QString qzReason_;                                                                          \
        if (!TQZTestDb::Available(&qzReason_))                                                      \
            QSKIP(qPrintable(qzReason_));                                                           \
    } while (0)
