/*
 * Shows the department tree in a dialog and keeps the caller's choice in DeptID and DeptName. The
 * caller fills RootID and RootName first; FormShow then loads the tree from them and selects the
 * top node, nodes get their statements as they expand, and QZTreeViewChange copies the selected
 * node into the two result fields. Button_okClick looks at the tree itself before it ends the
 * dialog with mrOk, and Esc and a double click take the same path.
 */
#include "SelectDeptFormUnit.h"

#include "DeptFormUnit.h"
#include "QZConnection.h"
#include "QZErrorUnit.h"
#include "QZMsgUnit.h"
#include "QZTreeViewUnit.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

TSelectDeptForm::TSelectDeptForm(QWidget* owner) : TQZForm(owner)
{
    setObjectName(QStringLiteral("SelectDeptForm"));
    setWindowTitle(QStringLiteral("部门选择窗口"));
    setFixedSize(504, 464);
    auto* layout = new QVBoxLayout(this);
    QZTreeView = new TQZTreeView(this);
    QZTreeView->setObjectName(QStringLiteral("QZTreeView"));
    QZTreeView->setHeaderHidden(true);
    QZTreeView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    layout->addWidget(QZTreeView, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    Button_ok = new QPushButton(QStringLiteral("确定"), this);
    Button_ok->setObjectName(QStringLiteral("Button_ok"));
    Button_Close = new QPushButton(QStringLiteral("关闭"), this);
    Button_Close->setObjectName(QStringLiteral("Button_Close"));
    buttons->addWidget(Button_ok);
    buttons->addWidget(Button_Close);
    layout->addLayout(buttons);

    connect(Button_ok, &QPushButton::clicked, this, [this] { Button_okClick(); });
    connect(Button_Close, &QPushButton::clicked, this, [this] { Button_CloseClick(); });
    connect(QZTreeView, &QTreeWidget::itemDoubleClicked, this, [this] { Button_okClick(); });
    connect(QZTreeView, &TQZTreeView::Expanding, this, [this](QTreeWidgetItem* node) {
        QZGuard([&] { SetDeptTreeLevels(QZTreeView, node, RootID); }, this);
    });
    connect(QZTreeView, &TQZTreeView::Change, this, [this](QTreeWidgetItem* node) { QZTreeViewChange(node); });
}

TSelectDeptForm::~TSelectDeptForm() { RunDestroyHandlers(); }

void TSelectDeptForm::FormCreate()
{
    QZTreeView->HookEvents();
    QZTreeView->DataBaseName = kDataBaseAlias;
}

void TSelectDeptForm::FormShow()
{
    // DeptID still holds the last choice. With RootID "G001" a last choice of "G001" keeps the
    // loaded tree, while a department below it leads to a reload.
    if (RootID == DeptID && QZTreeView->topLevelItemCount() > 0)
        return;
    DeptID = RootID;
    DeptName = RootName;
    QZTreeView->ClearNodeData();
    QZTreeView->RootID = RootID;
    QZTreeView->RootName = RootName;
    QZTreeView->SetTreeInfo(0, {}, {}, {}, {}, 0);
    QZTreeView->SetTreeInfo(1, {}, {}, QStringLiteral("A"), {}, 0);
    QZTreeView->LoadTree();
    if (QZTreeView->topLevelItemCount() > 0)
        QZTreeView->setCurrentItem(QZTreeView->topLevelItem(0));
}

void TSelectDeptForm::keyPressEvent(QKeyEvent* event)
{
    // Esc presses "确定".
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        Button_okClick();
        return;
    }
    TQZForm::keyPressEvent(event);
}

void TSelectDeptForm::QZTreeViewChange(QTreeWidgetItem* node)
{
    if (node && TQZTreeView::NodeData(node)) {
        QZTreeView->GetNodeID(node, DeptID);
        QZTreeView->GetNodeName(node, DeptName);
    } else {
        // A node without data counts as no choice, so the results fall back to the root values.
        DeptID = RootID;
        DeptName = RootName;
    }
}

void TSelectDeptForm::Button_okClick()
{
    // DeptID cannot show that nothing is selected, because QZTreeViewChange puts RootID there in
    // that case; the tree has to be asked.
    QTreeWidgetItem* node = QZTreeView->currentItem();
    if (!node || !TQZTreeView::NodeData(node)) {
        ShowMsg(QStringLiteral("必须选择一个部门节点"));
        return;
    }
    SetModalResult(mrOk);
}

void TSelectDeptForm::Button_CloseClick() { SetModalResult(mrCancel); }
