/*
 * Shows the project tree and accepts a node that lies deep enough below a given level. The child
 * query is chosen anew at each expansion from the node's level, TargetLevel and the user's rights,
 * so the caller must set TargetLevel and AllProjects before the window is shown. Moving through
 * the tree keeps RegionID and RegionName in step, and OK checks the level before it closes the
 * window.
 */
#include "SelectCopyRegionFormUnit.h"

#include "QZErrorUnit.h"
#include "QZMsgUnit.h"
#include "QZSessionUnit.h"
#include "QZTreeConditionUnit.h"

namespace {
const QString kRootName = QStringLiteral("房产项目");
// Stops at the equals sign: the project level appends its literal parent ID, while the deeper
// levels pass the text on as it stands.
const QString kChildren = QStringLiteral("SELECT REGION_RECORD_ID,REGION_NAME,ORDER_ID FROM QZ_REGION_TABLE WHERE PRIOR_ID = ");
const QString kOrder = QStringLiteral(" ORDER BY ORDER_ID");
} // namespace

TSelectCopyRegionForm::TSelectCopyRegionForm(QWidget* parent) : TTreePickerForm(parent, QStringLiteral("房产复制选择窗口"))
{
    setObjectName(QStringLiteral("SelectCopyRegionForm"));
    RegionID = kTreeRootID;
    RegionName = kRootName;
    QZTreeView->RootID = kTreeRootID;
    QZTreeView->RootName = kRootName;
    QZTreeView->SetTreeInfo(1, {}, {}, QStringLiteral("A"), {}, 0);
    resize(405, 418);
}

// Both levels are cleared first, so a node that matches no branch gets no child query. With
// TargetLevel 2, nodes of levels 0, 1 and 2 load children, and a node of level 3 matches nothing
// and stays closed.
void TSelectCopyRegionForm::TreeExpanding(QTreeWidgetItem* node)
{
    QZTreeView->SetTreeInfo(0, {}, {}, {}, {}, 0);
    QZTreeView->SetTreeInfo(1, {}, {}, {}, {}, 0);
    const int level = TQZTreeView::NodeLevel(node);
    const auto counted = [this] {
        QZTreeView->SetTreeChildCount(QStringLiteral("QZ_REGION_TABLE"), QStringLiteral("REGION_RECORD_ID"));
    };
    if (level == 0) {
        const QString projects = kChildren + QStringLiteral("'G001'");
        if (AllProjects || SessionIsAdmin) {
            QZTreeView->SetTreeInfo(0, projects, kOrder, {}, {}, 0);
        } else {
            // The condition brings its own parameters, which must be set along with the text. The
            // ordering is passed separately, so the condition can be added at the end of the WHERE
            // clause.
            const TSqlCondition own = UserProjectsCondition(QStringLiteral("REGION_RECORD_ID"));
            QZTreeView->SetTreeInfo(0, projects + QStringLiteral(" AND ") + own.Sql, kOrder, {}, {}, 0);
            QZTreeView->SetTreeParams(0, own.Params);
        }
        counted();
    } else if (level <= 3 && TargetLevel >= level) {
        QZTreeView->SetTreeInfo(0, kChildren, kOrder, QStringLiteral("C"), {}, 0);
        counted();
    } else if (level == 4 && TargetLevel == 4) {
        QZTreeView->SetTreeInfo(0, kChildren, kOrder, QStringLiteral("C"), {}, 0);
    }
}

void TSelectCopyRegionForm::TreeChange(QTreeWidgetItem* node) { TakeNode(node, RegionID, RegionName); }

void TSelectCopyRegionForm::showEvent(QShowEvent* event)
{
    TQZDialog::showEvent(event);
    // The tree is read from the database inside an event handler, and Qt does not support
    // exceptions leaving one, so the work runs under QZGuard.
    QZGuard([this] {
        QZTreeView->LoadTree();
        if (QZTreeView->topLevelItemCount() > 0)
            QZTreeView->setCurrentItem(QZTreeView->topLevelItem(0));
        raise();
        QZTreeView->setFocus();
    }, this);
}

void TSelectCopyRegionForm::Button_OKClick()
{
    QTreeWidgetItem* node = QZTreeView->currentItem();
    if (!node || node == QZTreeView->RootNode || !TQZTreeView::NodeData(node)) {
        ShowMsgOn(this, QStringLiteral("必须选择一个房产项目节点"));
        return;
    }
    const int level = TQZTreeView::NodeLevel(node);
    static const char* const refusals[] = {"必须选择一个二级或三级或四级房产项目节点", "必须选择一个三级或四级房产项目节点",
                                           "必须选择一个四级房产项目节点"};
    // The node must lie at least one level below TargetLevel. With TargetLevel 2, a node of level
    // 2 is refused with refusals[1], which asks for level three or four, and a node of level 3
    // passes. A TargetLevel outside 1 to 3 sets no minimum.
    if (TargetLevel >= 1 && TargetLevel <= 3 && level < TargetLevel + 1) {
        ShowMsgOn(this, QString::fromUtf8(refusals[TargetLevel - 1]));
        return;
    }
    // Set only on acceptance; a refusal leaves the window open and this value as it was.
    SelectedLevel = level;
    done(mrOk);
}
