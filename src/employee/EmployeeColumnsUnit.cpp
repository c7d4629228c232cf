/*
 * Decides which columns the employee list shows, prints and sorts by, and in which order its
 * fields come. The office's layout rows drive the result; without any, a built-in set is used.
 * EmployeeListRows puts the rows in order first, and both the field order and the column
 * definitions are taken from that, so they agree. EmployeeQueryFields is the fixed list of names
 * against which layout rows and sort columns are tested.
 */
#include "EmployeeColumnsUnit.h"

#include "EmployeeFieldUnit.h"
#include "QZListRoutinesUnit.h"
#include "QZMoneyUnit.h"
#include "QZTreeConditionUnit.h"

#include <cmath>

namespace {

const QString kDeptName = QStringLiteral("COMPANY_DEPT_NAME");
// The order matters: EmployeeListRows moves these columns to the front in exactly this sequence.
const QStringList kHeads{QStringLiteral("EMPLOYEE_ID"), QStringLiteral("EMPLOYEE_NAME"), kDeptName};
const QString kOrderCaption = QStringLiteral("排列序号");
// One sort choice with two keys: employees with the same arrangement number are ordered by their
// employee number.
const QString kOrderKeys = QStringLiteral("EMPLOYEE_ORDER_ID,EMPLOYEE_ID");

TFieldsData Column(const QString& name, const QString& caption, int width, const QString& type, const QString& find,
                   bool required, bool visible, const QString& footer = {})
{
    TFieldsData d;
    d.FieldName = name;
    d.DisplayLabel = caption;
    d.DisplayWidth = width;
    d.TypeCode = type;
    d.FindType = find;
    d.Required = required;
    d.Visible = visible;
    d.Footer = footer;
    return d;
}

// Field names and codes are plain ASCII, but captions and footers contain Chinese text in UTF-8
// and would be garbled by fromLatin1.
TFieldsData Latin(const char* name, const char* caption, int width, const char* type, const char* find,
                  bool required, bool visible, const char* footer = "")
{
    return Column(QString::fromLatin1(name), QString::fromUtf8(caption), width, QString::fromLatin1(type),
                  QString::fromLatin1(find), required, visible, QString::fromUtf8(footer));
}

// The audit columns and the hidden keys after the layout's columns; the
// arrangement number shows only with layout rows.
std::vector<TFieldsData> Trailing(bool layoutRows)
{
    return {Latin("CREATE_NAME", "建档人员", 0, "C", "T", false, true),
            Latin("CREATE_DATE", "建档日期", 0, "D", "D", false, true),
            Latin("EDIT_NAME", "修改人员", 0, "C", "T", false, true),
            Latin("EDIT_DATE", "修改日期", 0, "D", "D", false, true),
            Latin("EMPLOYEE_RECORD_ID", "纪录编号", 0, "C", "", true, false),
            Latin("COMPANY_ID", "COMPANY_ID", 0, "C", "", true, false),
            Latin("EMPLOYEE_ORDER_ID", "排列序号", 0, "C", "", true, layoutRows)};
}

// The columns of a list without layout rows.
std::vector<TFieldsData> BuiltInSet()
{
    // The footers form one total line: the label under the number, "@Count" under the name and
    // "@Sum" under the "N" columns. BuildEmployeeColumns gives layout rows the same footers.
    return {Latin("COMPANY_ID", "COMPANY_ID", 0, "C", "", true, false),
            Latin("EMPLOYEE_RECORD_ID", "EMPLOYEE_RECORD_ID", 0, "C", "", true, false),
            Latin("EMPLOYEE_ID", "员工编号", 6, "C", "T", false, true, "合计:"),
            Latin("EMPLOYEE_NAME", "员工姓名", 20, "C", "T", false, true, "@Count"),
            Latin("COMPANY_DEPT_NAME", "任职部门", 20, "C", "T", false, true),
            Latin("EMPLOYEE_TEXT_FIELD1", "性别", 6, "C", "DT", false, true),
            Latin("EMPLOYEE_DATE_FIELD1", "出生日期", 10, "D", "D", false, true),
            Latin("EMPLOYEE_TEXT_FIELD2", "身份证号", 20, "C", "T", false, true),
            Latin("EMPLOYEE_TEXT_FIELD3", "文化水平", 20, "C", "DT", false, true),
            Latin("EMPLOYEE_TEXT_FIELD4", "技术职称", 10, "C", "DT", false, true),
            Latin("EMPLOYEE_TEXT_FIELD5", "工作职务", 10, "C", "DT", false, true),
            Latin("EMPLOYEE_DATE_FIELD2", "任职日期", 10, "D", "D", false, true),
            Latin("EMPLOYEE_TEXT_FIELD6", "联系电话", 10, "C", "DT", false, true),
            Latin("EMPLOYEE_NUMBER_FIELD1", "养老保险", 10, "N", "T", false, true, "@Sum"),
            Latin("EMPLOYEE_NUMBER_FIELD2", "医疗保险", 10, "N", "T", false, true, "@Sum"),
            Latin("EMPLOYEE_TEXT_NOTE", "备注", 120, "C", "T", false, true)};
}

TPrintFields PrintField(const QString& name, const QString& caption)
{
    return TPrintFields{name, caption, QStringLiteral("M"), true, true};
}

// A column of the employee record itself (not the looked-up department).
bool StoredColumn(const QString& name)
{
    return IsSafeColumnName(name) && !name.contains(QLatin1Char('.')) && name != kDeptName;
}

} // namespace

const QStringList& EmployeeQueryFields()
{
    // Yields 33 names: 3 leading ones, 4 dates, 12 texts, the note, 6 numbers and 7 audit and key
    // columns. A layout row with another name gets no place in EmployeeListFieldOrder.
    static const QStringList fields = [] {
        QStringList f{QStringLiteral("EMPLOYEE_ID"), QStringLiteral("EMPLOYEE_NAME"), kDeptName};
        for (int n = 1; n <= 4; ++n)
            f << QStringLiteral("EMPLOYEE_DATE_FIELD%1").arg(n);
        for (int n = 1; n <= 12; ++n)
            f << QStringLiteral("EMPLOYEE_TEXT_FIELD%1").arg(n);
        f << QStringLiteral("EMPLOYEE_TEXT_NOTE");
        for (int n = 1; n <= 6; ++n)
            f << QStringLiteral("EMPLOYEE_NUMBER_FIELD%1").arg(n);
        f << QStringLiteral("EDIT_NAME") << QStringLiteral("EDIT_DATE") << QStringLiteral("CREATE_NAME")
          << QStringLiteral("CREATE_DATE") << QStringLiteral("EMPLOYEE_ORDER_ID") << QStringLiteral("COMPANY_ID")
          << QStringLiteral("EMPLOYEE_RECORD_ID");
        return f;
    }();
    return fields;
}

// Rows for TEXT_FIELD1, NAME and ID come out as ID, NAME, TEXT_FIELD1. For a leading column only
// the first row counts and repeats are dropped; the other rows keep their order, repeats included.
std::vector<TLayoutRow> EmployeeListRows(const std::vector<TLayoutRow>& rows)
{
    std::vector<TLayoutRow> out;
    for (const QString& head : kHeads)
        for (const TLayoutRow& r : rows)
            if (r.FieldName == head) {
                out.push_back(r);
                break;
            }
    for (const TLayoutRow& r : rows)
        if (!kHeads.contains(r.FieldName))
            out.push_back(r);
    return out;
}

// Returns each query field exactly once, whatever the rows contain. Without rows the 11 names
// below lead and the other 22 follow; with rows, unknown and repeated names are skipped.
QStringList EmployeeListFieldOrder(const std::vector<TLayoutRow>& rows)
{
    QStringList order;
    if (rows.empty()) {
        order = QStringList{QStringLiteral("EMPLOYEE_ID"),          QStringLiteral("EMPLOYEE_NAME"),
                            kDeptName,                              QStringLiteral("EMPLOYEE_DATE_FIELD1"),
                            QStringLiteral("EMPLOYEE_TEXT_FIELD1"), QStringLiteral("EMPLOYEE_TEXT_FIELD2"),
                            QStringLiteral("EMPLOYEE_TEXT_NOTE"),   QStringLiteral("CREATE_NAME"),
                            QStringLiteral("CREATE_DATE"),          QStringLiteral("EDIT_NAME"),
                            QStringLiteral("EDIT_DATE")};
    } else {
        for (const TLayoutRow& r : EmployeeListRows(rows))
            if (EmployeeQueryFields().contains(r.FieldName) && !order.contains(r.FieldName))
                order << r.FieldName;
    }
    // Appends what the layout does not mention, so a field missing from the rows still has a
    // position at the end.
    for (const QString& f : EmployeeQueryFields())
        if (!order.contains(f))
            order << f;
    return order;
}

void BuildEmployeeColumns(const std::vector<TLayoutRow>& rows, TEmployeeListColumns& columns)
{
    columns.Fields.clear();
    columns.PrintFields.clear();
    // SortCaptions and SortFields run in parallel: entry i of one belongs to entry i of the other,
    // so both must always be changed together. The arrangement order is the first choice.
    columns.SortCaptions = QStringList{kOrderCaption};
    columns.SortFields = QStringList{kOrderKeys};
    if (rows.empty()) {
        for (const TFieldsData& d : BuiltInSet()) {
            columns.Fields.push_back(d);
            // Hidden key columns stay in Fields but get no print entry and register no caption.
            if (d.Visible) {
                columns.PrintFields.push_back(PrintField(d.FieldName, d.DisplayLabel));
                SetEmployeeFieldCaption(d.FieldName, d.DisplayLabel);
            }
        }
    } else {
        for (const TLayoutRow& r : EmployeeListRows(rows)) {
            const QString type = FieldTypeCode(r.FieldType);
            // The type sets the footer first; the number and name columns then replace it,
            // whatever type their rows give them.
            QString footer = type == QLatin1String("N") ? QStringLiteral("@Sum") : QString();
            if (r.FieldName == QLatin1String("EMPLOYEE_ID"))
                footer = QStringLiteral("合计:");
            else if (r.FieldName == QLatin1String("EMPLOYEE_NAME"))
                footer = QStringLiteral("@Count");
            // The width is stored as text and may have decimals; lround rounds halves away from
            // zero, so 12.5 becomes 13.
            columns.Fields.push_back(Column(r.FieldName, r.DisplayName, int(std::lround(MoneyStrToFloat(r.DisplayWidth))),
                                            type, r.FindType, false, true, footer));
            SetEmployeeFieldCaption(r.FieldName, r.DisplayName);
            // A column is offered for sorting only if its row says so and it is stored in the
            // employee record. The department name fails the second test because it is looked up.
            if (r.OrderType == QStringLiteral("是") && StoredColumn(r.FieldName)) {
                columns.SortCaptions << r.DisplayName;
                columns.SortFields << r.FieldName;
            }
            columns.PrintFields.push_back(PrintField(r.FieldName, r.DisplayName));
        }
    }
    // These columns go into Fields only, so they add no print entries, captions or sort choices of
    // their own.
    for (const TFieldsData& d : Trailing(!rows.empty()))
        columns.Fields.push_back(d);
    // Comes last because it works on the finished pair of sort lists, checking them against the
    // names the query provides.
    OfferOnlyQuerySortColumns(columns.SortCaptions, columns.SortFields, EmployeeQueryFields());
}
