#include "DMUnit.h"

#include "QZClock.h"
#include "QZDataBaseUnit.h"
#include "QZMsgUnit.h"
#include "QZServerLinkUnit.h"
#include "QZSessionUnit.h"

#include <QApplication>
#include <QGuiApplication>
#include <QSqlDatabase>
#include <QTextStream>

bool StartupFailed = false;

namespace {
// A missing program database is made with its tables; the embedded default
// one without a question.
bool MakeMissingDatabase(TQZDatabase& link, const TConnectionParams& params)
{
    const bool embeddedDefault = params.Backend == TBackend::SQLite && params.Server == DefaultSQLiteFile();
    return EnsureDatabase(link, params, !embeddedDefault);
}

TDM::TEnsureDatabase& Ensure()
{
    static TDM::TEnsureDatabase ensure = MakeMissingDatabase;
    return ensure;
}

class TWaitCursor {
public:
    TWaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TWaitCursor() { QGuiApplication::restoreOverrideCursor(); }
};

void ReportConnectError(const TQZDatabase& link)
{
    QTextStream(stderr) << "database connection failed: " << link.LastError() << "\n";
}
} // namespace

void TDM::SetEnsureDatabase(TEnsureDatabase ensure) { Ensure() = std::move(ensure); }

TDM::TDM(QObject* parent) : QObject(parent), m_mainDatabase(std::make_unique<TQZDatabase>(kDataBaseAlias))
{
    setObjectName(QStringLiteral("DM"));
    DataModuleCreate();
}

TDM::~TDM() { DataModuleDestroy(); }

void TDM::DataModuleDestroy() { m_mainDatabase->Close(); }

bool TDM::ConnectServer(const QString& server, QString* reason)
{
    TWaitCursor wait;
    const TConnectionParams params = SessionConnectionParams(server);
    // A server is reached through the program's database, which its role may
    // be let into alone; the maintenance database is tried only when that
    // cannot be opened (it may be missing), and the database's own refusal
    // is the one told.
    if (params.Backend == TBackend::PostgreSQL && m_mainDatabase->Open(params))
        return true;
    const QString own = params.Backend == TBackend::PostgreSQL ? m_mainDatabase->LastError() : QString();
    const bool ok = m_mainDatabase->OpenMaintenance(params);
    if (!ok) {
        ReportConnectError(*m_mainDatabase);
        *reason = own.isEmpty() ? m_mainDatabase->LastError() : own;
    }
    return ok;
}

void TDM::Fail(const QString& reason)
{
    // The server's own words under the program's: a desktop user sees no
    // standard error.
    ShowPlainMsg(WithReason(QStringLiteral("不能连接数据库，程序不能运行，请检查数据库连接参数设置是否正确"), reason));
    ChangeServerLink();
    StartupFailed = true;
}

void TDM::DataModuleCreate()
{
    // The driver of the chosen back-end must be installed with the program.
    const TBackend backend = SessionConnectionParams(QString()).Backend;
    if (!QSqlDatabase::isDriverAvailable(TSqlDialect::For(backend).QtDriver())) {
        ShowMsg(QStringLiteral("没有找到软件设置的数据库连接参数，要重新安装软件，直接卸载软件后重新安装,SQL数据库不要卸载重新安装"));
        StartupFailed = true;
        return;
    }
    m_mainDatabase->Close();

    // On a server the program's database is opened at once: the start of
    // every day takes one connection. Only when that fails is the server
    // looked into (reached by name or address, the database missing or not
    // whole) the way below.
    if (backend == TBackend::PostgreSQL && OpenWholeDatabase(SessionServerName)) {
        SessionConnectedServer = SessionServerName;
        Opened();
        return;
    }

    // First attempt on the server by its name, then once more by its address
    // (the port part kept).
    QString reason;
    if (ConnectServer(SessionServerName, &reason)) {
        SessionConnectedServer = SessionServerName;
    } else {
        // The first attempt's reason is the one that tells: the address
        // tried next is the same server.
        if (backend == TBackend::SQLite) {
            Fail(reason);
            return;
        }
        const QString server = SessionServerName;
        const int colon = server.lastIndexOf(QLatin1Char(':'));
        const QString host = (colon > 0 ? server.left(colon) : server).trimmed();
        const QString port = colon > 0 ? server.mid(colon).trimmed() : QString();
        QApplication::processEvents();
        SessionConnectedServer = HostNameToAddress(host).trimmed();
        if (SessionConnectedServer.isEmpty()) {
            Fail(reason);
            return;
        }
        SessionConnectedServer += port;
        if (!ConnectServer(SessionConnectedServer, &reason)) {
            Fail(reason);
            return;
        }
    }

    QApplication::processEvents();
    m_mainDatabase->Close();
    const TConnectionParams params = SessionConnectionParams(SessionConnectedServer);
    bool opened = false;
    {
        TWaitCursor wait;
        // A database without all of its tables is not opened as if it were whole.
        opened = DatabaseContent(params) == TDatabaseContent::Whole && m_mainDatabase->Open(params);
    }
    if (!opened) {
        if (Ensure() && Ensure()(*m_mainDatabase, params)) {
            RefreshServerDate();
            return;
        }
        ReportConnectError(*m_mainDatabase);
        Fail(DatabaseFailureReason());
        return;
    }
    Opened();
}

bool TDM::OpenWholeDatabase(const QString& server)
{
    TWaitCursor wait;
    if (!m_mainDatabase->Open(SessionConnectionParams(server)))
        return false;
    if (DatabaseContent(m_mainDatabase->Tables()) == TDatabaseContent::Whole)
        return true;
    m_mainDatabase->Close();
    return false;
}

void TDM::Opened()
{
    // A database of an earlier build is brought up to this one's tables.
    if (!UpgradeDatabase(*m_mainDatabase)) {
        m_mainDatabase->Close();
        Fail(QString());
        return;
    }

    RefreshServerDate();
    const QString local = LocalNow().date().toString(QStringLiteral("yyyy-MM-dd"));
    if (local != SessionWorkDate) {
        ShowMsg(QStringLiteral("服务器系统日期是：") + SessionWorkDate + QStringLiteral("\r\n") + QStringLiteral("本机系统日期是：")
                + local + QStringLiteral("\r\n")
                + QStringLiteral("服务器系统日期与本机系统日期不同，本软件中保存数据的日期以服务器系统日期为依据"));
    }
}
