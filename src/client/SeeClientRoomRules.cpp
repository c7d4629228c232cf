// The viewing-client window's rules on its two queries. Every change of a
// client or a contact entry passes through them, whoever makes it (the
// window, its editors, the verify, the batch operations and the import):
// a new client takes the initial status and the chosen node; every save
// writes the client's region name path and telephone search text and, for a
// new or changed telephone, first shows the other clients that have it; a
// client's delete takes its contact entries with it in the delete's
// transaction; a new contact entry takes the server's date and time.
// While a run is open the name paths come from what it has read
// (RunRegionNames); during the Excel import (SaveRun) the other clients'
// telephones too, and a client the user declines to save is left out of
// the run.
#include "SeeClientRoomFormUnit.h"

#include "QZExcelImportUnit.h"

#include <QScopeGuard>
#include "QZServerLinkUnit.h"
#include "QZModalRunner.h"
#include "QZMsgUnit.h"
#include "QZSessionUnit.h"
#include "QZTreeConditionUnit.h"
#include "QZTreeViewUnit.h"
#include "SeeClientRulesUnit.h"
#include "SelectShowSeeClientFormUnit.h"
#include "QZDataLink.h"

void TSeeClientRoomForm::QueryAfterInsert(TQZDataSet& DataSet)
{
    DataSet.FieldByName(QStringLiteral("CLIENT_STATUS_ID")).SetAsString(InitialStatusID);
    DataSet.FieldByName(QStringLiteral("REGION_RECORD_ID")).SetAsString(CurrentNodeID);
    QString nodeId;
    if (CurrentNode)
        QZTreeView->GetNodeID(CurrentNode, nodeId);
    DataSet.FieldByName(QStringLiteral("REGION_ADD")).SetAsString(nodeId.isEmpty() ? QString() : RegionNamePath(nodeId));
    OldClientPhone.clear();
}

void TSeeClientRoomForm::QueryAfterEdit(TQZDataSet& DataSet)
{
    OldClientPhone = DataSet.FieldByName(QStringLiteral("CLIENT_PHONE")).AsString();
}

void TSeeClientRoomForm::QueryBeforePost(TQZDataSet& DataSet)
{
    // An edited client is written only while its stored status is not a
    // completed one: the row is locked first (inside the save's
    // transaction), so that no other workstation completes it in between.
    // A verify writes whatever the status.
    if (DataSet.State() == TDataSetState::Edit && !Query->ProgramEdit
        && StoredStatusTypeLocked(DataSet.FieldByName(QStringLiteral("CLIENT_RECORD_ID")).AsString()) == kFinalStatusType) {
        ShowMsg(QStringLiteral("该客户的状态类别已经被其他用户修改成 完成状态，不能保存您修改后的数据"));
        throw EAbort();
    }
    // A client moved to another region gets its name path at this post.
    DataSet.FieldByName(QStringLiteral("REGION_ADD"))
        .SetAsString(RegionNamePath(DataSet.FieldByName(QStringLiteral("REGION_RECORD_ID")).AsString()));
    DataSet.FieldByName(QStringLiteral("CLIENT_PHONE_NEW"))
        .SetAsString(TelephoneSearchText(DataSet.FieldByName(QStringLiteral("CLIENT_PHONE")).AsString()));
}

QString TSeeClientRoomForm::RegionNamePath(const QString& regionId)
{
    if (!RunRegionNames)
        return GetRegionPriorAndName(regionId);
    auto known = RunRegionNames->constFind(regionId);
    if (known == RunRegionNames->constEnd())
        known = RunRegionNames->insert(regionId, GetRegionPriorAndName(regionId));
    return *known;
}

void TSeeClientRoomForm::QuerySaveChecked(TQZQuery& Clients)
{
    // Asked before the save begins its transaction, so that the database is
    // not held while the user reads the list.
    const QString phone = Clients.FieldByName(QStringLiteral("CLIENT_PHONE")).AsString();
    if (!TelephoneToLookUp(phone, OldClientPhone))
        return;
    const QString t = TrimmedTelephone(phone);
    const QString own = Clients.State() == TDataSetState::Edit
                            ? Clients.FieldByName(QStringLiteral("CLIENT_RECORD_ID")).AsString()
                            : QString();
    if ((SaveRun ? SaveRun->SameTelephoneCount(t, own) : SameTelephoneCount(t, own)) == 0)
        return;
    auto list = MakeForm<TSelectShowSeeClientForm>(nullptr);
    list->SetStatusColorQuery(QyClientStatusColor);
    const TBoundSQL statement = SameTelephoneStatement(t, own);
    list->Query->SetSQL(statement.Sql);
    list->Query->SetParams(statement.Params);
    list->Query->OpenData();
    if (SaveRun)
        ShowRunClients(*list->Query, Clients, SaveRun->SavedWithTelephone(t));
    list->ShowCaption(QStringLiteral("查找条件：") + ClientFieldCaption(QStringLiteral("CLIENT_PHONE"))
                      + QStringLiteral(" 等于 ") + t);
    if (RunModal(*list) != mrOk) {
        if (SaveRun)
            throw EImportRowDeclined(); // this row is left out, the run goes on
        // Not saved: the row keeps what was typed, and the user goes on at the telephone.
        for (QWidget* w : findChildren<QWidget*>())
            if (const TQZFieldDataLink* link = TQZFieldDataLink::Of(w);
                link && link->DataSet() == &Clients && link->FieldName() == QLatin1String("CLIENT_PHONE")
                && w->isVisible() && w->isEnabled()) {
                w->setFocus(Qt::OtherFocusReason);
                break;
            }
        throw EAbort();
    }
}

void TSeeClientRoomForm::ShowRunClients(TQZQuery& list, TQZQuery& clients, const QStringList& recordIds)
{
    // The run's clients are not stored yet: the list shows them from the
    // run's rows, in its own rows only (it never writes).
    if (recordIds.isEmpty())
        return;
    const TQZField* key = clients.FindField(QStringLiteral("CLIENT_RECORD_ID"));
    if (!key)
        return;
    std::vector<std::pair<int, int>> columns; // list field, run field
    for (int i = 0; i < list.FieldCount(); ++i)
        if (!list.Fields(i)->IsCalculated())
            if (const TQZField* f = clients.FindField(list.Fields(i)->FieldName()); f && !f->IsCalculated())
                columns.emplace_back(i, f->Index());
    list.DisableControls();
    list.SetReadOnly(false);
    list.SetCachedUpdates(true);
    auto restore = qScopeGuard([&] {
        list.SetReadOnly(true);
        list.First();
        list.EnableControls();
    });
    for (int row = 0; row < clients.RecordCount(); ++row) {
        if (!recordIds.contains(clients.RowText(row, key->Index())))
            continue;
        list.Append();
        for (const auto& [to, from] : columns)
            list.Fields(to)->SetValue(clients.RowValue(row, from));
        list.Post();
    }
}


void TSeeClientRoomForm::QueryBeforeDelete(TQZDataSet& DataSet)
{
    if (BatchDeleting)
        return;
    // Inside the delete's transaction: when the client's own delete fails
    // afterwards, its contact entries come back with it.
    try {
        DeleteClientContacts(DataSet.FieldByName(QStringLiteral("CLIENT_RECORD_ID")).AsString());
    } catch (const EDatabaseError&) {
        ShowMsg(QStringLiteral("该客户的") + SessionDemandShowName + QStringLiteral("删除过程发生错误"));
        throw EAbort();
    }
}

void TSeeClientRoomForm::QyDemandAfterInsert(TQZDataSet& DataSet)
{
    RefreshServerDate();
    DataSet.FieldByName(QStringLiteral("DEMAND_DATE")).SetAsString(SessionWorkDate);
    DataSet.FieldByName(QStringLiteral("DEMAND_TIME")).SetAsString(SessionWorkTime);
}
