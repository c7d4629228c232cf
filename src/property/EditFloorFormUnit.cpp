/*
 * Edits the order number and name of one floor or unit on a query that belongs to the caller. The
 * caller sets the query, tree and mode flags first; FormShow then fits the texts to the kind,
 * installs this dialog's field and check definitions on the query and starts the add or edit. A
 * successful save ends with the tree being brought into line with the row.
 */
#include "EditFloorFormUnit.h"

#include "QZDataSourceUnit.h"
#include "QZTreeViewUnit.h"
#include "RegionRecordUnit.h"

#include <QGridLayout>

TEditFloorForm::TEditFloorForm(QWidget* owner) : TQZBasePopEditShowForm(owner)
{
    setObjectName(QStringLiteral("EditFloorForm"));
    setWindowTitle(QStringLiteral("楼层资料录入编辑窗口"));
    // Only one row is handled per showing, so deleting, printing, confirming and moving between
    // rows are hidden.
    for (QWidget* b : {static_cast<QWidget*>(button_delete), static_cast<QWidget*>(Button_Print),
                       static_cast<QWidget*>(button_Ok), static_cast<QWidget*>(button1_first),
                       static_cast<QWidget*>(button1_prior), static_cast<QWidget*>(button1_next),
                       static_cast<QWidget*>(button1_last)})
        b->setVisible(false);
    QZDBEdit14 = new TQZDBEdit(this);
    QZDBEdit14->setObjectName(QStringLiteral("QZDBEdit14"));
    QZDBEdit14->SetDataSource(DS);
    QZDBEdit14->SetDataField(QStringLiteral("ORDER_ID"));
    QZDBEdit14->SetEditType(etInteger);
    QZDBEdit14->SetMaxLength(3);
    QZDBEdit3 = new TQZDBEdit(this);
    QZDBEdit3->setObjectName(QStringLiteral("QZDBEdit3"));
    QZDBEdit3->SetDataSource(DS);
    QZDBEdit3->SetDataField(QStringLiteral("REGION_NAME"));
    QZDBEdit3->SetMaxLength(10);
    Label1 = new QLabel(QStringLiteral("楼层"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("序号"), this), 0, 0);
    grid->addWidget(QZDBEdit14, 0, 1);
    grid->addWidget(Label1, 1, 0);
    grid->addWidget(QZDBEdit3, 1, 1);
    BodyLayout()->addLayout(grid);
    BodyLayout()->addStretch(1);
    setFixedSize(432, 149);
}

// The handlers run in this destructor's body, while the members, Borrowed among them, still exist.
TEditFloorForm::~TEditFloorForm() { RunDestroyHandlers(); }

void TEditFloorForm::FormCreate()
{
    TQZBasePopEditShowForm::FormCreate();
    // Both definitions refer to the name edit, so they can only be built once the constructor has
    // created it.
    FieldsData = RegionFieldsData(QZDBEdit3);
    CheckData = RegionCheckData(QStringLiteral("楼层重复"), QZDBEdit3);
}

void TEditFloorForm::FormShow()
{
    TQZBasePopEditShowForm::FormShow();
    Label1->setText(IsFloor ? QStringLiteral("楼层") : QStringLiteral("单元"));
    setWindowTitle(IsFloor ? QStringLiteral("楼层资料录入编辑窗口") : QStringLiteral("单元资料录入编辑窗口"));
    // The kind is known only now, so the duplicate message is corrected here, before Install hands
    // the checks to the query.
    CheckData[0].Message = IsFloor ? QStringLiteral("楼层重复") : QStringLiteral("单元重复");
    if (!RegionQuery)
        return;
    Borrowed.Install(RegionQuery, FieldsData, CheckData);
    if (IsEdit)
        button_editClick(this);
    if (IsAdd)
        Button_addClick(this);
    QZDBEdit3->setFocus(Qt::OtherFocusReason);
}

void TEditFloorForm::button_saveClick(QObject* Sender)
{
    TQZQuery& q = OpenEditQuery();
    if (!q.IsEditing())
        return;
    // This is read before the save, which changes the state. A row already posted but still
    // pending as an insert also counts as new.
    const bool inserting = q.State() == TDataSetState::Insert || q.UpdateStatus() == TUpdateStatus::Inserted;
    // The kind is written only to a row being inserted; an existing region keeps its stored type.
    if (q.State() == TDataSetState::Insert)
        q.FieldByName(QStringLiteral("REGION_TYPE")).SetAsString(IsFloor ? QStringLiteral("楼层") : QStringLiteral("单元"));
    TQZBasePopEditShowForm::button_saveClick(Sender);
    // A refused save leaves the tree untouched.
    if (!q.Saved)
        return;
    UpdateRegionTree(RegionTree, RegionTree ? RegionTree->currentItem() : nullptr, inserting,
                     q.FieldByName(QStringLiteral("REGION_RECORD_ID")).AsString(),
                     q.FieldByName(QStringLiteral("REGION_NAME")).AsString());
}
