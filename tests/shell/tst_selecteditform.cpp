// QZ_DB_TEST
// The value-list picker driven through its window: adding, the duplicate
// refusal, searching with Enter, editing, deleting, the guards of F3 and of
// closing while a value is being edited, and the value it returns.
#include "QZDataBaseUnit.h"
#include "QZMessageService.h"
#include "QZModalRunner.h"
#include "QZSQLUnit.h"
#include "QZSessionUnit.h"
#include "QZTestDb.h"
#include "SelectEditFormUnit.h"
#include "QZTestTyping.h"

#include <QtTest>

namespace {

// The column serves as sort key and as row key: the statements checked below order by it and find
// a row by its old value.
const QString kTable = QStringLiteral("QZ_ROOM_TEXT_FIELD1_TABLE");
const QString kColumn = QStringLiteral("ROOM_TEXT_FIELD1");

// Lists what the picker shows at this moment, in its own order. It goes by the visible row count,
// so a search that narrows the list changes the result, while Stored() stays the same.
QStringList Values(TSelectEditForm& form)
{
    QStringList out;
    TQZQuery& q = *form.Query;
    for (int r = 0; r < q.VisibleRowCount(); ++r)
        out << q.RowText(r, q.FieldByName(kColumn).Index());
    return out;
}

// Reads the table through a query of its own, so it tells what has really been saved and not what
// the form still holds in an unsaved row.
QStringList Stored()
{
    QStringList out;
    auto q = OpenQuery(kDataBaseAlias, QStringLiteral("SELECT ROOM_TEXT_FIELD1 FROM QZ_ROOM_TEXT_FIELD1_TABLE "
                                                      "ORDER BY ROOM_TEXT_FIELD1"));
    // The loop starts with isValid() because OpenQuery hands the query over on its first row;
    // calling next() first would lose that row. An empty table gives an empty list.
    for (bool row = q->isValid(); row; row = q->next())
        out << FieldText(*q, 0);
    return out;
}

// Sends the key to the given widget wherever the focus is, then lets pending events run so that
// the next line reads the settled state.
void Key(QWidget* w, Qt::Key key)
{
    QTest::keyClick(w, key);
    QCoreApplication::processEvents();
}

} // namespace

// The modal tests hand a body to TScopedModalRunner, and the number it returns is what RunModal()
// answers. The bodies only collect values into locals, which are checked after RunModal(): QVERIFY
// and QCOMPARE leave by a plain return, which a lambda returning int cannot contain.
class TestSelectEditForm : public QObject {
    Q_OBJECT
private:
    // Made anew in init() and dropped in cleanup(), so a test may add, rename or delete rows
    // without disturbing the next one.
    std::unique_ptr<TQZTestDb> m_db;

private slots:
    void initTestCase() { QZ_REQUIRE_BACKEND(); }
    // Runs before every test and every data row. The three values are what the expected lists
    // below build on, and 张三 is the name later looked for in CREATE_NAME and EDIT_NAME.
    void init()
    {
        m_db = std::make_unique<TQZTestDb>();
        QVERIFY(CreateTables(m_db->Link()));
        m_db->Exec({QStringLiteral("INSERT INTO QZ_ROOM_TEXT_FIELD1_TABLE (ROOM_TEXT_FIELD1) VALUES ('朝南')"),
                    QStringLiteral("INSERT INTO QZ_ROOM_TEXT_FIELD1_TABLE (ROOM_TEXT_FIELD1) VALUES ('朝北')"),
                    QStringLiteral("INSERT INTO QZ_ROOM_TEXT_FIELD1_TABLE (ROOM_TEXT_FIELD1) VALUES ('东南')")});
        SessionUserName = QStringLiteral("张三");
        SessionWorkDate = QStringLiteral("2026-03-01");
    }
    void cleanup() { m_db.reset(); }

    void setupWritesTheStatements()
    {
        TSelectEditForm form;
        QCOMPARE(form.windowTitle(), QStringLiteral("数据选择编辑窗口"));
        // The blanks around the table name are deliberate: the statements below must contain the
        // trimmed name.
        form.Setup(kColumn, QStringLiteral("朝向"), QStringLiteral("  QZ_ROOM_TEXT_FIELD1_TABLE "));
        QCOMPARE(form.windowTitle(), QStringLiteral("朝向数据选择编辑窗口"));
        QCOMPARE(form.ListSQL(), QStringLiteral("SELECT *  FROM QZ_ROOM_TEXT_FIELD1_TABLE ORDER BY ROOM_TEXT_FIELD1"));
        QCOMPARE(form.UpdateSQL->DeleteSQL.join('\n'),
                 QStringLiteral("DELETE FROM QZ_ROOM_TEXT_FIELD1_TABLE\nWHERE\n  ROOM_TEXT_FIELD1 = :OLD_ROOM_TEXT_FIELD1"));
        // The row is found by its value before the edit, since the key column is itself what the
        // user changes.
        QCOMPARE(form.UpdateSQL->ModifySQL.last(), QStringLiteral("  ROOM_TEXT_FIELD1 = :OLD_ROOM_TEXT_FIELD1"));
        QCOMPARE(form.UpdateSQL->InsertSQL.at(1),
                 QStringLiteral("  (ROOM_TEXT_FIELD1, EDIT_NAME, EDIT_DATE, CREATE_NAME, CREATE_DATE)"));
        // A table name cannot be bound as a parameter and becomes part of the statement text, so
        // anything beyond a plain name has to throw.
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, form.Setup(kColumn, "x", "T; DROP TABLE T"));
    }

    void addDuplicateSearchAndChoose()
    {
        TScopedMessageRecorder messages;
        TSelectEditForm form;
        form.Setup(kColumn, QStringLiteral("朝向"), kTable);
        form.Query->OpenData();
        QStringList afterAdd, afterDuplicate, afterSearch, afterNothing, afterAll;
        QStringList notes;
        QStringList labels;
        // Each flag starts with the opposite of the value expected later, so a body that never ran
        // could not pass.
        bool okWhileEditing = true, stayedOnF3 = false, stayedOnClose = false, valueEditInFront = false;
        TScopedModalRunner runner([&](QDialog& d) {
            d.show();
            labels << form.Label1->text();
            // add a new value with F5 ... F8
            Key(&d, Qt::Key_F5);
            valueEditInFront = form.EditPlace->currentWidget() == form.QZDBEdit1;
            labels << form.Label1->text();
            okWhileEditing = form.button_Ok->isEnabled();
            form.QZDBEdit1->setText(QStringLiteral("朝东"));
            // F3 must neither close the window nor end the edit here; the F8 after it still has to
            // save this same row.
            Key(&d, Qt::Key_F3);
            stayedOnF3 = d.isVisible() && form.Query->IsEditing();
            Key(&d, Qt::Key_F8);
            afterAdd = Stored();
            // a value that is already listed
            Key(&d, Qt::Key_F5);
            form.QZDBEdit1->setText(QStringLiteral("朝南"));
            form.button_save->click();
            afterDuplicate = Stored();
            // Copied before the attempt to close adds its own message, so the check on notes
            // concerns the duplicate alone.
            notes << messages.Recorder.Texts();
            d.close();
            stayedOnClose = d.isVisible();
            // The refused duplicate is still being edited, which is why close() was turned down.
            // F9 drops it; otherwise the F3 at the end would be refused as well.
            Key(&d, Qt::Key_F9);
            // search with Enter in the search box
            form.QZEdit1->setText(QStringLiteral(" 东 "));
            Key(form.QZEdit1, Qt::Key_Return);
            afterSearch = Values(form);
            form.QZEdit1->setText(QStringLiteral("西"));
            Key(form.QZEdit1, Qt::Key_Enter);
            afterNothing = Values(form);
            // With no row left to choose, OK gives a message and the window stays, so the full
            // list can be fetched again.
            form.button_Ok->click();
            form.button_All->click();
            afterAll = Values(form);
            form.Query->Locate(kColumn, QStringLiteral("朝东"));
            Key(&d, Qt::Key_F3);
            // -1 stands for a window that failed to close and matches neither mrOk nor mrCancel.
            return d.isVisible() ? -1 : d.result();
        });
        QCOMPARE(RunModal(form), mrOk);
        QCOMPARE(form.SelectedValue(), QStringLiteral("朝东"));
        QCOMPARE(labels, (QStringList{"按回车键进行查找", "朝向"}));
        QVERIFY(valueEditInFront);
        QVERIFY(!okWhileEditing);
        QVERIFY(stayedOnF3);
        QVERIFY(stayedOnClose);
        // Stored() sorts by character code, unlike the picker: 东 (U+4E1C) comes before 朝 (U+671D),
        // and after 朝 follow 东, 北 (U+5317) and 南 (U+5357).
        QCOMPARE(afterAdd, (QStringList{"东南", "朝东", "朝北", "朝南"}) );
        QCOMPARE(afterDuplicate, afterAdd);
        QVERIFY2(notes.contains(QStringLiteral("朝向重复")), qPrintable(notes.join('|')));
        QVERIFY(messages.Recorder.Texts().contains(QStringLiteral("必须保存或取消新增、修改的数据")));
        // The list sorts by pinyin: 朝 (chao) before 东 (dong).
        QCOMPARE(afterSearch, (QStringList{"朝东", "东南"}));
        QCOMPARE(afterNothing, QStringList());
        QVERIFY(messages.Recorder.Texts().contains(QStringLiteral("必须选择一个记录")));
        QCOMPARE(afterAll, (QStringList{"朝北", "朝东", "朝南", "东南"}));
        QCOMPARE(GetSQLString(kDataBaseAlias,
                              QStringLiteral("SELECT CREATE_NAME FROM QZ_ROOM_TEXT_FIELD1_TABLE WHERE ROOM_TEXT_FIELD1 = ?"),
                              {QStringLiteral("朝东")}),
                 QStringLiteral("张三"));
    }

    // 增加[F5] (and 编辑[F6]) as the picker is shown, wherever the focus is:
    // what the user types next goes into the row's entry box and is saved.
    void newRowTakesTheTyping_data()
    {
        QTest::addColumn<bool>("fromList");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("stored");
        QTest::newRow("F5 right after opening") << false << int(Qt::Key_F5) << "South";
        QTest::newRow("F5 from the list") << true << int(Qt::Key_F5) << "South";
        QTest::newRow("F6 from the list") << true << int(Qt::Key_F6) << "东南South";
    }
    void newRowTakesTheTyping()
    {
        QFETCH(bool, fromList);
        QFETCH(int, key);
        QFETCH(QString, stored);
        TScopedMessageRecorder messages;
        TSelectEditForm form;
        form.Setup(kColumn, QStringLiteral("朝向"), kTable);
        form.Query->OpenData();
        QVERIFY(form.Query->Locate(kColumn, QStringLiteral("东南")));
        QWidget* typedInto = nullptr;
        // Here the keys go to whatever has the focus, unlike Key() above, so a picker that leaves
        // the focus in the list after F5 or F6 fails.
        ExecAnsweredByKeys(form, [&] {
            if (fromList)
                form.DBGrid->setFocus(Qt::MouseFocusReason);
            PressKey(Qt::Key(key));
            // F6 opens the row with 东南 in its box. End puts the caret behind the text and lifts a
            // selection, so typing adds to it and gives 东南South.
            if (key == Qt::Key_F6)
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_End);
            TypeWhereFocused(form, QStringLiteral("South"));
            typedInto = QApplication::focusWidget();
            PressKey(Qt::Key_F8);
            PressKey(Qt::Key_F12);
        });
        QCOMPARE(typedInto, static_cast<QWidget*>(form.QZDBEdit1));
        QVERIFY2(Stored().contains(stored), qPrintable(Stored().join('|')));
        QVERIFY2(messages.Recorder.Shown.isEmpty(), qPrintable(messages.Recorder.LastText()));
    }

    void editRenamesInTheListOnlyAndDelete()
    {
        // This room uses the value that is about to be renamed; the last check expects it to keep
        // 朝北.
        m_db->Exec(QStringLiteral("INSERT INTO QZ_ROOM_TABLE (REGION_RECORD_ID, ROOM_RECORD_ID, ROOM_TEXT_FIELD1) "
                                  "VALUES ('001','R1','朝北')"));
        TScopedMessageRecorder messages;
        TSelectEditForm form;
        form.Setup(kColumn, QStringLiteral("朝向"), kTable);
        form.Query->OpenData();
        TScopedModalRunner runner([&](QDialog& d) {
            d.show();
            form.Query->Locate(kColumn, QStringLiteral("朝北"));
            Key(&d, Qt::Key_F6);
            form.QZDBEdit1->setText(QStringLiteral("正北"));
            Key(&d, Qt::Key_F8);
            // F7 acts on the current row, so the row to delete has to be located first.
            form.Query->Locate(kColumn, QStringLiteral("东南"));
            Key(&d, Qt::Key_F7);
            Key(&d, Qt::Key_F12);
            return d.isVisible() ? -1 : d.result();
        });
        // Leaving with F12 reports a cancel but takes nothing back: the rename and the deletion
        // are already in the table.
        QCOMPARE(RunModal(form), mrCancel);
        QCOMPARE(Stored(), (QStringList{"朝南", "正北"}));
        QCOMPARE(GetSQLString(kDataBaseAlias, QStringLiteral("SELECT EDIT_NAME FROM QZ_ROOM_TEXT_FIELD1_TABLE "
                                                             "WHERE ROOM_TEXT_FIELD1 = '正北'")),
                 QStringLiteral("张三"));
        QCOMPARE(GetSQLString(kDataBaseAlias, QStringLiteral("SELECT ROOM_TEXT_FIELD1 FROM QZ_ROOM_TABLE")),
                 QStringLiteral("朝北"));
    }
};

QTEST_MAIN(TestSelectEditForm)
#include "tst_selecteditform.moc"
