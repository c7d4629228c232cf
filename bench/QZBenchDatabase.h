#pragma once
// The database a benchmark runs on: a file in a temporary folder (SQLite),
// or, when the benchmark is given a PostgreSQL server as
// "host=... port=... user=... [password=...]", a fresh database of its own
// on that server, dropped again at the end.
#include "QZConnection.h"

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
