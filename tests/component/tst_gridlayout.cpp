// QZ_DB_TEST: the per-user column layout of the list grid, through the query
// that opens the list: widths kept per user, narrow columns hidden, "@Sum"
// columns kept at width 0, the column order, restoring the default layout.
#include "QZNDBGridUnit.h"
#include "QZMessageService.h"
#include "QZSQLUnit.h"
#include "QZTestDb.h"

#include <QHeaderView>
#include <QtTest>

namespace {
const QString kLayoutTable = QStringLiteral("SYS_TEST_LIST_TABLE");
const QString kForm = QStringLiteral("RoomListForm");

// One opening of a list window: its field definitions, its query and grid.
struct TListWindow {
    // These are destroyed from the last to the first: the grid, its source, then the query the
    // source points at. Moving Query below Grid would leave the source with a data set that is
    // already gone.
    TFieldsDataArray Fields;
    TQZQuery Query;
    TQZBaseDataSource Source;
    TQZNDBGrid Grid;

    // Follows the order of a real opening: definitions, then the names that identify the layout
    // rows, then the links between query, source and grid. OpenData() comes last because the
    // stored layout is applied on opening, so user, form and layout table must be known by then.
    explicit TListWindow(const QString& user, bool useOrder = false, const QString& formName = kForm)
    {
        // The defaults describe a plain visible column without a footer, so the calls below state
        // only what differs.
        auto def = [this](const QString& name, const QString& label, int width, const QString& footer = {},
                          const QString& type = QStringLiteral("C"), bool visible = true) {
            TFieldsData d;
            d.FieldName = name;
            d.DisplayLabel = label;
            d.DisplayWidth = width;
            d.Footer = footer;
            d.TypeCode = type;
            d.Visible = visible;
            Fields.push_back(d);
        };
        def(QStringLiteral("ROOM_ID"), QStringLiteral("房间编号"), 12, QStringLiteral("合计:"));
        def(QStringLiteral("ROOM_NAME"), QStringLiteral("房间名称"), 20, QStringLiteral("@Count"));
        def(QStringLiteral("ROOM_MONEY"), QStringLiteral("房款金额"), 0, QStringLiteral("@Sum"), QStringLiteral("N"));
        def(QStringLiteral("NOTE"), QStringLiteral("备注"), 16);
        // The definition stays marked as visible; it is the negative width that keeps this column
        // hidden.
        def(QStringLiteral("ROOM_KEY"), QStringLiteral("内部号"), -2);
        Query.SetSQL(QStringLiteral("SELECT ROOM_ID, ROOM_NAME, ROOM_MONEY, NOTE, ROOM_KEY FROM T_ROOM ORDER BY ROOM_ID"));
        Query.SetFieldsData(Fields);
        Grid.setObjectName(QStringLiteral("DBGrid"));
        Grid.FormName = formName;
        Grid.LayoutTable = kLayoutTable;
        Grid.UserID = user;
        Grid.SetUseFieldOrder(useOrder);
        Grid.SetFieldsData(Fields);
        Grid.SetFooterRowCount(1);
        Grid.SetSumListActive(true);
        Grid.resize(700, 300);
        Source.SetDataSet(&Query);
        Grid.SetDataSource(&Source);
        // The query needs the grid before OpenData(), since the columns are set up through the
        // query that opens the list.
        Query.DBNGride = &Grid;
        Grid.show();
        Query.OpenData();
    }
    // What the window does when it is destroyed.
    void Close()
    {
        // The widths are saved after the data is closed, so saving must not depend on an open data
        // set. The struct does not call Close() when destroyed; a test that wants the layout
        // written calls it itself.
        Query.CloseData();
        Grid.SaveColumnSetting();
    }
    // Looks the column up by name each time, because with a stored order its position can change
    // between openings.
    int Col(const char* name) const { return Grid.ColumnOfField(QString::fromLatin1(name)); }
    // The user drags a column's right edge.
    void DragWidth(const char* name, int pixels) { Grid.horizontalHeader()->resizeSection(Col(name), pixels); }
};
} // namespace

class TestGridLayout : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<TQZTestDb> m_db;

    // The default condition is true for each row, so the WHERE clause stays valid when the whole
    // table is counted.
    int RowCount(const QString& where = QStringLiteral("1 = 1"), const QVariantList& params = {})
    {
        return GetSQLString(kDataBaseAlias, QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(kLayoutTable, where),
                            params)
            .toInt();
    }
    // Returns the width as text, so a missing row can be told from a width of 0 by the text being
    // empty. It filters by user and field but not by form, which is enough while a test keeps one
    // form's rows.
    QString StoredWidth(const QString& user, const QString& field)
    {
        return GetSQLString(kDataBaseAlias,
                            QStringLiteral("SELECT FIELD_WIDTH FROM %1 WHERE USE_ID = ? AND FIELD_NAME = ?").arg(kLayoutTable),
                            {user, field});
    }

private slots:
    void initTestCase() { QZ_REQUIRE_BACKEND(); }
    void init()
    {
        m_db = std::make_unique<TQZTestDb>();
        // The figures behind the footer checks: 100000.10 + 200000.20 with a null in the third
        // room makes 300000.3, and the count is 3.
        m_db->Exec({QStringLiteral("CREATE TABLE T_ROOM (ROOM_ID VARCHAR(10) NOT NULL PRIMARY KEY, ROOM_NAME VARCHAR(40), "
                                   "ROOM_MONEY NUMERIC(12,2), NOTE VARCHAR(40), ROOM_KEY VARCHAR(10))"),
                    QStringLiteral("INSERT INTO T_ROOM VALUES ('101', '一单元101', 100000.10, NULL, 'K1')"),
                    QStringLiteral("INSERT INTO T_ROOM VALUES ('102', '一单元102', 200000.20, '样板间', 'K2')"),
                    QStringLiteral("INSERT INTO T_ROOM VALUES ('103', '一单元103', NULL, NULL, 'K3')"),
                    QStringLiteral("CREATE TABLE %1 (USE_ID VARCHAR(16) NOT NULL, FORM_NAME VARCHAR(50) NOT NULL, "
                                   "DBGRID_NAME VARCHAR(50) NOT NULL, FIELD_NAME VARCHAR(50) NOT NULL, FIELD_WIDTH INTEGER, "
                                   "FIELD_ORDER INTEGER, PRIMARY KEY (USE_ID, FORM_NAME, DBGRID_NAME, FIELD_NAME))")
                        .arg(kLayoutTable)});
    }
    // The list windows are locals of the test functions, so they are gone before the database is.
    void cleanup() { m_db.reset(); }

    void defaultsWithoutRows()
    {
        TListWindow w(QStringLiteral("G001"));
        QCOMPARE(w.Grid.model()->headerData(w.Col("ROOM_NAME"), Qt::Horizontal).toString(), QStringLiteral("房间名称"));
        QVERIFY(w.Grid.ColumnVisible(w.Col("ROOM_NAME")));
        // Nothing is stored for this user, so the hiding comes from the definition alone.
        QVERIFY(!w.Grid.ColumnVisible(w.Col("ROOM_KEY")));
        QCOMPARE(w.Grid.ColumnChars(w.Col("ROOM_NAME")), 20);
        QCOMPARE(w.Grid.FooterDisplayText(w.Col("ROOM_ID")), QStringLiteral("合计:"));
        QCOMPARE(w.Grid.FooterDisplayText(w.Col("ROOM_NAME")), QStringLiteral("3"));
        // The footer drops the trailing zero of 300000.30, and the null amount of room 103 adds
        // nothing.
        QCOMPARE(w.Grid.FooterDisplayText(w.Col("ROOM_MONEY")), QStringLiteral("300000.3"));
        // Closing without a change writes nothing.
        w.Close();
        QCOMPARE(RowCount(), 0);
    }

    // Widening a column writes one row per column of the fresh layout; the
    // width comes back for that user only.
    void widthKeptPerUser()
    {
        int widened = 0; // in the layout's pixels
        {
            TListWindow w(QStringLiteral("G001"));
            // Twenty pixels have to count as a real change; smallChangeNotWritten() shows that
            // about one character is ignored.
            const int screen = w.Grid.ColumnWidth(w.Col("ROOM_NAME")) + 20;
            w.DragWidth("ROOM_NAME", screen);
            // The table holds layout pixels, not those of the screen, so the expected width is
            // converted by the same grid. It must be read before the block ends and the window is
            // destroyed.
            widened = w.Grid.LayoutPixels(screen);
            w.Close();
        }
        // Every column but the one the window hides itself.
        QCOMPARE(RowCount(QStringLiteral("USE_ID = ?"), {QStringLiteral("G001")}), 4);
        QCOMPARE(RowCount(QStringLiteral("FIELD_NAME = 'ROOM_KEY'")), 0);
        QCOMPARE(StoredWidth(QStringLiteral("G001"), QStringLiteral("ROOM_NAME")).toInt(), widened);
        // Reopened without a change, the column shows the same width every
        // time and nothing new is written.
        int shown = -1;
        // The first round only notes the width, since shown is still -1, and the second compares
        // with it. A width that crept a little with each conversion between pixels and characters
        // would be caught here.
        for (int session = 0; session < 2; ++session) {
            TListWindow again(QStringLiteral("G001"));
            QCOMPARE(again.Grid.ColumnChars(again.Col("ROOM_NAME")), TQZGridView::PixelsToChars(widened));
            if (shown >= 0)
                QCOMPARE(again.Grid.ColumnWidth(again.Col("ROOM_NAME")), shown);
            shown = again.Grid.ColumnWidth(again.Col("ROOM_NAME"));
            QVERIFY(!again.Grid.ColumnVisible(again.Col("ROOM_KEY")));
            again.Close();
            // Closing an unchanged window must leave the number in the table exactly as it was.
            QCOMPARE(StoredWidth(QStringLiteral("G001"), QStringLiteral("ROOM_NAME")).toInt(), widened);
        }
        // The first user's rows must not reach this one, who still gets the 20 characters of the
        // definition.
        TListWindow other(QStringLiteral("G002"));
        QCOMPARE(other.Grid.ColumnChars(other.Col("ROOM_NAME")), 20);
    }

    // A column narrowed to 8 pixels is hidden at the next opening and its row
    // deleted; a column with a sum footer stays, at width 0, with its sum.
    void narrowColumnsHiddenSumKept()
    {
        int narrow = 0;
        {
            TListWindow w(QStringLiteral("G001"));
            w.DragWidth("NOTE", 8);
            w.DragWidth("ROOM_MONEY", 8);
            narrow = w.Grid.LayoutPixels(8);
            w.Close();
        }
        // Guards the premise of the test: on this screen 8 pixels must still be a narrow width
        // once converted.
        QVERIFY(narrow <= 10);
        // Closing still stores the narrow width. The row is removed only by the next opening, so
        // the order of the two steps matters here.
        QCOMPARE(StoredWidth(QStringLiteral("G001"), QStringLiteral("NOTE")), QString::number(narrow));
        TListWindow w(QStringLiteral("G001"));
        QVERIFY(!w.Grid.ColumnVisible(w.Col("NOTE")));
        QCOMPARE(RowCount(QStringLiteral("FIELD_NAME = 'NOTE'")), 0);
        // The sum needs its column: hidden like NOTE, it would take the total with it. It
        // therefore counts as visible at width 0 and keeps its row.
        QVERIFY(w.Grid.ColumnVisible(w.Col("ROOM_MONEY")));
        QCOMPARE(w.Grid.ColumnWidth(w.Col("ROOM_MONEY")), 0);
        QCOMPARE(RowCount(QStringLiteral("FIELD_NAME = 'ROOM_MONEY'")), 1);
        QCOMPARE(w.Grid.FooterValue(w.Col("ROOM_MONEY")), 300000.3);
        QVERIFY(w.Grid.ColumnVisible(w.Col("ROOM_NAME")));
    }

    // Once a user has rows, a field without one is hidden; it comes back
    // after a session in which the user changed any width.
    void fieldWithoutRowHidden()
    {
        // The user gets rows for three of the five fields, so NOTE has none. Form and grid name
        // must equal those set in TListWindow, or the rows would belong to another layout.
        for (const char* f : {"ROOM_ID", "ROOM_NAME", "ROOM_MONEY"})
            m_db->Exec(QStringLiteral("INSERT INTO %1 (USE_ID, FORM_NAME, DBGRID_NAME, FIELD_NAME, FIELD_WIDTH) "
                                      "VALUES ('G001', '%2', 'DBGrid', '%3', 100)")
                           .arg(kLayoutTable, kForm, QLatin1String(f)));
        {
            TListWindow w(QStringLiteral("G001"));
            QVERIFY(!w.Grid.ColumnVisible(w.Col("NOTE")));
            QCOMPARE(w.Grid.ColumnChars(w.Col("ROOM_ID")), 16); // 100 px
            // Any real change makes the closing window save the layout, here through a column
            // other than the missing one.
            w.DragWidth("ROOM_ID", 160);
            w.Close();
        }
        // Saving writes a row for NOTE too, although it was hidden during the session, and that
        // row brings it back at the next opening.
        QVERIFY(!StoredWidth(QStringLiteral("G001"), QStringLiteral("NOTE")).isEmpty());
        TListWindow w(QStringLiteral("G001"));
        QVERIFY(w.Grid.ColumnVisible(w.Col("NOTE")));
    }

    void smallChangeNotWritten()
    {
        // The stored 150 is the value to watch: it must survive a small drag and give way to a
        // large one.
        m_db->Exec(QStringLiteral("INSERT INTO %1 (USE_ID, FORM_NAME, DBGRID_NAME, FIELD_NAME, FIELD_WIDTH) VALUES "
                                  "('G001', '%2', 'DBGrid', 'ROOM_ID', 100), ('G001', '%2', 'DBGrid', 'ROOM_NAME', 150)")
                       .arg(kLayoutTable, kForm));
        {
            TListWindow w(QStringLiteral("G001"));
            // one character of this screen
            w.DragWidth("ROOM_NAME", w.Grid.ColumnWidth(w.Col("ROOM_NAME")) + int(w.Grid.CharWidth()));
            w.Close();
        }
        // A drag of at most one character, as int() cuts off the fraction, is not taken as a
        // change.
        QCOMPARE(StoredWidth(QStringLiteral("G001"), QStringLiteral("ROOM_NAME")), QStringLiteral("150"));
        int wide = 0;
        {
            TListWindow w(QStringLiteral("G001"));
            // Eight characters are clearly more than the difference that is ignored, so this width
            // must be stored.
            const int screen = w.Grid.ColumnWidth(w.Col("ROOM_NAME")) + int(8 * w.Grid.CharWidth());
            w.DragWidth("ROOM_NAME", screen);
            wide = w.Grid.LayoutPixels(screen);
            w.Close();
        }
        QCOMPARE(StoredWidth(QStringLiteral("G001"), QStringLiteral("ROOM_NAME")), QString::number(wide));
    }

    void columnOrderKept()
    {
        {
            TListWindow w(QStringLiteral("G001"), true);
            QHeaderView* h = w.Grid.horizontalHeader();
            // moveSection() takes positions on screen, while Col() gives the column's own number,
            // so visualIndex() converts it first.
            h->moveSection(h->visualIndex(w.Col("ROOM_MONEY")), 0); // dragged to the front
            w.Close();
        }
        QCOMPARE(GetSQLString(kDataBaseAlias,
                              QStringLiteral("SELECT FIELD_ORDER FROM %1 WHERE FIELD_NAME = 'ROOM_MONEY'").arg(kLayoutTable)),
                 QStringLiteral("0"));
        TListWindow w(QStringLiteral("G001"), true);
        QCOMPARE(w.Grid.ColumnPosition(w.Col("ROOM_MONEY")), 0);
        // The stored order moves the field inside the query as well, not only the column on
        // screen.
        QCOMPARE(w.Query.FieldByName(QStringLiteral("ROOM_MONEY")).Index(), 0);
        // The footer has to follow the moved column; a sum still tied to the old place would add
        // up another field.
        QCOMPARE(w.Grid.FooterValue(w.Col("ROOM_MONEY")), 300000.3);
    }

    void restoreDefault()
    {
        {
            TListWindow w(QStringLiteral("G001"));
            // Gives this user a full layout of four rows for the restore to delete.
            w.DragWidth("ROOM_NAME", 300);
            w.Close();
        }
        // A row of another user, which has to survive when G001 restores the defaults.
        m_db->Exec(QStringLiteral("INSERT INTO %1 (USE_ID, FORM_NAME, DBGRID_NAME, FIELD_NAME, FIELD_WIDTH) VALUES "
                                  "('G002', '%2', 'DBGrid', 'ROOM_NAME', 300)")
                       .arg(kLayoutTable, kForm));
        // Takes the messages in place of dialogs and gives the answers set beforehand, so the test
        // does not wait for a user.
        TScopedMessageRecorder rec;
        {
            TListWindow w(QStringLiteral("G001"));
            // Answering no: the question is asked, and the four rows stay.
            rec.Recorder.Answers = {false};
            w.Grid.RestoreDefaultLayout();
            QCOMPARE(rec.Recorder.Texts(), QStringList{QStringLiteral("是否恢复默认显示设置 ?")});
            QCOMPARE(RowCount(QStringLiteral("USE_ID = 'G001'")), 4);
            // Without clearing, the first question would still be in the list compared below.
            rec.Recorder.Clear();
            rec.Recorder.Answers = {true};
            w.Grid.RestoreDefaultLayout();
            QCOMPARE(rec.Recorder.Texts(),
                     QStringList({QStringLiteral("是否恢复默认显示设置 ?"), QStringLiteral("请关闭窗口后再重新打开")}));
            QCOMPARE(RowCount(QStringLiteral("USE_ID = 'G001'")), 0);
            QCOMPARE(RowCount(QStringLiteral("USE_ID = 'G002'")), 1);
            // The window keeps its columns and saves nothing when it closes.
            QCOMPARE(w.Grid.ColumnChars(w.Col("ROOM_NAME")), TQZGridView::PixelsToChars(w.Grid.LayoutPixels(300)));
            // Normally this drag would be saved on closing. After a restore it must not be, or the
            // old layout would come straight back.
            w.DragWidth("ROOM_NAME", 40);
            w.Close();
        }
        QCOMPARE(RowCount(QStringLiteral("USE_ID = 'G001'")), 0);
        TListWindow w(QStringLiteral("G001"));
        // With the rows gone the definition applies again, 20 characters.
        QCOMPARE(w.Grid.ColumnChars(w.Col("ROOM_NAME")), 20);
    }

    void restoreDefaultForAll()
    {
        // Two users of this form and one row of another form. Deleting for all ignores the user
        // but not the form, so 1 of the 3 rows must remain.
        m_db->Exec(QStringLiteral("INSERT INTO %1 (USE_ID, FORM_NAME, DBGRID_NAME, FIELD_NAME, FIELD_WIDTH) VALUES "
                                  "('G001', '%2', 'DBGrid', 'ROOM_NAME', 300), ('G002', '%2', 'DBGrid', 'ROOM_NAME', 300), "
                                  "('G001', 'OtherForm', 'DBGrid', 'ROOM_NAME', 300)")
                       .arg(kLayoutTable, kForm));
        TScopedMessageRecorder rec;
        TListWindow w(QStringLiteral("G001"));
        w.Grid.RestoreDefaultLayoutAll();
        // In contrast to the restore for one user, nothing is asked and nothing is reported.
        QVERIFY(rec.Recorder.Shown.isEmpty());
        QCOMPARE(RowCount(), 1);
        QVERIFY(w.Grid.LayoutRestored());
        QVERIFY(!w.Grid.ColumnsSetUp());
        // A changed width before closing proves that the restored window writes no rows: the count
        // stays at 1.
        w.DragWidth("ROOM_NAME", 40);
        w.Close();
        QCOMPARE(RowCount(), 1);
    }

    // Without a form name the grid reads and writes no layout rows (the
    // layout table named here does not exist) but still sets up its columns.
    void noFormNameNoLayout()
    {
        m_db->Exec(QStringLiteral("DROP TABLE %1").arg(kLayoutTable));
        TListWindow w(QStringLiteral("G001"), false, QString());
        QCOMPARE(w.Grid.FooterDisplayText(w.Col("ROOM_MONEY")), QStringLiteral("300000.3"));
        QVERIFY(!w.Grid.ColumnVisible(w.Col("ROOM_KEY")));
        // The drag would normally lead to a save on closing, so Close() is tried with a change
        // waiting.
        w.DragWidth("ROOM_NAME", 300);
        w.Close();
    }

    void failingDeletesShowMessages()
    {
        TListWindow w(QStringLiteral("G001"));
        // Dropped only after the window has opened, so the opening itself succeeds and just the
        // deletes below fail.
        m_db->Exec(QStringLiteral("DROP TABLE %1").arg(kLayoutTable));
        TScopedMessageRecorder rec;
        w.Grid.DeleteHiddenField(QStringLiteral("NOTE"));
        QCOMPARE(rec.Recorder.LastText(), QStringLiteral("隐藏字段删除过程发生错误"));
        // The answer must be yes, or the restore would stop at the question and never reach the
        // failing delete.
        rec.Recorder.Answers = {true};
        w.Grid.RestoreDefaultLayout();
        QCOMPARE(rec.Recorder.LastText(), QStringLiteral("恢复默认显示设置过程发生错误"));
        // A failed restore does not count as one, so the grid is not marked as restored.
        QVERIFY(!w.Grid.LayoutRestored());
        // No answer is prepared for this call, because the restore for all users asks no question.
        w.Grid.RestoreDefaultLayoutAll();
        QCOMPARE(rec.Recorder.LastText(), QStringLiteral("恢复默认显示设置过程发生错误"));
    }
};

QTEST_MAIN(TestGridLayout)
#include "tst_gridlayout.moc"
