/*
 * Supplies the fixed knowledge about employee columns: which can be placed, which rows a fresh
 * layout starts with, and which captions the rest of the program sees. The catalogue, the default
 * rows and the set of captioned columns are each built on first use and then shared by reference.
 * Query setup and the filling of an empty table go on to the general layout routines with this
 * table's name. Captions live in session state, where SetEmployeeFieldCaption writes them and
 * EmployeeFieldCaption reads them back.
 */
#include "EmployeeFieldUnit.h"

#include "QZSessionUnit.h"

#include <QSet>

namespace {

const QString kString = QStringLiteral("String");
const QString kFloat = QStringLiteral("Float");
const QString kDate = QStringLiteral("Date");

TLayoutCatalogue BuildCatalogue()
{
    // The order of the calls is the order of the result: 12 text, 4 date and 6 number columns,
    // then number, name and note, 25 in all. The counter goes into caption and column alike, so n
    // = 3 in the first loop pairs 3字符字段 with EMPLOYEE_TEXT_FIELD3.
    TLayoutCatalogue c;
    for (int n = 1; n <= 12; ++n)
        c.push_back({QStringLiteral("%1字符字段").arg(n), QStringLiteral("EMPLOYEE_TEXT_FIELD%1").arg(n), kString, 50, 20,
                     kModeTyped});
    for (int n = 1; n <= 4; ++n)
        c.push_back({QStringLiteral("%1日期字段").arg(n), QStringLiteral("EMPLOYEE_DATE_FIELD%1").arg(n), kDate, 0, 10,
                     kModeDate});
    for (int n = 1; n <= 6; ++n)
        c.push_back({QStringLiteral("%1数据字段").arg(n), QStringLiteral("EMPLOYEE_NUMBER_FIELD%1").arg(n), kFloat, 0, 10,
                     kModeTyped});
    c.push_back({QStringLiteral("编号字段"), QStringLiteral("EMPLOYEE_ID"), kString, 20, 13, kModeTyped});
    c.push_back({QStringLiteral("名称字段"), QStringLiteral("EMPLOYEE_NAME"), kString, 20, 20, kModeTyped});
    c.push_back({QStringLiteral("备注字段"), QStringLiteral("EMPLOYEE_TEXT_NOTE"), kString, 160, 80, kModeTyped});
    return c;
}

std::vector<TLayoutFieldRow> BuildDefaults()
{
    const QString yes = QStringLiteral("是");
    // Fills in what these text rows have in common: type String, the value 50 and an empty last
    // member.
    auto text = [&](int order, const char* field, const char* caption, const QString& mode, int displayWidth) {
        return TLayoutFieldRow{order, QString::fromLatin1(field), QString::fromUtf8(caption), kString, mode, 50,
                               displayWidth, {}};
    };
    return {
        {0, QStringLiteral("EMPLOYEE_ID"), QStringLiteral("员工编号"), kString, kModeTyped, 13, 10, yes},
        {1, QStringLiteral("EMPLOYEE_NAME"), QStringLiteral("员工姓名"), kString, kModeTyped, 20, 10, yes},
        // The department's name: a list column only, placed on no form.
        {2, QStringLiteral("COMPANY_DEPT_NAME"), QStringLiteral("任职部门"), kString, {}, 120, 20, {}},
        text(3, "EMPLOYEE_TEXT_FIELD1", "性别", kModeList, 4),
        {4, QStringLiteral("EMPLOYEE_DATE_FIELD1"), QStringLiteral("出生日期"), kDate, kModeDate, 0, 10, yes},
        text(5, "EMPLOYEE_TEXT_FIELD2", "身份证号", kModeTyped, 20),
        text(6, "EMPLOYEE_TEXT_FIELD3", "文化水平", kModeList, 20),
        text(7, "EMPLOYEE_TEXT_FIELD4", "技术职称", kModeList, 20),
        text(8, "EMPLOYEE_TEXT_FIELD5", "工作职务", kModeList, 20),
        {9, QStringLiteral("EMPLOYEE_DATE_FIELD2"), QStringLiteral("任职日期"), kDate, kModeDate, 0, 10, yes},
        text(10, "EMPLOYEE_TEXT_FIELD6", "联系电话", kModeTyped, 20),
        {11, QStringLiteral("EMPLOYEE_NUMBER_FIELD1"), QStringLiteral("养老保险"), kFloat, kModeTyped, 0, 10, yes},
        {12, QStringLiteral("EMPLOYEE_NUMBER_FIELD2"), QStringLiteral("医疗保险"), kFloat, kModeTyped, 0, 10, yes},
        {22, QStringLiteral("EMPLOYEE_TEXT_NOTE"), QStringLiteral("备注"), kString, kModeTyped, 160, 80, {}},
    };
}

// The columns whose captions the program keeps.
const QSet<QString>& CaptionedColumns()
{
    // Holds the same 25 column names as the catalogue, so a column added there needs its name here
    // too, or its caption is dropped. COMPANY_DEPT_NAME is absent although the default rows
    // include it.
    static const QSet<QString> columns = [] {
        QSet<QString> s{QStringLiteral("EMPLOYEE_ID"), QStringLiteral("EMPLOYEE_NAME"), QStringLiteral("EMPLOYEE_TEXT_NOTE")};
        for (int n = 1; n <= 4; ++n)
            s << QStringLiteral("EMPLOYEE_DATE_FIELD%1").arg(n);
        for (int n = 1; n <= 6; ++n)
            s << QStringLiteral("EMPLOYEE_NUMBER_FIELD%1").arg(n);
        for (int n = 1; n <= 12; ++n)
            s << QStringLiteral("EMPLOYEE_TEXT_FIELD%1").arg(n);
        return s;
    }();
    return columns;
}

} // namespace

const TLayoutCatalogue& EmployeeFieldCatalogue()
{
    static const TLayoutCatalogue catalogue = BuildCatalogue();
    return catalogue;
}

const std::vector<TLayoutFieldRow>& DefaultEmployeeFields()
{
    static const std::vector<TLayoutFieldRow> rows = BuildDefaults();
    return rows;
}

void SetupEmployeeLayoutQuery(TQZQuery& query, TQZUpdateSQL& writer)
{
    SetupLayoutQuery(query, writer, kEmployeeFieldTable, kEmployeeLayoutSQL);
}

void EnsureDefaultEmployeeFields(TQZQuery& layoutQuery)
{
    EnsureDefaultLayoutFields(layoutQuery, kEmployeeFieldTable, DefaultEmployeeFields());
}

void SetEmployeeFieldCaption(const QString& fieldName, const QString& caption)
{
    // An exact match is required: COMPANY_DEPT_NAME or EMPLOYEE_TEXT_FIELD13 returns here and
    // leaves the session captions as they were.
    if (!CaptionedColumns().contains(fieldName))
        return;
    SessionFieldCaption(fieldName) = caption;
    if (fieldName == QLatin1String("EMPLOYEE_ID"))
        SessionEmployeeIdCaption = caption;
    else if (fieldName == QLatin1String("EMPLOYEE_NAME"))
        SessionEmployeeNameCaption = caption;
}

QString EmployeeFieldCaption(const QString& fieldName)
{
    // The two separate session captions serve as the fallback while nothing is stored under the
    // column's own name; other columns may come back empty.
    if (fieldName == QLatin1String("EMPLOYEE_ID") && SessionFieldCaption(fieldName).isEmpty())
        return SessionEmployeeIdCaption;
    if (fieldName == QLatin1String("EMPLOYEE_NAME") && SessionFieldCaption(fieldName).isEmpty())
        return SessionEmployeeNameCaption;
    return SessionFieldCaption(fieldName);
}
