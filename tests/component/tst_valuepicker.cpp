// QZ_DB_TEST
// The value pickers of the find dialogs: the table of pickers against the
// schema, the typed-text filter as a bound pattern, ids and messages, and the
// telephone condition.
#include "QZDataBaseUnit.h"
#include "QZMessageService.h"
#include "QZModalRunner.h"
#include "QZSQLUnit.h"
#include "QZSchemaUnit.h"
#include "QZTestDb.h"
#include "QZValuePickerUnit.h"
#include "SelectClientPhoneFormUnit.h"
#include "SelectFormUnit.h"

#include <QtTest>

namespace {

// What the selection window listed (first column) and which were visible.
struct TSeen {
    // First-column text of every row, in the order the query delivered it; it stays empty when no
    // window opened.
    QStringList Values;
    // The display label of the first column, not the dialog's window title.
    QString Title;
    int VisibleColumns = 0;
    // Tells a window that opened and was cancelled from one that never opened.
    bool Shown = false;
};

// Confirms the row at `pick` (-1 cancels) and records the list.
TModalRunner Picker(TSeen& seen, int pick)
{
    // The runner holds `seen` by reference, so the TSeen must be declared before the runner and
    // outlive it. The cast below is unchecked: only a TSelectForm may open while this runner
    // answers.
    return [&seen, pick](QDialog& d) {
        auto& form = static_cast<TSelectForm&>(d);
        seen.Shown = true;
        TQZQuery& q = *form.Query_Select;
        for (int r = 0; r < q.RecordCount(); ++r)
            seen.Values << q.RowText(r, 0);
        seen.Title = q.Fields(0)->DisplayLabel();
        for (int i = 0; i < q.FieldCount(); ++i)
            seen.VisibleColumns += q.Fields(i)->Visible() ? 1 : 0;
        // Cancelling comes after the recording, so a cancelled window still leaves its list, title
        // and column count in `seen`.
        if (pick < 0)
            return mrCancel;
        // Rows are read from 0 but record numbers start at 1: pick 0 moves to record 1.
        q.SetRecNo(pick + 1);
        return mrOk;
    };
}

} // namespace

// Qt Test runs the slots in declaration order on one database, so rows added by one test are there
// for the next. Each picker call blocks in a modal window, which a scoped runner installed
// beforehand has to answer.
class TestValuePicker : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<TQZTestDb> m_db;

private slots:
    void initTestCase()
    {
        QZ_REQUIRE_BACKEND();
        m_db = std::make_unique<TQZTestDb>();
        QVERIFY(CreateTables(m_db->Link()));
        // The 50-names differ in one character each, so that a typed "%", "_" or backslash taken
        // as a pattern sign would list a wrong neighbour. Each doubled backslash is a single one
        // in the stored name.
        for (const char* name : {"花园费", "绿化费", "花木费", "房款", "100%保证金", "50%_off\\", "50a_off\\", "50%boff\\",
                                 "50%_off"})
            QVERIFY(ExecSQL(kDataBaseAlias, QStringLiteral("INSERT INTO QZ_PAY_ROOM_NAME_TABLE (PAY_ROOM_NAME) VALUES (?)"),
                            {QString::fromUtf8(name)}));
        // A fourth status beside those already in the table; its high STATUS_ORDER puts it behind
        // 预售 in the same type.
        m_db->Exec(QStringLiteral("INSERT INTO QZ_ROOM_STATUS_TABLE (ROOM_STATUS_ID, ROOM_STATUS, STATUS_TYPE, "
                                  "STATUS_ORDER) VALUES ('SS2007000009','保留','中间状态',9)"));
    }
    void cleanupTestCase() { m_db.reset(); }

    void everyPickerMatchesTheSchema()
    {
        // A picker added or removed changes this number and the one for the distinct routines
        // below, which also catches two entries sharing a routine name.
        QCOMPARE(ValuePickers().size(), 58);
        QSet<QString> routines;
        for (const TValuePickerDef& d : ValuePickers()) {
            routines.insert(d.Routine);
            const TTableDef* t = OriginalSchema().FindTable(d.Table);
            if (!t)
                t = ExtraSchema().FindTable(d.Table);
            QVERIFY2(t, qPrintable(d.Table));
            for (const QString& c : d.Columns)
                QVERIFY2(t->Column(c), qPrintable(d.Routine + ' ' + c));
            // A picker takes its id from one of its own columns or, without an id column, hands
            // out a fixed one, as the pay name picker gives "G" for whichever row is chosen.
            QVERIFY(d.IdColumn.isEmpty() || d.Columns.contains(d.IdColumn));
            QVERIFY(!d.IdColumn.isEmpty() || !d.FixedId.isEmpty());
        }
        QCOMPARE(routines.size(), 58);
        QVERIFY(FindValuePicker("SelectDemandTextField12"));
        QVERIFY(!FindValuePicker("SelectRoomTextField10"));
    }

    void pickerOfAFindField_data()
    {
        QTest::addColumn<QString>("field");
        // Needed because the field name alone is ambiguous: STATUS leads to the room or the client
        // statuses depending on the window.
        QTest::addColumn<bool>("clientWindow");
        QTest::addColumn<QString>("routine");
        QTest::newRow("room status") << "STATUS" << false << "SelectRoomStatus";
        QTest::newRow("client status") << "STATUS" << true << "SelectClientStatus";
        QTest::newRow("model") << "ROOM_MODEL" << false << "SelectRoomModel";
        QTest::newRow("awake result") << "AWAKE_RESULT" << false << "SelectAwakeResult";
        QTest::newRow("room text 9") << "ROOM_TEXT_FIELD9" << false << "SelectRoomTextField9";
        QTest::newRow("client text 12") << "TEXT_FIELD12" << true << "SelectClientTextField12";
        QTest::newRow("demand text 1") << "DEMAND_TEXT_FIELD1" << true << "SelectDemandTextField1";
        QTest::newRow("employee text 11") << "EMPLOYEE_TEXT_FIELD11" << false << "SelectEmployeeTextField11";
        QTest::newRow("aspect") << "ROOM_ASPECT" << false << "SelectRoomAspect";
        QTest::newRow("fitment") << "ROOM_FITMENT_CIRCS" << false << "SelectRoomFitment";
        // An empty routine means that no picker may be found, even though the name resembles a
        // field that has one.
        QTest::newRow("room status column itself") << "ROOM_STATUS" << false << "";
        QTest::newRow("employee name") << "SELL_EMPLOYEE_NAME" << false << "";
    }
    void pickerOfAFindField()
    {
        QFETCH(QString, field);
        QFETCH(bool, clientWindow);
        QFETCH(QString, routine);
        const TValuePickerDef* d = ValuePickerForField(field, clientWindow);
        QCOMPARE(d ? d->Routine : QString(), routine);
    }

    void typedTextFiltersAndChooses_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("listed");
        QTest::newRow("花") << "花" << QStringList{"花园费", "花木费"};
        QTest::newRow("empty lists all") << "" << QStringList{"100%保证金", "房款", "绿化费", "花园费", "花木费",
                                                             "50%_off\\", "50a_off\\", "50%boff\\", "50%_off"};
        // typed wildcards and the backslash match themselves only, alike on both back-ends
        QTest::newRow("percent is itself") << "%" << QStringList{"100%保证金", "50%_off\\", "50%boff\\", "50%_off"};
        QTest::newRow("underscore is itself") << "_" << QStringList{"50%_off\\", "50a_off\\", "50%_off"};
        // As a raw pattern this would also list "50a_off\" ("%" taking "a", "_" itself) and
        // "50%boff\" ("_" taking "b"); matched literally, only one name remains.
        QTest::newRow("50%_off and a backslash") << "50%_off\\" << QStringList{"50%_off\\"};
    }
    void typedTextFiltersAndChooses()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, listed);
        TSeen seen;
        const int pick = int(listed.size()) - 1; // the last row listed
        TScopedModalRunner runner(Picker(seen, pick));
        // `value` goes in as the typed filter and comes back as the chosen name.
        QString value = typed, id;
        SelectPayRoomName(value, id);
        // Sorted copies compare the contents independently of the back-end's collation;
        // seen.Values keeps the picker's order for the check that follows.
        QStringList sorted = seen.Values;
        std::sort(sorted.begin(), sorted.end());
        std::sort(listed.begin(), listed.end());
        QCOMPARE(sorted, listed);
        // in name order as the back-end sorts
        auto q = OpenQuery(kDataBaseAlias, QStringLiteral("SELECT PAY_ROOM_NAME FROM QZ_PAY_ROOM_NAME_TABLE WHERE "
                                                          "PAY_ROOM_NAME = ? OR PAY_ROOM_NAME = ? ORDER BY ")
                               + MainDialect().ChineseCollated(QStringLiteral("PAY_ROOM_NAME")),
                           {seen.Values.value(0), seen.Values.value(pick)});
        // The query sorts the picker's first and last names by the same collation, so the picker's
        // first has to come out on top. For "花" these two are the whole list.
        QCOMPARE(FieldText(*q, 0), seen.Values.value(0));
        QCOMPARE(seen.Title, QStringLiteral("帐款名称"));
        QCOMPARE(value, seen.Values.value(pick));
        QCOMPARE(id, QStringLiteral("G"));
    }

    void statusPickerIgnoresTextAndGivesTheRowId()
    {
        TSeen seen;
        TScopedModalRunner runner(Picker(seen, 0));
        // No status has this text, yet all four rows are listed and the first one replaces it.
        QString value = QStringLiteral("不存在"), id;
        SelectRoomStatus(value, id);
        QCOMPARE(seen.Values.size(), 4);
        // The row id is fetched with the list but must stay hidden from the user.
        QCOMPARE(seen.VisibleColumns, 1);
        QCOMPARE(seen.Title, QStringLiteral("房产状态"));
        // within one type by STATUS_ORDER
        QVERIFY(seen.Values.indexOf("预售") < seen.Values.indexOf("保留"));
        QCOMPARE(value, seen.Values.first());
        QCOMPARE(id, GetSQLString(kDataBaseAlias,
                                  QStringLiteral("SELECT ROOM_STATUS_ID FROM QZ_ROOM_STATUS_TABLE WHERE ROOM_STATUS = ?"),
                                  {value}));
    }

    void nothingFoundOrCancelledLeavesTheValue()
    {
        TScopedMessageRecorder messages;
        TSeen seen;
        TScopedModalRunner runner(Picker(seen, -1));
        // The quote would end a string literal if the text were pasted into the SQL. Bound, it
        // merely matches nothing, and the table is still there for the search for "房" below.
        QString value = QStringLiteral("x'; DROP TABLE QZ_PAY_ROOM_NAME_TABLE; --"), id = QStringLiteral("old");
        SelectPayRoomName(value, id);
        QCOMPARE(messages.Recorder.LastText(),
                 QStringLiteral("房产销售帐款名称数据库中找不到符合查找条件的帐款名称资料"));
        // With no match the message replaces the window, so the runner is never called.
        QVERIFY(!seen.Shown);
        QCOMPARE(id, QStringLiteral("old"));

        // the room finds' code tables list all their rows; an empty one says so
        value = QStringLiteral("x'");
        SelectRoomAspect(value, id);
        QCOMPARE(messages.Recorder.LastText(), QStringLiteral("房间朝向资料数据库中没有房间朝向资料记录"));
        SelectRoomType(value, id);
        QCOMPARE(messages.Recorder.LastText(), QStringLiteral("物业类型资料数据库中没有物业类型资料记录"));
        SelectRoomFitment(value, id);
        QCOMPARE(messages.Recorder.LastText(), QStringLiteral("装修情况资料数据库中没有装修情况资料记录"));
        QVERIFY(!seen.Shown);

        value = QStringLiteral("无");
        // The last argument names the field in the message; left empty, the text simply ends after
        // the fixed part.
        SelectRoomTextField(3, value, id, QString());
        QCOMPARE(messages.Recorder.LastText(), QStringLiteral("不能找到符合查找条件的"));
        SelectEmployeeTextField(12, value, id, QStringLiteral("学历"));
        QCOMPARE(messages.Recorder.LastText(), QStringLiteral("不能找到符合查找条件的学历"));
        QCOMPARE(value, QStringLiteral("无"));

        // This matches 房款, so the window does open, and the runner's cancel must leave both value
        // and id alone.
        value = QStringLiteral("房");
        SelectPayRoomName(value, id);
        QVERIFY(seen.Shown);
        QCOMPARE(value, QStringLiteral("房"));
        QCOMPARE(id, QStringLiteral("old"));

        m_db->Exec(QStringLiteral("INSERT INTO QZ_CLIENT_TEXT_FIELD2_TABLE (TEXT_FIELD2) VALUES ('本地')"));
        TSeen chosen;
        // From here this runner answers instead of the cancelling one above, which is still in
        // scope.
        TScopedModalRunner pick(Picker(chosen, 0));
        value.clear();
        SelectClientTextField(2, value, id, QStringLiteral("户籍"));
        // For the text fields the column title is the caption passed by the caller.
        QCOMPARE(chosen.Title, QStringLiteral("户籍"));
        QCOMPARE(value, QStringLiteral("本地"));
        QCOMPARE(id, QStringLiteral("0"));
    }

    void phoneCondition()
    {
        // Numbers are stored in one column, each led by a space. That space lets a search find
        // whole numbers: 123 is in rows 1 and 3, while row 2 has only 1234.
        m_db->Exec({QStringLiteral("CREATE TABLE PHONE_T (N INTEGER, CLIENT_PHONE_NEW VARCHAR(60))"),
                    QStringLiteral("INSERT INTO PHONE_T VALUES (1, ' 123 456')"),
                    QStringLiteral("INSERT INTO PHONE_T VALUES (2, ' 1234')"),
                    QStringLiteral("INSERT INTO PHONE_T VALUES (3, ' 9''9 123')")});
        auto hits = [](const QString& number, const QString& more = {}) {
            QString cond;
            QVariantList params;
            PhoneCondition(number, cond, params);
            auto q = OpenQuery(kDataBaseAlias, "SELECT N FROM PHONE_T WHERE " + cond + more + " ORDER BY N", params);
            QStringList out;
            // The opened query already stands on its first row, so the loop tests that row before
            // it calls next().
            for (bool row = q->isValid(); row; row = q->next())
                out << FieldText(*q, 0);
            return out;
        };
        // The typed blanks are trimmed. Row 1 has 123 before another number and row 3 has it at
        // the end, so both patterns of the condition are needed.
        QCOMPARE(hits(" 123 "), (QStringList{"1", "3"}));
        QCOMPARE(hits("456"), QStringList{"1"});
        QCOMPARE(hits("9'9"), QStringList{"3"});
        QCOMPARE(hits("12"), QStringList());
        QCOMPARE(hits("1_3"), QStringList()); // a typed "_" is no wildcard
        // The two patterns are joined by OR and need brackets around them: AND binds tighter, so
        // without them row 1 would pass on the first pattern alone.
        QCOMPARE(hits("123", QStringLiteral(" AND N = 3")), QStringList{"3"}); // a further condition holds for both tests

        QString shown, cond;
        QVariantList params;
        {
            TScopedModalRunner runner([](QDialog& d) {
                static_cast<TSelectClientPhoneForm&>(d).PhoneEdit->setText(QStringLiteral(" 138 "));
                return mrOk;
            });
            // 0 reports a confirmed window and 1 a cancelled one.
            QCOMPARE(PhoneLikeWhere(shown, cond, params), 0);
        }
        QCOMPARE(shown, QStringLiteral("138"));
        // The second parameter is the pattern for a number at the end of the column, with nothing
        // after it.
        QCOMPARE(params.value(1).toString(), QStringLiteral("% 138"));
        TScopedModalRunner cancel([](QDialog&) { return mrCancel; });
        QCOMPARE(PhoneLikeWhere(shown, cond, params), 1);
    }
};

// The Q_OBJECT class is defined in this source file, so its moc output has to be included after
// it.
QTEST_MAIN(TestValuePicker)
#include "tst_valuepicker.moc"
