// QZ_DB_TEST: deletion of one project's data or of all data, checked table
// by table against a second project; one transaction that leaves everything
// as it was when a statement fails; the window's option, picker, question
// and rights rules.
#include "DeleteDataFormUnit.h"
#include "QZDataBaseUnit.h"
#include "QZMessageService.h"
#include "QZModalRunner.h"
#include "QZQueryUnit.h"
#include "QZSQLUnit.h"
#include "QZSessionUnit.h"
#include "QZTestDb.h"
#include "QZTestHeldDelete.h"
#include "SelectPickersUnit.h"

#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

namespace {

// Binds one ? per column, so the values must follow the order of the columns and be as many.
// QVERIFY2 leaves just this helper: a refused insert marks the test as failed, but the caller goes
// on with its next line.
void Insert(const QString& table, const QStringList& columns, const QVariantList& values)
{
    QStringList marks;
    for (int i = 0; i < columns.size(); ++i)
        marks << QStringLiteral("?");
    QVERIFY2(ExecSQL(kDataBaseAlias,
                     QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, columns.join(','), marks.join(',')), values),
             qPrintable(table));
}

// An empty condition counts the whole table. The condition is spliced in as text, not bound, so it
// must bring its own quotes, as in ROOM_RECORD_ID = 'R001'.
int Count(const QString& table, const QString& where = {})
{
    return int(GetSQLFloat(kDataBaseAlias,
                           QStringLiteral("SELECT COUNT(*) FROM %1%2").arg(table, where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where)));
}

// One project: its region rows, a room in a building, the room's money and
// pictures, a room model with its picture, region pictures and documents,
// a reminder, a summary row and a user's project right. `p` is "001" or "002".
void Project(const QString& p)
{
    // For p = "001" the building becomes "001001", the room "R001" and the model "M001". The
    // conditions in kRows are built on the same prefixes, so a changed prefix must be changed
    // there too.
    const QString b = p + QStringLiteral("001");
    const QString room = QStringLiteral("R") + p;
    const QString model = QStringLiteral("M") + p;
    Insert(QStringLiteral("QZ_REGION_TABLE"), {"REGION_RECORD_ID", "PRIOR_ID", "REGION_NAME", "ORDER_ID"}, {p, "G001", "项目" + p, p.toInt()});
    // The building hangs under the project through PRIOR_ID. Two region rows per project make the
    // 4 that oneProjectLeavesTheOtherAlone expects to remain.
    Insert(QStringLiteral("QZ_REGION_TABLE"), {"REGION_RECORD_ID", "PRIOR_ID", "REGION_NAME", "ORDER_ID"}, {b, p, "1号楼", 1});
    // The room belongs to the building, not to the project directly, so the deletion must look
    // below the project id to find it.
    Insert(QStringLiteral("QZ_ROOM_TABLE"), {"REGION_RECORD_ID", "ROOM_RECORD_ID", "ROOM_ID"}, {b, room, "101"});
    Insert(QStringLiteral("QZ_ROOM_PAY_MONEY_TABLE"), {"ROOM_RECORD_ID", "PAY_RECORD_ID", "PAY_TYPE"}, {room, "P" + p, "首期"});
    Insert(QStringLiteral("QZ_CLIENT_OUGHT_MONEY_TABLE"), {"CHARGE_OUGHT_ID", "ROOM_RECORD_ID"}, {"O" + p, room});
    Insert(QStringLiteral("QZ_ROOM_MASTER_PICTURE_TABLE"), {"ROOM_RECORD_ID", "PICTURE_RECORD_ID", "PICTURE_TITLE_NAME"},
           {room, "RP" + p, "外观"});
    // This row gets no room and no region. Its picture id, RP001 for project 001, leads to the
    // room through the master row above.
    Insert(QStringLiteral("QZ_ROOM_DETAIL_PICTURE_TABLE"), {"PICTURE_RECORD_ID", "PICTURE_SAVE_NAME"}, {"RP" + p, "a.jpg"});
    // The model hangs on the project's own id, whereas the room hangs on the building, so both
    // levels are covered.
    Insert(QStringLiteral("QZ_ROOM_MODEL_TABLE"), {"MODEL_RECORD_ID", "REGION_RECORD_ID"}, {model, p});
    Insert(QStringLiteral("QZ_MODEL_MASTER_PICTURE_TABLE"), {"MODEL_RECORD_ID", "PICTURE_RECORD_ID", "PICTURE_TITLE_NAME"},
           {model, "MP" + p, "户型"});
    Insert(QStringLiteral("QZ_REGION_MASTER_PICTURE_TABLE"), {"REGION_RECORD_ID", "PICTURE_RECORD_ID", "PICTURE_TITLE_NAME"},
           {b, "GP" + p, "楼"});
    Insert(QStringLiteral("QZ_REGION_DETAIL_PICTURE_TABLE"), {"PICTURE_RECORD_ID", "PICTURE_SAVE_NAME"}, {"GP" + p, "b.jpg"});
    // The document is filed under the project and the region picture above under the building,
    // which tests the region tables at both levels too.
    Insert(QStringLiteral("QZ_REGION_MASTER_FILE_TABLE"), {"REGION_RECORD_ID", "FILE_RECORD_ID", "FILE_TITLE_NAME"},
           {p, "GF" + p, "合同"});
    Insert(QStringLiteral("QZ_ROOM_AWAKE_TABLE"), {"AWAKE_ID", "ROOM_RECORD_ID", "REGION_RECORD_ID", "ROOT_REGION_RECORD_ID"},
           {"A" + p, room, b, p});
    Insert(QStringLiteral("SYS_USER_REGION_RIGHT_TABLE"), {"USE_ID", "REGION_RECORD_ID"}, {"U1", p});
    // A returned sale of the building, its plan, receipt and picture.
    const QString returned = QStringLiteral("X") + p;
    // The returned room X001 gets no row in QZ_ROOM_TABLE. Its plan, receipt and pictures below
    // can therefore be traced to the project just through this row, not through the project's
    // present rooms.
    Insert(QStringLiteral("QZ_RETURN_ROOM_TABLE"), {"REGION_RECORD_ID", "ROOM_RECORD_ID", "ROOM_ID"}, {b, returned, "102"});
    Insert(QStringLiteral("QZ_CLIENT_OUGHT_MONEY_TABLE"), {"CHARGE_OUGHT_ID", "ROOM_RECORD_ID"}, {"OX" + p, returned});
    Insert(QStringLiteral("QZ_ROOM_PAY_MONEY_TABLE"), {"ROOM_RECORD_ID", "PAY_RECORD_ID", "PAY_TYPE"}, {returned, "PX" + p, "首期"});
    Insert(QStringLiteral("QZ_ROOM_MASTER_PICTURE_TABLE"), {"ROOM_RECORD_ID", "PICTURE_RECORD_ID", "PICTURE_TITLE_NAME"},
           {returned, "XP" + p, "外观"});
    Insert(QStringLiteral("QZ_ROOM_DETAIL_PICTURE_TABLE"), {"PICTURE_RECORD_ID", "PICTURE_SAVE_NAME"}, {"XP" + p, "x.jpg"});
}

// The rows of a project in the tables the deletion covers.
struct TProjectRows {
    // A table can stand in several entries, once for the present room and once for the returned
    // one, with different conditions.
    QString Table;
    QString Where; // %1: project id
};
// Each condition matches exactly one row per project once Project has run: with "001" the first
// becomes ROOM_RECORD_ID = 'R001'. The tests rely on this by expecting 1 for kept and 0 for
// deleted. QZ_REGION_TABLE is left out because its rows stay when one project is deleted and go
// when everything is, so the tests count it separately.
const QList<TProjectRows> kRows{
    {"QZ_ROOM_TABLE", "ROOM_RECORD_ID = 'R%1'"},
    {"QZ_ROOM_PAY_MONEY_TABLE", "ROOM_RECORD_ID = 'R%1'"},
    {"QZ_CLIENT_OUGHT_MONEY_TABLE", "ROOM_RECORD_ID = 'R%1'"},
    {"QZ_ROOM_MASTER_PICTURE_TABLE", "ROOM_RECORD_ID = 'R%1'"},
    {"QZ_ROOM_DETAIL_PICTURE_TABLE", "PICTURE_RECORD_ID = 'RP%1'"},
    {"QZ_ROOM_MODEL_TABLE", "MODEL_RECORD_ID = 'M%1'"},
    {"QZ_MODEL_MASTER_PICTURE_TABLE", "MODEL_RECORD_ID = 'M%1'"},
    {"QZ_REGION_MASTER_PICTURE_TABLE", "PICTURE_RECORD_ID = 'GP%1'"},
    {"QZ_REGION_DETAIL_PICTURE_TABLE", "PICTURE_RECORD_ID = 'GP%1'"},
    {"QZ_REGION_MASTER_FILE_TABLE", "FILE_RECORD_ID = 'GF%1'"},
    {"QZ_ROOM_AWAKE_TABLE", "AWAKE_ID = 'A%1'"},
    {"SYS_USER_REGION_RIGHT_TABLE", "REGION_RECORD_ID = '%1'"},
    {"QZ_RETURN_ROOM_TABLE", "ROOM_RECORD_ID = 'X%1'"},
    {"QZ_CLIENT_OUGHT_MONEY_TABLE", "ROOM_RECORD_ID = 'X%1'"},
    {"QZ_ROOM_PAY_MONEY_TABLE", "ROOM_RECORD_ID = 'X%1'"},
    {"QZ_ROOM_MASTER_PICTURE_TABLE", "ROOM_RECORD_ID = 'X%1'"},
    {"QZ_ROOM_DETAIL_PICTURE_TABLE", "PICTURE_RECORD_ID = 'XP%1'"},
};

} // namespace

// Each test starts from a new database that holds projects 001 and 002 and ends with it dropped,
// so a test may delete rows or drop tables without regard to the others.
class TestDeleteData : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<TQZTestDb> m_db;
    QString m_pick; // the project the picker's user chooses; empty: cancel
    // Counts the times the picker was run. This tells a cancelled picker from a click that never
    // opened one.
    int m_picks = 0;

private slots:
    void initTestCase() { QZ_REQUIRE_BACKEND(); }
    void init()
    {
        InitSessionValues();
        m_db = std::make_unique<TQZTestDb>();
        QVERIFY(CreateTables(m_db->Link()));
        Insert(QStringLiteral("SYS_USER_TABLE"), {"USE_ID", "USE_NAME", "USE_PASSWORD", "SYS_USER", "STOP_RIGHT"},
               {"U1", "U1", "x", "否", "有效"});
        SessionUserID = QStringLiteral("U1");
        Project(QStringLiteral("001"));
        Project(QStringLiteral("002"));
        m_pick.clear();
        m_picks = 0;
        // Takes the place of the modal loop, so that a click on OK runs through to its end without
        // a user. It reads m_pick when the picker is run, not when it is installed here, so a test
        // may set the project at any point before the click.
        SetModalRunner([this](QDialog& d) {
            auto* picker = qobject_cast<TSelectRegionNameRootForm*>(&d);
            if (!picker)
                return int(QDialog::Rejected);
            ++m_picks;
            picker->show();
            QTreeWidgetItem* node = nullptr;
            // Stops at the first null node or at the first match. The inner d is the node's data
            // and hides the dialog of the same name.
            for (int i = 0; picker->ProjectNode(i) && !node; ++i)
                if (TTreeData d; TQZTreeView::NodeData(picker->ProjectNode(i), &d) && d.ID == m_pick)
                    node = picker->ProjectNode(i);
            // A project that is not in the tree ends like a cancel, so a mistyped m_pick shows up
            // as nothing deleted.
            if (m_pick.isEmpty() || !node)
                return int(QDialog::Rejected);
            picker->QZTreeView->setCurrentItem(node);
            picker->Button_okClick();
            return picker->result();
        });
    }
    void cleanup()
    {
        // The runner holds a pointer to this object and is taken out before the database goes, so
        // no dialog can be answered through it between tests.
        SetModalRunner(nullptr);
        m_db.reset();
    }

    void oneProjectLeavesTheOtherAlone()
    {
        QVERIFY(RunDeleteStatements(ProjectDeleteStatements(QStringLiteral("001"))));
        for (const TProjectRows& r : kRows) {
            QVERIFY2(Count(r.Table, r.Where.arg(QStringLiteral("001"))) == 0, qPrintable(r.Table));
            // The second project must keep its single row in each place. A condition that is too
            // wide, such as one without the project id, would pass the check above and fail here.
            QVERIFY2(Count(r.Table, r.Where.arg(QStringLiteral("002"))) == 1, qPrintable(r.Table));
        }
        // the project's own region rows stay
        QCOMPARE(Count(QStringLiteral("QZ_REGION_TABLE")), 4);
        // The project right of U1 is deleted with the project, but the user's own row is not.
        QCOMPARE(Count(QStringLiteral("SYS_USER_TABLE")), 1);
    }

    void everything()
    {
        QVERIFY(RunDeleteStatements(AllDeleteStatements()));
        // Pins the length of the statement list, since the rows below look into just 13 of the
        // tables. Adding or removing a statement means changing this number.
        QCOMPARE(AllDeleteStatements().size(), 32);
        // Counts without a condition, so the rows of both projects must be gone.
        for (const TProjectRows& r : kRows)
            QVERIFY2(Count(r.Table) == 0, qPrintable(r.Table));
        QCOMPARE(Count(QStringLiteral("QZ_REGION_TABLE")), 0);
        QCOMPARE(Count(QStringLiteral("SYS_USER_TABLE")), 1);
    }

    // The project's rooms are held before the first statement: a receipt
    // that another workstation saves under one of them while the deletion
    // is open (here: waiting at the region pictures, after the receipts
    // went) waits, gives up and is refused; nothing is left under the
    // deleted room.
    void roomsAreHeldFirst()
    {
        if (TQZTestDb::Backend() != TBackend::PostgreSQL)
            QSKIP("SQLite's write transaction holds the whole database from its start");
        HoldDeletesAt(*m_db, QStringLiteral("QZ_REGION_MASTER_PICTURE_TABLE"));
        // The first statement asks for the lock on the room's row, the second stores the receipt.
        // FOR UPDATE waits while another transaction holds that row, which is how the deletion can
        // keep the receipt out.
        TSaveWhileDeleting other(m_db->Params(),
                                 QStringLiteral("SELECT 1 FROM QZ_ROOM_TABLE WHERE ROOM_RECORD_ID = 'R001' FOR UPDATE"),
                                 QStringLiteral("INSERT INTO QZ_ROOM_PAY_MONEY_TABLE (ROOM_RECORD_ID, PAY_RECORD_ID, PAY_TYPE) "
                                                "VALUES ('R001', 'P9', '首期')"));
        // Must be started before the click below, because click() returns only when the window's
        // handler is done, and by then there would be no open deletion to run into.
        QVERIFY2(other.Begin(), qPrintable(other.Failure));
        TScopedMessageRecorder rec;
        auto f = MakeForm<TDeleteDataForm>(nullptr);
        // Stored before the window is shown, because click() does nothing on a disabled button and
        // OK is enabled only with this right.
        Insert(QStringLiteral("SYS_RIGHT_TABLE"), {"USE_ID", "COMPOSE_ID", "PROGRAM_ID", "ADD_RIGHT"}, {"U1", 4, 2, "是"});
        f->show();
        f->RadioButton0->setChecked(true);
        m_pick = QStringLiteral("001");
        f->Button_ok->click();
        // Gives the other side up to 20 seconds to end, so a deadlock fails the test instead of
        // hanging it. Its results are read after this point, when it has finished.
        QVERIFY(other.wait(20000));
        QCOMPARE(rec.Recorder.LastText(), QStringLiteral("数据成功删除"));
        // Without this check the test could pass although the two transactions never met.
        QVERIFY2(other.Waited, qPrintable(other.Failure));
        QVERIFY2(!other.Saved, "a receipt was stored under a room while its deletion was open");
        // Zero covers both receipts: P001, which the deletion removes, and P9, which the other
        // side tried to add.
        QCOMPARE(Count(QStringLiteral("QZ_ROOM_PAY_MONEY_TABLE"), QStringLiteral("ROOM_RECORD_ID = 'R001'")), 0);
        QCOMPARE(Count(QStringLiteral("QZ_ROOM_TABLE"), QStringLiteral("ROOM_RECORD_ID = 'R001'")), 0);
    }

    void aFailedStatementUndoesTheRun()
    {
        // the last statement cannot run: nothing of the run stays
        QVERIFY(ExecSQL(kDataBaseAlias, QStringLiteral("DROP TABLE QZ_ROOM_SELL_EMPLOYEE_NAME_TABLE")));
        QVERIFY(!RunDeleteStatements(ProjectDeleteStatements(QStringLiteral("001"))));
        // A count of 1 for project 001 shows that the statements which had already run were taken
        // back too.
        for (const TProjectRows& r : kRows)
            QVERIFY2(Count(r.Table, r.Where.arg(QStringLiteral("001"))) == 1, qPrintable(r.Table));

        // The same failure through the window, this time deleting everything. The dropped table is
        // still missing, and no answer is queued, so the question has to pass by the recorder's
        // default for the run to reach the failing statement.
        TScopedMessageRecorder rec;
        auto f = MakeForm<TDeleteDataForm>(nullptr);
        Insert(QStringLiteral("SYS_RIGHT_TABLE"), {"USE_ID", "COMPOSE_ID", "PROGRAM_ID", "ADD_RIGHT"}, {"U1", 4, 2, "是"});
        f->show();
        f->RadioButton1->setChecked(true);
        f->Button_ok->click();
        QCOMPARE(rec.Recorder.LastText(), QStringLiteral("数据删除过程发生错误"));
        QCOMPARE(rec.Recorder.Shown.last().kind, TMsgKind::Error);
        // One present room per project makes 2. The returned rooms are not in this table.
        QCOMPARE(Count(QStringLiteral("QZ_ROOM_TABLE")), 2);
    }

    void theWindow()
    {
        TScopedMessageRecorder rec;
        {
            // The window without the right lives in its own block and is gone before the right is
            // granted. The one made afterwards starts with the right in place.
            auto f = MakeForm<TDeleteDataForm>(nullptr);
            f->show();
            QCOMPARE(f->windowTitle(), QStringLiteral("数据删除选择窗口"));
            QVERIFY(!f->Button_ok->isEnabled()); // no add right for "过时数据删除"
        }
        Insert(QStringLiteral("SYS_RIGHT_TABLE"), {"USE_ID", "COMPOSE_ID", "PROGRAM_ID", "ADD_RIGHT"}, {"U1", 4, 2, "是"});
        auto f = MakeForm<TDeleteDataForm>(nullptr);
        f->show();
        QVERIFY(f->Button_ok->isEnabled());
        // No option is preselected, so OK must first ask for one.
        QCOMPARE(f->ItemIndex(), -1);
        f->Button_ok->click();
        QCOMPARE(rec.Recorder.LastText(), QStringLiteral("必须选择删除选项"));

        // the picker cancelled: nothing deleted, nothing shown
        f->RadioButton0->setChecked(true);
        // Empties the record so that the check for no messages speaks of the next click alone.
        rec.Recorder.Clear();
        f->Button_ok->click();
        // Shows that the picker did open, so the silence that follows comes from the cancel.
        QCOMPARE(m_picks, 1);
        QVERIFY(rec.Recorder.Shown.isEmpty());
        QCOMPARE(Count(QStringLiteral("QZ_ROOM_TABLE")), 2);

        // project 002 chosen: its rows go, the picker is kept
        m_pick = QStringLiteral("002");
        f->Button_ok->click();
        QCOMPARE(rec.Recorder.LastText(), QStringLiteral("数据成功删除"));
        QCOMPARE(Count(QStringLiteral("QZ_ROOM_TABLE"), QStringLiteral("ROOM_RECORD_ID = 'R002'")), 0);
        QCOMPARE(Count(QStringLiteral("QZ_ROOM_TABLE"), QStringLiteral("ROOM_RECORD_ID = 'R001'")), 1);
        TSelectRegionNameRootForm* picker = f->ProjectPicker();
        QVERIFY(picker);
        // Project 002 is picked a second time. Its region row survived the deletion, so its node
        // is still found, and the run has to reuse the same picker object.
        f->Button_ok->click();
        QCOMPARE(f->ProjectPicker(), picker);

        // everything: No deletes nothing, Yes deletes it all
        f->RadioButton1->setChecked(true);
        rec.Recorder.Clear();
        rec.Recorder.Answers = {false};
        f->Button_ok->click();
        // The question is the only text: after No neither a success nor an error message may
        // follow.
        QCOMPARE(rec.Recorder.Texts(), QStringList{QStringLiteral("是否删除包括房产和收款等全部资料 ?")});
        // Just R001 is left, since R002 went with project 002 above.
        QCOMPARE(Count(QStringLiteral("QZ_ROOM_TABLE")), 1);
        rec.Recorder.Answers = {true};
        f->Button_ok->click();
        QCOMPARE(rec.Recorder.LastText(), QStringLiteral("数据成功删除"));
        QCOMPARE(Count(QStringLiteral("QZ_ROOM_TABLE")), 0);
        // Here the region rows go as well, unlike after the deletion of a single project.
        QCOMPARE(Count(QStringLiteral("QZ_REGION_TABLE")), 0);
    }
};

// The Q_OBJECT class is declared in this source file, not in a header, so the moc output has to be
// included after it.
QTEST_MAIN(TestDeleteData)
#include "tst_deletedata.moc"
