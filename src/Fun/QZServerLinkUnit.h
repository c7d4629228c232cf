#pragma once
// The connection settings of this workstation and the session's work date.
#include "QZConnection.h"

#include <QDateTime>
#include <QString>
#include <functional>

// What the connection-settings dialog shows and returns. The stored password
// is never shown: PasswordUnchanged is true while the user has not typed a
// new one, and Password is then ignored.
struct TServerLinkValues {
    QString Driver;   // "SQLITE" or "PSQL"
    QString Server;   // SQLite: database file; PostgreSQL: host[:port]
    QString UserName;
    QString Password;
    bool PasswordUnchanged = true;
};

// The dialog (TSetServerLinkForm); true when closed with OK.
using TServerLinkDialog = std::function<bool(TServerLinkValues& values)>;
void SetServerLinkDialog(TServerLinkDialog dialog);

// The embedded database used when no file is configured.
QString DefaultSQLiteFile();

// Reads the settings into the session values, asking for them when a server
// must be named and none is stored; false when the program must not go on.
bool LoadServerLink();
// The command "数据库连接参数设置": edits and stores the settings; they take
// effect at the next start.
void ChangeServerLink();
// The connection parameters of the session values, on the given server.
TConnectionParams SessionConnectionParams(const QString& server);
// Refreshes SessionWorkDate, SessionWorkTime and SessionWorkDateValue from the
// server's clock (ServerClockNow).
void RefreshServerDate();
// The server's date and time on `link` (to the second or finer), invalid when
// it cannot be read. One action asks the server once: within a few seconds
// of a read on the same link the time is that read's plus the time passed
// since (a monotonic timer), so that the add that fills a record's dates and
// the time-stamp key it draws, or a window's and its editor's refresh, share
// one statement.
QDateTime ServerClockNow(TQZDatabase& link);
