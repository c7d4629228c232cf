/*
 * Lists and edits the agency fees of one room. TakeInput sets the room and the rights, FormCreate
 * describes the columns, the duplicate check and the stored table, and FormShow sets the values of
 * a new row and opens the fees of the current room. The name picker fills the fee name during an
 * edit, and saving first makes sure that nobody has verified the row meanwhile. Printing takes its
 * rows from the same Query and its total from the grid's footer.
 */
#include "SelectRoomClientCommissionFormUnit.h"

#include "QZListRoutinesUnit.h"
#include "QZSessionUnit.h"

#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>

namespace {
const QString kTable = QStringLiteral("QZ_ROOM_COMMISSION_MONEY_TABLE");
} // namespace

TSelectRoomClientCommissionForm::TSelectRoomClientCommissionForm(QWidget* owner) : TRoomMoneyListForm(owner)
{
    setObjectName(QStringLiteral("SelectRoomClientCommissionForm"));
    setWindowTitle(QStringLiteral("房产代办费用资料录入编辑窗口"));
    setFixedSize(680, 400);
    TitleLabel = new TQZ3DLabel(HeadPanel);
    TitleLabel->setObjectName(QStringLiteral("TitleLabel"));
    TitleLabel->SetAutoSize(false);
    TitleLabel->SetAlignment(Qt::AlignHCenter);
    TitleLabel->SetDrawType(dtLightRaised);
    QFont bold = TitleLabel->font();
    bold.setBold(true);
    TitleLabel->setFont(bold);
    TitleLabel->setFixedSize(571, 20);
    auto* title = new QHBoxLayout(HeadPanel);
    title->setContentsMargins(2, 2, 2, 2);
    title->addWidget(TitleLabel, 0, Qt::AlignHCenter);

    NameEdit = AddComboEdit(EditPanel, "QZDBComboEdit_COMMISSION_NAME", QStringLiteral("COMMISSION_NAME"), true, 20);
    MoneyEdit = AddEdit(EditPanel, "QZDBEdit_COMMISSION_MONEY", QStringLiteral("COMMISSION_MONEY"), etFloat, 12);
    NoteEdit = AddEdit(EditPanel, "QZDBEdit_NOTE", QStringLiteral("NOTE"), etString, 160);
    auto* grid = new QGridLayout(EditPanel);
    grid->setContentsMargins(6, 4, 6, 4);
    AddLabeled(grid, 0, 0, QStringLiteral("费用名称"), NameEdit);
    AddLabeled(grid, 0, 2, QStringLiteral("费用金额"), MoneyEdit);
    AddLabeled(grid, 1, 0, QStringLiteral("备注"), NoteEdit, 3);
    // Both ways lead to one picker, and the flag tells them apart. Only the OnSelect path passes
    // the result back, so that the edit knows whether the picker was shown.
    NameEdit->OnButtonClick = [this](QObject*) { PickCommissionName(true); };
    NameEdit->OnSelect = [this](bool& value) { value = PickCommissionName(false); };
    Button_Print->OnClick = [this](QObject*) { PrintCommissionFees(); };
    VerifiedDeleteMessage = QStringLiteral("该记录的状态已经被其他用户修改成 已审核，不能删除该记录");
    // ROOM_ADD is computed from the room and belongs to no stored column, which is why SetRowTable
    // does not list it; the printout uses it as a field.
    AddRoomColumn(QStringLiteral("ROOM_ADD"), 160, [this] { return RoomAndClient(); });
}

// Called while this class's own members are still alive, which no base destructor could offer.
TSelectRoomClientCommissionForm::~TSelectRoomClientCommissionForm() { RunDestroyHandlers(); }

void TSelectRoomClientCommissionForm::TakeInput(const TSelectRoomClientCommissionInput& input)
{
    QyRoom = input.QyRoom;
    Rights = input.Rights;
}

void TSelectRoomClientCommissionForm::FormCreate()
{
    TRoomMoneyListForm::FormCreate();
    TFieldsData money = Column(QStringLiteral("COMMISSION_MONEY"), QStringLiteral("费用金额"), QStringLiteral("N"),
                               QStringLiteral("@Sum"), true);
    // MoneyCells changes the column description, so it has to come before money is copied into
    // FieldsData; a later change would not reach the list.
    MoneyCells(money, true);
    FieldsData = {Column(QStringLiteral("STATUS"), QStringLiteral("状态"), QStringLiteral("C"), QStringLiteral("合计:"), true),
                  Column(QStringLiteral("COMMISSION_NAME"), QStringLiteral("费用名称"), QStringLiteral("C"),
                         QStringLiteral("@Count"), true),
                  money,
                  Column(QStringLiteral("NOTE"), QStringLiteral("备注")),
                  Column(QStringLiteral("VERIFY_NAME"), QStringLiteral("审核人员")),
                  Column(QStringLiteral("VERIFY_DATE"), QStringLiteral("审核日期"), QStringLiteral("D")),
                  Column(QStringLiteral("CREATE_NAME"), QStringLiteral("建档人员")),
                  Column(QStringLiteral("CREATE_DATE"), QStringLiteral("建档日期"), QStringLiteral("D")),
                  Column(QStringLiteral("EDIT_NAME"), QStringLiteral("修改人员")),
                  Column(QStringLiteral("EDIT_DATE"), QStringLiteral("修改日期"), QStringLiteral("D")),
                  Hidden(QStringLiteral("ROOM_RECORD_ID"), QStringLiteral("ROOM_RECORD_ID"), true),
                  Hidden(QStringLiteral("ROOM_ADD"), QStringLiteral("房产位置"))};
    // Room and fee name together must be unique: the same fee may stand in two rooms, but a second
    // row of it in one room is refused with this message.
    CheckData = {UniqueCheck(kTable, {QStringLiteral("ROOM_RECORD_ID"), QStringLiteral("COMMISSION_NAME")},
                             QStringLiteral("已有该名称的代交费用,代交费用重复"), QStringLiteral("COMMISSION_NAME"))};
    // The second argument holds the same pair as the duplicate check, so a row is identified by
    // its room and fee name; the third lists the columns of the table itself.
    SetRowTable(kTable, {QStringLiteral("ROOM_RECORD_ID"), QStringLiteral("COMMISSION_NAME")},
                {QStringLiteral("ROOM_RECORD_ID"), QStringLiteral("COMMISSION_NAME"), QStringLiteral("COMMISSION_MONEY"),
                 QStringLiteral("STATUS"), QStringLiteral("VERIFY_NAME"), QStringLiteral("VERIFY_DATE"),
                 QStringLiteral("NOTE"), QStringLiteral("EDIT_NAME"), QStringLiteral("EDIT_DATE"),
                 QStringLiteral("CREATE_NAME"), QStringLiteral("CREATE_DATE")});
    // No status rule: a verified fee may be put into edit; its save is refused.
}

void TSelectRoomClientCommissionForm::FormShow()
{
    SetGridLayout(QStringLiteral("SYS_SELECT_PAY_MONEY_TABLE"), QStringLiteral("SelectRoomClientCommissionForm"));
    TRoomMoneyListForm::FormShow();
    // This assigns the whole list, so any default put in earlier would be lost; further ones
    // belong after this line. New fees start as unverified.
    InsertData = {Fill(QStringLiteral("STATUS"), kUnverified, QStringLiteral("状态"))};
    AuditValues();
    // The two parts are joined without a separator: "A栋" and "301" show as "A栋301".
    TitleLabel->SetCaption(RoomText(QStringLiteral("HOUSE_ADD")) + RoomText(QStringLiteral("ROOM_ID")));
    // Highest fee first; only the rows of the room that is current at this moment are read.
    OpenRows(QStringLiteral("ROOM_RECORD_ID = ?"), {RoomText(QStringLiteral("ROOM_RECORD_ID"))},
             QStringLiteral("COMMISSION_MONEY DESC"));
}

void TSelectRoomClientCommissionForm::button_saveClick(QObject* Sender)
{
    // Only a row in edit can have been verified by someone else since it was read; a new row is
    // not stored yet and goes straight on. On a refusal the base save is never reached, so the row
    // stays in edit with the user's input.
    if (Query->State() == TDataSetState::Edit
        && RefusedAsVerified(QStringLiteral("该记录的状态已经被其他用户修改成 已审核，不能保存您修改后的数据")))
        return;
    TRoomMoneyListForm::button_saveClick(Sender);
}

bool TSelectRoomClientCommissionForm::PickCommissionName(bool fromButton)
{
    // Outside an edit there is no row to take the name, so the picker stays shut for the button
    // too.
    if (!Query->IsEditing())
        return false;
    // A name of blanks counts as empty. With a name filled in, Enter returns false and is free to
    // move on; the button skips this test, so a name can be replaced.
    if (!fromButton && !NameEdit->text().trimmed().isEmpty())
        return false;
    // The focus goes on to the amount only when a name was picked. Leaving the picker without a
    // choice still returns true, because the result tells that it was shown and not that it
    // changed anything.
    if (PickListValue(QStringLiteral("COMMISSION_NAME"), QStringLiteral("费用名称"), QStringLiteral("QZ_ROOM_COMMISSION_NAME_TABLE")))
        MoneyEdit->setFocus();
    return true;
}

void TSelectRoomClientCommissionForm::PrintCommissionFees()
{
    TSelectPrintTableInput p;
    p.PrintIndex = QStringLiteral("SelectRoomCommission");
    p.TemplateTable = QStringLiteral("SYS_PRINT_COMMISSION_MONEY_TABLE");
    p.KindCaption = QStringLiteral("设置房产代办费用资料(单表报表模版)");
    p.TemplateKind = 1;
    const QString m = QStringLiteral("M");
    // These names must match fields of Query, the computed ROOM_ADD included. The amount's caption
    // here differs from the one in the grid, so a change to one does not carry over to the other.
    p.PrintFields = {PrintField(QStringLiteral("ROOM_ADD"), QStringLiteral("房产位置"), m, true, true),
                     PrintField(QStringLiteral("COMMISSION_NAME"), QStringLiteral("费用名称"), m, true, true),
                     PrintField(QStringLiteral("COMMISSION_MONEY"), QStringLiteral("代办金额"), m, true, true),
                     PrintField(QStringLiteral("NOTE"), QStringLiteral("备注"), m, true, true),
                     PrintField(QStringLiteral("CREATE_DATE"), QStringLiteral("建档日期"), m, true, true),
                     PrintField(QStringLiteral("CREATE_NAME"), QStringLiteral("建档人员"), m, true, true),
                     PrintField(QStringLiteral("EDIT_DATE"), QStringLiteral("修改日期"), m, true, true),
                     PrintField(QStringLiteral("EDIT_NAME"), QStringLiteral("修改人员"), m, true, true)};
    // The reference spells out this window's object name and its Query, so renaming the form in
    // the constructor means changing this text too.
    p.MasterDataSetRef = QStringLiteral("M,SelectRoomClientCommissionForm.Query");
    const QString roomAdd = RoomAddress();
    p.ExcelEnabled = true;
    p.ExcelDataSet = Query;
    p.ExcelReportName = roomAdd + QStringLiteral("房产代办费用资料");
    p.ExportRowNumbers = false;
    p.ExcelTitleLines = {ExcelCell(roomAdd)};
    // The sheet has three columns and leaves out the audit columns; the room, the same in every
    // row, stands once in the title line.
    p.ExcelColumns = {ExcelCell(QStringLiteral("COMMISSION_NAME"), QStringLiteral("费用名称")),
                      ExcelCell(QStringLiteral("COMMISSION_MONEY"), QStringLiteral("代办金额")),
                      ExcelCell(QStringLiteral("NOTE"), QStringLiteral("备注"))};
    // Takes the total as the grid shows it, so the sheet and the screen agree. It depends on the
    // "@Sum" footer that FormCreate gives this column.
    p.ExcelFooter = {ExcelCell(QStringLiteral("合计:")),
                     ExcelCell(GetGridFooterValue(DBGrid, QStringLiteral("COMMISSION_MONEY")))};
    RunPrint(p);
}
