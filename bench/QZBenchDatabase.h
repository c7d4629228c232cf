#pragma once
// The database a benchmark runs on: a file in a temporary folder (SQLite),
// or, when the benchmark is given a PostgreSQL server as
// "host=... port=... user=... [password=...]", a fresh database of its own
// on that server, dropped again at the end.
#include "QZConnection.h"

#include <QSqlError>
#include <QSqlQuery>

#include <QHash>
#include <QTemporaryDir>
#include <QUuid>

#include <cstdio>
#include <memory>

struct TBenchDatabase {
    TConnectionParams Params;
    std::unique_ptr<TQZDatabase> Link;

    // False, with the reason on stderr, when it cannot be opened.
    bool Open(const QByteArray& postgresServer)
    {
        Params = TConnectionParams();
        if (!postgresServer.isEmpty()) {
            QHash<QString, QString> kv;
            for (const QString& part : QString::fromUtf8(postgresServer).split(QLatin1Char(' '), Qt::SkipEmptyParts))
                kv.insert(part.section(QLatin1Char('='), 0, 0), part.section(QLatin1Char('='), 1));
            Params.Backend = TBackend::PostgreSQL;
            Params.Server = kv.value(QStringLiteral("host"), QStringLiteral("127.0.0.1")) + QLatin1Char(':')
                            + kv.value(QStringLiteral("port"), QStringLiteral("5432"));
            Params.UserName = kv.value(QStringLiteral("user"));
            Params.Password = kv.value(QStringLiteral("password"));
            Params.DatabaseName = QStringLiteral("qz_bench_") + QUuid::createUuid().toString(QUuid::Id128).left(8);
            TQZDatabase::CreateDatabase(Params);
        } else {
            m_dir = std::make_unique<QTemporaryDir>();
            Params.Server = m_dir->filePath(QStringLiteral("bench.sqlite"));
        }
        Link = std::make_unique<TQZDatabase>();
        if (Link->Open(Params, true))
            return true;
        std::fprintf(stderr, "cannot open the bench database: %s\n", qPrintable(Link->LastError()));
        return false;
    }
    void Close()
    {
        if (Link)
            Link->Close();
        Link.reset();
        if (Params.Backend == TBackend::PostgreSQL)
            TQZDatabase::DropDatabase(Params);
        m_dir.reset();
    }

private:
    std::unique_ptr<QTemporaryDir> m_dir;
};

// An estate of viewing clients built set-based (one INSERT ... SELECT of a
// recursive count per table), so that 200,000 clients take seconds:
// `projects` projects 001 … of `buildings` buildings 001001 … each, every
// building with `perBuilding` clients (keys 1000000000000 + n, numbers
// 2024000000 + n, telephones 139 + eight digits, the three statuses in
// turn) and every client with `contacts` contact entries. The tables must
// be there and empty; the statistics are read afresh at the end.
inline void CreateClientEstate(TQZDatabase& db, int projects, int buildings, int perBuilding, int contacts)
{
    const auto run = [&](const QString& sql) {
        QSqlQuery q(db.Handle());
        if (!q.exec(sql))
            std::fprintf(stderr, "estate statement failed: %s\n", qPrintable(q.lastError().text()));
    };
    const auto three = [](const QString& n) { return QStringLiteral("substr(CAST(1000 + %1 AS TEXT), 2, 3)").arg(n); };
    const QString when = db.Dialect().ValueOfType(QStringLiteral("'2024-03-05 00:00:00'"), TColumnType::DateTime);
    const int clients = projects * buildings * perBuilding;
    run(db.Dialect().BeginTransactionSql());
    run(QStringLiteral("INSERT INTO QZ_REGION_TABLE (REGION_RECORD_ID, PRIOR_ID, REGION_NAME, ORDER_ID, REGION_TYPE) "
                       "WITH RECURSIVE N (I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM N WHERE I < %1) "
                       "SELECT %2, 'G001', '项目' || CAST(I AS TEXT), I, '项目' FROM N")
            .arg(projects)
            .arg(three(QStringLiteral("I"))));
    run(QStringLiteral("INSERT INTO QZ_REGION_TABLE (REGION_RECORD_ID, PRIOR_ID, REGION_NAME, ORDER_ID, REGION_TYPE) "
                       "WITH RECURSIVE N (I) AS (SELECT 0 UNION ALL SELECT I + 1 FROM N WHERE I < %1) "
                       "SELECT %2 || %3, %2, CAST(I % %4 + 1 AS TEXT) || '号楼', I % %4 + 1, '楼宇' FROM N")
            .arg(projects * buildings - 1)
            .arg(three(QStringLiteral("I / %1 + 1").arg(buildings)), three(QStringLiteral("I % %1 + 1").arg(buildings)))
            .arg(buildings));
    run(QStringLiteral("INSERT INTO QZ_SEE_CLIENT_TABLE (CLIENT_RECORD_ID, REGION_RECORD_ID, REGION_ADD, CLIENT_ID, "
                       "CLIENT_NAME, CLIENT_PHONE, CLIENT_PHONE_NEW, CLIENT_EMPLOYEE_NAME, DATE_FIELD1, TEXT_FIELD1, "
                       "CLIENT_STATUS_ID, CREATE_NAME, CREATE_DATE) "
                       "WITH RECURSIVE N (I) AS (SELECT 0 UNION ALL SELECT I + 1 FROM N WHERE I < %1) "
                       "SELECT CAST(1000000000000 + I AS TEXT), %2 || %3, "
                       "'项目' || CAST(I / %4 + 1 AS TEXT) || ' ' || CAST(I / %5 % %6 + 1 AS TEXT) || '号楼', "
                       "CAST(2024000000 + I AS TEXT), '客户' || CAST(I AS TEXT), '139' || CAST(10000000 + I AS TEXT), "
                       "' 139' || CAST(10000000 + I AS TEXT) || ' ', '员工' || CAST(I % 20 AS TEXT), %7, "
                       "'类别' || CAST(I % 5 AS TEXT), "
                       "CASE I % 3 WHEN 0 THEN 'CS2007000001' WHEN 1 THEN 'CS2007000002' ELSE 'CS2007000003' END, "
                       "'张三', %7 FROM N")
            .arg(clients - 1)
            .arg(three(QStringLiteral("I / %1 + 1").arg(buildings * perBuilding)),
                 three(QStringLiteral("I / %1 % %2 + 1").arg(perBuilding).arg(buildings)))
            .arg(buildings * perBuilding)
            .arg(perBuilding)
            .arg(buildings)
            .arg(when));
    run(QStringLiteral("INSERT INTO QZ_CLIENT_DEMAND_TABLE (DEMAND_RECORD_ID, CLIENT_RECORD_ID, DEMAND_ID, DEMAND_DATE, "
                       "DEMAND_TIME, DEMAND_TEXT_FIELD1, DEMAND_TEXT_FIELD2, STATUS) "
                       "WITH RECURSIVE N (I) AS (SELECT 0 UNION ALL SELECT I + 1 FROM N WHERE I < %1) "
                       "SELECT CAST(2000000000000 + I AS TEXT), CAST(1000000000000 + I / %2 AS TEXT), "
                       "CAST(3000000000 + I AS TEXT), %3, '09:30', '电话联系', '考虑中', "
                       "CASE I % 2 WHEN 0 THEN '未审核' ELSE '已审核' END FROM N")
            .arg(clients * contacts - 1)
            .arg(contacts)
            .arg(when));
    run(QStringLiteral("COMMIT"));
    run(QStringLiteral("ANALYZE"));
}
