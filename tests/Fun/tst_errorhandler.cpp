// QZ_DB_TEST: the application's exception handler, with the errors provoked
// for real on the back-end in force, reached through the application's
// event dispatch and through the slot guards.
#include "QZConvertError.h"
#include "QZDbError.h"
#include "QZDbErrorMap.h"
#include "QZErrorUnit.h"
#include "QZMessageService.h"
#include "QZSQLUnit.h"
#include "QZTestDb.h"

#include <QPushButton>
#include <QSpinBox>
#include <QSqlQuery>
#include <QtTest>

namespace {
// Provokes real failures on the back-end in force and compares the messages recorded by a
// TScopedMessageRecorder with the expected ones. A failing statement or throw runs inside QZGuard,
// mostly by way of RunGuarded, and the recorder has to be open before that so the message lands in
// it. The statements collide with the three rows that init puts into a new database, so those rows
// and the data tables must be changed together. Two tests take other ways into the handler: Qt's
// event dispatch, which needs the TQZApplication made in main, and a slot wrapped in QZGuarded.
struct TShown {
    TMsgKind Kind;
    QString Text;
};

// Takes a snapshot of kind and text only. A test that needs the caption reads it from the
// recorder's own list at the same index.
QList<TShown> Shown(const TRecordingMessageService& r)
{
    QList<TShown> out;
    for (const TMessageRequest& m : r.Shown)
        out.append({m.kind, m.text});
    return out;
}

// Runs a statement on a link the way the program does, and hands what it
// throws to the handler.
void RunGuarded(TQZDatabase& link, const QString& sql)
{
    // QZGuard returns false when the call threw, but the result is dropped here because the
    // callers judge by the recorded messages.
    QZGuard([&] { ExecADOSQL(link, sql); });
}

// Lets a test throw from inside sendEvent. Action must be set before a User event is sent, since
// calling an empty std::function throws an exception of its own.
class TThrowingObject : public QObject {
public:
    std::function<void()> Action;

protected:
    bool event(QEvent* e) override
    {
        if (e->type() == QEvent::User)
            Action();
        return QObject::event(e);
    }
};
} // namespace

// Qt Test runs init and cleanup around each data row, so no row meets what another one changed in
// the database.
class TestErrorHandler : public QObject {
    Q_OBJECT
private:
    // Null except between init and cleanup. The _data functions run outside that span, so they
    // cannot ask for the back-end; that is why otherErrors_data lists the codes of both and the
    // test body picks one.
    std::unique_ptr<TQZTestDb> m_db;
    bool IsSqlite() const { return m_db->Link().Backend() == TBackend::SQLite; }

    QString LengthExpr(const QString& column) const { return m_db->Link().Dialect().Length(column); }

private slots:
    void initTestCase() { QZ_REQUIRE_BACKEND(); }
    void init()
    {
        m_db = std::make_unique<TQZTestDb>();
        // The parent table comes first because the child refers to it. Child 1 holds on to 'A',
        // while 'B' stays free of references. The CHECK repeats the limit of VARCHAR(5) because
        // SQLite does not enforce declared lengths.
        m_db->Exec({QStringLiteral("CREATE TABLE QZ_PARENT (PARENT_ID VARCHAR(5) NOT NULL PRIMARY KEY, "
                                   "PARENT_NAME VARCHAR(20))"),
                    QStringLiteral("CREATE TABLE QZ_CHILD (CHILD_ID INT NOT NULL PRIMARY KEY, "
                                   "PARENT_ID VARCHAR(5) REFERENCES QZ_PARENT (PARENT_ID), CHILD_CODE VARCHAR(5) UNIQUE, "
                                   "CHILD_NAME VARCHAR(5), CONSTRAINT CK_QZ_CHILD_CHILD_NAME CHECK (%1 <= 5))")
                        .arg(LengthExpr(QStringLiteral("CHILD_NAME"))),
                    QStringLiteral("INSERT INTO QZ_PARENT VALUES ('A', 'first')"),
                    QStringLiteral("INSERT INTO QZ_PARENT VALUES ('B', 'second')"),
                    QStringLiteral("INSERT INTO QZ_CHILD VALUES (1, 'A', 'X1', 'ok')")});
    }
    void cleanup() { m_db.reset(); }

    // Errors users meet often: the program's text alone, nothing else.
    void programTexts_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("text");
        QTest::newRow("duplicate primary key") << "INSERT INTO QZ_PARENT VALUES ('A', 'again')" << "数据库主键重复";
        // Id 2 is free and parent 'B' exists, so only the code 'X1' clashes, with child 1. A
        // unique column gives the same text as a primary key.
        QTest::newRow("duplicate unique column") << "INSERT INTO QZ_CHILD VALUES (2, 'B', 'X1', 'ok')"
                                                 << "数据库主键重复";
        // No child refers to 'B', so the foreign key cannot stop the change before it meets the
        // existing 'A'.
        QTest::newRow("key changed onto another")
            << "UPDATE QZ_PARENT SET PARENT_ID = 'A' WHERE PARENT_ID = 'B'" << "数据库主键重复";
        QTest::newRow("delete of a referenced row") << "DELETE FROM QZ_PARENT WHERE PARENT_ID = 'A'"
                                                    << "其它的数据库表中存在对该纪录的引用,纪录不能删除";
        // Id, parent and code are acceptable, which leaves the name of 7 characters. PostgreSQL
        // refuses it by type, SQLite by the CHECK, as 7 <= 5 is false; both must end in the same
        // text.
        QTest::newRow("text too long") << "INSERT INTO QZ_CHILD VALUES (3, 'A', 'X3', 'abcdefg')"
                                       << "数据太大,不能保存数据";
    }
    void programTexts()
    {
        QFETCH(QString, sql);
        QFETCH(QString, text);
        TScopedMessageRecorder messages;
        RunGuarded(m_db->Link(), sql);
        const auto shown = Shown(messages.Recorder);
        // A failed QCOMPARE leaves the function, so the indexing below never touches an empty
        // list.
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].Kind, TMsgKind::Notice);
        QCOMPARE(shown[0].Text, text);
        QCOMPARE(messages.Recorder.Shown[0].caption, QStringLiteral("提示信息"));
    }

    // Any other error of the back-end: "数据库操作错误", then the error box
    // with the codes and the back-end's own message.
    void otherErrors_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("sqliteCode");
        QTest::addColumn<QString>("pgCode");
        QTest::newRow("missing parent") << "INSERT INTO QZ_CHILD VALUES (4, 'ZZ', 'X4', 'ok')" << "787" << "23503";
        QTest::newRow("no such table") << "SELECT * FROM QZ_NO_TABLE" << "1" << "42P01";
        // The missing value is CHILD_ID. It is declared INT, and SQLite would fill in an omitted
        // key only for INTEGER PRIMARY KEY; with that type this insert would succeed there.
        QTest::newRow("missing required value") << "INSERT INTO QZ_CHILD (CHILD_CODE) VALUES ('X5')" << "1299"
                                                << "23502";
    }
    void otherErrors()
    {
        QFETCH(QString, sql);
        QFETCH(QString, sqliteCode);
        QFETCH(QString, pgCode);
        TScopedMessageRecorder messages;
        RunGuarded(m_db->Link(), sql);
        const auto shown = Shown(messages.Recorder);
        QCOMPARE(shown.size(), 2);
        QCOMPARE(shown[0].Kind, TMsgKind::Notice);
        QCOMPARE(shown[0].Text, QStringLiteral("数据库操作错误"));
        QCOMPARE(shown[1].Kind, TMsgKind::Error);
        QCOMPARE(messages.Recorder.Shown[1].caption, QStringLiteral("错误信息"));
        const QString native = IsSqlite() ? sqliteCode : pgCode;
        // Only the last code varies: the missing parent on SQLite gives "EDatabaseError:ErrorCode:
        // (13059,51,3,787)" and a tab.
        const QString head = QStringLiteral("EDatabaseError:ErrorCode: (13059,51,3,%1)\t").arg(native);
        QVERIFY2(shown[1].Text.startsWith(head), qPrintable(shown[1].Text));
        QVERIFY(shown[1].Text.size() > head.size() + 1); // the back-end's message follows
    }

    // A table still read by an open statement cannot be dropped on SQLite;
    // a database still in use cannot be dropped on PostgreSQL.
    void tableStillOpen()
    {
        TScopedMessageRecorder messages;
        if (IsSqlite()) {
            // The query must stand on the first of two rows while the drop runs. Reading to the
            // end would finish the statement and let the drop through, even though the table
            // dropped is a different one.
            QSqlQuery reading(m_db->Link().Handle());
            reading.setForwardOnly(true);
            QVERIFY(reading.exec(QStringLiteral("SELECT * FROM QZ_PARENT")));
            QVERIFY(reading.next());
            RunGuarded(m_db->Link(), QStringLiteral("DROP TABLE QZ_CHILD"));
        } else {
            // The drop goes over a link of its own, while the link of m_db, still open, is what
            // keeps the database in use.
            TQZDatabase maintenance(QStringLiteral("QZ_TEST_MAINTENANCE"));
            QVERIFY(maintenance.OpenMaintenance(m_db->Params()));
            RunGuarded(maintenance, QStringLiteral("DROP DATABASE %1").arg(m_db->Params().DatabaseName));
        }
        QCOMPARE(messages.Recorder.Texts(), QStringList{QStringLiteral("有未关闭的数据表")});
    }

    // Another workstation changes a row this one has read in its transaction.
    void recordChangedMeanwhile()
    {
        auto other = m_db->OpenSecondLink(QStringLiteral("QZ_TEST_OTHER"));
        QSqlQuery mine(m_db->Link().Handle());
        // PostgreSQL's default level would let the later UPDATE work on the newest row and
        // succeed; REPEATABLE READ makes it fail instead.
        QVERIFY(mine.exec(IsSqlite() ? QStringLiteral("BEGIN")
                                     : QStringLiteral("BEGIN ISOLATION LEVEL REPEATABLE READ")));
        // This read fixes what the transaction sees, so it must come before the other link's
        // update. The other way round there would be no conflict.
        QVERIFY(mine.exec(QStringLiteral("SELECT PARENT_NAME FROM QZ_PARENT WHERE PARENT_ID = 'A'")));
        QVERIFY(mine.next());
        QVERIFY(ExecADOSQL(*other, QStringLiteral("UPDATE QZ_PARENT SET PARENT_NAME = 'theirs' WHERE PARENT_ID = 'A'")));
        TScopedMessageRecorder messages;
        RunGuarded(m_db->Link(), QStringLiteral("UPDATE QZ_PARENT SET PARENT_NAME = 'mine' WHERE PARENT_ID = 'A'"));
        QCOMPARE(messages.Recorder.Texts(),
                 QStringList{QStringLiteral("数据已被其它用户修改,请重新查找刷新该记录,查看其它用户修改后的数据")});
        mine.finish();
        // The failed UPDATE does not end the transaction, so it is rolled back before the links go
        // away.
        QVERIFY(mine.exec(QStringLiteral("ROLLBACK")));
    }

    // A link to a database that cannot be opened.
    void openFailure()
    {
        QSqlError error;
        const QString connection = QStringLiteral("QZ_TEST_BROKEN");
        {
            // The block ends the life of the handle and the query before removeDatabase, which
            // warns about a connection still in use. The error is copied to a variable outside it.
            QSqlDatabase db;
            if (IsSqlite()) {
                QTemporaryDir dir;
                const QString path = dir.filePath(QStringLiteral("broken.sqlite"));
                QFile f(path);
                QVERIFY(f.open(QIODevice::WriteOnly));
                // An empty file would not do: SQLite takes it for a new database, and the query
                // below would succeed.
                f.write(QByteArray(4096, 'x')); // no database file
                f.close();
                db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
                db.setDatabaseName(path);
                // SQLite opens a file without reading its content, so the failure shows only at
                // the first query.
                QVERIFY(db.open());
                QSqlQuery q(db);
                QVERIFY(!q.exec(QStringLiteral("SELECT COUNT(*) FROM sqlite_master")));
                error = q.lastError();
            } else {
                const TConnectionParams p = m_db->Params();
                db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connection);
                db.setHostName(p.Host());
                db.setPort(p.Port());
                db.setUserName(p.UserName);
                db.setPassword(p.Password);
                // Host, port and user stay valid, which leaves the unknown database name as the
                // reason for the failure.
                db.setDatabaseName(p.DatabaseName + QStringLiteral("_none"));
                QVERIFY(!db.open());
                error = db.lastError();
            }
            db.close();
        }
        QSqlDatabase::removeDatabase(connection);
        TScopedMessageRecorder messages;
        // Thrown by hand because plain QSqlDatabase returns its errors instead of throwing them.
        QZGuard([&] { throw EDatabaseError(error, m_db->Link().Backend()); });
        // the back-end's reason under the program's text
        const QString reason = IsSqlite() ? QStringLiteral("file is not a database") : QStringLiteral("does not exist");
        QCOMPARE(messages.Recorder.Texts().size(), 1);
        QVERIFY2(messages.Recorder.LastText().startsWith(QStringLiteral("数据库打开过程发生错误\r\n\r\n")),
                 qPrintable(messages.Recorder.LastText()));
        QVERIFY2(messages.Recorder.LastText().contains(reason), qPrintable(messages.Recorder.LastText()));
    }

    // The failures of the program itself, by kind.
    void otherExceptions_data()
    {
        QTest::addColumn<std::function<void()>>("raise");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("text");
        using F = std::function<void()>;
        const int notice = int(TMsgKind::Notice);
        const int error = int(TMsgKind::Error);
        // A value must have exactly the type of its column, hence the F around each lambda and the
        // kinds held as int.
        QTest::newRow("impossible date") << F([] { StrToDate(QStringLiteral("2024-02-30")); }) << notice
                                         << "请按格式YYYY-MM-DD 输入日期";
        QTest::newRow("no whole number") << F([] { StrToInt(QStringLiteral("abc")); }) << notice
                                         << "'abc' is not a valid integer value";
        // The thrown text is not the one shown: the handler puts a fixed message in its place.
        QTest::newRow("format mismatch")
            << F([] { throw EConvertError(QStringLiteral("Format '%d' invalid or incompatible with argument")); })
            << notice << "指定的格式与参数类型不匹配!";
        QTest::newRow("range") << F([] { throw ERangeError(QStringLiteral("越界")); }) << error
                               << "ERangeError:越界";
        QTest::newRow("standard") << F([] { throw std::runtime_error("出错了"); }) << error
                                  << "std::runtime_error:出错了";
        // An int carries no message, so nothing follows the colon after the type name.
        QTest::newRow("not an exception class") << F([] { throw 42; }) << error << "int:";
        // The same text as in openFailure, but without a reason below it, as no back-end was
        // asked.
        QTest::newRow("database link missing")
            << F([] { AliasDataBase(QStringLiteral("QZ_NO_SUCH_ALIAS")); }) << notice << "数据库打开过程发生错误";
    }
    void otherExceptions()
    {
        QFETCH(std::function<void()>, raise);
        QFETCH(int, kind);
        QFETCH(QString, text);
        TScopedMessageRecorder messages;
        QVERIFY(!QZGuard(raise));
        const auto shown = Shown(messages.Recorder);
        QCOMPARE(shown.size(), 1);
        QCOMPARE(int(shown[0].Kind), kind);
        QCOMPARE(shown[0].Text, text);
    }

    // EAbort gives up an action without telling the user. The guard still returns false, so a
    // caller learns of it from the result and not from a message.
    void silentAbort()
    {
        TScopedMessageRecorder messages;
        QVERIFY(!QZGuard([] { throw EAbort(); }));
        QVERIFY(QZGuard([] {}));
        QVERIFY(messages.Recorder.Shown.isEmpty());
    }

    // An exception escaping an event handler ends in the handler, and the
    // program goes on dispatching events.
    void escapesThroughEventDispatch()
    {
        QVERIFY(qobject_cast<TQZApplication*>(QCoreApplication::instance()));
        TScopedMessageRecorder messages;
        QPushButton button(QStringLiteral("保存"));
        int clicks = 0;
        QObject::connect(&button, &QPushButton::clicked, [&] {
            // Only the first click fails; the second shows that the button still gets its events
            // after the exception.
            if (++clicks == 1)
                ExecADOSQL(m_db->Link(), QStringLiteral("INSERT INTO QZ_PARENT VALUES ('A', 'again')"));
        });
        button.show();
        // the release whose handler failed counts as not handled
        QTest::ignoreMessage(QtWarningMsg, "Mouse event \"MouseRelease\" not accepted by receiving widget");
        QTest::mouseClick(&button, Qt::LeftButton);
        QTest::mouseClick(&button, Qt::LeftButton);
        QCOMPARE(clicks, 2);
        QCOMPARE(messages.Recorder.Texts(), QStringList{QStringLiteral("数据库主键重复")});

        TThrowingObject target;
        target.Action = [] { throw EAbort(); };
        QEvent silent(QEvent::User);
        QCoreApplication::sendEvent(&target, &silent);
        target.Action = [] { StrToDate(QStringLiteral("2024-13-01")); };
        QEvent date(QEvent::User);
        QCoreApplication::sendEvent(&target, &date);
        // One message from the button, none from EAbort and one from the date make two.
        QCOMPARE(messages.Recorder.Texts().size(), 2);
        QCOMPARE(messages.Recorder.LastText(), QStringLiteral("请按格式YYYY-MM-DD 输入日期"));
    }

    // A guarded slot with the signal's arguments.
    void guardedSlot()
    {
        TScopedMessageRecorder messages;
        QSpinBox box;
        box.setRange(0, 100);
        int seen = -1;
        // QZGuarded passes the signal's int on to the lambda and keeps the exception inside the
        // slot.
        QObject::connect(&box, &QSpinBox::valueChanged, &box, QZGuarded([&](int value) {
                             seen = value;
                             if (value > 50)
                                 ExecADOSQL(m_db->Link(), QStringLiteral("DELETE FROM QZ_PARENT WHERE PARENT_ID = 'A'"));
                         }));
        box.setValue(10);
        QCOMPARE(seen, 10);
        QVERIFY(messages.Recorder.Shown.isEmpty());
        // 60 passes the limit of 50 and starts the delete, which child 1 blocks. The value is
        // stored before the throw, so it shows that the argument arrived.
        box.setValue(60);
        QCOMPARE(seen, 60);
        QCOMPARE(messages.Recorder.Texts(), QStringList{QStringLiteral("其它的数据库表中存在对该纪录的引用,纪录不能删除")});
        // the row is still there
        QCOMPARE(GetADOSQLValues(m_db->Link(), QStringLiteral("SELECT COUNT(*) FROM QZ_PARENT")), QStringLiteral("2"));
    }
};

// Written out because QTEST_MAIN would create a plain application object, and
// escapesThroughEventDispatch needs TQZApplication.
int main(int argc, char** argv)
{
    TQZApplication app(argc, argv);
    TestErrorHandler test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_errorhandler.moc"
