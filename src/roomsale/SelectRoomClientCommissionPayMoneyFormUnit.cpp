/*
 * Books the receipts for a room's agency fees and shows the charged, received and outstanding
 * amounts above them. FormShow fills the heading from the room's row and keeps the charged amount
 * in m_charged. After a change to the receipts WriteTotals stores the room's new sum and keeps it
 * in m_sums, and ShowTotals works out the labels from these two members, so it needs both to have
 * run.
 */
#include "SelectRoomClientCommissionPayMoneyFormUnit.h"


#include <QGridLayout>

TSelectRoomClientCommissionPayMoneyForm::TSelectRoomClientCommissionPayMoneyForm(QWidget* owner)
    : TRoomReceiptListForm(CommissionReceiptColumns(), owner)
{
    setObjectName(QStringLiteral("SelectRoomClientCommissionPayMoneyForm"));
    setWindowTitle(QStringLiteral("房产代办费用录入编辑窗口"));
    setFixedSize(680, 400);
    auto* head = new QGridLayout(HeadPanel);
    head->setContentsMargins(6, 3, 6, 3);
    head->setVerticalSpacing(2);
    LabelRoomAdd = AddHeading(head, 0, 0, QStringLiteral("房产名称:"), "LabelRoomAdd");
    // Moved to a span of columns 1 to 3, which gives the address the width of three cells.
    head->addWidget(LabelRoomAdd, 0, 1, 1, 3);
    LabelClientName = AddHeading(head, 0, 4, QStringLiteral("客户名称:"), "LabelClientName");
    LabelCommissionMoney = AddHeading(head, 1, 0, QStringLiteral("代办金额:"), "LabelCommissionMoney");
    LabelCommissionPayMoney = AddHeading(head, 1, 2, QStringLiteral("已收代办费用:"), "LabelCommissionPayMoney");
    LabelCommissionOweMoney = AddHeading(head, 1, 4, QStringLiteral("未收代办费用:"), "LabelCommissionOweMoney");
    for (int c : {1, 3, 5})
        head->setColumnStretch(c, 1);
    Button_Print->OnClick = [this](QObject*) { PrintCommissionReceipts(); };
    VerifiedDeleteMessage = QStringLiteral("该记录的状态已经被其他用户修改成 已审核，不能删除该记录");
    AddRoomColumn(QStringLiteral("ROOM_ADD"), 160, [this] { return RoomAndClient(); });
}

TSelectRoomClientCommissionPayMoneyForm::~TSelectRoomClientCommissionPayMoneyForm() { RunDestroyHandlers(); }

void TSelectRoomClientCommissionPayMoneyForm::TakeInput(const TSelectRoomClientCommissionPayMoneyInput& input)
{
    QyRoom = input.QyRoom;
    EmployeePicker = input.EmployeePicker;
    Rights = input.Rights;
}

void TSelectRoomClientCommissionPayMoneyForm::FormShow()
{
    SetGridLayout(QStringLiteral("SYS_SELECT_PAY_MONEY_TABLE"), QStringLiteral("SelectRoomClientCommissionPay"));
    TRoomReceiptListForm::FormShow();
    LabelRoomAdd->setText(RoomAddress());
    LabelClientName->setText(RoomText(QStringLiteral("CLIENT_NAME")));
    // Kept as a decimal for ShowTotals; it is read once per showing, so a later change to the
    // room's fees does not reach the labels until the form is shown again.
    m_charged = MoneyTextToDecimal(RoomText(QStringLiteral("COMMISSION_MONEY")));
    LabelCommissionMoney->setText(m_charged.ToString());
    LabelCommissionPayMoney->setText(PlainAmount(RoomText(QStringLiteral("COMMISSION_PAY_MONEY"))));
    LabelCommissionOweMoney->setText(PlainAmount(RoomText(QStringLiteral("COMMISSION_OWE_MONEY"))));
    OpenRows(QStringLiteral("ROOM_RECORD_ID = ?"), {RoomText(QStringLiteral("ROOM_RECORD_ID"))},
             QStringLiteral("PAY_COMMISSION_DATE, PAY_COMMISSION_ID"));
}

void TSelectRoomClientCommissionPayMoneyForm::WriteTotals()
{
    // Without a room nothing is stored and m_sums keeps its former content, which ShowTotals has
    // to allow for.
    if (QyRoom)
        m_sums = StoreRoomSums(*QyRoom, {CommissionPaySum()});
}

void TSelectRoomClientCommissionPayMoneyForm::ShowTotals()
{
    // One sum was asked for, so any other count means there is no result to show, and the labels
    // keep the texts from FormShow.
    if (m_sums.Sums.size() != 1)
        return;
    // A missing sum counts as zero. With 1500 charged and 600 received the labels show 600 and
    // 900; receipts above the charge give a negative remainder.
    const TQZDecimal received = m_sums.Sums[0].value_or(TQZDecimal());
    LabelCommissionPayMoney->setText(received.ToString());
    LabelCommissionOweMoney->setText((m_charged - received).ToString());
}

void TSelectRoomClientCommissionPayMoneyForm::PrintCommissionReceipts()
{
    // Starts from the settings shared by the receipt lists and replaces what is special to agency
    // fees, so the assignments must follow this call.
    TSelectPrintTableInput p = ReceiptsPrint();
    p.PrintIndex = QStringLiteral("SelectRoomCommissionPay");
    p.TemplateTable = QStringLiteral("SYS_PRINT_COMMISSION_MONEY_TABLE");
    p.KindCaption = QStringLiteral("设置房产销售代办费用收费资料(单表报表模版)");
    // The templates read the list by its name alone.
    p.MasterDataSetRef = QStringLiteral("M,SelectRoomClientCommissionPayMoneyForm.Query");
    // Reuses the text of the first title line as the start of the report name. value(0) gives an
    // empty cell when there are no title lines, and the name is then the suffix alone.
    p.ExcelReportName = p.ExcelTitleLines.value(0).FieldName + QStringLiteral("房产销售代办费用收费资料");
    RunPrint(p);
}
