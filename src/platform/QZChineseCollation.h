#pragma once
// Chinese texts sorted as Chinese users read them (陈 李 刘 王 张: by their
// pinyin), alike on both back-ends, with the stored values untouched:
// PostgreSQL sorts by its ICU collation "zh-x-icu"; SQLite by a collation of
// the program's own that each connection registers, backed by Qt's collator
// for Chinese (ICU's rules, the same order).
#include <QString>

class QSqlDatabase;

// The name of the collation on SQLite connections.
inline const QString kSqliteChineseCollation = QStringLiteral("QZ_CHINESE");
inline const QString kPgChineseCollation = QStringLiteral("zh-x-icu");

// Registers the Chinese collation on an open SQLite connection; false when
// the driver gives no handle to register it on.
bool RegisterChineseCollation(const QSqlDatabase& db);
// On an open PostgreSQL session: whether the server has the ICU collation
// (asked once per server and database), creating it when it is missing and
// the server can (a server built without ICU cannot: its texts then sort as
// the database sorts them).
bool PreparePgChineseCollation(const QSqlDatabase& db);
// Whether the last PostgreSQL session prepared found the collation.
bool PgChineseCollationReady();
