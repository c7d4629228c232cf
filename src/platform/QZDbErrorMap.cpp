#include "QZDbErrorMap.h"

#include <QRegularExpression>

namespace {

// A DELETE statement.
bool IsDelete(const QString& statement)
{
    static const QRegularExpression re(QStringLiteral("^\\s*DELETE\\b"), QRegularExpression::CaseInsensitiveOption);
    return re.match(statement).hasMatch();
}

// SQLite extended result codes.
quint16 MapSqlite(int code, const QString& statement, bool& mapped)
{
    mapped = true;
    switch (code) {
    case 1555: // SQLITE_CONSTRAINT_PRIMARYKEY
    case 2067: // SQLITE_CONSTRAINT_UNIQUE
        return DbErrorCode::KeyViolation;
    case 787: // SQLITE_CONSTRAINT_FOREIGNKEY
        if (IsDelete(statement))
            return DbErrorCode::DetailRecordsExist;
        break;
    case 275: // SQLITE_CONSTRAINT_CHECK: the schema's checks are text-length limits
    case 18:  // SQLITE_TOOBIG
        return DbErrorCode::ValueTooLarge;
    case 6:   // SQLITE_LOCKED: a statement of this link still reads the table
    case 262: // SQLITE_LOCKED_SHAREDCACHE
        return DbErrorCode::TableOpen;
    case 517: // SQLITE_BUSY_SNAPSHOT: another link wrote since this one read
        return DbErrorCode::RecordChanged;
    case 26: // SQLITE_NOTADB
        return DbErrorCode::OpenFailed;
    default:
        if ((code & 0xFF) == 14) // SQLITE_CANTOPEN and its extended forms
            return DbErrorCode::OpenFailed;
        break;
    }
    mapped = false;
    return DbErrorCode::General;
}

// PostgreSQL SQLSTATE codes.
quint16 MapPostgres(const QString& state, const QString& statement, bool& mapped)
{
    mapped = true;
    if (state == QLatin1String("23505")) // unique_violation
        return DbErrorCode::KeyViolation;
    if (state == QLatin1String("23503") && IsDelete(statement)) // foreign_key_violation
        return DbErrorCode::DetailRecordsExist;
    if (state == QLatin1String("22001")     // string_data_right_truncation
        || state == QLatin1String("22003")  // numeric_value_out_of_range
        || state == QLatin1String("23514")  // check_violation: the schema's text-length limits
        || state == QLatin1String("54000")) // program_limit_exceeded
        return DbErrorCode::ValueTooLarge;
    if (state == QLatin1String("40001")) // serialization_failure
        return DbErrorCode::RecordChanged;
    if (state == QLatin1String("55006")) // object_in_use
        return DbErrorCode::TableOpen;
    if (state.startsWith(QLatin1String("08"))  // connection exceptions
        || state.startsWith(QLatin1String("28")) // invalid authorization
        || state.startsWith(QLatin1String("57P")) // the server shut down, or is starting
        || state == QLatin1String("3D000"))      // invalid_catalog_name
        return DbErrorCode::OpenFailed;
    mapped = false;
    return DbErrorCode::General;
}

} // namespace

TDbErrorEntry MapDbError(const EDatabaseError& error)
{
    TDbErrorEntry entry;
    const QSqlError& e = error.Error();
    entry.Message = e.databaseText().trimmed();
    if (entry.Message.isEmpty())
        entry.Message = e.text().trimmed();
    const QString native = e.nativeErrorCode().trimmed();

    if (native == kRowNotFoundNativeCode) {
        entry.ErrorCode = DbErrorCode::RecordChanged;
        return entry;
    }
    if (native == kValueTooLargeNativeCode) {
        entry.ErrorCode = DbErrorCode::ValueTooLarge;
        return entry;
    }
    if (native == kConnectionLostNativeCode) {
        entry.ErrorCode = DbErrorCode::OpenFailed;
        return entry;
    }
    if (native.isEmpty()) {
        // No code from the back-end: a link that could not be opened, or a
        // failure without one.
        entry.ErrorCode = e.type() == QSqlError::ConnectionError ? DbErrorCode::OpenFailed : DbErrorCode::General;
        return entry;
    }
    bool mapped = false;
    if (error.Backend() == TBackend::SQLite) {
        bool numeric = false;
        const int code = native.toInt(&numeric);
        entry.ErrorCode = numeric ? MapSqlite(code, error.Statement(), mapped) : DbErrorCode::General;
    } else {
        entry.ErrorCode = MapPostgres(native.toUpper(), error.Statement(), mapped);
    }
    entry.NativeCode = mapped ? QStringLiteral("0") : native;
    return entry;
}

QString DbErrorText(quint16 errorCode)
{
    switch (errorCode) {
    case DbErrorCode::DetailRecordsExist:
        return QStringLiteral("其它的数据库表中存在对该纪录的引用,纪录不能删除");
    case DbErrorCode::OpenFailed:
        return QStringLiteral("数据库打开过程发生错误");
    case DbErrorCode::KeyViolation:
        return QStringLiteral("数据库主键重复");
    case DbErrorCode::RecordChanged:
        return QStringLiteral("数据已被其它用户修改,请重新查找刷新该记录,查看其它用户修改后的数据");
    case DbErrorCode::ValueTooLarge:
        return QStringLiteral("数据太大,不能保存数据");
    case DbErrorCode::TableOpen:
        return QStringLiteral("有未关闭的数据表");
    default:
        return {};
    }
}
