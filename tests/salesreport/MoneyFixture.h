#pragma once
// The receipts both money tests work on, and the user who drives the
// report windows' modal dialogs.
//
//   乙 002 (order 1)                       甲 001 (order 2)
//     2号楼 002001                            own rooms: R0 商铺1 王五
//       R3 301 O'Neil  P06 0.01 已审核           P01 98765432109.87 已审核
//                      P07 0.02 未审核           P02 0.04 未审核 (plan C9)
//   丙 003 (order 3): nothing                 2号楼 001002 (order 1): R4, no receipts
//                                             1号楼 001001 (order 2)
//                                               R2 201 李四 P05 0.30 未审核
//                                               一层 001001001
//                                                 R1 101 张三 P03 0.10 未审核 (plan C1)
//                                                             P04 0.20 已审核 (plan C2)
//
// A float sum of the project's amounts is not their decimal sum.
#include "QZBaseFormUnit.h"
#include "QZDecimal.h"
#include "QZFindFormUnit.h"
#include "QZModalRunner.h"
#include "QZNDBGridUnit.h"
#include "QZSQLUnit.h"
#include "QZTestDb.h"
#include "QZTestEstate.h"
#include "QZTestRights.h"
#include "QZTreeViewUnit.h"
#include "SelectItemFormUnit.h"
#include "SelectPickersUnit.h"

#include <QAbstractButton>
#include <QApplication>
#include <QtTest>

#include <functional>

inline void MoneyExec(const QString& sql, const QVariantList& params = {})
{
    if (!ExecSQL(kDataBaseAlias, sql, params))
        qFatal("fixture statement failed: %s", qPrintable(sql));
}

inline void MoneyRoom(const QString& id, const QString& region, const QString& room, const QString& house,
                      const QString& client)
{
    AddRow(QStringLiteral("QZ_ROOM_TABLE"), {{"ROOM_RECORD_ID", id}, {"REGION_RECORD_ID", region}, {"ROOM_ID", room},
                                             {"HOUSE_ADD", house}, {"HOUSE_ORDER_ID", region}, {"CLIENT_NAME", client}});
}

inline void MoneyReceipt(const QString& room, const QString& id, const QString& type, const QString& date,
                         const QString& money, const QString& plan, const QString& status, const QString& number)
{
    MoneyExec(QStringLiteral("INSERT INTO QZ_ROOM_PAY_MONEY_TABLE (ROOM_RECORD_ID, PAY_RECORD_ID, PAY_TYPE, "
                             "PAY_ROOM_DATE, PAY_ROOM_MONEY, CHARGE_OUGHT_ID, STATUS, PAY_ROOM_ID, PAY_ROOM_NAME) "
                             "VALUES (?,?,?,?,CAST(? AS NUMERIC(20,2)),?,?,?,?)"),
              {room, id, type, date + QStringLiteral(" 00:00:00"), money, plan.isEmpty() ? QVariant() : QVariant(plan),
               status, number, QStringLiteral("房款")});
}

inline void MoneyFixture()
{
    AddRegion(QStringLiteral("001"), QStringLiteral("G001"), QStringLiteral("甲"), 2);
    AddRegion(QStringLiteral("001002"), QStringLiteral("001"), QStringLiteral("2号楼"), 1);
    AddRegion(QStringLiteral("001001"), QStringLiteral("001"), QStringLiteral("1号楼"), 2);
    AddRegion(QStringLiteral("001001001"), QStringLiteral("001001"), QStringLiteral("一层"), 1);
    AddRegion(QStringLiteral("002"), QStringLiteral("G001"), QStringLiteral("乙"), 1);
    AddRegion(QStringLiteral("002001"), QStringLiteral("002"), QStringLiteral("2号楼"), 1);
    AddRegion(QStringLiteral("003"), QStringLiteral("G001"), QStringLiteral("丙"), 3);
    MoneyRoom(QStringLiteral("R0"), QStringLiteral("001"), QStringLiteral("商铺1"), QStringLiteral("甲"), QStringLiteral("王五"));
    MoneyRoom(QStringLiteral("R1"), QStringLiteral("001001001"), QStringLiteral("101"), QStringLiteral("甲1号楼一层"),
              QStringLiteral("张三"));
    MoneyRoom(QStringLiteral("R2"), QStringLiteral("001001"), QStringLiteral("201"), QStringLiteral("甲1号楼"),
              QStringLiteral("李四"));
    MoneyRoom(QStringLiteral("R3"), QStringLiteral("002001"), QStringLiteral("301"), QStringLiteral("乙2号楼"),
              QStringLiteral("O'Neil"));
    MoneyRoom(QStringLiteral("R4"), QStringLiteral("001002"), QStringLiteral("401"), QStringLiteral("甲2号楼"), {});
    const QString yes = QStringLiteral("已审核"), no = QStringLiteral("未审核");
    MoneyReceipt("R0", "P01", QStringLiteral("按揭付款"), "2024-01-05", "98765432109.87", {}, yes, "A-1");
    MoneyReceipt("R0", "P02", QStringLiteral("首付款"), "2024-01-06", "0.04", "C9", no, "A-2");
    MoneyReceipt("R1", "P03", QStringLiteral("首付款"), "2024-02-01", "0.10", "C1", no, "B'1%");
    MoneyReceipt("R1", "P04", QStringLiteral("分期付款"), "2024-02-02", "0.20", "C2", yes, "B'1");
    MoneyReceipt("R2", "P05", QStringLiteral("首付款"), "2024-02-03", "0.30", {}, no, "B1%");
    MoneyReceipt("R3", "P06", QStringLiteral("一次性付款"), "2024-03-01", "0.01", {}, yes, "C-1");
    MoneyReceipt("R3", "P07", QStringLiteral("首付款"), "2024-03-02", "0.02", {}, no, "C-2");
}

// One condition of the find window as the user enters it: the field's
// caption, the relation and the value (chosen from the list for list fields).
struct TMoneyFind {
    QString Field;
    QString Relation;
    QString Value;
    // The value comes from the field's chooser (the runner's Other answers it).
    bool Popup = false;
};

// The user in front of the report windows' modal dialogs. Unless told
// otherwise the find window is closed without OK, the first sort is taken
// and the status dialog is cancelled.
struct TMoneyUser {
    // empty: the find window is closed; one entry with an empty field: "全部数据"
    QList<TMoneyFind> Find;
    bool FindOk = false;
    int Sort = 1;           // 0 closes the sort dialog
    QString Status;         // empty cancels the status dialog
    std::function<void(QDialog&)> Other;
    int FindShown = 0;
    int SortShown = 0;

    static void Enter(TQZFindForm& f, const TMoneyFind& c)
    {
        if (f.FirstShow)
            f.FillLists();
        if (!f.Conditions.isEmpty())
            f.AndButton->setChecked(true);
        f.ComboBox1->setCurrentIndex(f.ComboBox1->findText(c.Field));
        // as choosing the field in the list does
        if (f.OnFieldListChange)
            f.OnFieldListChange();
        else
            f.FieldChange();
        if (f.ComboBox2->isEnabled() && !c.Relation.isEmpty())
            f.ComboBox2->setCurrentIndex(f.ComboBox2->findText(c.Relation));
        if (c.Popup)
            f.DateEdit->OnButtonClick(f.DateEdit);
        else if (f.ValueEditor() == f.ComboBox3)
            f.ComboBox3->setCurrentIndex(f.ComboBox3->findText(c.Value));
        else if (f.ValueEditor() == f.DateEdit)
            f.DateEdit->setText(c.Value);
        else
            f.TextEdit->setText(c.Value);
        f.DownButtonClick();
    }

    TModalRunner Runner()
    {
        return [this](QDialog& d) {
            d.setResult(0);
            if (auto* f = qobject_cast<TQZFindForm*>(&d)) {
                ++FindShown;
                if (!FindOk)
                    return int(mrCancel);
                if (Find.size() == 1 && Find.first().Field.isEmpty()) {
                    f->AllDataButtonClick();
                    return d.result();
                }
                f->ClearConditions();
                for (const TMoneyFind& c : Find)
                    Enter(*f, c);
                f->SureButtonClick();
                return d.result();
            }
            if (auto* s = qobject_cast<TSelectItemForm*>(&d)) {
                ++SortShown;
                if (Sort == 0)
                    return int(mrCancel);
                s->RadioGroup->SetItemIndex(Sort - 1);
                s->Button_ok->click();
                return d.result();
            }
            if (auto* s = qobject_cast<TSetStatusForm*>(&d)) {
                if (Status.isEmpty())
                    return int(mrCancel);
                s->QZComboBox1->setCurrentIndex(s->QZComboBox1->findText(Status));
                s->Button_OK->click();
                return d.result();
            }
            if (Other)
                Other(d);
            return d.result();
        };
    }
};

// Chooses a node of the region tree as the user does, opening the nodes above it.
inline void SelectNode(TQZTreeView* tree, const QString& nodeId)
{
    if (nodeId == QLatin1String("G001")) {
        tree->setCurrentItem(tree->RootNode);
        return;
    }
    for (int n = 3; n < nodeId.size(); n += 3)
        if (QTreeWidgetItem* step = tree->NodeByID(nodeId.left(n)))
            step->setExpanded(true);
    QTreeWidgetItem* node = tree->NodeByID(nodeId);
    QVERIFY2(node, qPrintable(nodeId));
    tree->setCurrentItem(node);
}

// The footer the grid shows under a field.
inline QString GridFooter(TQZNDBGrid* grid, const QString& field)
{
    return grid->FooterDisplayText(grid->ColumnOfField(field));
}

// The window's first activation, as the window system sends it.
inline void ActivateWindow(QWidget* w)
{
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(w, &activate);
}

// The user who confirms the find window with "全部数据".
inline TMoneyUser AllDataUser()
{
    TMoneyUser user;
    user.FindOk = true;
    user.Find = {TMoneyFind{}};
    return user;
}

// A decimal text at the scale given ("<text>" when it is not a number), so
// that the back-ends' spellings of one value compare equal.
inline QString FixedText(const QString& text, int scale = 2)
{
    const auto d = TQZDecimal::Parse(text);
    return d ? d->ToFixed(scale) : QStringLiteral("<%1>").arg(text);
}

// The captions of the columns a grid shows, in order.
inline QStringList VisibleColumns(TQZNDBGrid* grid)
{
    QStringList columns;
    for (int c = 0; c < grid->ColumnCount(); ++c)
        if (!grid->isColumnHidden(c))
            columns << grid->model()->headerData(c, Qt::Horizontal).toString();
    return columns;
}

// A report window opened as the main menu opens it, with the user in front
// of its dialogs (one user's runner is in force at a time).
template <class T> struct TReportWindow {
    explicit TReportWindow(TMoneyUser& user) : runner(user.Runner()), form(MakeForm<T>())
    {
        form->show();
        ActivateWindow(form.get());
    }
    TScopedModalRunner runner;
    TQZFormPtr<T> form;

    QString Text(int row, const char* field) const
    {
        return form->Query->RowText(row, form->Query->FieldByName(QString::fromLatin1(field)).Index());
    }
    QString Footer(const char* field) const { return GridFooter(form->DBGrid1, QString::fromLatin1(field)); }
    void Select(const QString& nodeId) const { SelectNode(form->QZTreeView, nodeId); }
};

// The texts of the command buttons a window shows.
inline QStringList ShownButtons(QWidget* panel, QWidget* window)
{
    QStringList shown;
    for (auto* b : panel->findChildren<QAbstractButton*>())
        if (b->isVisibleTo(window))
            shown << b->text();
    return shown;
}
