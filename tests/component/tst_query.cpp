// QZ_DB_TEST
// The query component driven as a window drives it: life cycle and buttons,
// status rules, checks, numbering, delete and verify, and two workstations
// on one database.
#include "QZClock.h"
#include "QZDataSourceUnit.h"
#include "QZMessageService.h"
#include "QZQueryUnit.h"
#include "QZTag.h"
#include "QZTestDb.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QtTest>

namespace {

// Supplies the type of the two stamp columns, VERIFY_DATE and EDIT_DATE. PostgreSQL has no
// DATETIME type, so it gets TIMESTAMP(0), which keeps whole seconds; the other backends take
// DATETIME.
QString DateTimeType()
{
    return TQZTestDb::Backend() == TBackend::PostgreSQL ? QStringLiteral("TIMESTAMP(0)") : QStringLiteral("DATETIME");
}

// Each test calls this on its own fresh TQZTestDb before it opens a query, so the tables start
// empty but for the one client and no test depends on rows another one left behind.
void CreateTables(TQZTestDb& db)
{
    const QString dt = DateTimeType();
    // Two constraints do real work here. The primary key on BILL_ID refuses a number taken twice
    // when the window has no check for it, and the CHECK lets a test provoke a refusal by the
    // server with an amount such as -1. BILL_NAME carries no constraint, so a duplicate name is
    // caught by a check of the query or not at all. Both %1 marks are filled by the single arg
    // call.
    db.Exec(QStringLiteral("CREATE TABLE bill_table (BILL_ID VARCHAR(20) NOT NULL PRIMARY KEY, BILL_NAME VARCHAR(20), "
                           "AMOUNT NUMERIC(12,2) CHECK (AMOUNT >= 0), SIGN_DATE VARCHAR(10), STATUS VARCHAR(10), VERIFY_NAME VARCHAR(20), "
                           "VERIFY_DATE %1, EDIT_NAME VARCHAR(20), EDIT_DATE %1, CLIENT_ID VARCHAR(10), "
                           "CLIENT_NAME VARCHAR(20))")
                .arg(dt));
    // Without a foreign key the detail rows neither block the delete of their bill nor disappear
    // with it. That they are gone after a delete is therefore the work of the query, by way of
    // DetailTable and KeyValue.
    db.Exec(QStringLiteral("CREATE TABLE bill_detail (BILL_ID VARCHAR(20), LINE_NO INTEGER)"));
    db.Exec(QStringLiteral("CREATE TABLE client_table (CLIENT_ID VARCHAR(10), CLIENT_NAME VARCHAR(20))"));
    // The one client a must-exist check can find: C1 passes it and has a name to copy, while an ID
    // such as C9 finds no row.
    db.Exec(QStringLiteral("INSERT INTO client_table VALUES ('C1','张三')"));
}

// Writes straight to the database, so a query that is already open doesn't show the row until it
// is closed and opened again; the tests use this to play the other workstation. A null status is
// stored as NULL, any other text is quoted: AddBill(db, "B1") stores the name 单B1, the amount 10
// and a NULL status. The texts go into the statement as they are, so they must hold no quote.
void AddBill(TQZTestDb& db, const QString& id, const QString& status = QString())
{
    db.Exec(QStringLiteral("INSERT INTO bill_table (BILL_ID, BILL_NAME, AMOUNT, STATUS) VALUES ('%1','单%1',10,%2)")
                .arg(id, status.isNull() ? QStringLiteral("NULL") : QLatin1Char('\'') + status + QLatin1Char('\'')));
}

QString Scalar(TQZDatabase& link, const QString& sql)
{
    QSqlQuery q(link.Handle());
    if (!q.exec(sql) || !q.next())
        return QStringLiteral("<none>");
    return VariantToText(q.value(0), true);
}

// A small window with one query on bill_table, its writer, a data source
// with the command-bar buttons, two bound edits and the definition arrays.
struct TBillForm {
    // The defaults give the main connection and the change cache path; urStandard selects the
    // statement path instead. The choice is independent of the backend the test database runs on,
    // so both paths are tried on the same server. An alias such as OTHER needs its second link
    // opened before the form is built and kept open as long as the form lives.
    explicit TBillForm(const QString& alias = kDataBaseAlias, TSqlType sqlType = urSql_Server)
    {
        form.resize(400, 300);
        query = new TQZQuery(&form);
        query->setObjectName(QStringLiteral("Query"));
        query->SetDatabaseName(alias);
        // The table name has to be set before the statement: a new name replaces the statement
        // with a plain select of that table, which would lose the ORDER BY the tests count on when
        // they call First, Next and Last.
        query->SetTableName(QStringLiteral("BILL_TABLE"));
        query->SetSQL(QStringLiteral("SELECT * FROM bill_table ORDER BY BILL_ID"));
        query->SqlType = sqlType;
        query->SetCachedUpdates(true);
        writer = new TQZUpdateSQL(&form);
        writer->InsertSQL = QStringList{
            QStringLiteral("insert into BILL_TABLE"),
            QStringLiteral("(BILL_ID, BILL_NAME, AMOUNT, SIGN_DATE, STATUS, VERIFY_NAME, VERIFY_DATE, EDIT_NAME, "
                           "EDIT_DATE, CLIENT_ID, CLIENT_NAME)"),
            QStringLiteral("values (:BILL_ID, :BILL_NAME, :AMOUNT, :SIGN_DATE, :STATUS, :VERIFY_NAME, :VERIFY_DATE, "
                           ":EDIT_NAME, :EDIT_DATE, :CLIENT_ID, :CLIENT_NAME)")};
        // A name with OLD_ stands for the value as read, a plain one for the value now in the row.
        // BILL_ID is in the set list and also, as OLD_BILL_ID, in the condition, so a bill can get
        // a new key: B1 changed to B2 sets B2 where the key is still B1. The statement path needs
        // the key in this statement too; applyBySQLRefusals takes it out and expects the save to
        // be refused.
        writer->ModifySQL = QStringList{
            QStringLiteral("update BILL_TABLE"), QStringLiteral("set"), QStringLiteral("BILL_ID = :BILL_ID,"),
            QStringLiteral("BILL_NAME = :BILL_NAME,"), QStringLiteral("AMOUNT = :AMOUNT,"),
            QStringLiteral("SIGN_DATE = :SIGN_DATE,"), QStringLiteral("STATUS = :STATUS,"),
            QStringLiteral("VERIFY_NAME = :VERIFY_NAME,"), QStringLiteral("VERIFY_DATE = :VERIFY_DATE,"),
            QStringLiteral("EDIT_NAME = :EDIT_NAME,"), QStringLiteral("EDIT_DATE = :EDIT_DATE,"),
            QStringLiteral("CLIENT_ID = :CLIENT_ID,"), QStringLiteral("CLIENT_NAME = :CLIENT_NAME"),
            QStringLiteral("where"), QStringLiteral("BILL_ID = :OLD_BILL_ID")};
        writer->DeleteSQL = QStringList{QStringLiteral("delete from BILL_TABLE"), QStringLiteral("where"),
                                        QStringLiteral("BILL_ID = :OLD_BILL_ID")};
        query->SetUpdateObject(writer);

        source = new TQZDataSource(&form);
        source->SetDataSet(query);
        query->QZDS = source;
        // The object name doubles as the caption. It must start with "Button_", because Enabled
        // cuts off exactly that many characters.
        auto button = [&](const QString& name) {
            auto* b = new QPushButton(name, &form);
            b->setObjectName(name);
            return b;
        };
        source->Button_Add = add = button(QStringLiteral("Button_Add"));
        source->Button_Edit = edit = button(QStringLiteral("Button_Edit"));
        source->Button_Delete = del = button(QStringLiteral("Button_Delete"));
        source->Button_Save = save = button(QStringLiteral("Button_Save"));
        source->Button_Cancel = cancel = button(QStringLiteral("Button_Cancel"));
        source->Button_Print = print = button(QStringLiteral("Button_Print"));
        nameEdit = new QLineEdit(&form);
        // The object name is what ActiveControl refers to when a new record is to put the focus on
        // an editor; the link in the next line ties the same editor to a column, which is how a
        // refused save finds the editor to focus.
        nameEdit->setObjectName(QStringLiteral("EditName"));
        new TQZFieldDataLink(nameEdit, source, QStringLiteral("BILL_NAME"));
        idEdit = new QLineEdit(&form);
        idEdit->setObjectName(QStringLiteral("EditID"));
        new TQZFieldDataLink(idEdit, source, QStringLiteral("BILL_ID"));
        form.show();

        // The query works on these very arrays and not on a copy. The tests fill or change them
        // after the form is built, even between two saves of one record, and
        // openFailureAndFieldSetup reads back the widths that the open wrote into them.
        query->SetFieldsData(fields);
        query->SetCheckData(checks);
        query->SetInsertData(inserts);
        query->SetEditData(edits);
        // Fixed values in place of today's, so that drawn numbers and stamps can be compared to
        // the letter: a monthly number starts with 200803, a daily one with 20080315, and a
        // verification is stamped 2008-03-15.
        query->UserName = QStringLiteral("李四");
        query->WorkDate = QStringLiteral("2008-03-15");
        query->YearMonth = QStringLiteral("200803");
        query->Day = QStringLiteral("20080315");
    }
    // Lists the enabled buttons in the fixed order of the loop, so a test can compare the whole
    // list at once and notices a button too many as well as one missing. The prefix "Button_" has
    // seven characters, hence mid(7): "Button_Add" gives "Add".
    QStringList Enabled() const
    {
        QStringList out;
        for (QPushButton* b : {add, edit, del, save, cancel, print})
            if (b->isEnabled())
                out << b->objectName().mid(7);
        return out;
    }
    // Values are given as text whatever the type of the column, "-1" for AMOUNT for example; the
    // field converts them itself and can refuse them, as twoDigitYears shows for a date column.
    void Field(const QString& name, const QString& value) { query->FieldByName(name).SetAsString(value); }
    QString Text(const QString& name) const { return query->FieldByName(name).AsString(); }

    // The query, the writer, the source, the buttons and the edits are created with this widget as
    // their parent and are deleted with it; the pointers below only refer to them. As the first
    // member it is destroyed last, after the arrays.
    QWidget form;
    TQZQuery* query = nullptr;
    TQZUpdateSQL* writer = nullptr;
    TQZDataSource* source = nullptr;
    QPushButton *add, *edit, *del, *save, *cancel, *print;
    QLineEdit* nameEdit = nullptr;
    QLineEdit* idEdit = nullptr;
    TFieldsDataArray fields;
    TCheckDataArray checks;
    TInsertDataArray inserts;
    TEditDataArray edits;
};

// Type code "C" is plain text, "N" gets a number format when the query opens, and "D" makes a save
// check the text as a date and write it back in full. Required, the footer and the width keep
// their defaults until a test sets them.
TFieldsData FieldDef(const QString& name, const QString& label, const QString& type = QStringLiteral("C"))
{
    TFieldsData f;
    f.FieldName = name;
    f.DisplayLabel = label;
    f.TypeCode = type;
    return f;
}

// Length counts the characters after the prefix, a date part included. Kind C with G001 and 3
// gives G001001; kind M with F and 10 gives F2008030001, six characters of year and month and four
// of counter. The number goes into BILL_ID unless the caller changes FieldName.
TInsertData Numbered(const QString& kind, const QString& prefix, int length)
{
    TInsertData e;
    e.FieldName = QStringLiteral("BILL_ID");
    e.DisplayName = QStringLiteral("单据号");
    e.Kind = kind;
    e.Prefix = prefix;
    e.Length = length;
    return e;
}

// The statement stops after WHERE because the query adds the condition itself from Keys, with the
// values of the record being saved. Unique turns the meaning of a hit round: a row found refuses
// the save, while a check without it refuses when no row is found.
TCheckData UniqueId()
{
    TCheckData c;
    c.SQL = QStringLiteral("SELECT BILL_ID FROM BILL_TABLE WHERE ");
    c.Keys[0] = TCheckFieldsData{QStringLiteral("BILL_ID"), QStringLiteral("BILL_ID"), {}, {}, QStringLiteral("C")};
    c.FocusField = QStringLiteral("BILL_ID");
    c.Message = QStringLiteral("单据号重复");
    c.Unique = true;
    return c;
}

// The two ways a save and a delete reach the database: the statement path
// (the query's own write-back by the old key values) and the change cache
// applied through the window's statements.
void BothSavePaths()
{
    // The type travels as an int and each test casts it back to TSqlType. The row names show up in
    // the test output and tell which of the two paths failed.
    QTest::addColumn<int>("sqlType");
    QTest::newRow("statement path") << int(urStandard);
    QTest::newRow("change cache") << int(urSql_Server);
}

// Saves, swallowing the refusal (a message and a silent abort, or the
// database error the application's handler shows).
void TrySave(TQZQuery& query)
{
    // The two paths refuse in different ways, so both exceptions count as a refusal here; anything
    // else leaves the function and fails the test. Nothing is returned, so the caller has to look
    // at Saved, State or the recorded messages to learn how the save ended.
    try {
        query.SaveRecord();
    } catch (const EAbort&) {
    } catch (const EDatabaseError&) {
    }
}

// A layout grid stand-in that records what the query asks of it.
class TFakeLayoutGrid : public IQZNDBGrid {
public:
    // Calls that change something are added to the log in the order they arrive, so a test can
    // compare the whole sequence. The rows and useOrder are inputs a test sets before the open;
    // FooterSumsActive answers yes, so that a request to recalculate the footers reaches the log.
    QWidget widget;
    TQZGridLayoutRows rows;
    bool haveRows = true;
    bool useOrder = false;
    QStringList log;
    QWidget* GridWidget() override { return &widget; }
    void ClearColumnsSetUp() override { log << "clear"; }
    void SetupColumns() override { log << "setup"; }
    void LoadColumnSettings() override { log << "load"; }
    TQZGridLayoutRows* LayoutRows() override { return haveRows ? &rows : nullptr; }
    bool UseFieldOrder() const override { return useOrder; }
    void DeleteHiddenField(const QString& name) override { log << "delete " + name; }
    void SetColWidthChange(bool on) override { log << (on ? "track on" : "track off"); }
    bool FooterSumsActive() const override { return true; }
    void RecalculateFooters() override { log << "footers"; }
};

} // namespace

// Each test declares its locals in the same order: the database, the second link if there is one,
// the message recorder, then the forms. C++ destroys them in reverse, so the queries are gone
// before the connections they use. A slot whose name ends in _data runs first and gives the rows
// for the slot named without it.
class TestQuery : public QObject {
    Q_OBJECT
private slots:
    // QtTest runs this slot once, ahead of the tests, so the check for a backend comes before the
    // first TQZTestDb is built.
    void initTestCase() { QZ_REQUIRE_BACKEND(); }

    void lifeCycleButtonsAndStamps();
    void rightsKeepButtonsOff();
    void sourceWithoutActiveColorOnlyChains();
    void openFailureAndFieldSetup();
    void statusRules();
    void masterRules();
    void fieldRulesAndChecks();
    void uniqueCheckRenumbersOnce();
    void numbering_data();
    void numbering();
    void numberingRefusals();
    void deleteWithDetails();
    void deleteFailureBringsDetailsBack();
    void verify();
    void editOfRowDeletedElsewhere_data();
    void editOfRowDeletedElsewhere();
    void statusCompletedElsewhere();
    void numberTakenElsewhereIsDrawnAgain_data();
    void numberTakenElsewhereIsDrawnAgain();
    void beforeSaveHookJoinsTheTransaction_data();
    void beforeSaveHookJoinsTheTransaction();
    void deleteWhileInserting_data();
    void deleteWhileInserting();
    void cancelAfterRefusedApply_data();
    void cancelAfterRefusedApply();
    void refusedNewRecordSavesAsNew_data();
    void refusedNewRecordSavesAsNew();
    void twoDigitYears_data();
    void twoDigitYears();
    void deferApplyKeepsTheChange_data();
    void deferApplyKeepsTheChange();
    void localPostNeverReachesTheDatabase_data();
    void localPostNeverReachesTheDatabase();
    void applyBySQLTakesTheStatementPath();
    void applyBySQLRefusals_data();
    void applyBySQLRefusals();
    void keyWithAQuote_data();
    void keyWithAQuote();
    void deleteOfRowRemovedElsewhere_data();
    void deleteOfRowRemovedElsewhere();
    void twoWorkstationsEditOneRow_data();
    void twoWorkstationsEditOneRow();
    void unchangedSaveOfRowRemovedElsewhere_data();
    void unchangedSaveOfRowRemovedElsewhere();
};

// Walks one window through open, append, save, edit and cancel and compares the full list of
// enabled buttons at the resting points: Add, Edit, Delete and Print while browsing, Save and
// Cancel while a record is open. Saved and State are checked along with them, because windows go
// by these to learn how a call ended.
void TestQuery::lifeCycleButtonsAndStamps()
{
    TQZTestDb db;
    CreateTables(db);
    AddBill(db, QStringLiteral("B1"));
    TScopedMessageRecorder rec;
    TBillForm w;
    w.edits = {TEditData{QStringLiteral("EDIT_NAME"), {}, QStringLiteral("李四")},
               TEditData{QStringLiteral("EDIT_DATE"), {}, QStringLiteral("2008-03-15")}};
    // Switches on the handling of the buttons by the source. Without it they stay as they are,
    // which sourceWithoutActiveColorOnlyChains checks.
    w.source->ActiveColor = true;
    w.query->ActiveControl = QStringLiteral("EditName");
    w.query->OpenData();
    // The hook also applies the current state at once, so the buttons are right although the query
    // was opened before it.
    w.source->HookStateChange();
    QCOMPARE(w.Enabled(), (QStringList{"Add", "Edit", "Delete", "Print"}));

    w.query->AppendRecord();
    QCOMPARE(w.query->State(), TDataSetState::Insert);
    QCOMPARE(w.Enabled(), (QStringList{"Save", "Cancel"}));
    QCOMPARE(w.form.focusWidget(), w.nameEdit);
    w.Field(QStringLiteral("BILL_ID"), QStringLiteral("B2"));
    // Typed into the editor and not set through Field: the stored name New1 further down shows
    // that the linked edit passes its text on to the row before the save writes it.
    QTest::keyClicks(w.nameEdit, QStringLiteral("New1"));
    QVERIFY(!w.query->Saved);
    w.query->SaveRecord();
    QVERIFY(w.query->Saved);
    QCOMPARE(w.query->State(), TDataSetState::Browse);
    QCOMPARE(w.Enabled(), (QStringList{"Add", "Edit", "Delete", "Print"}));
    QCOMPARE(Scalar(db.Link(), QStringLiteral("SELECT BILL_NAME FROM bill_table WHERE BILL_ID = 'B2'")),
             QStringLiteral("New1"));
    QVERIFY(!w.query->UpdatesPending());

    // An edit stamps the edit columns; NotEdit suppresses exactly one edit.
    w.query->First();
    // After the save the current row is the new B2, so First is needed to come back to B1.
    // OldValues is filled when the edit begins and holds the key by which the row was read.
    w.query->EditRecord();
    QCOMPARE(w.Text(QStringLiteral("EDIT_NAME")), QStringLiteral("李四"));
    QCOMPARE(w.query->OldValues.value(0), QStringLiteral("B1"));
    w.query->CancelRecord();
    QCOMPARE(w.Text(QStringLiteral("EDIT_NAME")), QString());
    w.query->NotEdit = true;
    w.query->EditRecord();
    QCOMPARE(w.Text(QStringLiteral("EDIT_NAME")), QString());
    QVERIFY(!w.query->NotEdit);
    w.query->CancelRecord();
    QCOMPARE(w.Enabled(), (QStringList{"Add", "Edit", "Delete", "Print"}));

    // A save outside edit state is a silent abort.
    QVERIFY_THROWS_EXCEPTION(EAbort, w.query->SaveRecord());
    QVERIFY(rec.Recorder.Texts().isEmpty());

    // TableName replaces the statement; the same name leaves it alone.
    w.query->SetSQL(QStringLiteral("SELECT * FROM bill_table WHERE BILL_ID = 'B1'"));
    w.query->SetTableName(QStringLiteral("BILL_TABLE"));
    QCOMPARE(w.query->SQLText(), QStringLiteral("SELECT * FROM bill_table WHERE BILL_ID = 'B1'"));
    w.query->SetTableName(QStringLiteral("BILL_DETAIL"));
    QCOMPARE(w.query->SQLText(), QStringLiteral("SELECT  *  FROM  BILL_DETAIL"));
}

// The rights concern adding, editing and deleting. Print stays on while browsing, and Save and
// Cancel are still enabled during an edit, since a record that is open must be saved or given up.
void TestQuery::rightsKeepButtonsOff()
{
    TQZTestDb db;
    CreateTables(db);
    AddBill(db, QStringLiteral("B1"));
    TBillForm w;
    w.source->ActiveColor = true;
    // The add right stands for add, edit and delete.
    w.source->RightAdd = w.source->RightEdit = w.source->RightDelete = false;
    // Installed before the hook, so the hook has to keep calling it. The count at the end proves
    // this: a handler chained twice by the second hook call would give more than four entries.
    QStringList ownHandler;
    w.source->OnStateChange = [&](QObject*) { ownHandler << "state"; };
    w.query->OpenData();
    w.source->HookStateChange();
    w.source->HookStateChange(); // a second call chains nothing twice
    QCOMPARE(w.Enabled(), (QStringList{"Print"}));
    w.query->EditRecord();
    QCOMPARE(w.Enabled(), (QStringList{"Save", "Cancel"}));
    w.query->CancelRecord();
    QCOMPARE(w.Enabled(), (QStringList{"Print"}));
    QCOMPARE(ownHandler.size(), 4); // the open, the hook, the edit, the cancel

    // A program-driven change leaves the buttons as they are.
    w.query->ProgramEdit = true;
    w.query->EditRecord();
    QCOMPARE(w.Enabled(), (QStringList{"Print"}));
    w.Field(QStringLiteral("BILL_NAME"), QStringLiteral("程序"));
    // ProgramEdit ends by itself with the save. The source must also still have its ActiveColor
    // afterwards, otherwise the buttons would stop following the state for the rest of the
    // window's life.
    w.query->SaveRecord();
    QVERIFY(!w.query->ProgramEdit);
    QVERIFY(w.source->ActiveColor);
}

// With ActiveColor off the source calls the window's own handler at each change of state and
// leaves the buttons alone, so all six stay enabled even while a record is being added.
void TestQuery::sourceWithoutActiveColorOnlyChains()
{
    TQZTestDb db;
    CreateTables(db);
    AddBill(db, QStringLiteral("B1"));
    TBillForm w;
    TFakeLayoutGrid grid;
    SetQZTag(&grid.widget, 1);
    // The grid is declared after the form and is destroyed first; its widget then takes itself off
    // the form. In the other order the form would delete a widget that is a member of the grid and
    // was not created with new.
    grid.widget.setParent(&w.form);
    w.query->DBNGride = &grid;
    int calls = 0;
    w.source->OnStateChange = [&](QObject*) { ++calls; };
    w.source->HookStateChange();
    w.query->OpenData();
    w.query->AppendRecord();
    QCOMPARE(w.Enabled(), (QStringList{"Add", "Edit", "Delete", "Save", "Cancel", "Print"}));
    QCOMPARE(calls, 3); // the hook, the open, the append
    QVERIFY(grid.widget.isEnabled()); // a grid with tag 1 is never switched off
    // A cancel drops values the footer sums may have counted, so the query asks the grid to work
    // the sums out again.
    w.query->CancelRecord();
    QVERIFY(grid.log.contains(QStringLiteral("footers")));
}

// Opens with a stored grid layout and follows how it is merged into the field definitions, then
// opens a second time while already open, and last with a statement that fails.
void TestQuery::openFailureAndFieldSetup()
{
    TQZTestDb db;
    CreateTables(db);
    AddBill(db, QStringLiteral("B1"));
    TScopedMessageRecorder rec;
    TBillForm w;
    TFakeLayoutGrid grid;
    w.query->DBNGride = &grid;
    w.fields = {FieldDef(QStringLiteral("BILL_ID"), QStringLiteral("单据号")),
                FieldDef(QStringLiteral("BILL_NAME"), QStringLiteral("名称")),
                FieldDef(QStringLiteral("AMOUNT"), QStringLiteral("金额"), QStringLiteral("N")),
                FieldDef(QStringLiteral("SIGN_DATE"), QStringLiteral("日期"), QStringLiteral("D")),
                FieldDef(QStringLiteral("STATUS"), QStringLiteral("状态"))};
    // A field with a footer must stay visible even if its stored width is too small to show it.
    // AMOUNT with width 8 is such a field; BILL_NAME with 9 has no footer and is hidden.
    w.fields[2].Footer = QStringLiteral("@Sum");
    w.fields[3].DisplayWidth = -1;
    // The four lists belong together by position. STATUS is defined in the window but absent here,
    // so it ends up hidden. The orders 3, 2, 1, 0 turn the columns round: SIGN_DATE comes first
    // and BILL_ID fourth, provided useOrder is on.
    grid.rows.Names = QStringList{"BILL_ID", "BILL_NAME", "AMOUNT", "SIGN_DATE"};
    grid.rows.Widths = QStringList{"100", "9", "8", "300"};
    grid.rows.Orders = QStringList{"3", "2", "1", "0"};
    grid.useOrder = true;
    QStringList scrolls;
    w.query->AfterScroll = [&](TQZDataSet&) { scrolls << "scroll"; };
    w.query->OpenData();
    QCOMPARE(scrolls.size(), 1); // once, not during the open itself
    // The whole log is compared, so the order counts and an extra call fails. The layout is loaded
    // first, the hidden field is taken out of it, the changes are made with the tracking of widths
    // switched off, and only then are the columns cleared and built from the finished definitions.
    QCOMPARE(grid.log, (QStringList{"load", "delete BILL_NAME", "track off", "track on", "clear", "setup"}));
    // The open writes its result back into the window's array: the stored width 100 of BILL_ID has
    // become 16.
    QCOMPARE(w.fields[0].DisplayWidth, 16);
    QVERIFY(!w.fields[1].Visible);
    QCOMPARE(w.fields[2].DisplayWidth, 0);
    QVERIFY(w.fields[2].Visible);   // kept for its footer
    QVERIFY(!w.fields[4].Visible);  // the user never saved it
    QCOMPARE(w.query->Fields(0)->FieldName(), QStringLiteral("SIGN_DATE"));
    QCOMPARE(w.query->Fields(3)->FieldName(), QStringLiteral("BILL_ID"));
    const TQZField& amount = w.query->FieldByName(QStringLiteral("AMOUNT"));
    QCOMPARE(amount.DisplayLabel(), QStringLiteral("金额"));
    QCOMPARE(amount.DisplayWidth(), 13);
    // Comes from type code "N": at least one digit before the point and up to eight after it,
    // without zeros at the end.
    QCOMPARE(amount.DisplayFormat(), QStringLiteral("0.########"));
    QCOMPARE(w.query->FieldByName(QStringLiteral("SIGN_DATE")).DisplayWidth(), 0);
    QVERIFY(w.query->FieldByName(QStringLiteral("SIGN_DATE")).Visible());
    QVERIFY(!w.query->FieldByName(QStringLiteral("CLIENT_ID")).Visible()); // no entry names it
    // Already open: the detail is closed and the after-scroll handler runs once more.
    TQZQuery detail(&w.form);
    detail.SetSQL(QStringLiteral("SELECT * FROM bill_detail"));
    detail.OpenData();
    w.query->QyDetail = &detail;
    w.query->OpenData();
    QCOMPARE(scrolls.size(), 2);
    QVERIFY(!detail.Active());

    w.query->CloseData();
    // The query has to be closed first, because OpenData on an open one doesn't run the statement
    // again. The database error comes out as a message and a silent abort, and the query must be
    // left closed.
    w.query->SetSQL(QStringLiteral("SELECT * FROM no_such_table"));
    QVERIFY_THROWS_EXCEPTION(EAbort, w.query->OpenData());
    QCOMPARE(rec.Recorder.LastText(), QStringLiteral("数据库操作过程发生错误"));
    QVERIFY(!w.query->Active());
}

// Four bills cover the cases: a closed status, nothing but blanks, the open word with a blank at
// its end, and a void one. The texts are compared to the letter, including the number of blanks,
// which differs between the refusal of an edit and that of a delete.
void TestQuery::statusRules()
{
    TQZTestDb db;
    CreateTables(db);
    AddBill(db, QStringLiteral("B1"), QStringLiteral("已审核"));
    AddBill(db, QStringLiteral("B2"), QStringLiteral("  "));
    AddBill(db, QStringLiteral("B3"), QStringLiteral("未审核 "));
    AddBill(db, QStringLiteral("B4"), QStringLiteral("作废"));
    TScopedMessageRecorder rec;
    TBillForm w;
    // ActiveStatus turns the rules on, and SetStatusEditValue names the status in which a record
    // may still be changed.
    w.query->ActiveStatus = true;
    w.query->SetStatusEditValue(QStringLiteral("未审核"));
    w.query->OpenData();

    QVERIFY_THROWS_EXCEPTION(EAbort, w.query->EditRecord());
    QCOMPARE(rec.Recorder.LastText(), QStringLiteral("状态为： “ 已审核 ”  的记录不能编辑"));
    QCOMPARE(w.query->State(), TDataSetState::Browse);
    QVERIFY_THROWS_EXCEPTION(EAbort, w.query->DeleteRecord());
    QCOMPARE(rec.Recorder.LastText(), QStringLiteral("状态为： “ 已审核 ”   的记录不能删除"));
    QVERIFY(!w.query->Saved);

    w.query->Next(); // a blank status is never refused
    w.query->EditRecord();
    w.query->CancelRecord();
    w.query->Next(); // a trailing blank differs from every word
    QVERIFY_THROWS_EXCEPTION(EAbort, w.query->EditRecord());

    // A program-driven edit or a deferred delete skips the own rule.
    w.query->First();
    // First goes back to B1, whose edit was refused above; the same edit goes through when the
    // program makes it.
    w.query->ProgramEdit = true;
    w.query->EditRecord();
    w.query->CancelRecord();

    // With an end-status list only that list counts.
    TBillForm e;
    // Once there is an end-status list, the list of open words no longer counts: B1 can be edited
    // although its status is not an open one, and B4 is refused because its status is in the end
    // list.
    e.query->ActiveStatus = true;
    e.query->SetStatusEditValue(QStringLiteral("未审核"));
    e.query->SetStatusEditEndValue(QStringLiteral("作废"));
    e.query->OpenData();
    e.query->EditRecord(); // 已审核 is in neither list
    e.query->CancelRecord();
    e.query->Last();
    QVERIFY_THROWS_EXCEPTION(EAbort, e.query->EditRecord());
    QCOMPARE(rec.Recorder.LastText(), QStringLiteral("状态为： “ 作废 ”  的记录不能编辑"));
    QVERIFY_THROWS_EXCEPTION(EAbort, e.query->DeleteRecord());
    QCOMPARE(rec.Recorder.LastText(), QStringLiteral("状态为：  “ 作废 ”   的记录不能删除"));
    // An existing but empty end-status list allows every status.
    TBillForm empty;
    // A list that exists and is empty differs from no list at all. Setting "x" creates the list,
    // and the const_cast empties it while the optional keeps its value. Without a list B1 would be
    // refused here, as its status is not the open word.
    empty.query->ActiveStatus = true;
    empty.query->SetStatusEditValue(QStringLiteral("未审核"));
    empty.query->SetStatusEditEndValue(QStringLiteral("x"));
    const_cast<std::optional<QStringList>&>(empty.query->EndStatusList())->clear();
    empty.query->OpenData();
    empty.query->EditRecord();
    empty.query->CancelRecord();
}

// A detail query takes the status of its master into account through QyMaster. The test goes
// through a master without records, a closed one, an open one, and one that is closed after the
// detail already has a row.
void TestQuery::masterRules()
{
    TQZTestDb db;
    CreateTables(db);
    TScopedMessageRecorder rec;
    TBillForm w;
    w.query->ActiveStatus = true;
    w.query->SetStatusEditValue(QStringLiteral("未审核"));
    w.query->OpenData();
    TQZQuery detail(&w.form);
    detail.SetSQL(QStringLiteral("SELECT * FROM bill_detail"));
    detail.QyMaster = w.query;
    detail.SetCachedUpdates(true);
    detail.OpenData();

    // No master record: no detail rows, even for the program.
    detail.ProgramEdit = true;
    QVERIFY_THROWS_EXCEPTION(EAbort, detail.AppendRecord());
    QCOMPARE(rec.Recorder.LastText(), QStringLiteral("主数据库页面没有数据纪录，从数据页面不能有新的纪录"));
    QCOMPARE(detail.State(), TDataSetState::Browse);

    AddBill(db, QStringLiteral("B1"), QStringLiteral("已审核"));
    // The bill was stored behind the query's back, so it has to be closed and opened again before
    // the detail can see a master record.
    w.query->CloseData();
    w.query->OpenData();
    detail.ProgramEdit = false;
    QVERIFY_THROWS_EXCEPTION(EAbort, detail.AppendRecord());
    QCOMPARE(rec.Recorder.LastText(), QStringLiteral("主档纪录状态为： “ 已审核 ”的从档不能增加新记录"));
    // StatusMsg gives the master a name of its own: the refusal then starts with that name instead
    // of the general words for a master record.
    detail.StatusMsg = QStringLiteral("销售单");
    QVERIFY_THROWS_EXCEPTION(EAbort, detail.AppendRecord());
    QCOMPARE(rec.Recorder.LastText(), QStringLiteral("销售单的状态是 “ 已审核 ” , 不能增加新的记录"));

    // An open master lets the detail append; then a closed master refuses edits and deletes.
    db.Exec(QStringLiteral("UPDATE bill_table SET STATUS = '未审核'"));
    w.query->CloseData();
    w.query->OpenData();
    // Appending works now that the master is open, and the posted row gives the edit and the
    // delete below something to act on. Post keeps it in the detail's cache; nothing is sent to
    // bill_detail.
    detail.AppendRecord();
    detail.FieldByName(QStringLiteral("BILL_ID")).SetAsString(QStringLiteral("B1"));
    detail.Post();
    w.query->ProgramEdit = true;
    w.query->EditRecord();
    // The status is changed through the master query itself, so the detail meets the closed status
    // without the master being read again.
    w.Field(QStringLiteral("STATUS"), QStringLiteral("已审核"));
    w.query->SaveRecord();
    QVERIFY_THROWS_EXCEPTION(EAbort, detail.EditRecord());
    QCOMPARE(rec.Recorder.LastText(), QStringLiteral("销售单的状态是 “ 已审核 ” , 不能修改记录"));
    detail.StatusMsg.clear();
    detail.ProgramEdit = true; // the master rule holds for the program too
    QVERIFY_THROWS_EXCEPTION(EAbort, detail.DeleteRecord());
    QCOMPARE(rec.Recorder.LastText(), QStringLiteral("主档纪录状态为： “ 已审核 ”   的记录不能删除"));
}

// One new record is put right step by step. The order in which a save looks at it shows in the
// messages: first the required fields and the dates, then the checks in the order of the array.
void TestQuery::fieldRulesAndChecks()
{
    TQZTestDb db;
    CreateTables(db);
    AddBill(db, QStringLiteral("B1"));
    TScopedMessageRecorder rec;
    TBillForm w;
    w.fields = {FieldDef(QStringLiteral("BILL_ID"), QStringLiteral("单据号")),
                FieldDef(QStringLiteral("BILL_NAME"), QStringLiteral("名称")),
                FieldDef(QStringLiteral("SIGN_DATE"), QStringLiteral("签约日期"), QStringLiteral("D"))};
    w.fields[1].Required = true;
    // A must-exist check, as Unique stays off. Ask turns the refusal into a question the user may
    // accept, SkipIfEmpty passes a record without a client, and CopyFields takes the client's name
    // from the row found; the blanks around the column name do no harm.
    TCheckData client;
    client.SQL = QStringLiteral("SELECT CLIENT_NAME FROM client_table WHERE ");
    client.Keys[0] = TCheckFieldsData{QStringLiteral("CLIENT_ID"), QStringLiteral("CLIENT_ID"), {}, {}, QStringLiteral("C")};
    client.FocusField = QStringLiteral("CLIENT_ID");
    client.CopyFields = QStringLiteral(" CLIENT_NAME ");
    client.Message = QStringLiteral("没有这个客户，是否继续");
    client.Ask = true;
    client.SkipIfEmpty = true;
    // The client comes before the number on purpose: further down the question about the client
    // has to be asked and accepted before the duplicate number refuses the same save.
    w.checks = {client, UniqueId()};
    w.query->OpenData();

    w.query->AppendRecord();
    // The record breaks two rules at once, since B1 is stored already and the name is empty. The
    // first save reports the name.
    w.Field(QStringLiteral("BILL_ID"), QStringLiteral("B1"));
    // A required field left empty: its label, and the focus on its editor.
    w.idEdit->setFocus();
    QVERIFY_THROWS_EXCEPTION(EAbort, w.query->SaveRecord());
    QCOMPARE(rec.Recorder.LastText(), QStringLiteral("名称必须有一个值"));
    QCOMPARE(w.form.focusWidget(), w.nameEdit);
    QCOMPARE(w.query->State(), TDataSetState::Insert);
    // An edit control that already shows a text meets the rule.
    auto* shown = new QLineEdit(QStringLiteral("已输入"), &w.form);
    // This control is linked to no column, so BILL_NAME itself stays empty; the text shown in the
    // control is enough for the rule. With that out of the way the save gets as far as the unique
    // check.
    w.fields[1].EditControl = shown;
    // A duplicate on a unique check (the empty client is skipped).
    QVERIFY_THROWS_EXCEPTION(EAbort, w.query->SaveRecord());
    QCOMPARE(rec.Recorder.LastText(), QStringLiteral("单据号重复"));
    QCOMPARE(w.form.focusWidget(), w.idEdit);

    // A date in the short form is written back in full; a wrong one is refused.
    w.Field(QStringLiteral("BILL_ID"), QStringLiteral("B2"));
    w.Field(QStringLiteral("SIGN_DATE"), QStringLiteral("2008-2-30"));
    QVERIFY_THROWS_EXCEPTION(EAbort, w.query->SaveRecord());
    QCOMPARE(rec.Recorder.LastText(), QStringLiteral("签约日期是错误的数据"));
    w.Field(QStringLiteral("SIGN_DATE"), QStringLiteral("2008/3/5"));

    // A must-exist check asked: no stops the save.
    w.Field(QStringLiteral("CLIENT_ID"), QStringLiteral("C9"));
    // The recorder gives these answers to the questions in turn. The query adds " ?" to the text
    // of a check when it asks, which is why the expected message is longer than the one set above.
    rec.Recorder.Answers = {false};
    QVERIFY_THROWS_EXCEPTION(EAbort, w.query->SaveRecord());
    QCOMPARE(rec.Recorder.LastText(), QStringLiteral("没有这个客户，是否继续 ?"));
    // Yes accepts it; a later check refuses the save; the retry does not ask again.
    w.Field(QStringLiteral("BILL_ID"), QStringLiteral("B1"));
    rec.Recorder.Answers = {true};
    QVERIFY_THROWS_EXCEPTION(EAbort, w.query->SaveRecord());
    QCOMPARE(rec.Recorder.Texts().mid(rec.Recorder.Texts().size() - 2),
             (QStringList{"没有这个客户，是否继续 ?", "单据号重复"}));
    // With the number put right nothing stands in the way any more. The recorder was cleared and
    // stays empty, which shows that the yes given for client C9 still holds for this record.
    w.Field(QStringLiteral("BILL_ID"), QStringLiteral("B2"));
    rec.Recorder.Clear();
    w.query->SaveRecord();
    QVERIFY(rec.Recorder.Texts().isEmpty());
    QCOMPARE(w.Text(QStringLiteral("SIGN_DATE")), QStringLiteral("2008-03-05"));
    QCOMPARE(w.Text(QStringLiteral("CLIENT_NAME")), QString()); // accepted: copied from no row
    QCOMPARE(Scalar(db.Link(), QStringLiteral("SELECT SIGN_DATE FROM bill_table WHERE BILL_ID = 'B2'")),
             QStringLiteral("2008-03-05"));

    // The acceptance is forgotten after the save; a found row is copied.
    w.query->EditRecord();
    w.Field(QStringLiteral("CLIENT_ID"), QStringLiteral("C1"));
    w.query->SaveRecord();
    QCOMPARE(w.Text(QStringLiteral("CLIENT_NAME")), QStringLiteral("张三"));

    // An edited record whose key is unchanged is never its own duplicate.
    w.query->EditRecord();
    w.Field(QStringLiteral("BILL_NAME"), QStringLiteral("改"));
    w.query->SaveRecord();
    QVERIFY(w.query->Saved);
}

// A drawn number is shown from the moment the record is added, long before it is stored, so
// another workstation can take it in between. The unique check then draws a new one without a
// word, unless NoRenumber is set.
void TestQuery::uniqueCheckRenumbersOnce()
{
    TQZTestDb db;
    CreateTables(db);
    TScopedMessageRecorder rec;
    TBillForm w;
    w.inserts = {Numbered(QStringLiteral("C"), QStringLiteral("G001"), 3)};
    w.checks = {UniqueId()};
    w.query->OpenData();
    w.query->AppendRecord();
    QCOMPARE(w.Text(QStringLiteral("BILL_ID")), QStringLiteral("G001001"));
    // Another workstation takes the number meanwhile: the check draws a new one.
    AddBill(db, QStringLiteral("G001001"));
    w.query->SaveRecord();
    QCOMPARE(w.Text(QStringLiteral("BILL_ID")), QStringLiteral("G001002"));
    QVERIFY(rec.Recorder.Texts().isEmpty());
    // With renumbering off the duplicate is refused.
    w.checks[0].NoRenumber = true;
    w.query->AppendRecord();
    AddBill(db, QStringLiteral("G001003"));
    QVERIFY_THROWS_EXCEPTION(EAbort, w.query->SaveRecord());
    QCOMPARE(rec.Recorder.LastText(), QStringLiteral("单据号重复"));
}

// Each row gives the numbers already stored and the one expected next. The date parts come from
// the fixed work date of TBillForm, March 15, 2008.
void TestQuery::numbering_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<int>("length");
    QTest::addColumn<QStringList>("stored");
    QTest::addColumn<QString>("expected");
    QTest::newRow("C empty table") << "C" << "G001" << 3 << QStringList{} << "G001001";
    // The counter goes on within its own prefix. G002009 is the greater number but belongs to
    // G002, so the highest of G001, which is 5, leads to 6.
    QTest::newRow("C continues its prefix") << "C" << "G001" << 3 << QStringList{"G001005", "G002009"} << "G001006";
    QTest::newRow("C lower-case kind") << "c" << "G" << 2 << QStringList{"G07"} << "G08";
    // Length 4 expects four digits after X, but the stored counter has two. It is filled up with
    // zeros on the right, 12 to 1200, and then counted on to 1201.
    QTest::newRow("C short counter padded right") << "C" << "X" << 4 << QStringList{"X12"} << "X1201";
    // With length 0 there is no padding: 41 is simply counted on to 42.
    QTest::newRow("C no width") << "C" << "" << 0 << QStringList{"41"} << "42";
    QTest::newRow("C no prefix") << "C" << "" << 5 << QStringList{"00012"} << "00013";
    // Seven characters are the year and a counter of three digits. The number from 2007 doesn't
    // count, so 2008 goes on from 004 to 005.
    QTest::newRow("Y per year") << "Y" << "N" << 7 << QStringList{"N2007099", "N2008004"} << "N2008005";
    // The last number is from February, so March starts again at 0001; the next row shows the
    // counter going on within the month.
    QTest::newRow("M first of the month") << "M" << "F" << 10 << QStringList{"F2008020007"} << "F2008030001";
    QTest::newRow("M next of the month") << "M" << "F" << 10 << QStringList{"F2008030001"} << "F2008030002";
    // Eight characters of the day leave two for the counter: 09 becomes 10.
    QTest::newRow("D per day") << "D" << "" << 10 << QStringList{"2008031509"} << "2008031510";
    // Twelve places are asked for, but no more than nine zeros are put in front, so the result has
    // ten digits after the L.
    QTest::newRow("padding stops at nine zeros") << "C" << "L" << 12 << QStringList{} << "L0000000001";
}

// The number is drawn when the record is added, so it is compared before any save.
void TestQuery::numbering()
{
    QFETCH(QString, kind);
    QFETCH(QString, prefix);
    QFETCH(int, length);
    QFETCH(QStringList, stored);
    QFETCH(QString, expected);
    TQZTestDb db;
    CreateTables(db);
    for (const QString& id : stored)
        AddBill(db, id);
    TScopedMessageRecorder rec;
    TBillForm w;
    w.inserts = {Numbered(kind, prefix, length)};
    w.query->OpenData();
    w.query->AppendRecord();
    QCOMPARE(w.Text(QStringLiteral("BILL_ID")), expected);
    QVERIFY(rec.Recorder.Texts().isEmpty());
}

// Goes through the kinds of number that can't be drawn. They end differently: some cancel the new
// record, one leaves it open, and a field that doesn't exist aborts without a message, so each
// block checks the state as well as the texts.
void TestQuery::numberingRefusals()
{
    TQZTestDb db;
    CreateTables(db);
    AddBill(db, QStringLiteral("G999"));
    TScopedMessageRecorder rec;
    TBillForm w;
    w.query->OpenData();

    // Kind T: prefix and the server's yymmddhhnnss.
    w.inserts = {Numbered(QStringLiteral("T"), QStringLiteral("T"), 0)};
    w.query->AppendRecord();
    // Year, month, day, hour, minute and second with two digits each make the twelve digits after
    // the T.
    QVERIFY(QRegularExpression(QStringLiteral("^T\\d{12}$")).match(w.Text(QStringLiteral("BILL_ID"))).hasMatch());
    const QString stamp = w.Text(QStringLiteral("BILL_ID"));
    // Drawn again within the same second, it waits for the next one.
    QVERIFY(w.query->RenumberField(QStringLiteral("BILL_ID")));
    // Comparing as text is enough here: both numbers have the same length and go from the year
    // down to the second, so the later one is also the greater text.
    QVERIFY(w.Text(QStringLiteral("BILL_ID")) > stamp);
    w.query->CancelRecord();

    // A counter that outgrows its width is refused, not wrapped to zeros.
    w.inserts = {Numbered(QStringLiteral("C"), QStringLiteral("G"), 3)};
    // The stored G999 is the last number that fits three digits; the next would be 1000. The
    // reason is reported first, then the general message, and the new record is cancelled.
    w.query->AppendRecord();
    QCOMPARE(rec.Recorder.Texts().mid(rec.Recorder.Texts().size() - 2),
             (QStringList{"单据号的编号已超过3位，不能再自动编号", "数据插入错误"}));
    QCOMPARE(w.query->State(), TDataSetState::Browse);

    // Kind A without a value cancels the new record.
    TInsertData a;
    // Kind A puts a fixed value into the field instead of drawing a number. No value is set yet,
    // and that is what refuses it.
    a.FieldName = QStringLiteral("BILL_NAME");
    a.DisplayName = QStringLiteral("名称");
    a.Kind = QStringLiteral("A");
    w.inserts = {a};
    w.query->AppendRecord();
    QCOMPARE(rec.Recorder.Texts().mid(rec.Recorder.Texts().size() - 2),
             (QStringList{"名称字段需插入的值是空的", "数据插入错误"}));
    QCOMPARE(w.query->State(), TDataSetState::Browse);

    // Kind D without a day, and a field the data set lacks (kind A cancels silently).
    w.inserts = {Numbered(QStringLiteral("D"), QString(), 10)};
    // A daily number needs the day, and the form sets it, so it is emptied here. Unlike the two
    // cases before, the new record stays open and must be cancelled before the next one is added.
    w.query->Day.clear();
    w.query->AppendRecord();
    QCOMPARE(rec.Recorder.Texts().mid(rec.Recorder.Texts().size() - 2), (QStringList{"没有Day值", "数据插入错误"}));
    QCOMPARE(w.query->State(), TDataSetState::Insert); // the record stays
    w.query->CancelRecord();
    a.FieldName = QStringLiteral("NO_SUCH_FIELD");
    // Now there is a value, so the missing field is the one thing left that can stop the record.
    a.Value = QStringLiteral("x");
    w.inserts = {a};
    rec.Recorder.Clear();
    QVERIFY_THROWS_EXCEPTION(EAbort, w.query->AppendRecord());
    QCOMPARE(w.query->State(), TDataSetState::Browse);
    QVERIFY(rec.Recorder.Texts().isEmpty());
}

// Deletes a bill along with its detail rows. B1 has two of them and B2 has one, so a delete that
// took too many or too few would show in the counts.
void TestQuery::deleteWithDetails()
{
    TQZTestDb db;
    CreateTables(db);
    AddBill(db, QStringLiteral("B1"));
    AddBill(db, QStringLiteral("B2"));
    db.Exec(QStringLiteral("INSERT INTO bill_detail VALUES ('B1',1),('B1',2),('B2',1)"));
    TScopedMessageRecorder rec;
    TBillForm w;
    // DetailTable names the table whose rows go with the record, KeyValue the column that joins
    // the two. One without the other is refused, as the last block checks.
    w.query->DetailTable = QStringLiteral("BILL_DETAIL");
    w.query->KeyValue = QStringLiteral("BILL_ID");
    TQZQuery detail(&w.form);
    detail.SetSQL(QStringLiteral("SELECT * FROM bill_detail"));
    detail.OpenData();
    // The delete closes this query, since the rows it shows belong to a record that is gone.
    w.query->QyDetail = &detail;
    w.query->OpenData();

    rec.Recorder.Answers = {false};
    QVERIFY_THROWS_EXCEPTION(EAbort, w.query->DeleteRecord());
    QCOMPARE(rec.Recorder.LastText(), QStringLiteral("请确认是否删除 ?"));
    QCOMPARE(w.query->RecordCount(), 2);
    QVERIFY(!w.query->Saved);

    rec.Recorder.Answers = {true};
    w.query->DeleteRecord();
    QVERIFY(w.query->Saved);
    QVERIFY(!detail.Active());
    QCOMPARE(Scalar(db.Link(), QStringLiteral("SELECT COUNT(*) FROM bill_detail WHERE BILL_ID = 'B1'")),
             QStringLiteral("0"));
    QCOMPARE(Scalar(db.Link(), QStringLiteral("SELECT COUNT(*) FROM bill_detail")), QStringLiteral("1"));
    QCOMPARE(Scalar(db.Link(), QStringLiteral("SELECT COUNT(*) FROM bill_table")), QStringLiteral("1"));

    // A batch delete asks nothing; the flag lasts one delete.
    rec.Recorder.Clear();
    w.query->NoDeleteConfirm = true;
    w.query->DeleteRecord();
    QVERIFY(rec.Recorder.Texts().isEmpty());
    QVERIFY(!w.query->NoDeleteConfirm);
    QCOMPARE(Scalar(db.Link(), QStringLiteral("SELECT COUNT(*) FROM bill_table")), QStringLiteral("0"));

    // Without a key name the details cannot be found.
    AddBill(db, QStringLiteral("B3"));
    w.query->CloseData();
    w.query->OpenData();
    // DetailTable is still set, so the query knows there are rows to delete but not by which
    // column. It gives up with a message, and the record stays in the list.
    w.query->KeyValue.clear();
    rec.Recorder.Answers = {true};
    QVERIFY_THROWS_EXCEPTION(EAbort, w.query->DeleteRecord());
    QCOMPARE(rec.Recorder.LastText(), QStringLiteral("没有KeyValue 属性"));
    QCOMPARE(w.query->RecordCount(), 1);
}

// The detail rows go before the record itself, so when the record can't be deleted they have to
// come back. Both steps belong to one transaction, and its rollback leaves two detail rows and the
// bill, on either path.
void TestQuery::deleteFailureBringsDetailsBack()
{
    TQZTestDb db;
    CreateTables(db);
    AddBill(db, QStringLiteral("B1"));
    db.Exec(QStringLiteral("INSERT INTO bill_detail VALUES ('B1',1),('B1',2)"));
    // Another table refers to the record, so its own delete fails.
    db.Exec(QStringLiteral("CREATE TABLE bill_pay (BILL_ID VARCHAR(20) REFERENCES bill_table(BILL_ID))"));
    db.Exec(QStringLiteral("INSERT INTO bill_pay VALUES ('B1')"));
    TScopedMessageRecorder rec;
    // Both paths use the same data. Each delete is undone, so the second round starts from the
    // same rows as the first.
    for (TSqlType type : {urSql_Server, urStandard}) {
        TBillForm w(kDataBaseAlias, type);
        w.query->DetailTable = QStringLiteral("BILL_DETAIL");
        w.query->KeyValue = QStringLiteral("BILL_ID");
        w.query->OpenData();
        rec.Recorder.Answers = {true};
        rec.Recorder.Clear();
        rec.Recorder.Answers = {true};
        // The refusal may arrive as the database error itself or as a message and an abort. The
        // flag is needed because a delete that raised nothing would pass both handlers unnoticed.
        bool failed = false;
        try {
            w.query->DeleteRecord();
        } catch (const EDatabaseError&) {
            failed = true; // shown by the application's handler
        } catch (const EAbort&) {
            failed = true;
            QCOMPARE(rec.Recorder.LastText(), QStringLiteral("数据删除过程发生错误"));
        }
        QVERIFY(failed);
        QVERIFY(!w.query->Saved);
        QCOMPARE(Scalar(db.Link(), QStringLiteral("SELECT COUNT(*) FROM bill_detail")), QStringLiteral("2"));
        QCOMPARE(Scalar(db.Link(), QStringLiteral("SELECT COUNT(*) FROM bill_table")), QStringLiteral("1"));
        // The row must be back in the list as well, with no delete left waiting; otherwise the
        // next save would try to send it again.
        QCOMPARE(w.query->RecordCount(), 1);
        QVERIFY(!w.query->UpdatesPending());
    }
}

// CheckRecord does a whole edit in one call: it sets the status, stamps who verified and when,
// saves, and returns to browsing. The usual edit stamp and the checks apply too, so the bill must
// not be taken for its own duplicate.
void TestQuery::verify()
{
    TQZTestDb db;
    CreateTables(db);
    AddBill(db, QStringLiteral("B1"), QStringLiteral("未审核"));
    TScopedMessageRecorder rec;
    TBillForm w;
    w.edits = {TEditData{QStringLiteral("EDIT_NAME"), {}, QStringLiteral("李四")}};
    w.checks = {UniqueId()};
    w.query->ActiveStatus = true;
    w.query->SetStatusEditValue(QStringLiteral("未审核"));
    w.query->OpenData();
    w.query->CheckRecord(QStringLiteral("已审核"));
    QCOMPARE(w.query->State(), TDataSetState::Browse);
    QVERIFY(w.query->Saved);
    QVERIFY(!w.query->ProgramEdit);
    QCOMPARE(Scalar(db.Link(), QStringLiteral("SELECT STATUS FROM bill_table")), QStringLiteral("已审核"));
    QCOMPARE(Scalar(db.Link(), QStringLiteral("SELECT VERIFY_NAME FROM bill_table")), QStringLiteral("李四"));
    QCOMPARE(Scalar(db.Link(), QStringLiteral("SELECT EDIT_NAME FROM bill_table")), QStringLiteral("李四"));
    // DateText lets the dialect of the backend turn the stamp into a text with just the date, so
    // one expected value serves each database.
    QCOMPARE(Scalar(db.Link(), QStringLiteral("SELECT %1 FROM bill_table")
                                   .arg(db.Link().Dialect().DateText(QStringLiteral("VERIFY_DATE")))),
             QStringLiteral("2008-03-15"));
    QVERIFY(rec.Recorder.Texts().isEmpty());
    // Verifying back is allowed although the record is closed now.
    w.query->CheckRecord(QStringLiteral("未审核"));
    QCOMPARE(Scalar(db.Link(), QStringLiteral("SELECT STATUS FROM bill_table")), QStringLiteral("未审核"));

    // A verification refused by the save leaves the record unchanged in the query.
    TBillForm s(kDataBaseAlias, urStandard);
    s.query->OpenData();
    db.Exec(QStringLiteral("DELETE FROM bill_table"));
    s.query->CheckRecord(QStringLiteral("已审核"));
    QCOMPARE(rec.Recorder.LastText(), QStringLiteral("该记录已被其它用户删除或在其它窗口被删除"));
    QCOMPARE(s.query->State(), TDataSetState::Browse);
    QVERIFY(!s.query->Saved);
    QCOMPARE(s.Text(QStringLiteral("STATUS")), QStringLiteral("未审核"));

    // Nothing happens without a record.
    TBillForm none;
    // The table is empty by now, and a verification without a record must not start an edit or add
    // a row.
    none.query->OpenData();
    none.query->CheckRecord(QStringLiteral("已审核"));
    QCOMPARE(none.query->State(), TDataSetState::Browse);
}

void TestQuery::editOfRowDeletedElsewhere_data()
{
    QTest::addColumn<int>("sqlType");
    QTest::newRow("statement path") << int(urStandard);
    QTest::newRow("change cache") << int(urSql_Server);
}

void TestQuery::editOfRowDeletedElsewhere()
{
    QFETCH(int, sqlType);
    TQZTestDb db;
    CreateTables(db);
    AddBill(db, QStringLiteral("B1"));
    // The link has to stay open as long as the form that uses the alias OTHER; declared earlier,
    // it is also destroyed later.
    auto other = db.OpenSecondLink(QStringLiteral("OTHER"));
    TScopedMessageRecorder rec;
    TBillForm w(kDataBaseAlias, TSqlType(sqlType));
    TBillForm w2(QStringLiteral("OTHER"), TSqlType(sqlType));
    w.query->OpenData();
    w2.query->OpenData();
    rec.Recorder.Answers = {true};
    w2.query->DeleteRecord();
    QVERIFY(w2.query->Saved);

    // This window still shows the bill, so the edit begins as usual; the save is what finds out
    // that the row is gone. The typed name must then still be there, for the user to copy or to
    // give up.
    w.query->EditRecord();
    w.Field(QStringLiteral("BILL_NAME"), QStringLiteral("改"));
    try {
        w.query->SaveRecord(); // the statement path reports and returns
    } catch (const EAbort&) {
        // the cache path reports and aborts
    }
    QCOMPARE(rec.Recorder.LastText(), QStringLiteral("该记录已被其它用户删除或在其它窗口被删除"));
    QCOMPARE(w.query->State(), TDataSetState::Edit);
    QVERIFY(!w.query->Saved);
    QCOMPARE(w.Text(QStringLiteral("BILL_NAME")), QStringLiteral("改"));
    QCOMPARE(Scalar(db.Link(), QStringLiteral("SELECT COUNT(*) FROM bill_table")), QStringLiteral("0"));
    w.query->CancelRecord();
    QCOMPARE(w.query->State(), TDataSetState::Browse);
}

// The status is judged twice: in the row on screen when the edit begins, and in the stored row
// when it is saved. Here the first look finds an open bill and the second a closed one.
void TestQuery::statusCompletedElsewhere()
{
    TQZTestDb db;
    CreateTables(db);
    AddBill(db, QStringLiteral("B1"), QStringLiteral("未审核"));
    auto other = db.OpenSecondLink(QStringLiteral("OTHER"));
    TScopedMessageRecorder rec;
    TBillForm w;
    w.query->ActiveStatus = true;
    w.query->SetStatusEditValue(QStringLiteral("未审核"));
    w.query->OpenData();
    w.query->EditRecord();
    w.Field(QStringLiteral("BILL_NAME"), QStringLiteral("改"));
    QSqlQuery q(other->Handle());
    QVERIFY(q.exec(QStringLiteral("UPDATE bill_table SET STATUS = '已审核'")));
    QVERIFY_THROWS_EXCEPTION(EAbort, w.query->SaveRecord());
    QCOMPARE(rec.Recorder.LastText(), QStringLiteral("状态为： “ 已审核 ”  的记录不能编辑"));
    QCOMPARE(Scalar(db.Link(), QStringLiteral("SELECT BILL_NAME FROM bill_table")), QStringLiteral("单B1"));
    w.query->CancelRecord();
    // The delete goes by the stored status as well. This window never set the new status itself,
    // so the refusal can't come from its own edit.
    rec.Recorder.Answers = {true};
    QVERIFY_THROWS_EXCEPTION(EAbort, w.query->DeleteRecord());
    QCOMPARE(rec.Recorder.LastText(), QStringLiteral("状态为： “ 已审核 ”   的记录不能删除"));
    QCOMPARE(Scalar(db.Link(), QStringLiteral("SELECT COUNT(*) FROM bill_table")), QStringLiteral("1"));
}

void TestQuery::numberTakenElsewhereIsDrawnAgain_data()
{
    QTest::addColumn<int>("sqlType");
    QTest::newRow("statement path") << int(urStandard);
    QTest::newRow("change cache") << int(urSql_Server);
}

// The same race as in uniqueCheckRenumbersOnce, but with no check defined. The insert runs into
// the primary key, and the query draws F2008030002 and saves again, without a message and with
// nothing left pending.
void TestQuery::numberTakenElsewhereIsDrawnAgain()
{
    QFETCH(int, sqlType);
    TQZTestDb db;
    CreateTables(db);
    auto other = db.OpenSecondLink(QStringLiteral("OTHER"));
    TScopedMessageRecorder rec;
    TBillForm w(kDataBaseAlias, TSqlType(sqlType));
    w.inserts = {Numbered(QStringLiteral("M"), QStringLiteral("F"), 10)};
    w.query->OpenData();
    w.query->AppendRecord();
    QCOMPARE(w.Text(QStringLiteral("BILL_ID")), QStringLiteral("F2008030001"));
    // No check in the window: the key itself refuses the duplicate.
    QSqlQuery q(other->Handle());
    QVERIFY(q.exec(QStringLiteral("INSERT INTO bill_table (BILL_ID) VALUES ('F2008030001')")));
    w.query->SaveRecord();
    QVERIFY(w.query->Saved);
    QCOMPARE(w.Text(QStringLiteral("BILL_ID")), QStringLiteral("F2008030002"));
    QCOMPARE(Scalar(db.Link(), QStringLiteral("SELECT COUNT(*) FROM bill_table")), QStringLiteral("2"));
    QVERIFY(rec.Recorder.Texts().isEmpty());
    QVERIFY(!w.query->UpdatesPending());
}

void TestQuery::beforeSaveHookJoinsTheTransaction_data() { BothSavePaths(); }

// What a window writes in its BeforePost handler belongs to the save: it is undone if the save is
// refused and stored with it if not.
void TestQuery::beforeSaveHookJoinsTheTransaction()
{
    QFETCH(int, sqlType);
    TQZTestDb db;
    CreateTables(db);
    AddBill(db, QStringLiteral("B1"));
    TScopedMessageRecorder rec;
    TBillForm w(kDataBaseAlias, TSqlType(sqlType));
    // Captured by reference, so changing it between the two saves is enough to let the second one
    // pass with the same handler.
    bool veto = true;
    w.query->BeforePost = [&](TQZDataSet&) {
        // The handler has to write on the connection of the query; on a second link the row would
        // be outside the transaction and survive the rollback. A QVERIFY in a lambda leaves just
        // the lambda, but the test still counts as failed.
        QSqlQuery q(db.Link().Handle());
        QVERIFY(q.exec(QStringLiteral("INSERT INTO bill_detail VALUES ('B1', 9)")));
        if (veto)
            throw EAbort();
    };
    w.query->OpenData();
    w.query->EditRecord();
    w.Field(QStringLiteral("BILL_NAME"), QStringLiteral("改"));
    QVERIFY_THROWS_EXCEPTION(EAbort, w.query->SaveRecord());
    // The hook's write went back with the refused save.
    QCOMPARE(Scalar(db.Link(), QStringLiteral("SELECT COUNT(*) FROM bill_detail")), QStringLiteral("0"));
    QCOMPARE(w.query->State(), TDataSetState::Edit);
    veto = false;
    w.query->SaveRecord();
    // One row and not two: the first try left nothing behind.
    QCOMPARE(Scalar(db.Link(), QStringLiteral("SELECT COUNT(*) FROM bill_detail")), QStringLiteral("1"));
    QCOMPARE(Scalar(db.Link(), QStringLiteral("SELECT BILL_NAME FROM bill_table")), QStringLiteral("改"));
}

void TestQuery::deleteWhileInserting_data()
{
    QTest::addColumn<int>("sqlType");
    QTest::addColumn<bool>("tableName");
    QTest::addColumn<bool>("refusedFirst");
    QTest::newRow("statement path") << int(urStandard) << true << false;
    QTest::newRow("change cache") << int(urSql_Server) << true << false;
    // A new record whose save was refused is still not stored.
    QTest::newRow("statement dialect without a table, save refused") << int(urStandard) << false << true;
    QTest::newRow("change cache, save refused") << int(urSql_Server) << true << true;
}

// Deleting a record that was not stored yet just drops it, without a question. Above all it must
// not reach the neighbour: the list falls back to B2, and a delete that went on from there would
// take a stored bill and its two details.
void TestQuery::deleteWhileInserting()
{
    QFETCH(int, sqlType);
    QFETCH(bool, tableName);
    QFETCH(bool, refusedFirst);
    TQZTestDb db;
    CreateTables(db);
    AddBill(db, QStringLiteral("B1"));
    AddBill(db, QStringLiteral("B2"));
    db.Exec(QStringLiteral("INSERT INTO bill_detail VALUES ('B2',1),('B2',2)"));
    TScopedMessageRecorder rec;
    TBillForm w(kDataBaseAlias, TSqlType(sqlType));
    // StoreTableName empties the name but leaves the statement alone, unlike SetTableName, so the
    // query still opens on bill_table.
    if (!tableName)
        w.query->StoreTableName(QString());
    w.query->DetailTable = QStringLiteral("BILL_DETAIL");
    w.query->KeyValue = QStringLiteral("BILL_ID");
    w.query->OpenData();
    w.query->Last();
    w.query->AppendRecord();
    w.Field(QStringLiteral("BILL_ID"), QStringLiteral("B3"));
    if (refusedFirst) {
        // A negative amount breaks the CHECK of the table, so the server refuses the insert and
        // the record stays open as a new one.
        w.Field(QStringLiteral("AMOUNT"), QStringLiteral("-1"));
        TrySave(*w.query);
        QVERIFY(w.query->IsEditing());
        rec.Recorder.Clear();
    }
    rec.Recorder.Answers = {true, true}; // a question would be answered yes
    w.query->DeleteRecord();
    QVERIFY(rec.Recorder.Texts().isEmpty());
    QCOMPARE(w.query->State(), TDataSetState::Browse);
    QCOMPARE(w.query->RecordCount(), 2);
    QCOMPARE(w.Text(QStringLiteral("BILL_ID")), QStringLiteral("B2"));
    QVERIFY(!w.query->UpdatesPending());
    QCOMPARE(Scalar(db.Link(), QStringLiteral("SELECT COUNT(*) FROM bill_table WHERE BILL_ID IN ('B1','B2')")),
             QStringLiteral("2"));
    QCOMPARE(Scalar(db.Link(), QStringLiteral("SELECT COUNT(*) FROM bill_table")), QStringLiteral("2"));
    QCOMPARE(Scalar(db.Link(), QStringLiteral("SELECT COUNT(*) FROM bill_detail WHERE BILL_ID = 'B2'")),
             QStringLiteral("2"));
    // A stored record is deleted as before, after the question.
    w.query->DeleteRecord();
    // Exactly one question for both deletes together, so it belongs to the stored B2; dropping the
    // new record asked nothing.
    QCOMPARE(rec.Recorder.Texts(), QStringList{QStringLiteral("请确认是否删除 ?")});
    QCOMPARE(Scalar(db.Link(), QStringLiteral("SELECT COUNT(*) FROM bill_table")), QStringLiteral("1"));
}

void TestQuery::cancelAfterRefusedApply_data()
{
    QTest::addColumn<int>("sqlType");
    QTest::addColumn<bool>("tableName");
    QTest::addColumn<bool>("inserting");
    QTest::newRow("statement dialect without a table: edit") << int(urStandard) << false << false;
    QTest::newRow("statement dialect without a table: new record") << int(urStandard) << false << true;
    QTest::newRow("change cache: edit") << int(urSql_Server) << true << false;
    QTest::newRow("change cache: new record") << int(urSql_Server) << true << true;
}

// A change the server refused must leave the cache when the user cancels. If it stayed, the next
// save of any other row would send it again and be refused for an amount nobody sees any more.
void TestQuery::cancelAfterRefusedApply()
{
    QFETCH(int, sqlType);
    QFETCH(bool, tableName);
    QFETCH(bool, inserting);
    TQZTestDb db;
    CreateTables(db);
    AddBill(db, QStringLiteral("B1"));
    AddBill(db, QStringLiteral("B2"));
    TScopedMessageRecorder rec;
    TBillForm w(kDataBaseAlias, TSqlType(sqlType));
    if (!tableName)
        w.query->StoreTableName(QString());
    w.query->OpenData();
    if (inserting) {
        w.query->AppendRecord();
        w.Field(QStringLiteral("BILL_ID"), QStringLiteral("B3"));
    } else {
        w.query->EditRecord();
    }
    w.Field(QStringLiteral("AMOUNT"), QStringLiteral("-5")); // refused by the table's CHECK
    TrySave(*w.query);
    QVERIFY(!w.query->Saved);
    QVERIFY(w.query->IsEditing());

    w.query->CancelRecord();
    QCOMPARE(w.query->State(), TDataSetState::Browse);
    QVERIFY(!w.query->UpdatesPending());
    QCOMPARE(w.query->RecordCount(), 2);
    // B1 is the row edited in the edit cases, and its amount must be back at 10 from the -5 typed
    // above.
    QVERIFY(w.query->Locate(QStringLiteral("BILL_ID"), QStringLiteral("B1")));
    QCOMPARE(w.Text(QStringLiteral("AMOUNT")), QStringLiteral("10"));

    // The next save of another row goes through, and only it is written.
    QVERIFY(w.query->Locate(QStringLiteral("BILL_ID"), QStringLiteral("B2")));
    w.query->EditRecord();
    w.Field(QStringLiteral("BILL_NAME"), QStringLiteral("改"));
    w.query->SaveRecord();
    QVERIFY(w.query->Saved);
    QVERIFY(!w.query->UpdatesPending());
    QCOMPARE(Scalar(db.Link(), QStringLiteral("SELECT BILL_NAME FROM bill_table WHERE BILL_ID = 'B2'")),
             QStringLiteral("改"));
    QCOMPARE(Scalar(db.Link(), QStringLiteral("SELECT COUNT(*) FROM bill_table")), QStringLiteral("2"));
    QCOMPARE(Scalar(db.Link(), QStringLiteral("SELECT AMOUNT FROM bill_table WHERE BILL_ID = 'B1'")),
             QStringLiteral("10"));
}

void TestQuery::refusedNewRecordSavesAsNew_data()
{
    QTest::addColumn<int>("sqlType");
    QTest::addColumn<bool>("typed"); // the clerk typed the number: a taken one is asked about
    QTest::newRow("statement path, number drawn") << int(urStandard) << false;
    QTest::newRow("statement path, number typed") << int(urStandard) << true;
    QTest::newRow("change cache, number drawn") << int(urSql_Server) << false;
    QTest::newRow("change cache, number typed") << int(urSql_Server) << true;
}

// A new record the server refused (here the table's CHECK) was never
// stored: corrected and saved again, it is saved as a new record, while
// another workstation has taken its number meanwhile. A drawn number is
// drawn again, a typed one is asked about, and no number is stored twice.
// The record stays on screen as the clerk typed it between the two saves.
void TestQuery::refusedNewRecordSavesAsNew()
{
    QFETCH(int, sqlType);
    QFETCH(bool, typed);
    TQZTestDb db;
    CreateTables(db);
    AddBill(db, QStringLiteral("B1"));
    auto other = db.OpenSecondLink(QStringLiteral("OTHER"));
    TScopedMessageRecorder rec;
    TBillForm w(kDataBaseAlias, TSqlType(sqlType));
    TInsertData number = Numbered(QStringLiteral("M"), QStringLiteral("F"), 10);
    number.FieldName = QStringLiteral("BILL_NAME"); // no database key guards it
    w.inserts = {number};
    TCheckData unique = UniqueId();
    unique.SQL = QStringLiteral("SELECT BILL_NAME FROM BILL_TABLE WHERE ");
    unique.Keys[0] = TCheckFieldsData{QStringLiteral("BILL_NAME"), QStringLiteral("BILL_NAME"), {}, {}, QStringLiteral("C")};
    unique.FocusField = QStringLiteral("BILL_NAME");
    unique.Message = QStringLiteral("单据名重复,是否保存");
    // Both go together: a typed number must not be replaced by a drawn one, so a duplicate leads
    // to a question; a drawn one is replaced without asking.
    unique.Ask = unique.NoRenumber = typed;
    w.checks = {unique};
    w.query->OpenData();
    w.query->AppendRecord();
    QCOMPARE(w.Text(QStringLiteral("BILL_NAME")), QStringLiteral("F2008030001"));
    const QString number1 = typed ? QStringLiteral("T-1") : QStringLiteral("F2008030001");
    w.Field(QStringLiteral("BILL_NAME"), number1);
    w.Field(QStringLiteral("BILL_ID"), QStringLiteral("B3"));
    w.Field(QStringLiteral("AMOUNT"), QStringLiteral("-1"));
    TrySave(*w.query);
    QVERIFY(!w.query->Saved);
    if (sqlType == urStandard)
        QCOMPARE(rec.Recorder.LastText(), QStringLiteral("数据保存过程发生错误"));
    QCOMPARE(w.query->State(), TDataSetState::Insert);
    // B1 and the new record. A third row would mean the refused insert had left a copy of itself
    // in the list.
    QCOMPARE(w.query->VisibleRowCount(), 2);
    QCOMPARE(w.Text(QStringLiteral("BILL_ID")), QStringLiteral("B3"));
    QCOMPARE(w.Text(QStringLiteral("BILL_NAME")), number1);
    QCOMPARE(w.Text(QStringLiteral("AMOUNT")), QStringLiteral("-1"));
    QVERIFY(!w.query->UpdatesPending());

    QSqlQuery q(other->Handle());
    QVERIFY(q.exec(QStringLiteral("INSERT INTO bill_table (BILL_ID, BILL_NAME) VALUES ('X1', '%1')").arg(number1)));
    rec.Recorder.Clear();
    // A question that comes up is answered with no. In the typed case this stops the save; in the
    // drawn case no question may come at all.
    rec.Recorder.DefaultAnswer = false;
    w.Field(QStringLiteral("AMOUNT"), QStringLiteral("5"));
    TrySave(*w.query);
    const QString stored = QStringLiteral("SELECT COUNT(*) FROM bill_table WHERE BILL_NAME = '%1'").arg(number1);
    // Whichever way the save ended, the number is stored once, by the other workstation.
    QCOMPARE(Scalar(db.Link(), stored), QStringLiteral("1"));
    if (typed) {
        QCOMPARE(rec.Recorder.Texts(), QStringList{QStringLiteral("单据名重复,是否保存 ?")});
        QVERIFY(!w.query->Saved);
        QCOMPARE(w.query->State(), TDataSetState::Insert);
        QCOMPARE(Scalar(db.Link(), QStringLiteral("SELECT COUNT(*) FROM bill_table WHERE BILL_ID = 'B3'")),
                 QStringLiteral("0"));
        return;
    }
    QVERIFY2(rec.Recorder.Texts().isEmpty(), qPrintable(rec.Recorder.LastText()));
    QVERIFY(w.query->Saved);
    QCOMPARE(w.Text(QStringLiteral("BILL_NAME")), QStringLiteral("F2008030002"));
    QCOMPARE(Scalar(db.Link(), QStringLiteral("SELECT BILL_NAME FROM bill_table WHERE BILL_ID = 'B3'")),
             QStringLiteral("F2008030002"));
    // B1, the row X1 of the other workstation, and B3 under its new number.
    QCOMPARE(Scalar(db.Link(), QStringLiteral("SELECT COUNT(*) FROM bill_table")), QStringLiteral("3"));
    QVERIFY(!w.query->UpdatesPending());
}

void TestQuery::twoDigitYears_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("date"); // empty: refused
    // The workstation's year is 2026: two-digit years run from 1956 to 2055.
    QTest::newRow("this century") << "08-3-5" << "2008-03-05";
    QTest::newRow("last century") << "71-3-5" << "1971-03-05";
    QTest::newRow("first year of the window") << "56-1-1" << "1956-01-01";
    QTest::newRow("last year of the window") << "55-12-31" << "2055-12-31";
    QTest::newRow("slashes") << "08/03/05" << "2008-03-05";
    QTest::newRow("four digits stay") << "1908-3-5" << "1908-03-05";
    QTest::newRow("no such day") << "08-2-30" << "";
    QTest::newRow("three digits") << "208-3-5" << "";
}

// Tries each typed date in the three places that read dates: the condition of a check, a real date
// column, and the save rule for a text column with type code "D". All three must agree on the
// century and on what is refused.
void TestQuery::twoDigitYears()
{
    QFETCH(QString, typed);
    QFETCH(QString, date);
    // The century depends on the current year, so the clock is fixed. With 2026 the window runs
    // from 70 years back to 29 ahead: 56 means 1956 and 55 means 2055.
    SetLocalClock([] { return QDateTime(QDate(2026, 6, 1), QTime(9, 0)); });
    struct TClockBack {
        // A failed QCOMPARE returns from the test at once. The destructor puts the real clock back
        // on that way out too, so the tests after this one don't run in 2026.
        ~TClockBack() { SetLocalClock(nullptr); }
    } clockBack;
    TQZTestDb db;
    CreateTables(db);
    TScopedMessageRecorder rec;
    TBillForm w;
    TCheckData sameDay;
    sameDay.SQL = QStringLiteral("SELECT BILL_ID FROM BILL_TABLE WHERE ");
    sameDay.Keys[0] = TCheckFieldsData{QStringLiteral("SIGN_DATE"), QStringLiteral("SIGN_DATE"), {}, {}, QStringLiteral("D")};
    sameDay.FocusField = QStringLiteral("SIGN_DATE");
    w.checks = {sameDay};
    w.query->OpenData();
    w.query->AppendRecord();
    w.Field(QStringLiteral("BILL_ID"), QStringLiteral("B1"));
    w.Field(QStringLiteral("SIGN_DATE"), typed);

    // The check's condition carries the date.
    bool changed = false;
    // Receives the values bound to the condition, so the test sees the date as the database would
    // get it and not as it was typed.
    QVariantList params;
    if (date.isEmpty()) {
        QVERIFY_THROWS_EXCEPTION(EConvertError, w.query->BuildCheckWhere(0, changed, &params));
    } else {
        w.query->BuildCheckWhere(0, changed, &params);
        QCOMPARE(params, QVariantList{date});
    }
    // The check has done its part. The table is still empty, so as a must-exist check it would
    // refuse the save further down.
    w.checks.clear();

    // A date column takes it as it is typed.
    TQZField& verified = w.query->FieldByName(QStringLiteral("VERIFY_DATE"));
    if (date.isEmpty()) {
        QVERIFY_THROWS_EXCEPTION(EFieldValueError, verified.SetAsString(typed));
    } else {
        verified.SetAsString(typed);
        QCOMPARE(verified.AsString(), date);
    }

    // The field rule of a "D" field rewrites it, or refuses it.
    w.fields = {FieldDef(QStringLiteral("SIGN_DATE"), QStringLiteral("签约日期"), QStringLiteral("D"))};
    if (date.isEmpty()) {
        QVERIFY_THROWS_EXCEPTION(EAbort, w.query->SaveRecord());
        QCOMPARE(rec.Recorder.Texts(), QStringList{QStringLiteral("签约日期是错误的数据")});
        return;
    }
    w.query->SaveRecord();
    QVERIFY(rec.Recorder.Texts().isEmpty());
    QCOMPARE(Scalar(db.Link(), QStringLiteral("SELECT SIGN_DATE FROM bill_table")), date);
    QCOMPARE(Scalar(db.Link(), QStringLiteral("SELECT %1 FROM bill_table")
                                   .arg(db.Link().Dialect().DateText(QStringLiteral("VERIFY_DATE")))),
             date);
}

void TestQuery::deferApplyKeepsTheChange_data() { BothSavePaths(); }

// DeferApply posts a change or a delete in the query and leaves the sending to the window. It
// holds for one call, so it is set again before the delete.
void TestQuery::deferApplyKeepsTheChange()
{
    QFETCH(int, sqlType);
    TQZTestDb db;
    CreateTables(db);
    AddBill(db, QStringLiteral("B1"));
    AddBill(db, QStringLiteral("B2"));
    TScopedMessageRecorder rec;
    TBillForm w(kDataBaseAlias, TSqlType(sqlType));
    w.query->OpenData();
    w.query->EditRecord();
    w.Field(QStringLiteral("BILL_NAME"), QStringLiteral("改"));
    w.query->DeferApply = true;
    w.query->SaveRecord();
    QVERIFY(w.query->Saved);
    QVERIFY(!w.query->DeferApply);
    w.query->Last();
    w.query->DeferApply = true;
    rec.Recorder.Answers = {true};
    w.query->DeleteRecord();
    QVERIFY(w.query->Saved);
    QVERIFY(!w.query->DeferApply);
    // Nothing has reached the database yet.
    QCOMPARE(w.query->PendingUpdateCount(), 2);
    QCOMPARE(Scalar(db.Link(), QStringLiteral("SELECT BILL_NAME FROM bill_table WHERE BILL_ID = 'B1'")),
             QStringLiteral("单B1"));
    QCOMPARE(Scalar(db.Link(), QStringLiteral("SELECT COUNT(*) FROM bill_table")), QStringLiteral("2"));
    // The window applies them.
    w.query->ApplyUpdates();
    QVERIFY(!w.query->UpdatesPending());
    QCOMPARE(Scalar(db.Link(), QStringLiteral("SELECT BILL_NAME FROM bill_table WHERE BILL_ID = 'B1'")),
             QStringLiteral("改"));
    QCOMPARE(Scalar(db.Link(), QStringLiteral("SELECT COUNT(*) FROM bill_table")), QStringLiteral("1"));
}

void TestQuery::localPostNeverReachesTheDatabase_data() { BothSavePaths(); }

// LocalPost goes further than DeferApply: the row changes on screen but isn't even noted as
// pending, so a later apply has nothing to send. Each save ends the switch, so it is set anew for
// the second row.
void TestQuery::localPostNeverReachesTheDatabase()
{
    QFETCH(int, sqlType);
    TQZTestDb db;
    CreateTables(db);
    AddBill(db, QStringLiteral("B1"));
    TScopedMessageRecorder rec;
    TBillForm w(kDataBaseAlias, TSqlType(sqlType));
    w.query->OpenData();
    // a new row and a changed one, each posted locally
    w.query->AppendRecord();
    w.Field(QStringLiteral("BILL_ID"), QStringLiteral("B2"));
    w.Field(QStringLiteral("AMOUNT"), QStringLiteral("0.1"));
    w.query->LocalPost = true;
    w.query->SaveRecord();
    QVERIFY(w.query->Saved);
    QVERIFY(!w.query->LocalPost);
    w.query->First();
    w.query->EditRecord();
    w.Field(QStringLiteral("BILL_NAME"), QStringLiteral("改"));
    w.query->LocalPost = true;
    w.query->SaveRecord();
    QCOMPARE(w.query->RecordCount(), 2);
    QCOMPARE(w.query->FieldByName(QStringLiteral("BILL_NAME")).AsString(), QStringLiteral("改"));
    // nothing is pending, so not even an apply writes them
    QVERIFY(!w.query->UpdatesPending());
    w.query->ApplyUpdates();
    QCOMPARE(Scalar(db.Link(), QStringLiteral("SELECT COUNT(*) FROM bill_table")), QStringLiteral("1"));
    QCOMPARE(Scalar(db.Link(), QStringLiteral("SELECT BILL_NAME FROM bill_table WHERE BILL_ID = 'B1'")),
             QStringLiteral("单B1"));
    // a cancel ends the switch too, and the next save writes again (a column
    // the row holds as stored: the local name was never stored, so a save
    // of it would count as a change made elsewhere)
    w.query->LocalPost = true;
    w.query->EditRecord();
    w.query->CancelRecord();
    QVERIFY(!w.query->LocalPost);
    w.query->EditRecord();
    w.Field(QStringLiteral("CLIENT_NAME"), QStringLiteral("再改"));
    w.query->SaveRecord();
    QCOMPARE(Scalar(db.Link(), QStringLiteral("SELECT CLIENT_NAME FROM bill_table WHERE BILL_ID = 'B1'")),
             QStringLiteral("再改"));
    QVERIFY(rec.Recorder.Shown.isEmpty());
}

void TestQuery::applyBySQLTakesTheStatementPath()
{
    TQZTestDb db;
    CreateTables(db);
    AddBill(db, QStringLiteral("B1"));
    AddBill(db, QStringLiteral("B2"));
    TScopedMessageRecorder rec;
    TBillForm w; // the server dialect, which otherwise applies the change cache
    w.query->ApplyBySQL = true;
    w.query->OpenData();
    // Only the statement path looks the stored row up, and re-creates it
    // when the window asks for that.
    db.Exec(QStringLiteral("DELETE FROM bill_table WHERE BILL_ID = 'B1'"));
    w.query->EditRecord();
    w.Field(QStringLiteral("BILL_NAME"), QStringLiteral("再建"));
    // Without this switch the save would end with the message about a deleted record, as in
    // editOfRowDeletedElsewhere. It holds for one save.
    w.query->InsertIfMissing = true;
    w.query->SaveRecord();
    QVERIFY(w.query->Saved);
    QVERIFY(!w.query->InsertIfMissing);
    QVERIFY(!w.query->UpdatesPending());
    QCOMPARE(Scalar(db.Link(), QStringLiteral("SELECT BILL_NAME FROM bill_table WHERE BILL_ID = 'B1'")),
             QStringLiteral("再建"));
    // Its delete goes by the old key values too.
    w.query->Last();
    rec.Recorder.Answers = {true};
    w.query->DeleteRecord();
    QVERIFY(w.query->Saved);
    QVERIFY(!w.query->UpdatesPending());
    QCOMPARE(Scalar(db.Link(), QStringLiteral("SELECT COUNT(*) FROM bill_table WHERE BILL_ID = 'B2'")),
             QStringLiteral("0"));
}

void TestQuery::applyBySQLRefusals_data()
{
    QTest::addColumn<bool>("tableName");
    QTest::newRow("no table name") << false;
    QTest::newRow("no key in the modify statement") << true;
}

// The statement path needs a table name and a key taken from the modify statement. If either is
// missing, save and delete are refused with the same message before anything is written.
void TestQuery::applyBySQLRefusals()
{
    QFETCH(bool, tableName);
    TQZTestDb db;
    CreateTables(db);
    AddBill(db, QStringLiteral("B1"));
    TScopedMessageRecorder rec;
    TBillForm w;
    w.query->ApplyBySQL = true;
    if (!tableName)
        w.query->StoreTableName(QString());
    else
        w.writer->ModifySQL = QStringList{QStringLiteral("update BILL_TABLE"), QStringLiteral("set"),
                                          QStringLiteral("BILL_NAME = :BILL_NAME")};
    w.query->OpenData();
    w.query->EditRecord();
    w.Field(QStringLiteral("BILL_NAME"), QStringLiteral("改"));
    QVERIFY_THROWS_EXCEPTION(EAbort, w.query->SaveRecord());
    QCOMPARE(rec.Recorder.Texts(), QStringList{QStringLiteral("没有TableName或LSQLEND")});
    QVERIFY(!w.query->Saved);
    QCOMPARE(w.query->State(), TDataSetState::Edit);
    w.query->CancelRecord();
    rec.Recorder.Clear();
    rec.Recorder.Answers = {true};
    QVERIFY_THROWS_EXCEPTION(EAbort, w.query->DeleteRecord());
    QCOMPARE(rec.Recorder.LastText(), QStringLiteral("没有TableName或LSQLEND"));
    QVERIFY(!w.query->Saved);
    QCOMPARE(w.query->RecordCount(), 1);
    QCOMPARE(Scalar(db.Link(), QStringLiteral("SELECT BILL_NAME FROM bill_table")), QStringLiteral("单B1"));
}

void TestQuery::keyWithAQuote_data() { BothSavePaths(); }

// The key goes into the update, the delete and the delete of the details, and has to be taken
// literally in each of them, on both paths.
void TestQuery::keyWithAQuote()
{
    QFETCH(int, sqlType);
    TQZTestDb db;
    CreateTables(db);
    // Keys that a quote handled wrongly turns into one another: O'1, O and O''1.
    db.Exec(QStringLiteral("INSERT INTO bill_table (BILL_ID, BILL_NAME) VALUES ('O''1','n1'), ('O','n2'), ('O''''1','n3')"));
    db.Exec(QStringLiteral("INSERT INTO bill_detail VALUES ('O''1',1),('O''1',2),('O',1),('O''''1',1)"));
    TScopedMessageRecorder rec;
    TBillForm w(kDataBaseAlias, TSqlType(sqlType));
    // Sorted by name, O'1 comes first whatever the database thinks about the order of quotes; the
    // edit and the delete below rely on it being the current row.
    w.query->SetSQL(QStringLiteral("SELECT * FROM bill_table ORDER BY BILL_NAME"));
    w.query->DetailTable = QStringLiteral("BILL_DETAIL");
    w.query->KeyValue = QStringLiteral("BILL_ID");
    w.query->OpenData();
    QCOMPARE(w.Text(QStringLiteral("BILL_ID")), QStringLiteral("O'1"));
    w.query->EditRecord();
    w.Field(QStringLiteral("BILL_NAME"), QStringLiteral("n1改"));
    w.query->SaveRecord();
    QVERIFY(w.query->Saved);
    QCOMPARE(Scalar(db.Link(), QStringLiteral("SELECT BILL_NAME FROM bill_table WHERE BILL_ID = 'O''1'")),
             QStringLiteral("n1改"));
    QCOMPARE(Scalar(db.Link(), QStringLiteral("SELECT COUNT(*) FROM bill_table WHERE BILL_NAME IN ('n2','n3')")),
             QStringLiteral("2"));

    rec.Recorder.Answers = {true};
    w.query->DeleteRecord();
    QVERIFY(w.query->Saved);
    QCOMPARE(Scalar(db.Link(), QStringLiteral("SELECT COUNT(*) FROM bill_table WHERE BILL_ID = 'O''1'")),
             QStringLiteral("0"));
    QCOMPARE(Scalar(db.Link(), QStringLiteral("SELECT COUNT(*) FROM bill_detail WHERE BILL_ID = 'O''1'")),
             QStringLiteral("0"));
    // The two neighbours keep their rows: O and O''1 are left, each with its one detail.
    QCOMPARE(Scalar(db.Link(), QStringLiteral("SELECT COUNT(*) FROM bill_table")), QStringLiteral("2"));
    QCOMPARE(Scalar(db.Link(), QStringLiteral("SELECT COUNT(*) FROM bill_detail")), QStringLiteral("2"));
}

void TestQuery::deleteOfRowRemovedElsewhere_data() { BothSavePaths(); }

// Deleting a bill that is already gone is reported like a late edit and doesn't count as done. The
// failed delete must not wait in the cache, where the next save would try it again.
void TestQuery::deleteOfRowRemovedElsewhere()
{
    QFETCH(int, sqlType);
    TQZTestDb db;
    CreateTables(db);
    AddBill(db, QStringLiteral("B1"));
    auto other = db.OpenSecondLink(QStringLiteral("OTHER"));
    TScopedMessageRecorder rec;
    TBillForm w(kDataBaseAlias, TSqlType(sqlType));
    w.query->OpenData();
    QSqlQuery q(other->Handle());
    QVERIFY(q.exec(QStringLiteral("DELETE FROM bill_table")));
    rec.Recorder.Answers = {true};
    QVERIFY_THROWS_EXCEPTION(EAbort, w.query->DeleteRecord());
    QCOMPARE(rec.Recorder.LastText(), QStringLiteral("该记录已被其它用户删除或在其它窗口被删除"));
    QVERIFY(!w.query->Saved);
    QVERIFY(!w.query->UpdatesPending());
}

// Two workstations edit the bill they both read: A saves first, then B.
// Different columns both stand; a column A changed refuses B's edit of it
// (NULL counts as a value), B's typing stays on screen; the stamps of who
// edited last never refuse. Once B's save (after a refusal, cancelled and
// edited again) is done, B shows the bill as stored, A's column too, also
// where B gave the bill a new key.
void TestQuery::twoWorkstationsEditOneRow_data()
{
    QTest::addColumn<int>("sqlType");
    QTest::addColumn<QString>("aColumn");
    QTest::addColumn<QString>("aValue");
    QTest::addColumn<QString>("bColumn");
    QTest::addColumn<QString>("bValue");
    QTest::addColumn<bool>("bRefused");
    for (const auto& [path, type] : {std::pair{"statement path", int(urStandard)}, std::pair{"change cache", int(urSql_Server)}}) {
        // newRow returns a reference, which a lambda without a stated return type would try to
        // copy, and QTestData can't be copied. The pointer avoids that, and each row takes it
        // apart again with the star.
        auto row = [&](const char* name) { return &QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(QLatin1String(path), QLatin1String(name)))); };
        *row("different columns") << type << "BILL_NAME" << "甲" << "CLIENT_NAME" << "乙" << false;
        *row("a new key") << type << "BILL_NAME" << "甲" << "BILL_ID" << "B2" << false;
        *row("an amount and a date") << type << "AMOUNT" << "12.5" << "SIGN_DATE" << "2008-03-16" << false;
        *row("the same column") << type << "BILL_NAME" << "甲" << "BILL_NAME" << "乙" << true;
        *row("the same column, empty when read") << type << "CLIENT_NAME" << "甲" << "CLIENT_NAME" << "乙" << true;
        *row("the same amount") << type << "AMOUNT" << "12.5" << "AMOUNT" << "11" << true;
        *row("emptied elsewhere") << type << "BILL_NAME" << "" << "BILL_NAME" << "乙" << true;
    }
}

void TestQuery::twoWorkstationsEditOneRow()
{
    QFETCH(int, sqlType);
    QFETCH(QString, aColumn);
    QFETCH(QString, aValue);
    QFETCH(QString, bColumn);
    QFETCH(QString, bValue);
    QFETCH(bool, bRefused);
    TQZTestDb db;
    CreateTables(db);
    AddBill(db, QStringLiteral("B1"));
    auto other = db.OpenSecondLink(QStringLiteral("OTHER"));
    TScopedMessageRecorder rec;
    // Each form has its own connection, and both read the bill before either changes it, so B goes
    // on working from a row that A's save has made old.
    TBillForm a(kDataBaseAlias, TSqlType(sqlType)), b(QStringLiteral("OTHER"), TSqlType(sqlType));
    // Both saves change EDIT_NAME, to different names. The accepted cases show that this alone
    // doesn't count as a conflict and that the last stamp stands.
    a.edits = {TEditData{QStringLiteral("EDIT_NAME"), {}, QStringLiteral("李四")}};
    b.edits = {TEditData{QStringLiteral("EDIT_NAME"), {}, QStringLiteral("王五")}};
    a.query->OpenData();
    b.query->OpenData();
    a.query->EditRecord();
    a.Field(aColumn, aValue);
    a.query->SaveRecord();
    QVERIFY(a.query->Saved);
    b.query->EditRecord();
    b.Field(bColumn, bValue);
    TrySave(*b.query);
    QCOMPARE(b.query->Saved, !bRefused);
    // Reads without a condition, as there is one bill and its key may have changed to B2. An
    // amount is compared as a number, since a column with two decimals may give 12.50 for the 12.5
    // of the test.
    auto now = [&](const QString& column) {
        const QString v = Scalar(db.Link(), QStringLiteral("SELECT %1 FROM bill_table").arg(column));
        return column == QLatin1String("AMOUNT") ? QString::number(v.toDouble()) : v.left(10);
    };
    // A's value has to be stored in each case, whether B was refused or saved some other column.
    QCOMPARE(now(aColumn), aValue);
    if (bRefused) {
        QCOMPARE(rec.Recorder.LastText(), QStringLiteral("数据已被其它用户修改,请重新查找刷新该记录,查看其它用户修改后的数据"));
        QCOMPARE(b.query->State(), TDataSetState::Edit);
        QCOMPARE(b.Text(bColumn), bValue);
        // Cancelling and editing again brings B up to date with what A stored, so B's change to
        // SIGN_DATE no longer meets a conflict.
        b.query->CancelRecord();
        QVERIFY(!b.query->UpdatesPending());
        b.query->EditRecord();
        b.Field(QStringLiteral("SIGN_DATE"), QStringLiteral("2008-03-20"));
        b.query->SaveRecord();
        QVERIFY(b.query->Saved);
        QCOMPARE(now(QStringLiteral("SIGN_DATE")), QStringLiteral("2008-03-20"));
    } else {
        QCOMPARE(now(bColumn), bValue);
        QCOMPARE(Scalar(db.Link(), QStringLiteral("SELECT EDIT_NAME FROM bill_table")), QStringLiteral("王五"));
        QVERIFY(rec.Recorder.Texts().isEmpty());
    }
    const QString shown = b.Text(aColumn);
    QCOMPARE(aColumn == QLatin1String("AMOUNT") ? QString::number(shown.toDouble()) : shown, aValue);
    // The linked editor has to follow too, not just the field behind it: a name taken over from A
    // must be visible in the window.
    QCOMPARE(b.nameEdit->text(), b.Text(QStringLiteral("BILL_NAME")));
    QVERIFY(!b.query->UpdatesPending());
}

// A save that changed nothing still finds out that the row is gone.
void TestQuery::unchangedSaveOfRowRemovedElsewhere_data() { BothSavePaths(); }

// No field is set between the edit and the save, so there is no change to send. The other link
// deletes the row after the edit has begun, and the save still has to look for it.
void TestQuery::unchangedSaveOfRowRemovedElsewhere()
{
    QFETCH(int, sqlType);
    TQZTestDb db;
    CreateTables(db);
    AddBill(db, QStringLiteral("B1"));
    auto other = db.OpenSecondLink(QStringLiteral("OTHER"));
    TScopedMessageRecorder rec;
    TBillForm w(kDataBaseAlias, TSqlType(sqlType));
    w.query->OpenData();
    w.query->EditRecord();
    QSqlQuery q(other->Handle());
    QVERIFY(q.exec(QStringLiteral("DELETE FROM bill_table")));
    TrySave(*w.query);
    QVERIFY(!w.query->Saved);
    QCOMPARE(rec.Recorder.LastText(), QStringLiteral("该记录已被其它用户删除或在其它窗口被删除"));
}

// Builds the main function that creates the application and runs the slots. The class is declared
// in a .cpp file with Q_OBJECT, so the moc output has to be included after it.
QTEST_MAIN(TestQuery)
#include "tst_query.moc"
