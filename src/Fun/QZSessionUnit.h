#pragma once
// The session values: one program-wide set of facts about the logged-on
// user, the installation, the dates, the connection and the workstation.
// They are read and written on the main thread only.
#include <QColor>
#include <QDate>
#include <QString>

class QMenuBar;
class QWidget;

enum TSqlType { urStandard, urSql_Server, urAccess };

// TColor values ($00BBGGRR) and their colours.
QColor TColorToQColor(quint32 tcolor);
quint32 QColorToTColor(const QColor& color);

extern QString SessionUserID;
extern QString SessionUserName;
extern bool SessionIsAdmin;
extern QString SessionCompanyName;
extern QString SessionWorkDate;       // "YYYY-MM-DD"
extern QDate SessionWorkDateValue;
extern QString SessionWorkTime;       // "HH:MM"
extern QString SessionServerName;
extern QString SessionDbUserName;
extern QString SessionDbPassword;
extern QString SessionConnectedServer;
extern QString SessionDriver;         // "SQLITE" or "PSQL"
extern TSqlType SessionSqlType;
extern QString SessionLanguage;
extern QString SessionImeName;
extern quint32 SessionFormColor;
extern quint32 SessionFocusColor;
extern quint32 SessionEditColor;
extern quint32 SessionLabelColor;
extern QString SessionComputerID;
extern QString SessionTempPath;
// The usable child area: the size a child window of the main window may take
// inside its frame and still be seen whole (the main window's area between
// tool bar and status bar, less a child window's title bar and borders).
// The main window keeps it current; a child window that fills the area sizes
// itself from it (FixChildAreaSize).
extern int SessionClientHeight;
extern int SessionClientWidth;
extern int SessionChildShowMode;
extern int SessionHelpContext;
extern QString SessionHelpFile;
extern QString SessionStatusCaption;
extern bool SessionProjectRights;
extern bool SessionStatusRights;
extern bool SessionAccountFormat;
extern bool SessionShowAgencyRooms;
extern QString SessionDemandShowName;
extern int SessionPayPromptDays;
extern bool SessionPayPromptOn;
extern bool SessionReturningRoom;
// The status every room added, imported or copied starts in: the first status
// of type "初始状态" in STATUS_TYPE order, set by the first window of a run
// that scans the room statuses; empty until then.
extern QString InitialRoomStatusID;
extern QString SessionEmployeeIdCaption;
extern QString SessionEmployeeNameCaption;
extern int MenuGateCounters[4];

// Captions of the room columns, set by the windows that load the room layout.
struct TRoomCaptions {
    QString PUBLIC_AREA, INSIDE_AREA, BUILD_AREA, REAL_SELL_PRICE, REAL_ROOM_MONEY,
        REAL_PERTAIN_ROOM_MONEY, REAL_PERTAIN_FACILITY_MONEY, REAL_ROOM_SUM_MONEY, ROOM_FIRST_PAY_MONEY,
        ROOM_PAY_MONEY, ROOM_OWE_MONEY, SELL_AREA, CLIENT_PHONE, SELL_EMPLOYEE_NAME;
    QString ROOM_TEXT_FIELD[10]; // 1..9 used
};
extern TRoomCaptions SessionRoomCaptions;
// The captions of the room columns CLIENT_NAME and SELL_EMPLOYEE_NAME as the
// report windows title them: the client's is read again from the room layout
// by each report window as it is created; the sales representative's is the
// room caption kept in SessionRoomCaptions ("销售代表" at start).
extern QString SessionClientNameCaption;
extern QString& SessionSellEmployeeCaption;
// Captions of the generic columns of the employee, viewing-client and
// contact-log layouts, by column name.
QString& SessionFieldCaption(const QString& columnName);
// Set when the contact-log layout has been changed in its designer; the
// contact log of one client clears it once it has rebuilt its columns.
extern bool DemandLayoutChanged;

// The start values, before any window is created.
void InitSessionValues();

// The first IPv4 address of a host as "a.b.c.d"; empty when it cannot be resolved.
QString HostNameToAddress(const QString& hostName);
QString GetLocalComputerName();
QString GetTempDirectory();      // with a trailing separator
QString GetCurrentDirectory();
bool IsDirectory(const QString& path);

// Switches the commands of a group off while windows of that group are open;
// the commands come back when the last of them closes.
void ToggleMainMenuItems(QWidget* toolPanel, QMenuBar* mainMenu, bool enable, int& counterA, int& counterB,
                         bool secondGroup);
void ToggleMainMenuItems2(QWidget* toolPanel, QMenuBar* mainMenu, bool enable, int& counterA, int& counterB,
                          bool secondGroup);
