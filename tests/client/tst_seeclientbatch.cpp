// QZ_DB_TEST: the viewing-client window's batch menu driven as a user
// drives it: the choice and the refusals; the status picker answered by its
// keys; the verify of 250 clients sent in
// groups of a hundred (a trace of every row that reaches the database, with
// the row the progress window showed when it went), what it keeps of
// another workstation's edits, and a group refused because another
// workstation verified one of its clients; the move stopped with "停止",
// the move of a project's clients to another project and to a project
// deleted elsewhere; and the delete of the
// clients still 在跟进, each with its contact entries, a hundred at a time,
// each group all or nothing.
#include "ErrorMsgFormUnit.h"
#include "QZDataSourceUnit.h"
#include "QZErrorUnit.h"
#include "QZBatchUnit.h"
#include "QZConnection.h"
#include "QZMessageService.h"
#include "QZTestBatchTrace.h"
#include "QZTestPictures.h"
#include "QZThreadUnit.h"
#include "SeeClientFixture.h"
#include "SelectPickersUnit.h"
#include "SelectSeeClientStatusFormUnit.h"
#include "QZTestTyping.h"

#include <QDir>
#include <QRadioButton>

namespace {

const QString kEstate = QStringLiteral("003"); // 阳光花园, the bulk clients' project

QString BulkId(int i) { return QStringLiteral("B%1").arg(i, 3, 10, QLatin1Char('0')); }

// `n` clients B001 … on 阳光花园, numbered N001 … (the list's order); the
// statuses by ordinal.
void BulkClients(int n, const std::function<QString(int)>& status)
{
    Exec(QStringLiteral("INSERT INTO QZ_REGION_TABLE (REGION_RECORD_ID, PRIOR_ID, REGION_NAME, ORDER_ID, REGION_TYPE) "
                        "VALUES ('003', 'G001', '阳光花园', 3, '项目')"));
    TQZDatabase& db = AliasDataBase(kDataBaseAlias);
    QVERIFY(db.Handle().transaction());
    for (int i = 1; i <= n; ++i)
        Exec(QStringLiteral("INSERT INTO QZ_SEE_CLIENT_TABLE (CLIENT_RECORD_ID, REGION_RECORD_ID, REGION_ADD, CLIENT_ID, "
                            "CLIENT_NAME, CLIENT_STATUS_ID, CLIENT_PHONE, CLIENT_PHONE_NEW) VALUES (?, ?, '阳光花园', ?, ?, ?, ?, ?)"),
             {BulkId(i), kEstate, QStringLiteral("N%1").arg(i, 3, 10, QLatin1Char('0')), QStringLiteral("客户%1").arg(i),
              status(i), QStringLiteral("1380000%1").arg(i, 4, 10, QLatin1Char('0')),
              QStringLiteral(" 1380000%1 ").arg(i, 4, 10, QLatin1Char('0'))});
    QVERIFY(db.Handle().commit());
}

int Count(const QString& sql, const QVariantList& params = {}) { return int(GetSQLFloat(kDataBaseAlias, sql, params)); }

QStringList StoredColumn(const QString& sql, const QVariantList& params = {})
{
    QStringList out;
    auto q = OpenQuery(kDataBaseAlias, sql, params);
    for (bool more = q->isValid(); more; more = q->next())
        out << FieldText(*q, 0);
    return out;
}

// The user of the batch menu: the operation chosen in "操作选择" (the sort
// choice cancelled), the status or the region chosen in their pickers.
struct TBatchUser : TUser {
    int Operation = 0;
    QStringList Offered;
    QString Status;                 // CLIENT_STATUS of the status picker; empty: cancelled
    QString Region;                 // the region picker's choice; empty: cancelled
    bool AllProjects = false;       // as the region picker was shown
    std::function<void()> OnPicked; // runs as the picker closes with OK
    QStringList Refused;            // the lines of the message window of rows left as they were

    TBatchUser()
    {
        Find = AllData;
        Choice = [this](TSelectItemForm& f) {
            if (f.windowTitle() != QStringLiteral("操作选择"))
                return int(mrCancel);
            Offered = f.RadioGroup->Items();
            f.SelectItem = Operation;
            return Operation > 0 ? int(mrOk) : int(mrCancel);
        };
        Other = [this](QDialog& d) {
            if (auto* p = dynamic_cast<TSelectSeeClientStatusForm*>(&d)) {
                if (Status.isEmpty() || !p->Query->Locate(QStringLiteral("CLIENT_STATUS"), Status))
                    return int(mrCancel);
            } else if (auto* r = dynamic_cast<TSelectRegionForm*>(&d)) {
                AllProjects = r->AllProjects;
                if (Region.isEmpty())
                    return int(mrCancel);
                r->RegionID = Region;
            } else if (auto* e = dynamic_cast<TErrorMsgForm*>(&d)) {
                Refused << e->Lines();
                return int(mrCancel);
            } else {
                return int(mrCancel);
            }
            if (OnPicked)
                OnPicked();
            return int(mrOk);
        };
    }
};

// "批处理" as its key or button runs it: an error goes to the program's handler.
void RunBatch(TClientWindow& w)
{
    QZGuard([&] { w->button_saveClick(nullptr); }, w.Form.get());
}

} // namespace

class TestSeeClientBatch : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<TQZTestDb> m_db;
    TBatchTrace m_trace;

    void Trace(TClientWindow& w)
    {
        TSeeClientRoomForm* form = w.Form.get();
        form->Query->OnUpdateRecord = [this, form](TQZDataSet& ds, TUpdateKind kind, TUpdateAction& action) {
            m_trace.Add(ds.FieldByName(QStringLiteral("CLIENT_RECORD_ID")).AsString(), form->BatchThread()->Position1());
            ds.ApplyThroughWriters(kind);
            action = TUpdateAction::Applied;
        };
    }
    static QString StoredOf(const char* column, const QString& client)
    {
        return Stored(QStringLiteral("SELECT %1 FROM QZ_SEE_CLIENT_TABLE WHERE CLIENT_RECORD_ID = ?")
                          .arg(QString::fromLatin1(column)),
                      {client});
    }

private slots:
    void initTestCase() { QZ_REQUIRE_BACKEND(); }
    void init()
    {
        m_db = FreshClients();
        m_trace.Clear();
    }
    void cleanup() { EndClients(m_db); }

    // "批处理" on the client page offers the four operations in "操作选择",
    // the first preselected; OK without a choice is refused; closed, nothing
    // happens. On the contact page the command does nothing at all.
    void menu()
    {
        GrantWindow(*m_db, QStringLiteral("YYYYYYN"));
        TScopedMessageRecorder rec;
        TBatchUser user;
        int preselected = -1;
        bool saved = false;
        bool whole = false; // the last option seen whole
        user.Choice = [&](TSelectItemForm& f) {
            if (f.windowTitle() != QStringLiteral("操作选择"))
                return int(mrCancel);
            user.Offered = f.RadioGroup->Items();
            f.show();
            QCoreApplication::processEvents();
            preselected = f.RadioGroup->ItemIndex();
            whole = f.RadioGroup->Button(3) && f.RadioGroup->Button(3)->geometry().bottom() < f.RadioGroup->height();
            saved = f.grab().save(QDir(ScreenshotFolder()).filePath(QStringLiteral("seeclient-batchmenu.png")));
            f.RadioGroup->SetItemIndex(-1);
            f.Button_ok->click();
            f.hide();
            return int(mrCancel);
        };
        TScopedModalRunner runner(Runner(user));
        TClientWindow w;
        user.Titles.clear();
        QVERIFY(w->button_save->isEnabled());
        w->button_save->click();
        QCOMPARE(user.Titles, QStringList{"操作选择"});
        QCOMPARE(user.Offered, (QStringList{"批量审核", "批量导入", "批量移动", "批量删除"}));
        QCOMPARE(preselected, 0);
        QVERIFY(saved);
        QVERIFY(whole);
        QCOMPARE(rec.Recorder.Texts(), QStringList{"必须选择一个选项"});

        w->RadioButton2->click();
        user.Titles.clear();
        QVERIFY(!w->button_save->isEnabled());
        RunBatch(w);
        QVERIFY(user.Titles.isEmpty());
        QCOMPARE(rec.Recorder.Texts().size(), 1);
        QCOMPARE(Count(QStringLiteral("SELECT COUNT(*) FROM QZ_SEE_CLIENT_TABLE")), 12);
    }

    // The refusals: (operation, rights, list) → the message, and nothing
    // changes. The add right stands for the edit and delete rights.
    void refusals_data()
    {
        QTest::addColumn<int>("operation");
        QTest::addColumn<QString>("rights");
        QTest::addColumn<bool>("listed");
        QTest::addColumn<QString>("message");
        QTest::newRow("verify without the verify right") << 1 << "YYYYYNN" << true << "有审核权限才能审核看房客户资料";
        QTest::newRow("verify of an empty list") << 1 << "YYYYYYN" << false << "没有需要审核的房产记录";
        QTest::newRow("move without the add right") << 3 << "NYYYYYN" << true << "有增加权限才能移动看房客户资料";
        QTest::newRow("move of an empty list") << 3 << "YYYYYYN" << false << "没有要移动的房产记录";
        QTest::newRow("delete without the add right") << 4 << "NYYYYYN" << true << "有增加权限才能删除看房客户资料";
    }
    void refusals()
    {
        QFETCH(int, operation);
        QFETCH(QString, rights);
        QFETCH(bool, listed);
        QFETCH(QString, message);
        GrantWindow(*m_db, rights);
        TScopedMessageRecorder rec;
        TBatchUser user;
        user.Operation = operation;
        user.Status = QStringLiteral("已流失");
        user.Region = QStringLiteral("002");
        if (!listed)
            user.Find = {}; // the opening find cancelled: no client listed
        TScopedModalRunner runner(Runner(user));
        TClientWindow w;
        user.Titles.clear();
        RunBatch(w);
        QCOMPARE(rec.Recorder.Texts(), QStringList{message});
        QCOMPARE(user.Titles, QStringList{"操作选择"});
        QCOMPARE(Count(QStringLiteral("SELECT COUNT(*) FROM QZ_SEE_CLIENT_TABLE WHERE CLIENT_STATUS_ID = ?"), {kLost}), 2);
        QCOMPARE(Count(QStringLiteral("SELECT COUNT(*) FROM QZ_SEE_CLIENT_TABLE WHERE REGION_RECORD_ID = '002'")), 4);
        QCOMPARE(Count(QStringLiteral("SELECT COUNT(*) FROM QZ_SEE_CLIENT_TABLE")), 12);
    }

    // 批量审核 with the status picker shown and answered by its keys: the
    // list has the keyboard from the start, so Down, Down and F3 from the
    // first status take the third, 已流失, and every listed client is
    // verified to it (not to 已购房, a completed status, one row short).
    void verifyToTheStatusChosenByKeys()
    {
        GrantWindow(*m_db, QStringLiteral("YYYYYYN"));
        TScopedMessageRecorder rec;
        TBatchUser user;
        user.Operation = 1;
        QStringList offered;
        user.Other = [&](QDialog& d) {
            auto* picker = dynamic_cast<TSelectSeeClientStatusForm*>(&d);
            if (!picker)
                return int(mrCancel);
            return ExecAnsweredByKeys(d, [&] {
                offered = TClientWindow::Column(picker->Query, "CLIENT_STATUS");
                PressKey(Qt::Key_Down);
                PressKey(Qt::Key_Down);
                PressKey(Qt::Key_F3);
            });
        };
        TScopedModalRunner runner(Runner(user));
        TClientWindow w;
        QCOMPARE(w->Query->RecordCount(), 12);
        RunBatch(w);
        QCOMPARE(offered, (QStringList{"在跟进", "已购房", "已流失"}));
        QVERIFY2(rec.Recorder.Shown.isEmpty(), qPrintable(rec.Recorder.LastText()));
        QCOMPARE(Count(QStringLiteral("SELECT COUNT(*) FROM QZ_SEE_CLIENT_TABLE WHERE CLIENT_STATUS_ID = ?"), {kLost}), 12);
        QCOMPARE(w.Column(w->Query, "STATUS"), QStringList(12, QStringLiteral("已流失")));
    }

    // 250 clients, every tenth 已流失 already: the changes go after the
    // 100th, the 200th and the last row, the 已流失 ones not at all but
    // counted in their group. Only the verify's columns are written: a name
    // another workstation stored meanwhile stays. Verified again to the same
    // status, every row is walked and none written.
    void verifyInGroups()
    {
        GrantWindow(*m_db, QStringLiteral("YYYYYYN"));
        BulkClients(250, [](int i) { return i % 10 == 0 ? kLost : kFollowing; });
        TScopedMessageRecorder rec;
        TBatchUser user;
        user.Operation = 1;
        user.Status = QStringLiteral("已流失");
        TScopedModalRunner runner(Runner(user));
        TClientWindow w;
        w.Select(kEstate);
        QCOMPARE(w->Query->RecordCount(), 250);
        auto other = m_db->OpenSecondLink(QStringLiteral("OTHER"));
        QVERIFY(ExecADOSQL(*other, QStringLiteral("UPDATE QZ_SEE_CLIENT_TABLE SET CLIENT_NAME = '李四' WHERE CLIENT_RECORD_ID = ?"),
                           {BulkId(7)}));
        Trace(w);
        bool stopOffered = false;
        bool pictured = false;
        w->Query->OnUpdateRecord = [&, previous = w->Query->OnUpdateRecord](TQZDataSet& ds, TUpdateKind kind,
                                                                             TUpdateAction& action) {
            TThreadForm* progress = w->BatchThread()->Window();
            stopOffered = progress && progress->button_close->isVisible()
                          && w->BatchThread()->Caption() == QStringLiteral("正在审核.....");
            if (progress && !pictured)
                pictured = progress->grab().save(QDir(ScreenshotFolder()).filePath(QStringLiteral("seeclient-verifying.png")));
            previous(ds, kind, action);
        };
        RunBatch(w);
        QVERIFY2(rec.Recorder.Shown.isEmpty(), qPrintable(rec.Recorder.LastText()));
        QCOMPARE(m_trace.Groups(), (QList<QPair<int, int>>{{90, 100}, {90, 200}, {45, 250}}));
        QVERIFY(stopOffered);
        QVERIFY(pictured);
        QCOMPARE(Count(QStringLiteral("SELECT COUNT(*) FROM QZ_SEE_CLIENT_TABLE WHERE CLIENT_STATUS_ID = ?"), {kLost}), 252);
        QCOMPARE(Count(QStringLiteral("SELECT COUNT(*) FROM QZ_SEE_CLIENT_TABLE WHERE VERIFY_NAME = '张三' AND "
                                      "VERIFY_DATE IS NOT NULL")),
                 225);
        QCOMPARE(StoredOf("CLIENT_NAME", BulkId(7)), QStringLiteral("李四"));
        QCOMPARE(StoredOf("REGION_ADD", BulkId(7)), QStringLiteral("阳光花园"));
        QCOMPARE(w.Column(w->Query, "STATUS"), QStringList(250, QStringLiteral("已流失")));
        QVERIFY(!w->Query->UpdatesPending());
        QVERIFY(!w->Query->IsEditing());
        QVERIFY(!w->BatchThread()->Active());
        QVERIFY(w->DS->ActiveColor);
        QVERIFY(!w->RunRegionNames);

        m_trace.Clear();
        RunBatch(w);
        QVERIFY(m_trace.IsEmpty());
        QCOMPARE(w->BatchThread()->Position1(), 0); // the window is gone again
        QVERIFY2(rec.Recorder.Shown.isEmpty(), qPrintable(rec.Recorder.LastText()));
    }

    // Another workstation verifies client 130 while the list is shown: the
    // second group is refused with the conflict message and rolled back,
    // the first hundred stay written, nothing is left pending, and the list
    // shows what is stored (130 with the other workstation's status).
    void verifyRefusedGroup()
    {
        GrantWindow(*m_db, QStringLiteral("YYYYYYN"));
        BulkClients(150, [](int) { return kFollowing; });
        TScopedMessageRecorder rec;
        TBatchUser user;
        user.Operation = 1;
        user.Status = QStringLiteral("已流失");
        TScopedModalRunner runner(Runner(user));
        TClientWindow w;
        w.Select(kEstate);
        auto other = m_db->OpenSecondLink(QStringLiteral("OTHER"));
        user.OnPicked = [&] {
            QVERIFY(ExecADOSQL(*other,
                               QStringLiteral("UPDATE QZ_SEE_CLIENT_TABLE SET CLIENT_STATUS_ID = ? WHERE CLIENT_RECORD_ID = ?"),
                               {kBought, BulkId(130)}));
        };
        RunBatch(w);
        QCOMPARE(rec.Recorder.LastText(), QStringLiteral("数据已被其它用户修改,请重新查找刷新该记录,查看其它用户修改后的数据"));
        QCOMPARE(Count(QStringLiteral("SELECT COUNT(*) FROM QZ_SEE_CLIENT_TABLE WHERE CLIENT_STATUS_ID = ?"), {kLost}), 102);
        QCOMPARE(StoredOf("CLIENT_STATUS_ID", BulkId(100)), kLost);
        QCOMPARE(StoredOf("CLIENT_STATUS_ID", BulkId(101)), kFollowing);
        QCOMPARE(StoredOf("CLIENT_STATUS_ID", BulkId(130)), kBought);
        QVERIFY(!w->Query->UpdatesPending());
        QVERIFY(!w->Query->IsEditing());
        const QStringList shown = w.Column(w->Query, "CLIENT_STATUS_ID");
        QCOMPARE(shown.size(), 150);
        QCOMPARE(shown.value(99), kLost);
        QCOMPARE(shown.value(100), kFollowing);
        QCOMPARE(shown.value(129), kBought);
        QVERIFY(!w->BatchThread()->Active());
        QVERIFY(w->DS->ActiveColor);
        // A later save sends nothing of the run.
        w->Query->Last();
        w->Query->EditRecord();
        w->Query->FieldByName(QStringLiteral("CLIENT_NAME")).SetAsString(QStringLiteral("最后一位"));
        w->Query->SaveRecord();
        QCOMPARE(Count(QStringLiteral("SELECT COUNT(*) FROM QZ_SEE_CLIENT_TABLE WHERE CLIENT_STATUS_ID = ?"), {kLost}), 102);
        QCOMPARE(StoredOf("CLIENT_NAME", BulkId(150)), QStringLiteral("最后一位"));
    }

    // "停止" pressed while client 150 of 250 is moved: 150 clients stand in
    // the new region with its name path, the rest where they were, and the
    // list is not read again (the moved rows show their new region).
    void moveStopped()
    {
        GrantWindow(*m_db, QStringLiteral("YYYYYYN"));
        BulkClients(250, [](int) { return kFollowing; });
        TScopedMessageRecorder rec;
        TBatchUser user;
        user.Operation = 3;
        user.Region = QStringLiteral("002");
        TScopedModalRunner runner(Runner(user));
        TClientWindow w;
        w.Select(kEstate);
        int moved = 0;
        w->Query->FieldByName(QStringLiteral("REGION_RECORD_ID")).OnChange = [&](TQZField&) {
            if (++moved == 150)
                w->BatchThread()->Window()->button_close->click();
        };
        RunBatch(w);
        QVERIFY2(rec.Recorder.Shown.isEmpty(), qPrintable(rec.Recorder.LastText()));
        QCOMPARE(moved, 150);
        QCOMPARE(StoredColumn(QStringLiteral("SELECT REGION_ADD FROM QZ_SEE_CLIENT_TABLE WHERE REGION_RECORD_ID = '002' AND "
                                             "CLIENT_RECORD_ID LIKE 'B%' GROUP BY REGION_ADD")),
                 QStringList{"滨江苑"});
        QCOMPARE(Count(QStringLiteral("SELECT COUNT(*) FROM QZ_SEE_CLIENT_TABLE WHERE REGION_RECORD_ID = '002' AND "
                                      "CLIENT_RECORD_ID LIKE 'B%'")),
                 150);
        QCOMPARE(StoredOf("REGION_RECORD_ID", BulkId(150)), QStringLiteral("002"));
        QCOMPARE(StoredOf("REGION_RECORD_ID", BulkId(151)), kEstate);
        QCOMPARE(w->Query->RecordCount(), 250);
        QCOMPARE(w.Column(w->Query, "REGION_ADD").value(149), QStringLiteral("滨江苑"));
        QVERIFY(!w->Query->UpdatesPending());
    }

    // The clients of 晴川花园 (its building and floor too, a completed one
    // among them) moved to 滨江苑 with the project selected: they leave the
    // list, each stored with the new region's name path; a telephone another
    // workstation recorded meanwhile stays. The region picker lists every
    // project only for a user with the currency right.
    void moveAProject_data()
    {
        QTest::addColumn<QString>("rights");
        QTest::newRow("with the currency right") << "YYYYYYY";
        QTest::newRow("without it") << "YYYYYYN";
    }
    void moveAProject()
    {
        QFETCH(QString, rights);
        GrantWindow(*m_db, rights);
        TScopedMessageRecorder rec;
        TBatchUser user;
        user.Operation = 3;
        user.Region = QStringLiteral("002");
        TScopedModalRunner runner(Runner(user));
        TClientWindow w;
        w.Select(QStringLiteral("001"));
        const QStringList listed = w.Clients();
        QCOMPARE(listed.size(), 8);
        auto other = m_db->OpenSecondLink(QStringLiteral("OTHER"));
        QVERIFY(ExecADOSQL(*other, QStringLiteral("UPDATE QZ_SEE_CLIENT_TABLE SET CLIENT_PHONE = '13911112222' WHERE "
                                                  "CLIENT_RECORD_ID = 'C03'")));
        RunBatch(w);
        QVERIFY2(rec.Recorder.Shown.isEmpty(), qPrintable(rec.Recorder.LastText()));
        QCOMPARE(user.AllProjects, rights.endsWith(QLatin1Char('Y')));
        QCOMPARE(w.Clients(), QStringList{});
        QCOMPARE(StoredColumn(QStringLiteral("SELECT CLIENT_RECORD_ID FROM QZ_SEE_CLIENT_TABLE WHERE REGION_RECORD_ID = '002' "
                                             "AND REGION_ADD = '滨江苑' ORDER BY CLIENT_RECORD_ID")),
                 (QStringList{"C01", "C02", "C03", "C04", "C05", "C06", "C07", "C08", "C09", "C10", "C11", "C12"}));
        QCOMPARE(StoredOf("CLIENT_PHONE", QStringLiteral("C03")), QStringLiteral("13911112222"));
        QCOMPARE(StoredOf("CLIENT_STATUS_ID", QStringLiteral("C02")), kBought);
        w.Select(QStringLiteral("002"));
        QCOMPARE(w->Query->RecordCount(), 12);
    }

    // The region chosen for the move deleted by another workstation as the
    // picker closes: the move is refused in the stale-row words, nothing is
    // written, and the clients stay listed where they were.
    void moveIntoARegionDeletedElsewhere()
    {
        GrantWindow(*m_db, QStringLiteral("YYYYYYN"));
        TScopedMessageRecorder rec;
        auto other = m_db->OpenSecondLink(QStringLiteral("OTHER"));
        TBatchUser user;
        user.Operation = 3;
        user.Region = QStringLiteral("002");
        user.OnPicked = [&] {
            QVERIFY(ExecADOSQL(*other, QStringLiteral("DELETE FROM QZ_REGION_TABLE WHERE REGION_RECORD_ID = '002'")));
        };
        TScopedModalRunner runner(Runner(user));
        TClientWindow w;
        w.Select(QStringLiteral("001"));
        const QStringList listed = w.Clients();
        QCOMPARE(listed.size(), 8);
        RunBatch(w);
        QCOMPARE(rec.Recorder.Texts(), QStringList{QStringLiteral("该记录已被其它用户删除或在其它窗口被删除")});
        QCOMPARE(w.Clients(), listed);
        QVERIFY(!w->Query->UpdatesPending());
        // 滨江苑's own four clients only.
        QCOMPARE(Count(QStringLiteral("SELECT COUNT(*) FROM QZ_SEE_CLIENT_TABLE WHERE REGION_RECORD_ID = '002'")), 4);
    }

    // The delete of the building's and the project's clients: asked once,
    // only the 在跟进 ones go, each with its contact entries. A client that
    // another workstation gave another status meanwhile stays, named in the
    // message window; the others remain in the list. No to the question
    // deletes nothing.
    void deleteInitialOnes_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::newRow("yes") << true;
        QTest::newRow("no") << false;
    }
    void deleteInitialOnes()
    {
        QFETCH(bool, yes);
        GrantWindow(*m_db, QStringLiteral("YYYYYYN"));
        TScopedMessageRecorder rec;
        rec.Recorder.DefaultAnswer = yes;
        TBatchUser user;
        user.Operation = 4;
        TScopedModalRunner runner(Runner(user));
        TClientWindow w;
        w.Select(QStringLiteral("001"));
        QCOMPARE(w.Clients(), (QStringList{"C01", "C02", "C03", "C04", "C05", "C08", "C10", "C11"}));
        auto other = m_db->OpenSecondLink(QStringLiteral("OTHER"));
        QVERIFY(ExecADOSQL(*other, QStringLiteral("UPDATE QZ_SEE_CLIENT_TABLE SET CLIENT_STATUS_ID = ? WHERE CLIENT_RECORD_ID = 'C05'"),
                           {kLost}));
        RunBatch(w);
        QCOMPARE(rec.Recorder.Texts(), QStringList{"只有客户状态是 在跟进 的客户可以被删除，是否开始删除 ?"});
        const QStringList kept = yes ? QStringList{"C02", "C04", "C05"}
                                     : QStringList{"C01", "C02", "C03", "C04", "C05", "C08", "C10", "C11"};
        QCOMPARE(StoredColumn(QStringLiteral("SELECT CLIENT_RECORD_ID FROM QZ_SEE_CLIENT_TABLE WHERE REGION_RECORD_ID LIKE '001%' "
                                             "ORDER BY CLIENT_RECORD_ID")),
                 kept);
        QCOMPARE(StoredColumn(QStringLiteral("SELECT DEMAND_RECORD_ID FROM QZ_CLIENT_DEMAND_TABLE ORDER BY DEMAND_RECORD_ID")),
                 yes ? (QStringList{"D04", "D05", "D06"})
                     : (QStringList{"D01", "D02", "D03", "D04", "D05", "D06", "D07"}));
        QCOMPARE(user.Refused, yes ? QStringList{QStringLiteral("K05 O'Neil：") + kDeleteRowChanged} : QStringList{});
        QCOMPARE(w.Clients(), kept);
        QCOMPARE(StoredOf("CLIENT_STATUS_ID", QStringLiteral("C05")), kLost);
        QVERIFY(!w->Query->UpdatesPending());
        QVERIFY(!w->BatchDeleting);
        QVERIFY(!w->BatchThread()->Active());
        QCOMPARE(Count(QStringLiteral("SELECT COUNT(*) FROM QZ_SEE_CLIENT_TABLE WHERE REGION_RECORD_ID = '002'")), 4);
    }

    // 250 clients go a hundred at a time. The server refuses the contact
    // entry of client 150, so that the second group fails: its hundred
    // clients stay whole, with the entry, and in the list in their places;
    // the first and the third group go, but for client 220, which another
    // workstation verified meanwhile (named).
    void deleteGroupThatFails()
    {
        GrantWindow(*m_db, QStringLiteral("YYYYYYN"));
        BulkClients(250, [](int) { return kFollowing; });
        Exec(QStringLiteral("INSERT INTO QZ_CLIENT_DEMAND_TABLE (DEMAND_RECORD_ID, CLIENT_RECORD_ID, DEMAND_ID, DEMAND_DATE, "
                            "STATUS) VALUES ('E1', ?, 'WE1', '2024-03-01 00:00:00', '未审核'), "
                            "('E2', ?, 'WE2', '2024-03-01 00:00:00', '未审核')"),
             {BulkId(150), BulkId(10)});
        TScopedMessageRecorder rec;
        rec.Recorder.DefaultAnswer = true;
        TBatchUser user;
        user.Operation = 4;
        TScopedModalRunner runner(Runner(user));
        TClientWindow w;
        w.Select(kEstate);
        QCOMPARE(w->Query->RecordCount(), 250);
        auto other = m_db->OpenSecondLink(QStringLiteral("OTHER"));
        QVERIFY(ExecADOSQL(*other, QStringLiteral("UPDATE QZ_SEE_CLIENT_TABLE SET CLIENT_STATUS_ID = ? WHERE CLIENT_RECORD_ID = ?"),
                           {kBought, BulkId(220)}));
        m_db->RefuseDeletes(QStringLiteral("QZ_CLIENT_DEMAND_TABLE"), QStringLiteral("CLIENT_RECORD_ID"), BulkId(150));
        RunBatch(w);
        m_db->AcceptDeletes(QStringLiteral("QZ_CLIENT_DEMAND_TABLE"));
        QCOMPARE(user.Refused, QStringList{QStringLiteral("N220 客户220：") + kDeleteRowChanged});
        QStringList kept;
        for (int i = 101; i <= 200; ++i)
            kept << BulkId(i);
        const QStringList stored = StoredColumn(QStringLiteral("SELECT CLIENT_RECORD_ID FROM QZ_SEE_CLIENT_TABLE WHERE "
                                                               "REGION_RECORD_ID = ? ORDER BY CLIENT_RECORD_ID"),
                                                {kEstate});
        QCOMPARE(stored, kept + QStringList{BulkId(220)});
        QCOMPARE(StoredColumn(QStringLiteral("SELECT DEMAND_RECORD_ID FROM QZ_CLIENT_DEMAND_TABLE WHERE DEMAND_RECORD_ID LIKE 'E%'")),
                 QStringList{"E1"});
        QCOMPARE(w.Column(w->Query, "CLIENT_RECORD_ID"), kept + QStringList{BulkId(220)});
        QVERIFY(!w->Query->UpdatesPending());
        QVERIFY(!w->BatchThread()->Active());
    }
};

QTEST_MAIN(TestSeeClientBatch)
#include "tst_seeclientbatch.moc"
