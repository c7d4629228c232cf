// A network that breaks under a running workstation, for real: the test
// program, with the server of its own it starts and the workstation's link
// to it, runs in a network of its own (a Linux network namespace, which
// needs root), whose one link, the loopback, is taken down under the
// workstation's statements and brought up again. The bound of a broken
// network is made short for the test through the installation setting.
#include "QZErrorUnit.h"
#include "QZMessageService.h"
#include "QZSQLUnit.h"
#include "QZTestServer.h"
#include "QZTransaction.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

#include <net/if.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr int kBoundSeconds = 3;
// Well past the bound, and far short of what a link without one waits (the
// kernel's quarter of an hour, or for ever): the link is back by then
// whatever happens, so that a failing run ends.
constexpr int kLinkBackMs = 15000;

const QString kUnreachable = QStringLiteral("数据库打开过程发生错误\r\n\r\n");
const QString kHolder = QStringLiteral("qz_holder");

bool SetLoopback(bool up, QString* error = nullptr)
{
    const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    bool ok = fd >= 0;
    if (ok) {
        ifreq ifr{};
        std::strncpy(ifr.ifr_name, "lo", IFNAMSIZ - 1);
        ok = ioctl(fd, SIOCGIFFLAGS, &ifr) == 0;
        if (ok) {
            ifr.ifr_flags = short(up ? (ifr.ifr_flags | IFF_UP) : (ifr.ifr_flags & ~IFF_UP));
            ok = ioctl(fd, SIOCSIFFLAGS, &ifr) == 0;
        }
    }
    if (!ok && error)
        *error = QString::fromLocal8Bit(std::strerror(errno));
    if (fd >= 0)
        close(fd);
    return ok;
}

// Puts the program into a network of its own with its loopback up; why
// not, when it cannot. Before any thread is made: the threads and programs
// started later are in it too.
QString EnterOwnNetwork()
{
    if (geteuid() != 0)
        return QStringLiteral("no network namespace: the test needs root");
    if (unshare(CLONE_NEWNET) != 0)
        return QStringLiteral("no network namespace: ") + QString::fromLocal8Bit(std::strerror(errno));
    QString error;
    if (!SetLoopback(true, &error))
        return QStringLiteral("no network namespace: its loopback stays down: ") + error;
    return {};
}

QString g_noNetwork;

// The link cut, at once or `afterMs` from now from a thread of its own (so
// that it goes under a statement the test is waiting on), and back at
// Restore(), when the object goes, or after kLinkBackMs whatever happens.
class TLinkCut {
public:
    explicit TLinkCut(int afterMs)
    {
        if (afterMs == 0)
            m_cut = SetLoopback(false);
        m_thread = std::thread([this, afterMs] { Run(afterMs); });
    }
    ~TLinkCut()
    {
        Restore();
        m_thread.join();
    }
    bool Cut()
    {
        std::lock_guard lock(m_mutex);
        return m_cut;
    }
    // Returns once the link is back.
    void Restore()
    {
        std::unique_lock lock(m_mutex);
        m_restore = true;
        m_wake.notify_all();
        m_wake.wait(lock, [this] { return m_back; });
    }

private:
    void Run(int afterMs)
    {
        std::unique_lock lock(m_mutex);
        if (afterMs > 0 && !m_wake.wait_for(lock, std::chrono::milliseconds(afterMs), [this] { return m_restore; }))
            m_cut = SetLoopback(false);
        m_wake.wait_for(lock, std::chrono::milliseconds(kLinkBackMs), [this] { return m_restore; });
        SetLoopback(true);
        m_back = true;
        m_wake.notify_all();
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_cut = false;
    bool m_restore = false;
    bool m_back = false;
    std::thread m_thread;
};

// The program waits for the user again: the command is over.
void EndCommand()
{
    QEventLoop loop;
    QTimer::singleShot(30, &loop, &QEventLoop::quit);
    loop.exec();
}

// What the clerk's receipt does: a new bill and its room's row, in one
// transaction. Whether the commit was reported.
bool SaveReceipt(TQZDatabase& link)
{
    bool committed = false;
    QZGuard([&] {
        TQZTransaction transaction(link);
        ExecADOSQL(link, QStringLiteral("INSERT INTO bill_table (BILL_ID, BILL_NAME) VALUES ('B2', '收据')"));
        ExecADOSQL(link, QStringLiteral("UPDATE bill_table SET BILL_NAME = '已收' WHERE BILL_ID = 'B1'"));
        transaction.Commit();
        committed = true;
    });
    return committed;
}

} // namespace

class TestBrokenNetwork : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_dir;
    std::unique_ptr<TQZTestServer> m_server;
    std::unique_ptr<TQZDatabase> m_link;

    TConnectionParams Office() const { return m_server->Superuser(QStringLiteral("qz_office")); }
    // The first value a query answers, on a connection of its own through
    // the server's local socket.
    QString Ask(const QString& sql)
    {
        TQZDatabase check(QStringLiteral("QZCheck"));
        if (!check.Open(m_server->LocalSuperuser(QStringLiteral("qz_office"))))
            return QStringLiteral("<no connection>");
        QSqlQuery q(check.Handle());
        return q.exec(sql) && q.next() ? q.value(0).toString() : QStringLiteral("<no read>");
    }
    QString Stored()
    {
        return Ask(QStringLiteral("SELECT string_agg(BILL_ID || ':' || BILL_NAME, ' ' ORDER BY BILL_ID) FROM bill_table"));
    }
    // Another workstation's connection (with none of the program's settings),
    // which holds the room's row until the test lets it go, at most 15 s.
    QSqlQuery HoldRoom()
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), kHolder);
        db.setHostName(QStringLiteral("127.0.0.1"));
        db.setPort(m_server->Port());
        db.setUserName(QStringLiteral("qz"));
        db.setDatabaseName(QStringLiteral("qz_office"));
        QSqlQuery q(db);
        if (!db.open() || !q.exec(QStringLiteral("SET idle_in_transaction_session_timeout = '15s'"))
            || !q.exec(QStringLiteral("BEGIN"))
            || !q.exec(QStringLiteral("SELECT * FROM bill_table WHERE BILL_ID = 'B1' FOR UPDATE")))
            return QSqlQuery();
        return q;
    }

private slots:
    void initTestCase()
    {
        if (!g_noNetwork.isEmpty())
            QSKIP(qPrintable(g_noNetwork));
        QString reason;
        if (!TQZTestServer::Available(&reason))
            QSKIP(qPrintable(reason));
        const QString ini = m_dir.filePath(QStringLiteral("qzsales-install.ini"));
        QFile file(ini);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QStringLiteral("[Installation]\nNetworkTimeoutSeconds=%1\n").arg(kBoundSeconds).toUtf8());
        file.close();
        qputenv("QZ_INSTALL_INI", QFile::encodeName(ini));
        m_server = std::make_unique<TQZTestServer>();
        QVERIFY2(m_server->Running(), qPrintable(m_server->Error()));
    }
    void init()
    {
        // (a session the case before left behind goes with its database)
        QVERIFY2(m_server->Exec({QStringLiteral("DROP DATABASE IF EXISTS qz_office WITH (FORCE)")}),
                 qPrintable(m_server->Error()));
        QVERIFY2(m_server->CreateDatabase(QStringLiteral("qz_office"),
                                          {QStringLiteral("CREATE TABLE bill_table (BILL_ID VARCHAR(20) PRIMARY KEY, "
                                                          "BILL_NAME VARCHAR(20))"),
                                           QStringLiteral("INSERT INTO bill_table VALUES ('B1', '单一')")}),
                 qPrintable(m_server->Error()));
        m_link = std::make_unique<TQZDatabase>(kDataBaseAlias);
        QVERIFY2(m_link->Open(Office()), qPrintable(m_link->LastError()));
    }
    void cleanup()
    {
        if (QSqlDatabase::contains(kHolder)) {
            QSqlDatabase::database(kHolder, false).close();
            QSqlDatabase::removeDatabase(kHolder);
        }
        m_link.reset();
    }
    void cleanupTestCase() { m_server.reset(); }

    // The link breaks while a statement of the receipt waits (for a row
    // another workstation holds): the command ends within the bound with
    // the network's reason, no commit is reported, and nothing of it is
    // stored; the next command, with the link back, opens the session again
    // and saves the receipt.
    void linkBreaksUnderAWaitingStatement()
    {
        TScopedMessageRecorder rec;
        QSqlQuery holder = HoldRoom();
        QVERIFY(holder.isActive());
        bool committed = true;
        qint64 took = 0;
        {
            TLinkCut cut(500);
            QElapsedTimer clock;
            clock.start();
            committed = SaveReceipt(*m_link);
            took = clock.elapsed();
            QVERIFY(cut.Cut());
        }
        QVERIFY(!committed);
        QVERIFY2(took < (kBoundSeconds + 5) * 1000, qPrintable(QString::number(took)));
        QCOMPARE(rec.Recorder.Texts().size(), 1);
        QVERIFY2(rec.Recorder.LastText().startsWith(kUnreachable), qPrintable(rec.Recorder.LastText()));
        QVERIFY2(rec.Recorder.LastText().size() > kUnreachable.size(), "the reason is given");

        QVERIFY(holder.exec(QStringLiteral("ROLLBACK")));
        QCOMPARE(Stored(), QStringLiteral("B1:单一"));
        EndCommand();
        QVERIFY(SaveReceipt(*m_link));
        QCOMPARE(Stored(), QStringLiteral("B1:已收 B2:收据"));
        QCOMPARE(rec.Recorder.Texts().size(), 1);
    }

    // The link breaks between two statements of the receipt, and stays
    // broken (the workstation's machine gone, say): the second statement,
    // sent into it, ends within the bound; the server gives the session up
    // within the bound too, so that what the first wrote, and the locks it
    // took, hold nobody up.
    void linkBreaksInsideATransaction()
    {
        TScopedMessageRecorder rec;
        const QString running = QStringLiteral("SELECT COUNT(*) FROM pg_stat_activity WHERE pid = %1")
                                    .arg(GetSQLString(kDataBaseAlias, QStringLiteral("SELECT pg_backend_pid()")));
        bool committed = false;
        qint64 took = 0;
        std::unique_ptr<TLinkCut> cut;
        QElapsedTimer clock;
        QZGuard([&] {
            TQZTransaction transaction(*m_link);
            ExecADOSQL(*m_link, QStringLiteral("INSERT INTO bill_table (BILL_ID, BILL_NAME) VALUES ('B2', '收据')"));
            cut = std::make_unique<TLinkCut>(0);
            clock.start();
            ExecADOSQL(*m_link, QStringLiteral("UPDATE bill_table SET BILL_NAME = '已收' WHERE BILL_ID = 'B1'"));
            transaction.Commit();
            committed = true;
        });
        took = clock.elapsed();
        QVERIFY(cut && cut->Cut());
        QVERIFY(!committed);
        QVERIFY2(took < (kBoundSeconds + 5) * 1000, qPrintable(QString::number(took)));
        QCOMPARE(rec.Recorder.Texts().size(), 1);
        QVERIFY2(rec.Recorder.LastText().startsWith(kUnreachable), qPrintable(rec.Recorder.LastText()));
        QTRY_COMPARE_WITH_TIMEOUT(Ask(running), QStringLiteral("0"), (kBoundSeconds + 5) * 1000);
        QCOMPARE(Stored(), QStringLiteral("B1:单一"));

        cut.reset();
        EndCommand();
        QVERIFY(SaveReceipt(*m_link));
        QCOMPARE(Stored(), QStringLiteral("B1:已收 B2:收据"));
    }
};

int main(int argc, char** argv)
{
    g_noNetwork = EnterOwnNetwork();
    QApplication app(argc, argv);
    TestBrokenNetwork test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_brokennetwork.moc"
