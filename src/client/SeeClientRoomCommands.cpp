// The viewing-client window's commands: find on either page with the find
// window's value pickers, add and edit (the client editor on the client
// page, the contact-log editor on the contact page) and verify.
#include "SeeClientRoomFormUnit.h"

#include "EditSeeClientFormUnit.h"
#include "QZDataSourceUnit.h"
#include "QZFormInputRecords.h"
#include "QZFormInputUnit.h"
#include "QZModalRunner.h"
#include "QZMsgUnit.h"
#include "QZSQLUnit.h"
#include "QZSessionUnit.h"
#include "QZTreeViewUnit.h"
#include "QZValuePickerUnit.h"
#include "SelectPickersUnit.h"
#include "SelectSeeClientStatusFormUnit.h"

#include <QRadioButton>

#include <cstdio>

namespace {

const QString kStaleSuffix = QStringLiteral("，请重新打开窗口刷新数据后再审核");

// The number n of a column "prefix" + n, 1 to 12; 0 for any other column.
int SeriesNumber(const QString& fieldName, const QString& prefix)
{
    if (!fieldName.startsWith(prefix))
        return 0;
    bool ok = false;
    const int n = fieldName.mid(prefix.size()).toInt(&ok);
    return ok && n >= 1 && n <= 12 && fieldName.mid(prefix.size()) == QString::number(n) ? n : 0;
}

} // namespace

// --- find -----------------------------------------------------------------------------------

void TSeeClientRoomForm::button_findClick(QObject*)
{
    const bool clients = ClientPageShown();
    if (clients && FindFieldsSet != 1) {
        FindFormDialog->SetFieldsData(ClientColumns.Fields);
        FindFieldsSet = 1;
    } else if (!clients && FindFieldsSet != 2) {
        FindFormDialog->SetFieldsData(DemandColumns.Fields);
        FindFieldsSet = 2;
    }
    FindFormDialog->Caption = clients ? QStringLiteral("看房客户资料") : SessionDemandShowName;
    if (!FindFormDialog->Execute())
        return;
    const TFindCondition found = FindFormDialog->GetAllData() ? TFindCondition{} : FindFormDialog->Condition();
    if (clients) {
        FindCondition = TSqlCondition(found.Sql, found.Params);
        FindCaption = found.Display;
        ClientLoadedNode.clear();
        ClientOrder.clear();
        OpenClientGrid();
    } else {
        DemandFindCondition = TSqlCondition(found.Sql, found.Params);
        DemandFindCaption = found.Display;
        DemandOrder.clear();
        OpenDemandGrid();
    }
}

void TSeeClientRoomForm::FindFormDialogPopupWindow(QString& Value, QString& ID, QString& FieldName)
{
    if (FindFieldsSet == 1) {
        if (FieldName == QLatin1String("CLIENT_PHONE")) {
            // The condition comes with the typed number as its bound values.
            QString condition;
            QVariantList params;
            if (PhoneLikeWhere(Value, condition, params) == 0) {
                ID = condition;
                FindFormDialog->PopupParams = params;
            }
        } else if (const int n = SeriesNumber(FieldName, QStringLiteral("TEXT_FIELD"))) {
            SelectClientTextField(n, Value, ID, ClientFieldCaption(FieldName));
        } else if (FieldName == QLatin1String("CLIENT_EMPLOYEE_NAME")) {
            SelectEmployeeName(*EmployeePicker(), Value, ID);
        } else if (FieldName == QLatin1String("STATUS")) {
            SelectClientStatus(Value, ID);
        }
        return;
    }
    if (const int n = SeriesNumber(FieldName, QStringLiteral("DEMAND_TEXT_FIELD")))
        SelectDemandTextField(n, Value, ID, DemandFieldCaption(FieldName));
    else if (FieldName == QLatin1String("DEMAND_EMPLOYEE_NAME"))
        SelectEmployeeName(*EmployeePicker(), Value, ID);
}

// --- add, edit, show ---------------------------------------------------------------------------

bool TSeeClientRoomForm::NodeChecked()
{
    // The projects are read when the root is first opened.
    QTreeWidgetItem* root = RootNode();
    if (root && !root->isExpanded() && root->childCount() == 1 && TQZTreeView::IsTempNode(root->child(0)))
        root->setExpanded(true);
    if (!root || root->childCount() == 0) {
        ShowMsg(QStringLiteral("必须先关闭这个窗口，然后打开“房产和客户资料录入编辑”窗口输入房产项目资料"));
        return false;
    }
    if (!CurrentNode) {
        ShowMsg(QStringLiteral("必须选择一个房产项目节点"));
        return false;
    }
    RegionPicker();
    EmployeePicker();
    return true;
}

void TSeeClientRoomForm::button_addClick(QObject*)
{
    if (ClientPageShown())
        OpenClientEditor(true, false);
    else
        OpenDemandEditor(true, false);
}

void TSeeClientRoomForm::button_editClick(QObject*)
{
    if (ClientPageShown())
        OpenClientEditor(false, true);
    else
        OpenDemandEditor(false, true);
}

void TSeeClientRoomForm::DBGrid1DblClick() { OpenClientEditor(false, false); }

void TSeeClientRoomForm::DBGrid2DblClick() { OpenDemandEditor(false, false); }

void TSeeClientRoomForm::OpenClientEditor(bool add, bool edit)
{
    if (!NodeChecked())
        return;
    if (edit && (!Query->Active() || Query->IsEmpty())) {
        ShowMsg(QStringLiteral("没有看房客户资料"));
        return;
    }
    auto editor = MakeClientEditor(add, edit);
    editor->raise();
    RunModal(*editor);
}

TQZFormPtr<TEditSeeClientForm> TSeeClientRoomForm::MakeClientEditor(bool add, bool edit)
{
    auto editor = MakeForm<TEditSeeClientForm>(this);
    editor->EditQuery = Query;
    editor->Rights = Rights;
    editor->LayoutQuery = QyFieldName;
    editor->StatusColorQuery = QyClientStatusColor;
    editor->AddOnShow = add;
    editor->EditOnShow = edit;
    editor->AutoClientID = AutoClientID;
    editor->CheckData = &ClientCheckData;
    editor->RegionPicker = RegionPicker();
    editor->EmployeePicker = EmployeePicker();
    return editor;
}

void TSeeClientRoomForm::OpenDemandEditor(bool add, bool edit)
{
    if (!NodeChecked())
        return;
    if (edit && (!Query->Active() || Query->IsEmpty()))
        return;
    TEditClientDemandInput input;
    input.Query = QyDemand;
    input.Rights = Rights;
    input.LayoutQuery = QyFieldNameDemand;
    input.CheckData = &DemandCheckData;
    input.NodeRegionID = CurrentNodeID;
    input.EmployeePicker = EmployeePicker();
    input.AddOnShow = add;
    input.EditOnShow = edit;
    RunFormWithInput(input, this);
}

// --- verify -------------------------------------------------------------------------------------

void TSeeClientRoomForm::button_checkClick(QObject*)
{
    if (ClientPageShown())
        VerifyClient();
    else
        VerifyDemand();
}

void TSeeClientRoomForm::VerifyClient()
{
    VerifyCurrentClient(*Query, DS, QStringLiteral("该客户已经被其他用户审核成 "));
}

void TSeeClientRoomForm::VerifyDemand()
{
    if (!QyDemand->Active() || QyDemand->IsEmpty())
        return;
    const QString current = QyDemand->FieldByName(QStringLiteral("STATUS")).AsString();
    TSetStatusForm dialog(nullptr);
    dialog.QZComboBox1->addItem(kDemandUnverified);
    dialog.QZComboBox1->addItem(kDemandVerified);
    dialog.OldStatus = current;
    dialog.raise();
    if (RunModal(dialog) != mrOk)
        return;
    const QString chosen = dialog.QZComboBox1->currentText();
    if (chosen == current)
        return;
    const QString stored = GetSQLString(
        kDataBaseAlias, QStringLiteral("SELECT STATUS FROM QZ_CLIENT_DEMAND_TABLE WHERE DEMAND_RECORD_ID = ?"),
        {QyDemand->FieldByName(QStringLiteral("DEMAND_RECORD_ID")).AsString()});
    if (stored != current) {
        ShowMsg(QStringLiteral("该") + SessionDemandShowName + QStringLiteral("的状态已经被其他用户审核成 ") + stored
                + kStaleSuffix);
        return;
    }
    QyDemand->CheckRecord(chosen);
}
