// QZ_DB_TEST: the returned-client lists' columns and the returned-room status picker.
#include "QZMessageService.h"
#include "QZModalRunner.h"
#include "QZRoomFieldUnit.h"
#include "QZSQLUnit.h"
#include "QZSessionUnit.h"
#include "QZTestDb.h"
#include "QZTestSession.h"
#include "QZUpdateSQL.h"
#include "ReturnRoomColumnsUnit.h"
#include "SelectPickersUnit.h"

#include <QtTest>

namespace {

// Holds the room layout query together with its update object, ready for use. The setup ties the
// two to each other, so they are kept as members of one object and share a lifetime. The query is
// set up first, because adding the default rows works through it; the tests then have rows to
// change, delete or build columns from.
struct TLayout {
    TQZQuery Query;
    TQZUpdateSQL Writer;
    TLayout()
    {
        SetupRoomLayoutQuery(Query, Writer);
        EnsureDefaultRoomFields(Query);
    }
};

// Returns the first position at or after from that carries the name, or -1. Starting past the end
// also gives -1. The start position matters because a column name can occur twice in the list.
int IndexOf(const TFieldsDataArray& fields, const QString& name, int from = 0)
{
    for (int i = from; i < int(fields.size()); ++i)
        if (fields[size_t(i)].FieldName == name)
            return i;
    return -1;
}

} // namespace

// Checks the column lists behind the returned-client window without opening that window, and then
// the status picker as a form. The builder test varies two session flags and the stored layout and
// looks at the finished list; the next test puts that list on a real query and reads which fields
// show, and in what order. A fresh database is made for every data row, as the tests change the
// stored layout and the status table.
class TestReturnColumns : public QObject {
    Q_OBJECT
    std::unique_ptr<TQZTestDb> m_db;

private slots:
    void initTestCase() { QZ_REQUIRE_BACKEND(); }
    void init() { m_db = FreshSessionDb(); }
    void cleanup() { m_db.reset(); }

    void builder_data()
    {
        QTest::addColumn<bool>("accounting");
        QTest::addColumn<bool>("contract");
        QTest::addColumn<QString>("layoutChange");
        QTest::newRow("default layout") << false << false << "";
        QTest::newRow("accounting format") << true << false << "";
        QTest::newRow("agency columns") << false << true << "";
        // Marks the whole layout as sortable, so that the list of sort choices must grow with it.
        QTest::newRow("fourteen sortable rows") << false << false << "UPDATE SYS_ROOM_FIELD_TABLE SET FIELD_ORDER_TYPE = '是'";
        // Takes the salesman out of the layout; his commission column must then appear only once,
        // at the end.
        QTest::newRow("no salesman") << false << false << "DELETE FROM SYS_ROOM_FIELD_TABLE WHERE FIELD_NAME = 'SELL_EMPLOYEE_NAME'";
    }
    void builder()
    {
        QFETCH(bool, accounting);
        QFETCH(bool, contract);
        QFETCH(QString, layoutChange);
        // Both flags are session-wide and are read while the columns are being built, so they must
        // be set before the calls below.
        SessionAccountFormat = accounting;
        SessionShowAgencyRooms = contract;
        TLayout layout;
        if (!layoutChange.isEmpty()) {
            QVERIFY(ExecSQL(kDataBaseAlias, layoutChange));
            // The layout query was filled before the change was made and would go on showing the
            // old rows, so it is closed and opened again.
            layout.Query.CloseData();
            layout.Query.OpenData();
        }
        TRoomListColumns c = MakeReturnRoomColumns();
        BuildReturnColumns(layout.Query, c);
        QCOMPARE(c.Fields.size(), size_t(kReturnRoomEntries));
        QCOMPARE(c.PrintFields.size(), size_t(kReturnPrintEntries));
        // The return's own columns first, with their type names.
        QStringList head;
        // Only names and order are compared here; type codes and lookups follow one by one.
        for (int i = 0; i < 8; ++i)
            head << c.Fields[size_t(i)].FieldName;
        QCOMPARE(head, QStringList({"STATUS", "ROOM_ADD", "HOUSE_ADD", "RETURN_ROOM_DATE", "RETURN_FELL_BACK_MONEY",
                                    "RETURN_OWE_MONEY", "RETURN_ROOM_CAUSE", "RETURN_EMPLOYEE_NAME"}));
        QCOMPARE(c.Fields[3].TypeCode, QStringLiteral("Date"));
        QCOMPARE(c.Fields[4].TypeCode, QStringLiteral("Float"));
        // The status is shown as text but stored as an id, and the value list names the column
        // that holds the id. ROOM_MODEL works the same way with MODEL_RECORD_ID.
        QCOMPARE(c.Fields[0].ValueList, QStringLiteral("ROOM_STATUS_ID"));
        // The penalty and the refund are never ledger cells.
        QVERIFY(!c.Fields[4].LedgerCell && !c.Fields[5].LedgerCell);
        // The layout from slot 1 on, without table aliases.
        QCOMPARE(c.Fields[8].FieldName, QStringLiteral("ROOM_ID"));
        QVERIFY(!c.Fields[8].Visible);
        for (const TFieldsData& d : c.Fields)
            QVERIFY2(d.TableAlias.isEmpty(), qPrintable(d.FieldName));
        const int model = IndexOf(c.Fields, "ROOM_MODEL");
        QCOMPARE(c.Fields[size_t(model)].ValueList, QStringLiteral("MODEL_RECORD_ID"));
        const int money = IndexOf(c.Fields, "REAL_ROOM_MONEY");
        QCOMPARE(c.Fields[size_t(money)].Footer, QStringLiteral("@Sum"));
        // The sale amounts become ledger cells only with the accounting format, in contrast to the
        // return's own two amounts above.
        QCOMPARE(c.Fields[size_t(money)].LedgerCell, accounting);
        QCOMPARE(c.Fields[size_t(IndexOf(c.Fields, "REAL_SELL_PRICE"))].LedgerCell, accounting);
        // The salesman's commission beside him (numeric, summed), and again after the rows.
        const int salesman = IndexOf(c.Fields, "SELL_EMPLOYEE_NAME");
        // Finds the first commission column. Without a salesman there is no column beside him, and
        // this is already the one after the layout rows.
        const int commission = IndexOf(c.Fields, "SELL_EMPLOYEE_MONEY");
        if (salesman >= 0) {
            QCOMPARE(commission, salesman + 1);
            QCOMPARE(c.Fields[size_t(commission)].TypeCode, QStringLiteral("N"));
            QCOMPARE(c.Fields[size_t(commission)].Footer, QStringLiteral("@Sum"));
        }
        // Looks for the second commission column. With a salesman the search starts one past the
        // first: found at 20, it starts at 21. Without one the start is 20 + 1 - 1 = 20, so the
        // single column is found again and takes the checks meant for the trailing one.
        const int trailing = IndexOf(c.Fields, "SELL_EMPLOYEE_MONEY", commission + 1 + (salesman >= 0 ? 0 : -1));
        QVERIFY(trailing > 0);
        // The trailing copy has the text type C, while the one beside the salesman is numeric with
        // a sum.
        QCOMPARE(c.Fields[size_t(trailing)].TypeCode, QStringLiteral("C"));
        QCOMPARE(IndexOf(c.Fields, "CONTRACT_PRICE") >= 0, contract);
        QCOMPARE(IndexOf(c.Fields, "SURVEY_BUILD_AREA"), -1);
        // The region id has to be in the list although the user does not see it, and it must not
        // be offered for printing either.
        const int region = IndexOf(c.Fields, "REGION_RECORD_ID");
        QVERIFY(c.Fields[size_t(region)].Required && !c.Fields[size_t(region)].Visible);
        for (const TPrintFields& p : c.PrintFields)
            QVERIFY(p.FieldName != QLatin1String("REGION_RECORD_ID"));
        // The sort choices: the return's three, then the sortable layout rows by house order.
        QCOMPARE(c.SortCaptions.mid(0, 3), QStringList({"退房日期", "违约罚金", "未退金额"}));
        QCOMPARE(c.SortOrders.mid(0, 4), QStringList({"RETURN_ROOM_DATE", "RETURN_FELL_BACK_MONEY", "RETURN_OWE_MONEY",
                                                      "HOUSE_ORDER_ID,ROOM_ID"}));
        // The usual layout gives five choices, the return's three and two from the layout.
        // Removing the salesman leaves that number unchanged, so he is not one of the two.
        if (!layoutChange.startsWith("UPDATE"))
            QCOMPARE(c.SortCaptions.size(), 5);
        else
            QVERIFY(c.SortCaptions.size() > 12);
        // Building the columns also fills the session's room captions, which other code can then
        // read.
        QCOMPARE(SessionRoomCaptions.ROOM_TEXT_FIELD[9], QStringLiteral("联系地址"));
        // The flags outlive the test function, so they are put back for the tests that follow.
        SessionAccountFormat = SessionShowAgencyRooms = false;
    }

    void theListShowsTheReturnFirst()
    {
        TLayout layout;
        TQZQuery rooms;
        // Left without data: the lookup fields need these data sets to exist, while the test reads
        // only names and visibility, not values.
        TQZDataSet statuses, models;
        rooms.AddLookupField("STATUS", "ROOM_STATUS_ID", &statuses, "ROOM_STATUS_ID", "ROOM_STATUS");
        rooms.AddLookupField("ROOM_MODEL", "MODEL_RECORD_ID", &models, "MODEL_RECORD_ID", "ROOM_MODEL");
        rooms.AddCalculatedField("ROOM_ADD", TFieldType::String, 100);
        // The fields are arranged after the lookup and calculated ones were added, so that STATUS,
        // ROOM_MODEL and ROOM_ADD take part, and before the query is opened.
        ArrangeReturnFields(layout.Query, rooms);
        TRoomListColumns c = MakeReturnRoomColumns();
        BuildReturnColumns(layout.Query, c);
        rooms.SetFieldsData(c.Fields);
        rooms.SetSQL("SELECT * FROM QZ_RETURN_ROOM_TABLE");
        rooms.OpenData();
        // Walks the fields in their own order and keeps the visible ones, which gives the columns
        // as a user would see them from left to right.
        QStringList shown;
        for (int i = 0; i < rooms.FieldCount(); ++i)
            if (rooms.Fields(i)->Visible())
                shown << rooms.Fields(i)->FieldName();
        QCOMPARE(shown.mid(0, 7), QStringList({"STATUS", "ROOM_ADD", "RETURN_ROOM_DATE", "RETURN_FELL_BACK_MONEY",
                                               "RETURN_OWE_MONEY", "RETURN_ROOM_CAUSE", "ROOM_MODEL"}));
        QVERIFY(!shown.contains("ROOM_ID"));
        QVERIFY(!shown.contains("ROOM_RECORD_ID") && !shown.contains("HOUSE_ORDER_ID"));
        // Takes everything from RETURN_EMPLOYEE_NAME to the end, so an unexpected extra column in
        // the tail fails the test as well. The employee closes the return's block in the column
        // list, but on screen he stands here, near the end.
        QCOMPARE(shown.mid(shown.indexOf("RETURN_EMPLOYEE_NAME")),
                 QStringList({"RETURN_EMPLOYEE_NAME", "SELL_EMPLOYEE_MONEY", "VERIFY_NAME", "VERIFY_DATE", "EDIT_NAME",
                              "EDIT_DATE", "CREATE_NAME", "CREATE_DATE"}));
    }

    void payments()
    {
        TLayout layout;
        // Emptied so that the caption has to come from the stored layout and not from something an
        // earlier test left in the session.
        SessionSellEmployeeCaption.clear();
        TFieldsDataArray f = ReturnPaymentColumns();
        QCOMPARE(f.size(), size_t(kReturnPaymentEntries));
        // Asking for the columns also sets the client caption in the session, and the column uses
        // the same text.
        QCOMPARE(SessionClientNameCaption, QStringLiteral("客户名称"));
        QCOMPARE(f[2].DisplayLabel, QStringLiteral("客户名称"));
        QCOMPARE(f[2].TableAlias, QStringLiteral("B"));
        QCOMPARE(f[0].Footer, QStringLiteral("合计:"));
        QCOMPARE(f[5].FieldName, QStringLiteral("PAY_ROOM_MONEY"));
        QCOMPARE(f[8].FieldName, QStringLiteral("SELL_EMPLOYEE_NAME"));
        QCOMPARE(f[8].DisplayLabel, QStringLiteral("销售代表"));
        // Without a caption anywhere, the find offers no sales representative.
        QVERIFY(ExecSQL(kDataBaseAlias, "DELETE FROM SYS_ROOM_FIELD_TABLE WHERE FIELD_NAME = 'SELL_EMPLOYEE_NAME'"));
        // Emptied once more, since the first call may have left its caption there and would hide
        // the missing layout row.
        SessionSellEmployeeCaption.clear();
        f = ReturnPaymentColumns();
        // NOTE moves up into slot 8, where the salesman stood. The list is therefore one entry
        // shorter, and slot 20 is left with an empty name.
        QCOMPARE(f[8].FieldName, QStringLiteral("NOTE"));
        QCOMPARE(f[19].FieldName, QStringLiteral("ROOM_ID"));
        QVERIFY(f[20].FieldName.isEmpty());
    }

    void statusPicker()
    {
        // Prepares two ways of having no colour: this status gets a text that is no colour, and
        // the one inserted next gets no colour value.
        m_db->Exec("UPDATE QZ_RETURN_ROOM_STATUS_TABLE SET STATUS_COLOR = 'nocolour' WHERE ROOM_STATUS_ID = 'SS2007000003'");
        m_db->Exec("INSERT INTO QZ_RETURN_ROOM_STATUS_TABLE (ROOM_STATUS_ID, ROOM_STATUS, STATUS_TYPE, STATUS_ORDER) "
                   "VALUES ('SS2007000002', '待退款', '中间状态', 2)");
        auto picker = MakeForm<TSelectReturnRoomStatusForm>(nullptr);
        QCOMPARE(picker->windowTitle(), QStringLiteral("退房客户状态选择窗口"));
        QCOMPARE(picker->size(), QSize(496, 302));
        QStringList names;
        for (picker->Query->First(); !picker->Query->Eof(); picker->Query->Next())
            names << picker->Query->FieldByName("ROOM_STATUS").AsString();
        // 待退款 was inserted last but has order 2, so it must stand between the other two.
        QCOMPARE(names, QStringList({"未审核", "待退款", "已审核"}));
        for (const char* hidden : {"STATUS_COLOR", "ROOM_STATUS_ID", "STATUS_ORDER"})
            QVERIFY(!picker->Query->FieldByName(hidden).Visible());
        QCOMPARE(picker->Query->Fields(0)->FieldName(), QStringLiteral("ROOM_STATUS"));
        picker->show();
        // The grid has to be on screen before its picture is taken, or there would be no painted
        // rows to sample.
        QVERIFY(QTest::qWaitForWindowExposed(picker.get()));
        // 未审核 on its colour, the other two on the grid's own.
        const QImage image = picker->DBGrid->viewport()->grab().toImage();
        // Samples a point three pixels in from the right edge of the cell and halfway down, where
        // the background is least likely to be covered by text.
        auto rowColour = [&](int row) {
            const QRect cell = picker->DBGrid->visualRect(picker->DBGrid->GridModel()->index(row, 1));
            return image.pixelColor(cell.right() - 3, cell.center().y());
        };
        picker->Query->First();
        picker->DBGrid->setCurrentIndex(picker->DBGrid->GridModel()->index(2, 0));
        QCOMPARE(rowColour(0), QColor(225, 255, 240));
        QVERIFY(rowColour(1) != QColor(225, 255, 240));
    }

    void statusPickerConfirmsOnlyARow()
    {
        // Emptied before the picker is made, so that it opens with no row to confirm.
        m_db->Exec("DELETE FROM QZ_RETURN_ROOM_STATUS_TABLE");
        TScopedMessageRecorder messages;
        auto picker = MakeForm<TSelectReturnRoomStatusForm>(nullptr);
        picker->show();
        QVERIFY(QTest::qWaitForWindowExposed(picker.get()));
        // A double-click confirms as OK does.
        emit picker->DBGrid->doubleClicked(QModelIndex());
        // The signal is sent with an invalid index, as if no cell had been hit, and its handler
        // has finished by the time the text is read.
        QCOMPARE(messages.Recorder.LastText(), QStringLiteral("必须选择一个记录"));
        // A refused confirmation must leave the picker open, so the user can still choose or
        // cancel.
        QVERIFY(picker->isVisible());
    }
};

QTEST_MAIN(TestReturnColumns)
#include "tst_returncolumns.moc"
