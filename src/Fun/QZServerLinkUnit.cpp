/*
 * Moves the connection settings between the settings store, the dialog and the session values, and
 * reads the server's clock for the work date. LoadServerLink fills the session values that
 * SessionConnectionParams later turns into connection parameters, so it has to run first. The
 * dialog is handed in through SetServerLinkDialog, which must happen before a question can be
 * asked. ServerClockNow keeps its last read for a short time, and RefreshServerDate builds on it.
 */
#include "QZServerLinkUnit.h"

#include "QZClock.h"
#include "QZMsgUnit.h"
#include "QZRegUnit.h"
#include "QZSQLUnit.h"
#include "QZSessionUnit.h"
#include "QZSettingsStore.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QDir>
#include <QStandardPaths>

namespace {
// Held in a function so that it exists from the first use, whatever the order in which static
// objects are set up. It is empty until a dialog is set.
TServerLinkDialog& Dialog()
{
    static TServerLinkDialog dialog;
    return dialog;
}

const QString kReadError = QStringLiteral("服务器名称、数据库口令等读取错误");

// Everything except PSQL, an empty or unknown value included, becomes SQLITE; " psql " becomes
// PSQL. Later code can therefore compare the driver exactly.
QString NormalDriver(const QString& value)
{
    return value.trimmed().compare(QLatin1String("PSQL"), Qt::CaseInsensitive) == 0 ? QStringLiteral("PSQL")
                                                                                   : QStringLiteral("SQLITE");
}

// With no dialog set the answer is the same as a cancel.
bool RunDialog(TServerLinkValues& values)
{
    if (!Dialog())
        return false;
    return Dialog()(values);
}

// Takes its values from the session, so these must be assigned before the call.
void StoreLink()
{
    TSettingsStore store;
    store.Write(kRegDriver, SessionDriver);
    store.Write(kRegServerName, SessionServerName);
    WriteEncodedRegValue(SessionDbUserName, kRegUserKey, kRegUserText);
    WriteEncodedRegValue(SessionDbPassword, kRegPasswordKey, kRegPasswordText);
}
} // namespace

void SetServerLinkDialog(TServerLinkDialog dialog) { Dialog() = std::move(dialog); }

QString DefaultSQLiteFile()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (folder.isEmpty())
        folder = QDir::homePath();
    return QDir(folder).filePath(QStringLiteral("QZSOFTWARE/QZMintwoldDataBase.sqlite"));
}

bool LoadServerLink()
{
    TSettingsStore store;
    if (!store.Ok()) {
        ShowPlainMsg(kReadError);
        return false;
    }
    SessionDriver = NormalDriver(store.Read(kRegDriver));
    SessionServerName = store.Read(kRegServerName);
    SessionDbPassword = ReadEncodedRegValue(kRegPasswordKey, kRegPasswordText);
    SessionDbUserName = ReadEncodedRegValue(kRegUserKey, kRegUserText);
    if (SessionDriver == QLatin1String("SQLITE")) {
        // The embedded database needs no question: an empty name is the
        // default file in the user's data folder.
        if (SessionServerName.trimmed().isEmpty())
            SessionServerName = DefaultSQLiteFile();
        return true;
    }
    if (!SessionServerName.isEmpty())
        return true;

    ShowMsgOn(nullptr, QStringLiteral("必须设置数据库联结参数"));
    TServerLinkValues values;
    values.Driver = SessionDriver;
    // There is no earlier password to keep on this path, so the dialog starts with the password as
    // one to be entered.
    values.PasswordUnchanged = false;
    if (!RunDialog(values)) {
        ShowMsgOn(nullptr, QStringLiteral("不能打开数据库，程序不能运行"));
        return false;
    }
    SessionDriver = NormalDriver(values.Driver);
    SessionServerName = values.Server;
    SessionDbUserName = values.UserName;
    SessionDbPassword = values.PasswordUnchanged ? QString() : values.Password;
    // Stored before the default file is filled in: an empty name stays empty in the settings and
    // the default is worked out again at each start.
    StoreLink();
    if (SessionDriver == QLatin1String("SQLITE") && SessionServerName.trimmed().isEmpty())
        SessionServerName = DefaultSQLiteFile();
    return true;
}

void ChangeServerLink()
{
    {
        // Only tests that the store can be opened. The block ends its life before the dialog runs,
        // and StoreLink opens its own.
        TSettingsStore store;
        if (!store.Ok()) {
            ShowPlainMsg(kReadError);
            QApplication::exit(1);
            return;
        }
    }
    TServerLinkValues values;
    values.Driver = SessionDriver.isEmpty() ? QStringLiteral("SQLITE") : SessionDriver;
    values.Server = SessionServerName;
    values.UserName = SessionDbUserName;
    values.PasswordUnchanged = true;
    if (!RunDialog(values))
        return;
    SessionDriver = NormalDriver(values.Driver);
    SessionServerName = values.Server;
    SessionDbUserName = values.UserName;
    // An untouched password keeps its session value, which StoreLink then writes back.
    if (!values.PasswordUnchanged)
        SessionDbPassword = values.Password;
    StoreLink();
    ShowMsgOn(nullptr, QStringLiteral("必须重新运行程序，数据库联结参数才能改变"));
}

// The server is a parameter so that a caller can connect to another one with the same driver and
// login. Any driver other than exactly "PSQL" gives SQLite.
TConnectionParams SessionConnectionParams(const QString& server)
{
    TConnectionParams p;
    p.Backend = SessionDriver == QLatin1String("PSQL") ? TBackend::PostgreSQL : TBackend::SQLite;
    p.Server = server;
    p.UserName = SessionDbUserName;
    p.Password = SessionDbPassword;
    return p;
}

namespace {

// The last read of the server's clock, and the link it was read on.
struct TServerClockRead {
    QString Link;
    QDateTime Read;
    QElapsedTimer Since;
};
// A read of 10:00:00 answers a call 3200 ms later with 10:00:03.200; from 5000 ms on the server is
// asked again.
constexpr qint64 kServerClockReuseMs = 5000;

// The object's address alone is not enough: the same object may be reopened on another database,
// or a new one may take its place in memory. The connection's details tell these apart.
QString LinkIdentity(TQZDatabase& link)
{
    const QSqlDatabase db = link.Handle();
    return QString::number(quintptr(&link)) + QLatin1Char('|') + db.connectionName() + QLatin1Char('|')
           + db.hostName() + QLatin1Char(':') + QString::number(db.port()) + QLatin1Char('/') + db.databaseName();
}

} // namespace

QDateTime ServerClockNow(TQZDatabase& link)
{
    // A fixed time goes before everything else and is not kept as a read.
    if (const std::optional<QDateTime> fixed = FixedServerNow())
        return *fixed;
    static TServerClockRead last;
    const QString identity = LinkIdentity(link);
    if (last.Read.isValid() && last.Link == identity && last.Since.isValid()
        && last.Since.elapsed() < kServerClockReuseMs)
        return last.Read.addMSecs(last.Since.elapsed());
    // (read raw: the text form would drop a time of exactly midnight)
    auto q = OpenADOQuery(link, link.Dialect().ServerDateTimeSql());
    const QString stamp = q && q->isValid() ? q->value(0).toString() : QString();
    // The pattern is 19 characters long, so cutting there removes fractions of a second or a zone
    // that would make the parse fail. A missing query or row gives an empty text and an invalid
    // time.
    const QDateTime server = QDateTime::fromString(stamp.left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    // A failed read leaves the kept one alone and does not start the timer, so the next call asks
    // again.
    if (!server.isValid())
        return {};
    last.Link = identity;
    last.Read = server;
    last.Since.start();
    return server;
}

void RefreshServerDate()
{
    const QDateTime local = LocalNow();
    TQZDatabase* link = MainDataBase();
    if (SessionSqlType != urSql_Server || !link || !link->Connected()) {
        SessionWorkDate = local.date().toString(QStringLiteral("yyyy-MM-dd"));
        SessionWorkDateValue = local.date();
        return;
    }
    // Date and time in one answer, so they always belong together.
    const QDateTime server = ServerClockNow(*link);
    // An unreadable server clock falls back to the workstation's, so the work date is still set.
    const QDateTime now = server.isValid() ? server : local;
    SessionWorkDate = now.date().toString(QStringLiteral("yyyy-MM-dd"));
    SessionWorkTime = now.time().toString(QStringLiteral("HH:mm"));
    SessionWorkDateValue = now.date();
}
