// A workstation through its server's life: a server of the test's own is
// stopped, and started again, under a window's open query with an edit
// typed (the shared test server and the suites using it are not touched).
#include "QZErrorUnit.h"
#include "QZMessageService.h"
#include "QZQueryUnit.h"
#include "QZSQLUnit.h"
#include "QZTestServer.h"
#include "QZTransaction.h"

#include <QEventLoop>
#include <QSqlQuery>
#include <QTimer>
#include <QtTest>

namespace {

const QString kUnreachable = QStringLiteral("数据库打开过程发生错误\r\n\r\n");
const QString kChanged = QStringLiteral("数据已被其它用户修改,请重新查找刷新该记录,查看其它用户修改后的数据");

// A window's query on one table, saved through its modify statement.
struct TBillWindow {
    TBillWindow()
    {
        query = new TQZQuery(&form);
        query->SetDatabaseName(kDataBaseAlias);
        query->SetTableName(QStringLiteral("BILL_TABLE"));
        query->SetSQL(QStringLiteral("SELECT * FROM bill_table ORDER BY BILL_ID"));
        query->SqlType = urSql_Server;
        query->SetCachedUpdates(true);
        auto* writer = new TQZUpdateSQL(&form);
        writer->ModifySQL = QStringList{QStringLiteral("update BILL_TABLE set BILL_NAME = :BILL_NAME, "
                                                       "CLIENT_NAME = :CLIENT_NAME where BILL_ID = :OLD_BILL_ID")};
        query->SetUpdateObject(writer);
    }
    // What the save button does: the application's handler shows what fails.
    bool Save(const QString& name)
    {
        QZGuard([&] {
            if (!query->IsEditing())
                query->EditRecord();
            query->FieldByName(QStringLiteral("BILL_NAME")).SetAsString(name);
            query->SaveRecord();
        });
        return !query->IsEditing();
    }
    QWidget form;
    TQZQuery* query = nullptr;
};

// The program waits for the user again: the command is over.
void EndCommand()
{
    QEventLoop loop;
    QTimer::singleShot(30, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace

class TestReconnect : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<TQZTestServer> m_server;
    std::unique_ptr<TQZDatabase> m_link;

    QString Stored()
    {
        TQZDatabase check(QStringLiteral("QZCheck"));
        if (!check.Open(m_server->Superuser(QStringLiteral("qz_office"))))
            return QStringLiteral("<no connection>");
        QSqlQuery q(check.Handle());
        return q.exec(QStringLiteral("SELECT BILL_NAME FROM bill_table WHERE BILL_ID = 'B1'")) && q.next()
                   ? q.value(0).toString()
                   : QStringLiteral("<none>");
    }
    static void NoInternalNames(const QStringList& texts)
    {
        for (const QString& text : texts) {
            QVERIFY2(!text.contains(kDataBaseAlias), qPrintable(text));
            QVERIFY2(!text.contains(QLatin1String("Error:")), qPrintable(text)); // no exception class
        }
    }

private slots:
    void initTestCase()
    {
        QString reason;
        if (!TQZTestServer::Available(&reason))
            QSKIP(qPrintable(reason));
    }
    void init()
    {
        m_server = std::make_unique<TQZTestServer>();
        QVERIFY2(m_server->Running(), qPrintable(m_server->Error()));
        QVERIFY2(m_server->CreateDatabase(QStringLiteral("qz_office"),
                                          {QStringLiteral("CREATE TABLE bill_table (BILL_ID VARCHAR(20) PRIMARY KEY, "
                                                          "BILL_NAME VARCHAR(20), CLIENT_NAME VARCHAR(20))"),
                                           QStringLiteral("INSERT INTO bill_table VALUES ('B1', '单一', NULL)")}),
                 qPrintable(m_server->Error()));
        m_link = std::make_unique<TQZDatabase>(kDataBaseAlias);
        QVERIFY2(m_link->Open(m_server->Superuser(QStringLiteral("qz_office"))), qPrintable(m_link->LastError()));
    }
    void cleanup()
    {
        m_link.reset();
        m_server.reset();
    }

    // A restart while the window sits open: the next save opens the session
    // again (its settings and statements made anew) and is stored, still
    // checked against what is stored.
    void restartBetweenTwoSaves()
    {
        TScopedMessageRecorder rec;
        TBillWindow w;
        w.query->OpenData();
        QVERIFY(w.Save(QStringLiteral("甲")));
        const int prepared = m_link->PreparedStatements();
        QVERIFY(prepared > 0);
        QVERIFY(m_server->Stop());
        QVERIFY(m_server->Start());
        EndCommand();
        QVERIFY(w.Save(QStringLiteral("乙")));
        QCOMPARE(rec.Recorder.Texts(), QStringList());
        QCOMPARE(Stored(), QStringLiteral("乙"));
        // the session's own settings are made again
        QCOMPARE(GetSQLString(kDataBaseAlias, QStringLiteral("SHOW client_min_messages")), QStringLiteral("warning"));

        // another workstation's change of the column is not overwritten
        TQZDatabase other(QStringLiteral("QZOther"));
        QVERIFY(other.Open(m_server->Superuser(QStringLiteral("qz_office"))));
        QSqlQuery q(other.Handle());
        QVERIFY(q.exec(QStringLiteral("UPDATE bill_table SET BILL_NAME = '丙'")));
        EndCommand();
        QVERIFY(!w.Save(QStringLiteral("丁")));
        QCOMPARE(rec.Recorder.Texts(), QStringList{kChanged});
        QCOMPARE(Stored(), QStringLiteral("丙"));
    }

    // A server that stays away: each command says so once, in the server's
    // (the network's) words, with no name of the program's own; the edit
    // typed is kept and stored once the server is back.
    void serverAwayIsToldOncePerCommand()
    {
        TScopedMessageRecorder rec;
        TBillWindow w;
        w.query->OpenData();
        QVERIFY(m_server->Stop());
        EndCommand();
        QVERIFY(!w.Save(QStringLiteral("甲")));
        // the same command goes on reading: nothing more is shown, and the
        // server is not tried again
        QZGuard([] { OpenQuery(kDataBaseAlias, QStringLiteral("SELECT COUNT(*) FROM bill_table")); });
        QCOMPARE(rec.Recorder.Texts().size(), 1);
        QVERIFY2(rec.Recorder.LastText().startsWith(kUnreachable), qPrintable(rec.Recorder.LastText()));
        QVERIFY2(rec.Recorder.LastText().contains(QString::number(m_server->Port())), qPrintable(rec.Recorder.LastText()));
        QVERIFY(w.query->IsEditing());
        QCOMPARE(w.query->FieldByName(QStringLiteral("BILL_NAME")).AsString(), QStringLiteral("甲"));

        EndCommand();
        QVERIFY(!w.Save(QStringLiteral("甲")));
        QCOMPARE(rec.Recorder.Texts().size(), 2);
        QVERIFY(rec.Recorder.LastText().startsWith(kUnreachable));
        NoInternalNames(rec.Recorder.Texts());

        QVERIFY(m_server->Start());
        EndCommand();
        QVERIFY(w.Save(QStringLiteral("甲")));
        QCOMPARE(rec.Recorder.Texts().size(), 2);
        QCOMPARE(Stored(), QStringLiteral("甲"));
    }

    // A session the server ends under a running statement (its process
    // terminated): the statement fails with the server's words, the next
    // command goes on on a new session.
    void sessionEndedUnderAStatement()
    {
        TScopedMessageRecorder rec;
        TBillWindow w;
        w.query->OpenData();
        QVERIFY(m_server->Exec({QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity "
                                               "WHERE datname = 'qz_office' AND pid <> pg_backend_pid()")}));
        EndCommand();
        QVERIFY(w.Save(QStringLiteral("甲")));
        QCOMPARE(Stored(), QStringLiteral("甲"));
        NoInternalNames(rec.Recorder.Texts());
    }

    // A session the server ends inside a transaction: what the transaction
    // wrote went with it, so its later statements are refused rather than
    // sent to a new session, and no commit is reported.
    void sessionEndedInsideATransaction()
    {
        TScopedMessageRecorder rec;
        bool committed = false;
        QZGuard([&] {
            TQZTransaction transaction(*m_link);
            ExecADOSQL(*m_link, QStringLiteral("UPDATE bill_table SET BILL_NAME = '甲' WHERE BILL_ID = 'B1'"));
            // (it returns once the session is gone)
            QVERIFY(m_server->Exec({QStringLiteral("SELECT pg_terminate_backend(pid, 10000) FROM pg_stat_activity "
                                                   "WHERE datname = 'qz_office' AND pid <> pg_backend_pid()")}));
            ExecADOSQL(*m_link, QStringLiteral("INSERT INTO bill_table (BILL_ID, BILL_NAME) VALUES ('B2', '乙')"));
            transaction.Commit();
            committed = true;
        });
        QVERIFY(!committed);
        QVERIFY2(rec.Recorder.LastText().startsWith(kUnreachable), qPrintable(rec.Recorder.LastText()));
        QCOMPARE(Stored(), QStringLiteral("单一"));
        EndCommand();
        QCOMPARE(GetSQLString(kDataBaseAlias, QStringLiteral("SELECT COUNT(*) FROM bill_table")), QStringLiteral("1"));
    }
};

QTEST_MAIN(TestReconnect)
#include "tst_reconnect.moc"
