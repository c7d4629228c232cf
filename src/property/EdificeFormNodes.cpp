// The property browser's commands on the region tree (the projects mode):
// adding a node below the selected node in its editor, editing the selected
// node, and deleting it with everything kept for it.
#include "EdificeFormUnit.h"

#include "AwakeRecordUnit.h"
#include "EditFloorFormUnit.h"
#include "QZConnection.h"
#include "QZListRoutinesUnit.h"
#include "QZModalRunner.h"
#include "QZMsgUnit.h"
#include "QZParentRowsUnit.h"
#include "QZSQLUnit.h"
#include "QZSessionUnit.h"
#include "QZTransaction.h"
#include "QZTreeConditionUnit.h"
#include "QZTreeViewUnit.h"
#include "RegionEditFormUnit.h"
#include "RegionRecordUnit.h"
#include "RoomAttachmentKindsUnit.h"
#include "RoomRecordUnit.h"

#include <QTextEdit>
#include <QTreeWidgetItem>

#include <optional>
#include <vector>

namespace {

const QString kChoiceCaption = QStringLiteral("操作选择窗口");
const QString kNodeRequired = QStringLiteral("必须选择一个房产项目或楼宇资料节点");

// The kinds of node the add command makes, and how its choice names them.
enum class TNodeKind { Project, Building, Floor, Unit };

QString AddItem(TNodeKind kind)
{
    switch (kind) {
    case TNodeKind::Project: return QStringLiteral("增加一个房产项目");
    case TNodeKind::Building: return QStringLiteral("增加一个楼宇资料");
    case TNodeKind::Floor: return QStringLiteral("增加楼层资料");
    case TNodeKind::Unit: return QStringLiteral("增加单元资料");
    }
    return {};
}

// What may be added below a node, by its level and its REGION_TYPE: the
// first rule that fits decides (a rule without a type fits any other type).
struct TAddRule {
    int FromLevel;
    int ToLevel;
    const char* Type;
    std::vector<TNodeKind> Kinds;
};
const std::vector<TAddRule>& AddRules()
{
    using K = TNodeKind;
    static const std::vector<TAddRule> rules{{0, 0, nullptr, {K::Project, K::Building}},
                                             {1, 1, "项目", {K::Building}},
                                             {1, 3, "楼宇", {K::Floor, K::Unit}},
                                             {1, 3, "楼层", {K::Unit}},
                                             {1, 3, "单元", {K::Floor}},
                                             {1, 2, nullptr, {K::Building, K::Floor, K::Unit}},
                                             {3, 3, nullptr, {K::Floor, K::Unit}}};
    return rules;
}

// The kind of the new node; nullopt when the user cancels the choice.
std::optional<TNodeKind> ChooseNodeKind(int level, const QString& type)
{
    for (const TAddRule& rule : AddRules()) {
        if (level < rule.FromLevel || level > rule.ToLevel || (rule.Type && type != QString::fromUtf8(rule.Type)))
            continue;
        const std::vector<TNodeKind>& k = rule.Kinds;
        int chosen = 1;
        if (k.size() == 2)
            chosen = SelectItemQuery(AddItem(k[0]), AddItem(k[1]), kChoiceCaption);
        else if (k.size() == 3)
            chosen = SelectItemQueryDialog(AddItem(k[0]), AddItem(k[1]), AddItem(k[2]), kChoiceCaption);
        if (chosen < 1 || chosen > int(k.size()))
            return std::nullopt;
        return k[size_t(chosen - 1)];
    }
    return std::nullopt;
}

QString RegionType(const QString& regionId)
{
    return GetSQLString(kDataBaseAlias, QStringLiteral("SELECT REGION_TYPE FROM QZ_REGION_TABLE WHERE REGION_RECORD_ID = ?"),
                        {regionId});
}

// What keeps a node from being deleted: what hangs on it directly.
struct TNodeCheck {
    const char* Sql;
    const char* Refusal;
};
const TNodeCheck kNodeChecks[] = {
    {"SELECT Count(REGION_RECORD_ID) FROM QZ_REGION_TABLE WHERE PRIOR_ID = ?", "请先删除该房产的下级房产"},
    {"SELECT Count(REGION_RECORD_ID) FROM QZ_ROOM_TABLE WHERE REGION_RECORD_ID = ?", "请先删除该房产下的房屋资料"},
    {"SELECT Count(REGION_RECORD_ID) FROM QZ_RETURN_ROOM_TABLE WHERE REGION_RECORD_ID = ?", "请先删除该房产下的退房客户资料"},
    {"SELECT Count(REGION_RECORD_ID) FROM QZ_SEE_CLIENT_TABLE WHERE REGION_RECORD_ID = ?", "请先删除该房产下的看房客户资料"}};

// False after the refusal of the first check that finds a row.
bool NodeDeletable(const QString& regionId)
{
    for (const TNodeCheck& check : kNodeChecks)
        if (GetSQLFloat(kDataBaseAlias, QString::fromLatin1(check.Sql), {regionId}) > 0) {
            ShowMsg(QString::fromUtf8(check.Refusal));
            return false;
        }
    return true;
}

// The deletes of a node, in their order. The rows that hang on the node's
// rooms go first (there are rooms only when another workstation recorded
// some after the checks), then the node's own documents, pictures, models,
// description, reminders and project rights, then the node. A body statement
// removes every body whose list row is gone, the node's and any left before.
struct TNodeDelete {
    QString Sql;
    QVariantList Params;
    QString Message;
};
std::vector<TNodeDelete> NodeDeletes(const QString& id)
{
    const QString ofRooms = QStringLiteral(" WHERE ROOM_RECORD_ID IN (SELECT ROOM_RECORD_ID FROM QZ_ROOM_TABLE WHERE "
                                           "REGION_RECORD_ID = ?)");
    const QString ofNode = QStringLiteral(" WHERE REGION_RECORD_ID = ?");
    auto nodeRows = [&](const char* table, const char* message) {
        return TNodeDelete{QStringLiteral("DELETE FROM ") + QString::fromLatin1(table) + ofNode, {id},
                           QString::fromUtf8(message)};
    };
    auto orphans = [](const char* table, const char* key, const char* master, const char* message) {
        return TNodeDelete{QStringLiteral("DELETE FROM %1 WHERE NOT (%2 IN (SELECT %2 FROM %3))")
                               .arg(QString::fromLatin1(table), QString::fromLatin1(key), QString::fromLatin1(master)),
                           {},
                           QString::fromUtf8(message)};
    };
    const TBoundSQL noRoom = NoRoomCondition(QStringLiteral("ROOM_RECORD_ID"));
    // What hangs on the node's rooms, receipts included (the room's own list).
    std::vector<TNodeDelete> steps;
    for (const TRoomDependent& d : RoomDependents())
        steps.push_back({QStringLiteral("DELETE FROM ") + d.Table + ofRooms, {id}, d.RegionMessage});
    for (const TAttachmentKind* k : {&RoomFiles(), &RoomPictures()}) {
        const QString failed = k == &RoomFiles() ? QStringLiteral("该房产的房屋文档资料删除过程发生错误")
                                                 : QStringLiteral("该房产的房屋图片资料删除过程发生错误");
        steps.push_back({QStringLiteral("DELETE FROM ") + k->ListTable + ofRooms, {id}, failed});
        steps.push_back({QStringLiteral("DELETE FROM %1 WHERE NOT (%2 IN (SELECT %2 FROM %3))").arg(k->BlobTable, k->IdColumn, k->ListTable),
                         {},
                         failed});
    }
    const std::vector<TNodeDelete> rest{
        nodeRows("QZ_ROOM_TABLE", "该房产的房屋资料删除过程发生错误"),
        nodeRows("QZ_REGION_MASTER_FILE_TABLE", "该房产的文档资料删除过程发生错误"),
        orphans("QZ_REGION_DETAIL_FILE_TABLE", "FILE_RECORD_ID", "QZ_REGION_MASTER_FILE_TABLE", "该房产的文档明细资料删除过程发生错误"),
        nodeRows("QZ_REGION_MASTER_PICTURE_TABLE", "该房产的图片资料删除过程发生错误"),
        orphans("QZ_REGION_DETAIL_PICTURE_TABLE", "PICTURE_RECORD_ID", "QZ_REGION_MASTER_PICTURE_TABLE",
                "该房产的图片明细资料删除过程发生错误"),
        nodeRows("QZ_ROOM_MODEL_TABLE", "该房产的户型资料删除过程发生错误"),
        orphans("QZ_MODEL_MASTER_PICTURE_TABLE", "MODEL_RECORD_ID", "QZ_ROOM_MODEL_TABLE", "该房产的户型资料明细删除过程发生错误"),
        orphans("QZ_MODEL_DETAIL_PICTURE_TABLE", "PICTURE_RECORD_ID", "QZ_MODEL_MASTER_PICTURE_TABLE", "户型图片删除过程发生错误"),
        // What would otherwise pass to the next node of the same parent, which
        // may be given the freed id.
        nodeRows("QZ_REGION_TEXT_TABLE", "该房产的描述资料删除过程发生错误"),
        TNodeDelete{QStringLiteral("DELETE FROM QZ_ROOM_AWAKE_TABLE") + ofNode + QStringLiteral(" AND ") + noRoom.Sql,
                    QVariantList{id} + noRoom.Params, QStringLiteral("该房产的事务提醒资料删除过程发生错误")},
        nodeRows("SYS_USER_REGION_RIGHT_TABLE", "该房产的用户权限资料删除过程发生错误"),
        nodeRows("QZ_REGION_TABLE", "该房产资料删除过程发生错误")};
    steps.insert(steps.end(), rest.begin(), rest.end());
    return steps;
}

// A region editor on the browser's tree and region query, in its role.
template <class TEditor> TQZFormPtr<TEditor> NodeEditor(TEdificeForm& browser, bool add)
{
    auto editor = MakeForm<TEditor>(&browser);
    editor->Rights = browser.Rights;
    editor->RegionTree = browser.QZTreeView;
    editor->RegionQuery = browser.QyEdifice;
    editor->IsAdd = add;
    editor->IsEdit = !add;
    return editor;
}

template <class TEditor> void RunNodeEditor(TEditor& editor)
{
    ForceFocus(&editor);
    RunModal(editor);
}

} // namespace

void TEdificeForm::AddRegionNode()
{
    if (!SelectedNode) {
        ShowMsg(QStringLiteral("必须选择一个房产节点"));
        return;
    }
    const int level = NodeLevel();
    if (level >= 4) {
        ShowMsg(QStringLiteral("房产资料只能有四级节点"));
        return;
    }
    // The new node is numbered, and ordered, among the selected node's children.
    EdificeInserts = RegionInsertData(NodeID);
    const std::optional<TNodeKind> kind = ChooseNodeKind(level, level > 0 ? RegionType(NodeID) : QString());
    if (!kind)
        return;
    LoadNodePanel(true);
    const bool region = *kind == TNodeKind::Project || *kind == TNodeKind::Building;
    if (region) {
        auto editor = NodeEditor<TRegionEditForm>(*this, true);
        editor->IsProject = *kind == TNodeKind::Project;
        RunNodeEditor(*editor);
    } else {
        auto editor = NodeEditor<TEditFloorForm>(*this, true);
        editor->IsFloor = *kind == TNodeKind::Floor;
        RunNodeEditor(*editor);
    }
    if (region) {
        RegionEditor->clear();
        if (NodeID == kTreeRootID)
            LoadRootTotals();
    }
    QyEdifice->SetFieldsData(EdificeFields);
    if (QyEdifice->IsEditing())
        QyEdifice->CancelRecord();
}

void TEdificeForm::EditRegionNode()
{
    if (!SelectedNode || NodeID == kTreeRootID) {
        ShowMsg(kNodeRequired);
        return;
    }
    if (!QyEdifice->Active() || QyEdifice->IsEmpty())
        return;
    QyEdifice->CloseData();
    QyEdifice->SetSQL(QStringLiteral("SELECT * FROM QZ_REGION_TABLE WHERE REGION_RECORD_ID = ?"));
    QyEdifice->SetParams({NodeID});
    QyEdifice->OpenData();
    const QString type = QyEdifice->IsEmpty() ? QString() : QyEdifice->FieldByName(QStringLiteral("REGION_TYPE")).AsString();
    if (type == QStringLiteral("项目") || type == QStringLiteral("楼宇")) {
        auto editor = NodeEditor<TRegionEditForm>(*this, false);
        editor->IsProject = type == QStringLiteral("项目");
        // The description goes into the editor and comes back as rich text.
        editor->Editor->setHtml(RegionEditor->toHtml());
        RunNodeEditor(*editor);
        RegionEditor->setHtml(editor->Editor->toHtml());
    } else {
        auto editor = NodeEditor<TEditFloorForm>(*this, false);
        editor->IsFloor = type == QStringLiteral("楼层");
        RunNodeEditor(*editor);
    }
    if (QyEdifice->IsEditing())
        QyEdifice->CancelRecord();
    LoadNodePanel(false);
    if (QyEdifice->Active() && !QyEdifice->IsEmpty()) {
        NodeName = QyEdifice->FieldByName(QStringLiteral("REGION_NAME")).AsString();
        UpdateRegionTree(QZTreeView, nullptr, false, NodeID, NodeName);
        Panel11->setText(NodeName);
    }
    QyEdifice->SetFieldsData(EdificeFields);
}

void TEdificeForm::DeleteRegionNode()
{
    if (!SelectedNode || NodeID == kTreeRootID) {
        ShowMsg(kNodeRequired);
        return;
    }
    // A node whose children are not read yet carries its placeholder: it counts.
    if (SelectedNode->childCount() > 0) {
        ShowMsg(QStringLiteral("请先删除该房产的下级房产"));
        return;
    }
    const QString id = NodeID;
    if (!NodeDeletable(id))
        return;
    if (!Rights.Verify) {
        ShowMsg(QStringLiteral("您没有审核权限.不可以删除有房屋资料的房产项目"));
        return;
    }
    if (!AskYesNo(QStringLiteral("该房产删除时,该房产的房型等资料同时被删除,是否删除该房产")))
        return;
    // The checks again, then every delete, in one transaction: another
    // workstation may have recorded something while the question was open,
    // and a step that fails leaves everything as it was. The node is held
    // first, and any rooms before what hangs on them is deleted: a picture,
    // document or receipt saved elsewhere meanwhile waits for the delete and
    // then finds its parent gone. (The models go before their pictures.)
    TQZDatabase& db = AliasDataBase(kDataBaseAlias);
    TQZTransaction tx(db);
    const QString ofNode = QStringLiteral("REGION_RECORD_ID = ?");
    LockParentRows(db, kRegionTable, ofNode, {id});
    if (!NodeDeletable(id))
        return;
    LockParentRows(db, kRoomTable, ofNode, {id});
    for (const TNodeDelete& step : NodeDeletes(id))
        if (!ExecSQL(kDataBaseAlias, step.Sql, step.Params)) {
            ShowMsg(step.Message);
            return;
        }
    tx.Commit();
    QZTreeView->DeleteNode(SelectedNode, false);
}
