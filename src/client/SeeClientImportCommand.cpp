// 批量导入 of the viewing-client window: the workbook import of clients into
// the node chosen in the tree, appended through the window's client query
// (so its insert values and save rules hold for every imported client).
// While the import window is open the query checks only that record keys
// are unique (client numbers may repeat) and its data source leaves the
// controls' colours alone; both come back however the window ends.
#include "SeeClientRoomFormUnit.h"

#include "QZDataSourceUnit.h"
#include "QZModalRunner.h"
#include "QZMsgUnit.h"
#include "QZTreeConditionUnit.h"
#include "SelectClientExcelIntoFormUnit.h"

#include <QScopeGuard>

void TSeeClientRoomForm::BatchImportClients()
{
    if (!Rights.Add) {
        ShowMsg(QStringLiteral("有增加权限才能导入看房客户资料"));
        return;
    }
    if (!CurrentNode || CurrentNodeID.isEmpty() || CurrentNodeID == kTreeRootID) {
        ShowMsg(QStringLiteral("必须选择一个房产项目节点"));
        return;
    }
    TSelectClientExcelIntoForm into;
    into.ClientQuery = Query;
    into.NodeRegionID = CurrentNodeID;
    into.RegionName = CurrentNodeName;
    Query->SetCheckData(ImportCheckData);
    DS->SetActiveColor(false);
    auto restore = qScopeGuard([this] {
        DS->SetActiveColor(true);
        Query->SetCheckData(ClientCheckData);
        DBGrid1->viewport()->update();
    });
    ForceFocus(&into);
    RunModal(into);
}
