#include "QZTestSession.h"

#include "QZDataBaseUnit.h"
#include "QZSessionUnit.h"

std::unique_ptr<TQZTestDb> FreshSessionDb()
{
    InitSessionValues();
    auto db = std::make_unique<TQZTestDb>();
    if (!CreateTables(db->Link()))
        qFatal("cannot create the tables of the test database");
    SessionUserID = QStringLiteral("U1");
    SessionUserName = QStringLiteral("张三");
    SessionWorkDate = QStringLiteral("2024-03-05");
    return db;
}
