/*
 * Holds the values shared by the whole session as global variables, with small helpers for
 * colours, host names, folders and menu locking. InitSessionValues puts the session values back to
 * their starting state. The menu functions count nested locks in counters that the caller owns, so
 * each disable needs one matching enable. Nothing here takes a lock around the shared values.
 */
#include "QZSessionUnit.h"

#include "QZTag.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QHostAddress>
#include <QHostInfo>
#include <QMenu>
#include <QMenuBar>
#include <QSet>
#include <QSysInfo>
#include <QWidget>

// The starting values given here are repeated in InitSessionValues; a changed default has to be
// changed in both places.
QString SessionUserID = QStringLiteral("G001");
QString SessionUserName = QStringLiteral("系统用户");
bool SessionIsAdmin = false;
QString SessionCompanyName = QStringLiteral("房地产公司");
QString SessionWorkDate;
QDate SessionWorkDateValue;
QString SessionWorkTime;
QString SessionServerName;
QString SessionDbUserName;
QString SessionDbPassword;
QString SessionConnectedServer;
QString SessionDriver;
TSqlType SessionSqlType = urSql_Server;
QString SessionLanguage = QStringLiteral("GB");
QString SessionImeName;
// Colours hold red in the lowest byte: 0xF1FAFE is red 254, green 250, blue 241. TColorToQColor
// does the conversion.
quint32 SessionFormColor = 0xF1FAFE;
quint32 SessionFocusColor = 0xF8F7C7;
quint32 SessionEditColor = 0xFFFFE6;
quint32 SessionLabelColor = 0xB7FDBE;
QString SessionComputerID;
QString SessionTempPath;
int SessionClientHeight = 0;
int SessionClientWidth = 0;
int SessionChildShowMode = 90;
int SessionHelpContext = 2;
QString SessionHelpFile = QStringLiteral("QZMintwold");
QString SessionStatusCaption = QStringLiteral("晴川房地产销售管理系统");
bool SessionProjectRights = false;
bool SessionStatusRights = false;
bool SessionAccountFormat = false;
bool SessionShowAgencyRooms = false;
QString SessionDemandShowName;
int SessionPayPromptDays = 0;
bool SessionPayPromptOn = false;
bool SessionReturningRoom = false;
QString InitialRoomStatusID;
QString SessionEmployeeIdCaption;
QString SessionEmployeeNameCaption;
int MenuGateCounters[4] = {0, 0, 0, 0};
TRoomCaptions SessionRoomCaptions;
QString SessionClientNameCaption;
bool DemandLayoutChanged = false;
// A second name for the member, not a copy. It must stand below SessionRoomCaptions, and it stays
// valid when InitSessionValues assigns a new value to that object.
QString& SessionSellEmployeeCaption = SessionRoomCaptions.SELL_EMPLOYEE_NAME;

namespace {
QHash<QString, QString>& FieldCaptions()
{
    static QHash<QString, QString> captions;
    return captions;
}
} // namespace

// A name not seen before is added with an empty caption, and the caller can assign through the
// reference. Use it at once: adding another name may move the entries, and InitSessionValues
// clears them.
QString& SessionFieldCaption(const QString& columnName) { return FieldCaptions()[columnName.toUpper()]; }

QColor TColorToQColor(quint32 c)
{
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

// The reverse of TColorToQColor. Alpha is dropped and the top byte stays zero.
quint32 QColorToTColor(const QColor& color)
{
    return quint32(color.red()) | (quint32(color.green()) << 8) | (quint32(color.blue()) << 16);
}

void InitSessionValues()
{
    SessionUserID = QStringLiteral("G001");
    SessionUserName = QStringLiteral("系统用户");
    SessionIsAdmin = false;
    SessionFormColor = 0xF1FAFE;
    SessionFocusColor = 0xF8F7C7;
    SessionEditColor = 0xFFFFE6;
    SessionLabelColor = 0xB7FDBE;
    SessionLanguage = QStringLiteral("GB");
    SessionChildShowMode = 90;
    SessionCompanyName = QStringLiteral("房地产公司");
    SessionHelpContext = 2;
    SessionSqlType = urSql_Server;
    // Empties all the captions first, so that only the three set below have a text.
    SessionRoomCaptions = TRoomCaptions();
    SessionRoomCaptions.SELL_AREA = QStringLiteral("销售面积");
    SessionRoomCaptions.CLIENT_PHONE = QStringLiteral("联系电话");
    SessionRoomCaptions.SELL_EMPLOYEE_NAME = QStringLiteral("销售代表");
    SessionClientNameCaption.clear();
    SessionStatusCaption = QStringLiteral("晴川房地产销售管理系统");
    SessionHelpFile = QStringLiteral("QZMintwold");
    MenuGateCounters[0] = MenuGateCounters[1] = 0;
    MenuGateCounters[2] = MenuGateCounters[3] = 0;

    SessionWorkDate.clear();
    SessionWorkDateValue = QDate();
    SessionWorkTime.clear();
    SessionServerName.clear();
    SessionDbUserName.clear();
    SessionDbPassword.clear();
    SessionConnectedServer.clear();
    SessionDriver.clear();
    SessionImeName.clear();
    SessionComputerID.clear();
    SessionTempPath.clear();
    SessionClientHeight = SessionClientWidth = 0;
    SessionProjectRights = SessionStatusRights = SessionAccountFormat = SessionShowAgencyRooms = false;
    SessionDemandShowName.clear();
    SessionPayPromptDays = 0;
    SessionPayPromptOn = false;
    SessionReturningRoom = false;
    InitialRoomStatusID.clear();
    SessionEmployeeIdCaption.clear();
    SessionEmployeeNameCaption.clear();
    FieldCaptions().clear();
    DemandLayoutChanged = false;
}

// Returns an IPv4 address as text, or an empty text when there is none. The lookup waits for its
// answer, so a slow name server holds up the calling thread.
QString HostNameToAddress(const QString& hostName)
{
    const QString name = hostName.trimmed();
    if (name.isEmpty())
        return {};
    QHostAddress direct;
    // Text that already is an IPv4 address needs no lookup; an IPv6 one goes on to it.
    if (direct.setAddress(name) && direct.protocol() == QAbstractSocket::IPv4Protocol)
        return direct.toString();
    const QHostInfo info = QHostInfo::fromName(name);
    // The first IPv4 address wins, in the order the lookup gives them; a host with IPv6 only ends
    // as empty.
    for (const QHostAddress& a : info.addresses()) {
        if (a.protocol() == QAbstractSocket::IPv4Protocol) {
            const quint32 v = a.toIPv4Address();
            return QStringLiteral("%1.%2.%3.%4").arg(v >> 24).arg((v >> 16) & 0xFF).arg((v >> 8) & 0xFF).arg(v & 0xFF);
        }
    }
    return {};
}

QString GetLocalComputerName() { return QSysInfo::machineHostName().left(15); }

// The result ends with a separator, so a file name can be appended directly.
QString GetTempDirectory()
{
    QString t = QDir::toNativeSeparators(QDir::tempPath());
    if (!t.endsWith(QDir::separator()))
        t += QDir::separator();
    return t;
}

QString GetCurrentDirectory() { return QDir::toNativeSeparators(QDir::currentPath()); }

bool IsDirectory(const QString& path) { return QFileInfo(path).isDir(); }

namespace {
// Only the outermost pair of calls changes anything. From counter 0, a disable switches the items
// off and leaves 1, and a second one only makes it 2. The first enable brings it to 1 with no
// effect, and the next reaches 0 and switches the items on. An enable without an earlier disable
// would upset this count.
void Toggle(QWidget* toolPanel, QMenuBar* mainMenu, bool enable, int& counter, const QSet<int>& tags)
{
    // Leaves before the counter is touched, so without a menu the tool panel is not changed
    // either.
    if (!mainMenu)
        return;
    if (enable)
        --counter;
    // The test stands between the decrement and the increment, so the first disable and the last
    // enable both see 0 here.
    if (counter == 0) {
        for (QAction* top : mainMenu->actions()) {
            if (QMenu* menu = top->menu()) {
                // Goes one level down: the entries of each top menu, not those of submenus below
                // them. The panel's children are likewise only the direct ones.
                for (QAction* item : menu->actions()) {
                    if (tags.contains(QZTag(item)))
                        item->setEnabled(enable);
                }
            }
        }
        if (toolPanel) {
            for (QObject* child : toolPanel->children()) {
                if (auto* w = qobject_cast<QWidget*>(child); w && tags.contains(QZTag(w)))
                    w->setEnabled(enable);
            }
        }
    }
    if (!enable)
        ++counter;
}
} // namespace

// Tag 300 belongs to both groups, the other tag to one. Each group has its own counter, so an
// enable must pass the same secondGroup as the disable it undoes.
void ToggleMainMenuItems(QWidget* toolPanel, QMenuBar* mainMenu, bool enable, int& counterA, int& counterB,
                         bool secondGroup)
{
    if (secondGroup)
        Toggle(toolPanel, mainMenu, enable, counterB, {200, 300});
    else
        Toggle(toolPanel, mainMenu, enable, counterA, {100, 300});
}

// The same locking for tags 10 and 20. It needs counters apart from those of ToggleMainMenuItems:
// with a shared one, a lock held there would make a disable here skip its items.
void ToggleMainMenuItems2(QWidget* toolPanel, QMenuBar* mainMenu, bool enable, int& counterA, int& counterB,
                          bool secondGroup)
{
    if (secondGroup)
        Toggle(toolPanel, mainMenu, enable, counterB, {20, 300});
    else
        Toggle(toolPanel, mainMenu, enable, counterA, {10, 300});
}
