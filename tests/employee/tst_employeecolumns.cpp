// The employee list's columns from layout rows, without a database: which
// columns the list shows and in what order, what it prints, its sort
// choices, its footers and the captions the program keeps, for the default
// layout, an empty one, misplaced and unplaced fixed rows and sort flags
// that cannot be sort keys.
#include "EmployeeColumnsUnit.h"
#include "EmployeeFieldUnit.h"
#include "QZSessionUnit.h"
#include "QZTestLayout.h"

#include <QtTest>

using TRows = QList<QStringList>; // FIELD_NAME, caption, FIELD_TYPE, FIELD_ORDER_TYPE, FIELD_ORDER

namespace {

// Turns the short test rows into the order LayoutRows() takes: name, caption, "T", order, type,
// sort flag and "10". The row {"EMPLOYEE_NAME", "姓名", "String", "是", "1"} becomes EMPLOYEE_NAME,
// 姓名, T, 1, String, 是, 10. value() gives an empty string for a missing entry instead of failing.
std::vector<TLayoutRow> Rows(const TRows& rows)
{
    QList<QStringList> written;
    for (const QStringList& r : rows)
        written << QStringList{r.value(0), r.value(1), QStringLiteral("T"), r.value(4), r.value(2), r.value(3), QStringLiteral("10")};
    return LayoutRows(written);
}

// Brings the program's own default layout into the form of the test rows, so that it passes
// through Rows() like the handwritten ones.
TRows DefaultRows()
{
    TRows rows;
    for (const TLayoutFieldRow& r : DefaultEmployeeFields())
        rows << QStringList{r.FieldName, r.DisplayName, r.FieldType, r.OrderType, QString::number(r.Order)};
    return rows;
}

// Keeps the order of the descriptors, because the order of the columns is part of what is
// compared.
QStringList Names(const TFieldsDataArray& fields, bool visibleOnly)
{
    QStringList out;
    for (const TFieldsData& d : fields)
        if (!visibleOnly || d.Visible)
            out << d.FieldName;
    return out;
}

QStringList PrintNames(const TPrintFieldsArray& fields)
{
    QStringList out;
    for (const TPrintFields& f : fields)
        out << f.FieldName;
    return out;
}

// The pointer leads into c.Fields and is good only until c is built again; null means that the
// list has no such column.
const TFieldsData* Entry(const TEmployeeListColumns& c, const char* name)
{
    for (const TFieldsData& d : c.Fields)
        if (d.FieldName == QLatin1String(name))
            return &d;
    return nullptr;
}

// Follow the layout's columns in each case below, though no handwritten row names them.
const QStringList kTrailingShown{"CREATE_NAME", "CREATE_DATE", "EDIT_NAME", "EDIT_DATE"};

} // namespace

// The layout rows go through two functions: BuildEmployeeColumns() makes the descriptors, print
// fields and sort choices and also writes captions into the session, while
// EmployeeListFieldOrder() gives the order of the query's fields. The two orders differ where a
// layout column is no field of the record.
class TestEmployeeColumns : public QObject {
    Q_OBJECT
private slots:
    // Building columns changes the session's captions, so they are reset before each test function
    // and data row; otherwise a renamed caption could carry over.
    void init() { InitSessionValues(); }

    void columns_data()
    {
        QTest::addColumn<TRows>("input");
        QTest::addColumn<QStringList>("shown");     // visible descriptors, in order
        // Hidden descriptors count too. With layout rows that is the rows plus four trailing
        // columns, EMPLOYEE_ORDER_ID and the two hidden keys: four misplaced rows give 4 + 4 + 1 +
        // 2 = 11.
        QTest::addColumn<int>("entries");
        // Equals the number of layout rows where there are some; the trailing columns and the
        // order number are not printed.
        QTest::addColumn<int>("printed");
        // 排列序号 comes first in each case, even without rows; the marked columns follow in layout
        // order.
        QTest::addColumn<QStringList>("sorts");
        // Compared as a prefix only. Fields the layout leaves out come after those it places:
        // without a department row, COMPANY_DEPT_NAME follows the three named ones.
        // "EMPLOYEE_TEXT_FIELD2 DESC" is shown as a column but left out here, since it is no field
        // of the record.
        QTest::addColumn<QStringList>("fieldOrder"); // the query's first fields

        QStringList defaults;
        for (const TLayoutFieldRow& r : DefaultEmployeeFields())
            defaults << r.FieldName;
        // The 14 default rows give 14 + 4 + 1 + 2 = 21 descriptors.
        QTest::newRow("the default rows")
            << DefaultRows() << defaults + kTrailingShown + QStringList{"EMPLOYEE_ORDER_ID"} << 21 << 14
            << QStringList{"排列序号", "员工编号", "员工姓名", "出生日期", "任职日期", "养老保险", "医疗保险"}
            << defaults.mid(0, 4);
        // Here EMPLOYEE_ORDER_ID is hidden, unlike in the cases with rows. Of the 23 descriptors
        // 18 are shown, the 14 built-in columns and the four trailing ones. The query's order also
        // differs from the shown one: the birth date stands before the first text field.
        QTest::newRow("no rows: the built-in set")
            << TRows{}
            << QStringList{"EMPLOYEE_ID", "EMPLOYEE_NAME", "COMPANY_DEPT_NAME", "EMPLOYEE_TEXT_FIELD1",
                           "EMPLOYEE_DATE_FIELD1", "EMPLOYEE_TEXT_FIELD2", "EMPLOYEE_TEXT_FIELD3", "EMPLOYEE_TEXT_FIELD4",
                           "EMPLOYEE_TEXT_FIELD5", "EMPLOYEE_DATE_FIELD2", "EMPLOYEE_TEXT_FIELD6", "EMPLOYEE_NUMBER_FIELD1",
                           "EMPLOYEE_NUMBER_FIELD2", "EMPLOYEE_TEXT_NOTE"}
                   + kTrailingShown
            << 23 << 14 << QStringList{"排列序号"}
            << QStringList{"EMPLOYEE_ID", "EMPLOYEE_NAME", "COMPANY_DEPT_NAME", "EMPLOYEE_DATE_FIELD1",
                           "EMPLOYEE_TEXT_FIELD1", "EMPLOYEE_TEXT_FIELD2", "EMPLOYEE_TEXT_NOTE", "CREATE_NAME",
                           "CREATE_DATE", "EDIT_NAME", "EDIT_DATE"};
        // Rows out of place are kept, and the fixed three head the list.
        QTest::newRow("misplaced fixed rows")
            << TRows{{"EMPLOYEE_TEXT_FIELD1", "性别", "String", "", "3"},
                     {"EMPLOYEE_NAME", "姓名", "String", "", "5"},
                     {"COMPANY_DEPT_NAME", "部门", "String", "", "7"},
                     {"EMPLOYEE_ID", "工号", "String", "", "8"}}
            << QStringList{"EMPLOYEE_ID", "EMPLOYEE_NAME", "COMPANY_DEPT_NAME", "EMPLOYEE_TEXT_FIELD1"} + kTrailingShown
                   + QStringList{"EMPLOYEE_ORDER_ID"}
            << 11 << 4 << QStringList{"排列序号"}
            << QStringList{"EMPLOYEE_ID", "EMPLOYEE_NAME", "COMPANY_DEPT_NAME", "EMPLOYEE_TEXT_FIELD1"};
        // The database hands a row without FIELD_ORDER over last.
        QTest::newRow("the number without FIELD_ORDER")
            << TRows{{"EMPLOYEE_NAME", "姓名", "String", "是", "1"},
                     {"EMPLOYEE_NUMBER_FIELD1", "工资", "Float", "是", "4"},
                     {"EMPLOYEE_ID", "工号", "String", "", ""}}
            << QStringList{"EMPLOYEE_ID", "EMPLOYEE_NAME", "EMPLOYEE_NUMBER_FIELD1"} + kTrailingShown
                   + QStringList{"EMPLOYEE_ORDER_ID"}
            << 10 << 3 << QStringList{"排列序号", "姓名", "工资"}
            << QStringList{"EMPLOYEE_ID", "EMPLOYEE_NAME", "EMPLOYEE_NUMBER_FIELD1", "COMPANY_DEPT_NAME"};
        // Only "是" marks a sort key, and only a column of the record can be one.
        QTest::newRow("sort flags")
            << TRows{{"EMPLOYEE_ID", "工号", "String", "否", "0"},
                     {"COMPANY_DEPT_NAME", "部门", "String", "是", "2"},
                     {"EMPLOYEE_TEXT_FIELD1", "性别", "String", "", "3"},
                     {"EMPLOYEE_TEXT_FIELD2 DESC", "籍贯", "String", "是", "4"},
                     {"EMPLOYEE_DATE_FIELD1", "生日", "Date", "是", "5"}}
            << QStringList{"EMPLOYEE_ID", "COMPANY_DEPT_NAME", "EMPLOYEE_TEXT_FIELD1", "EMPLOYEE_TEXT_FIELD2 DESC",
                           "EMPLOYEE_DATE_FIELD1"}
                   + kTrailingShown + QStringList{"EMPLOYEE_ORDER_ID"}
            << 12 << 5 << QStringList{"排列序号", "生日"}
            << QStringList{"EMPLOYEE_ID", "COMPANY_DEPT_NAME", "EMPLOYEE_TEXT_FIELD1", "EMPLOYEE_DATE_FIELD1"};
    }
    void columns()
    {
        QFETCH(TRows, input);
        const std::vector<TLayoutRow> rows = Rows(input);
        QFETCH(QStringList, shown);
        QFETCH(int, entries);
        QFETCH(int, printed);
        QFETCH(QStringList, sorts);
        QFETCH(QStringList, fieldOrder);
        TEmployeeListColumns c;
        BuildEmployeeColumns(rows, c);
        QCOMPARE(Names(c.Fields, true), shown);
        QCOMPARE(int(c.Fields.size()), entries);
        QCOMPARE(int(c.PrintFields.size()), printed);
        QCOMPARE(c.SortCaptions, sorts);
        // The two lists are read by the same index, the caption chosen by the user leading to the
        // fields to sort by, so they must stay equally long.
        QCOMPARE(c.SortFields.size(), c.SortCaptions.size());
        // Choice 0 is the order number with the employee number behind it, which settles the order
        // between employees who share an order number.
        QCOMPARE(c.SortFields.value(0), QStringLiteral("EMPLOYEE_ORDER_ID,EMPLOYEE_ID"));
        QCOMPARE(EmployeeListFieldOrder(rows).mid(0, fieldOrder.size()), fieldOrder);
        // The query's order names every field of the record once.
        const QStringList order = EmployeeListFieldOrder(rows);
        // A layout name that is no field must not lengthen the order, and a field absent from the
        // layout must not shorten it.
        QCOMPARE(order.size(), EmployeeQueryFields().size());
        // The keys are never shown and always required.
        for (const char* key : {"EMPLOYEE_RECORD_ID", "COMPANY_ID"}) {
            // The pointer is tested first, so a missing key fails the check instead of crashing
            // it.
            const TFieldsData* d = Entry(c, key);
            QVERIFY(d && !d->Visible && d->Required);
        }
        QVERIFY(Entry(c, "EMPLOYEE_ORDER_ID")->Required);
    }

    void footersTypesAndCaptions()
    {
        TEmployeeListColumns c;
        BuildEmployeeColumns(Rows(DefaultRows()), c);
        // The footer row reads as one line: the word for the total under the number, the count of
        // employees under the name and a sum under the numeric column. A text column such as
        // EMPLOYEE_TEXT_FIELD1 has none.
        QCOMPARE(Entry(c, "EMPLOYEE_ID")->Footer, QStringLiteral("合计:"));
        QCOMPARE(Entry(c, "EMPLOYEE_NAME")->Footer, QStringLiteral("@Count"));
        QCOMPARE(Entry(c, "EMPLOYEE_NUMBER_FIELD1")->Footer, QStringLiteral("@Sum"));
        QCOMPARE(Entry(c, "EMPLOYEE_NUMBER_FIELD1")->TypeCode, QStringLiteral("N"));
        QCOMPARE(Entry(c, "EMPLOYEE_DATE_FIELD1")->TypeCode, QStringLiteral("D"));
        QCOMPARE(Entry(c, "EMPLOYEE_TEXT_FIELD1")->DisplayWidth, 10);
        QCOMPARE(Entry(c, "EMPLOYEE_TEXT_FIELD1")->Footer, QString());
        QCOMPARE(Entry(c, "CREATE_DATE")->FindType, QStringLiteral("D"));
        // The list's captions are the program's: the number and the name for every window.
        QCOMPARE(EmployeeFieldCaption(QStringLiteral("EMPLOYEE_TEXT_FIELD1")), QStringLiteral("性别"));
        // Set by the call to BuildEmployeeColumns() above as a side effect, not returned in c.
        QCOMPARE(SessionEmployeeIdCaption, QStringLiteral("员工编号"));
        QCOMPARE(SessionEmployeeNameCaption, QStringLiteral("员工姓名"));
        // The department's name is no employee column: no caption is kept for it.
        QVERIFY(SessionFieldCaption(QStringLiteral("COMPANY_DEPT_NAME")).isEmpty());

        TRows renamed{{"EMPLOYEE_NAME", "姓名", "String", "是", "1"}};
        // Built into the same c on purpose. The first print field must now be 姓名; had the new
        // entries been added behind the old ones, the front would still be the employee number.
        BuildEmployeeColumns(Rows(renamed), c);
        QCOMPARE(SessionEmployeeNameCaption, QStringLiteral("姓名"));
        QCOMPARE(c.PrintFields.front().Caption, QStringLiteral("姓名"));
        QCOMPARE(c.PrintFields.front().DataSetName, QStringLiteral("M"));
        // With a single layout row the front entry is the name column, and it is offered both as a
        // value and as a column of the printout.
        QVERIFY(c.PrintFields.front().AsValue && c.PrintFields.front().AsColumn);
    }
};

// Supplies main(); the .moc include below has to follow the class, because its generated code
// needs the full definition.
QTEST_MAIN(TestEmployeeColumns)
#include "tst_employeecolumns.moc"
