#pragma once
// The staff the employee window's tests work on: the company "晴川置业" with
// 销售部 (001) and its 销售一组 (001001) and 财务部 (002); five employees, one
// filed with the company itself; the user in front of the modal windows; and
// the window shown and driven as a user drives it.
#include "EditEmployeeFormUnit.h"
#include "EmployeeFormUnit.h"
#include "QZClock.h"
#include "QZ3DLabelUnit.h"
#include "QZModalRunner.h"
#include "QZNDBGridUnit.h"
#include "QZSQLUnit.h"
#include "QZSessionUnit.h"
#include "QZTestDb.h"
#include "QZTestRights.h"
#include "QZTestSession.h"
#include "QZTestTreeWindow.h"
#include "QZTreeConditionUnit.h"
#include "QZTreeViewUnit.h"
#include "SelectDeptFormUnit.h"
#include "SelectItemFormUnit.h"

#include <QHeaderView>
#include <QStackedWidget>
#include <QtTest>

#include <functional>

namespace {

void Exec(const QString& sql, const QVariantList& params = {})
{
    QVERIFY2(ExecSQL(kDataBaseAlias, sql, params), qPrintable(sql));
}
QString Stored(const QString& sql, const QVariantList& params = {}) { return GetSQLString(kDataBaseAlias, sql, params); }
QString EmployeeColumn(const QString& recordId, const char* column)
{
    return Stored(QStringLiteral("SELECT %1 FROM QZ_EMPLOYEE_TABLE WHERE EMPLOYEE_RECORD_ID = ?").arg(QLatin1String(column)),
                  {recordId});
}

void Employee(const char* dept, const char* record, const char* number, const char* name, int order, double pension,
              double medical)
{
    Exec(QStringLiteral("INSERT INTO QZ_EMPLOYEE_TABLE (COMPANY_ID, EMPLOYEE_RECORD_ID, EMPLOYEE_ID, EMPLOYEE_NAME, "
                        "EMPLOYEE_ORDER_ID, EMPLOYEE_NUMBER_FIELD1, EMPLOYEE_NUMBER_FIELD2) VALUES (?, ?, ?, ?, ?, ?, ?)"),
         {QString::fromLatin1(dept), QString::fromLatin1(record), QString::fromLatin1(number), QString::fromUtf8(name), order,
          pension, medical});
}

void Departments()
{
    Exec(QStringLiteral("INSERT INTO SYS_COMPANY_TABLE (COMPANY_ID, PRIOR_ID, ORDER_ID, COMPANY_NAME) VALUES "
                        "('G001', 'G002', 1, '晴川置业'), ('001', 'G001', 1, '销售部'), "
                        "('001001', '001', 1, '销售一组'), ('002', 'G001', 2, '财务部')"));
}

void Staff()
{
    Departments();
    Employee("G001", "R1", "00001", "周总", 1, 100, 10);
    Employee("001", "R2", "00002", "张一", 2, 200, 20);
    Employee("001", "R3", "00003", "王二", 3, 300, 30);
    Employee("001001", "R4", "00004", "李三", 4, 400.5, 40);
    Employee("002", "R5", "00005", "赵四", 5, 500, 50);
}

// A fresh database with the staff, the session of the tests (a 1280 x 800
// area, the company, the workstation 7, the server's clock at 2024-03-05
// 10:00:00) and the user's rights for "公司员工资料录入编辑".
inline std::unique_ptr<TQZTestDb> FreshStaff(bool staff = true)
{
    auto db = FreshSessionDb();
    SessionClientWidth = 1280;
    SessionClientHeight = 800;
    SessionCompanyName = QStringLiteral("晴川置业");
    SessionComputerID = QStringLiteral("7");
    SetServerClock([] { return QDateTime(QDate(2024, 3, 5), QTime(10, 0)); });
    GrantRights(*db, QStringLiteral("U1"), 3, 6, QStringLiteral("YYYYYYN"));
    if (staff)
        Staff();
    else
        Departments();
    return db;
}
inline void EndStaff(std::unique_ptr<TQZTestDb>& db)
{
    SetServerClock({});
    db.reset();
}

// The user in front of the modal windows: one answer per kind of window,
// every window's title recorded; a window without an answer is cancelled.
struct TUser {
    QStringList Titles;
    std::function<int(TSelectItemForm&)> Choice;
    std::function<int(TSelectDeptForm&)> Dept;
    std::function<int(TEditEmployeeForm&)> Editor;
    std::function<int(QDialog&)> Other;
};

TModalRunner Runner(TUser& user)
{
    return [&user](QDialog& d) -> int {
        user.Titles << d.windowTitle();
        if (auto* f = dynamic_cast<TSelectItemForm*>(&d))
            return user.Choice ? user.Choice(*f) : mrCancel;
        if (auto* f = dynamic_cast<TSelectDeptForm*>(&d))
            return user.Dept ? user.Dept(*f) : mrCancel;
        if (auto* f = dynamic_cast<TEditEmployeeForm*>(&d)) {
            if (!user.Editor)
                return mrCancel;
            f->show();
            // Active, so that the keys go where the focus is.
            QApplication::setActiveWindow(f);
            if (!QTest::qWaitForWindowActive(f))
                qWarning("the editor was not activated");
            const int result = user.Editor(*f);
            f->hide();
            return result;
        }
        return user.Other ? user.Other(d) : mrCancel;
    };
}

// The department picker answered with a department.
std::function<int(TSelectDeptForm&)> ChooseDept(const QString& id, const QString& name)
{
    return [id, name](TSelectDeptForm& f) {
        f.DeptID = id;
        f.DeptName = name;
        return mrOk;
    };
}

struct TStaffWindow : TShownWindow<TEmployeeForm> {
    TStaffWindow() : TShownWindow("the employee window") {}

    // Opens the path to the department and selects it.
    void Select(const QString& id)
    {
        SelectTreeNode(Form->QZTreeView, id);
        QCOMPARE(Form->CurrentDeptID, id);
    }
    QStringList Column(const char* field) const
    {
        QStringList out;
        TQZQuery* q = Form->Query;
        if (!q->Active())
            return out;
        const TQZBookmark mark = q->GetBookmark();
        for (q->First(); !q->Eof(); q->Next())
            out << q->FieldByName(QString::fromLatin1(field)).AsString();
        q->GotoBookmark(mark);
        return out;
    }
    QStringList Records() const { return Column("EMPLOYEE_RECORD_ID"); }
    // Makes the employee with that record id the current row.
    void Current(const QString& record)
    {
        TQZQuery* q = Form->Query;
        for (q->First(); !q->Eof(); q->Next())
            if (q->FieldByName(QStringLiteral("EMPLOYEE_RECORD_ID")).AsString() == record)
                return;
        QFAIL(qPrintable(QStringLiteral("no employee ") + record));
    }
    // The grid's column captions, in the order shown.
    QStringList Captions() const
    {
        QStringList out;
        QHeaderView* header = Form->DBGrid1->horizontalHeader();
        for (int v = 0; v < header->count(); ++v) {
            const int c = header->logicalIndex(v);
            if (!header->isSectionHidden(c) && header->sectionSize(c) > 0)
                out << Form->DBGrid1->model()->headerData(c, Qt::Horizontal).toString();
        }
        return out;
    }
    QString Footer(const char* field) const
    {
        return Form->DBGrid1->FooterDisplayText(Form->DBGrid1->ColumnOfField(QString::fromLatin1(field)));
    }
};

} // namespace
