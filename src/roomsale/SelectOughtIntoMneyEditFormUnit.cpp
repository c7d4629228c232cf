/*
 * Shows and edits the receipts of one instalment and keeps the totals above them in step with the
 * stored rows. TakeInput hands over the plan and room data sets, FormShow then fills the heading
 * and opens the list, and FillNewRow ties a new receipt to its room and instalment. WriteTotals
 * recomputes the stored sums and leaves the instalment's two amounts in m_paid and m_owed, from
 * which ShowTotals repaints the labels. The display twin runs the same code with the editing
 * buttons hidden.
 */
#include "SelectOughtIntoMneyEditFormUnit.h"

#include "QZChildUnit.h"
#include "QZMsgUnit.h"
#include "QZSQLUnit.h"
#include "QZSessionUnit.h"
#include "QZTransaction.h"

#include <QGridLayout>
#include <QPointer>

namespace {

const QString kPlanTable = QStringLiteral("QZ_CLIENT_OUGHT_MONEY_TABLE");

// The instalment's paid amount (the receipts booked against it) and its owed
// amount (its total as stored, less that), written into its stored row in
// the running transaction; the plan's row takes them once it commits.
std::pair<TQZDecimal, TQZDecimal> StoreInstalmentPayTotals(TQZDataSet& plan, const QString& oughtId,
                                                           const QString& roomId)
{
    TQZDatabase& db = plan.Database();
    TQZTransaction tx(db);
    // The order follows the placeholders of the shared WHERE clause: instalment first, then room.
    // The updates put their new amount in front of these keys.
    const QVariantList keys{oughtId, roomId};
    auto sum = OpenADOQuery(db,
                            QStringLiteral("SELECT SUM(COALESCE(PAY_ROOM_MONEY, 0)) FROM QZ_ROOM_PAY_MONEY_TABLE "
                                           "WHERE CHARGE_OUGHT_ID = ? AND ROOM_RECORD_ID = ?"),
                            keys);
    // SUM over no receipts yields one row holding NULL, so an instalment whose last receipt was
    // deleted counts as paid 0 instead of failing.
    const TQZDecimal paid = (sum->isValid() ? StoredMoney(sum->value(0)) : std::nullopt).value_or(TQZDecimal());
    sum.reset();
    const QString where = QStringLiteral(" WHERE CHARGE_OUGHT_ID = ? AND ROOM_RECORD_ID = ?");
    const QString write = QStringLiteral("UPDATE ") + kPlanTable + QStringLiteral(" SET CHARGE_PAY_MONEY = ?") + where;
    // No row hit means the instalment is gone from the table. The exception leaves before Commit,
    // so no totals are reported for a row that does not exist.
    if (ExecADORows(db, write, QVariantList{paid.ToFixed(2)} + keys) == 0)
        throw EUpdateNotApplied(db.Backend(), TUpdateKind::Modify, write);
    auto stored = OpenADOQuery(db, QStringLiteral("SELECT CHARGE_SUM_MONEY FROM ") + kPlanTable + where, keys);
    const TQZDecimal total = (stored->isValid() ? StoredMoney(stored->value(0)) : std::nullopt).value_or(TQZDecimal());
    stored.reset();
    // A stored total of 5000.00 with 3200.50 paid leaves 1799.50 owed. Nothing clamps the result:
    // 1000.00 with 1200.00 paid is stored as -200.00.
    const TQZDecimal owed = (total - paid).Rounded(2);
    ExecADORows(db, QStringLiteral("UPDATE ") + kPlanTable + QStringLiteral(" SET CHARGE_OWE_MONEY = ?") + where,
                QVariantList{owed.ToFixed(2)} + keys);
    // Registered before Commit, while the transaction is still open. The callback may run when the
    // plan has been destroyed, closed or moved to another instalment, hence the QPointer and the
    // comparison of the id; in those cases the refresh is skipped, as it would touch the wrong
    // row.
    TQZTransaction::AfterCommit(db, [plan = QPointer<TQZDataSet>(&plan), oughtId] {
        if (!plan || !plan->Active() || plan->IsEmpty()
            || plan->FieldByName(QStringLiteral("CHARGE_OUGHT_ID")).OldValue().toString() != oughtId)
            return;
        try {
            // Only the two written columns are read again, located by the same two keys the
            // updates used; the rest of the plan's row is left alone.
            plan->RefreshFields({QStringLiteral("CHARGE_PAY_MONEY"), QStringLiteral("CHARGE_OWE_MONEY")}, kPlanTable,
                                {QStringLiteral("CHARGE_OUGHT_ID"), QStringLiteral("ROOM_RECORD_ID")});
        } catch (const std::exception&) {
            // Deleted meanwhile: the plan shows it at its next reading.
        }
    });
    tx.Commit();
    return {paid, owed};
}

} // namespace

bool LoadInstalmentReceiptRights(TQZChild& child, TProgramRights& rights)
{
    // The rights are loaded into the caller's object before the browse right is tested, so a false
    // result does not mean that the object was left unchanged.
    child.LoadRights(QStringLiteral("房产销售管理"), QStringLiteral("房产销售收款资料管理"), rights, SessionUserID);
    if (rights.Browse)
        return true;
    ShowMsg(QStringLiteral("您没有房产销售收付款资料的浏览权限"));
    return false;
}

TSelectOughtIntoMneyEditForm::TSelectOughtIntoMneyEditForm(QWidget* owner)
    : TSelectOughtIntoMneyEditForm(owner, false)
{
}

// Both windows are built here; display changes the object name, the title, the visible buttons and
// later the report name.
TSelectOughtIntoMneyEditForm::TSelectOughtIntoMneyEditForm(QWidget* owner, bool display)
    : TRoomReceiptListForm(RoomReceiptColumns(), owner), m_display(display)
{
    setObjectName(display ? QStringLiteral("SelectOughtIntoMneyShowForm") : QStringLiteral("SelectOughtIntoMneyEditForm"));
    setWindowTitle(display ? QStringLiteral("房产销售付款计划的付款数据显示窗口")
                           : QStringLiteral("房产销售付款计划的付款数据录入编辑窗口"));
    setFixedSize(680, 400);
    auto* head = new QGridLayout(HeadPanel);
    head->setContentsMargins(6, 3, 6, 3);
    head->setVerticalSpacing(2);
    LabelLimitDate = AddHeading(head, 0, 0, QStringLiteral("付款期限:"), "LabelLimitDate");
    LabelRoomAdd = AddHeading(head, 0, 2, QStringLiteral("房产名称:"), "LabelRoomAdd");
    // Placed a second time to span columns 3 to 5, as the room and the buyer share this one label
    // and need more width than an amount.
    head->addWidget(LabelRoomAdd, 0, 3, 1, 3);
    LabelSumMoney = AddHeading(head, 1, 0, QStringLiteral("应付金额:"), "LabelSumMoney");
    LabelPayMoney = AddHeading(head, 1, 2, QStringLiteral("已付金额:"), "LabelPayMoney");
    LabelOweMoney = AddHeading(head, 1, 4, QStringLiteral("未付金额:"), "LabelOweMoney");
    for (int c : {1, 3, 5})
        head->setColumnStretch(c, 1);
    if (display)
        for (QWidget* b : {static_cast<QWidget*>(button_add), static_cast<QWidget*>(button_edit),
                           static_cast<QWidget*>(button_delete), static_cast<QWidget*>(button_save),
                           static_cast<QWidget*>(button_cancel)})
            b->setVisible(false);
    Button_Print->OnClick = [this](QObject*) { PrintReceipts(); };
    VerifiedDeleteMessage = QStringLiteral("该记录的状态已经被其他用户修改成 已审核，不能删除该付款记录");
    // Its templates are the receipts window's: they name that window's list.
    AlsoRegisterAs(QStringLiteral("SelectRoomIntoMneyEditForm.Query"));
    AddRoomColumn(QStringLiteral("ROOM_ADD"), 160, [this] { return RoomAndClient(); });
}

// The handlers run in the destructor's body, while the members of this class still exist; in a
// base destructor they would already be gone.
TSelectOughtIntoMneyEditForm::~TSelectOughtIntoMneyEditForm() { RunDestroyHandlers(); }

void TSelectOughtIntoMneyEditForm::TakeInput(const TSelectOughtIntoMneyEditInput& input)
{
    QyClientOught = input.QyClientOught.data();
    QyRoom = input.QyRoom.data();
    EmployeePicker = input.EmployeePicker;
    Rights = input.Rights;
}

// Gives an empty text when the plan is missing or closed or lacks the column, so the heading can
// be filled without checks at each label.
QString TSelectOughtIntoMneyEditForm::OughtText(const QString& column) const
{
    const TQZField* f = QyClientOught && QyClientOught->Active() ? QyClientOught->FindField(column) : nullptr;
    return f ? f->AsString() : QString();
}

void TSelectOughtIntoMneyEditForm::FormShow()
{
    // The layout is named after the receipts window, not this one, so both share it. It is set
    // before the base class shows the form.
    SetGridLayout(QStringLiteral("SYS_SELECT_PAY_MONEY_TABLE"), QStringLiteral("SelectRoomIntoMneyEditForm"));
    TRoomReceiptListForm::FormShow();
    if (m_display)
        RegisterInsertValues(false);
    ShowInstalment();
}

void TSelectOughtIntoMneyEditForm::ShowInstalment()
{
    LabelLimitDate->setText(OughtText(QStringLiteral("CHARGE_LIMIT_DATE")));
    // The plan's own calculated room and buyer; the room's when it has none.
    LabelRoomAdd->setText(QyClientOught && QyClientOught->FindField(QStringLiteral("ROOM_ADD"))
                              ? OughtText(QStringLiteral("ROOM_ADD")) + QLatin1Char(' ') + OughtText(QStringLiteral("CLIENT_NAME"))
                              : RoomAndClient());
    LabelSumMoney->setText(PlainAmount(OughtText(QStringLiteral("CHARGE_SUM_MONEY"))));
    LabelPayMoney->setText(PlainAmount(OughtText(QStringLiteral("CHARGE_PAY_MONEY"))));
    LabelOweMoney->setText(PlainAmount(OughtText(QStringLiteral("CHARGE_OWE_MONEY"))));
    // The filter uses the same two ids that FillNewRow writes and StoreInstalmentPayTotals sums
    // over; the three must agree, or a receipt could be listed here without being counted.
    OpenRows(QStringLiteral("ROOM_RECORD_ID = ? AND CHARGE_OUGHT_ID = ?"),
             {OughtText(QStringLiteral("ROOM_RECORD_ID")), OughtText(QStringLiteral("CHARGE_OUGHT_ID"))},
             QStringLiteral("PAY_ROOM_DATE, PAY_TYPE, PAY_ROOM_ID"));
}

// Without the instalment's id a new receipt would count neither in this list nor in the
// instalment's paid amount.
void TSelectOughtIntoMneyEditForm::FillNewRow()
{
    Query->FieldByName(QStringLiteral("ROOM_RECORD_ID")).SetAsString(OughtText(QStringLiteral("ROOM_RECORD_ID")));
    Query->FieldByName(QStringLiteral("CHARGE_OUGHT_ID")).SetAsString(OughtText(QStringLiteral("CHARGE_OUGHT_ID")));
}

// Both sums are taken from the stored receipts and not by adding up differences, so running this
// again gives the same result. Without a plan the room's sums are still written, and m_paid and
// m_owed keep their former values.
void TSelectOughtIntoMneyEditForm::WriteTotals()
{
    if (QyRoom)
        StoreRoomSums(*QyRoom, {RoomFirstPaySum(), RoomPaySum()});
    if (!QyClientOught)
        return;
    // The keys come from the old values, which the callback after the commit compares too, so the
    // update and the refresh speak of the same row.
    const auto [paid, owed] = StoreInstalmentPayTotals(
        *QyClientOught, QyClientOught->FieldByName(QStringLiteral("CHARGE_OUGHT_ID")).OldValue().toString(),
        QyClientOught->FieldByName(QStringLiteral("ROOM_RECORD_ID")).OldValue().toString());
    m_paid = paid;
    m_owed = owed;
}

void TSelectOughtIntoMneyEditForm::ShowTotals()
{
    LabelPayMoney->setText(m_paid.ToString());
    LabelOweMoney->setText(m_owed.ToString());
}

void TSelectOughtIntoMneyEditForm::PrintReceipts()
{
    QString name = QStringLiteral("房产销售收款单据");
    // The room goes in front of the report name only in the editing window and only with a receipt
    // on the current row; otherwise the plain name stands.
    if (!m_display && Query->Active() && !Query->IsEmpty())
        name.prepend(Query->FieldByName(QStringLiteral("ROOM_ADD")).AsString());
    RunPrint(RoomReceiptsPrint(name));
}

// --- the display twin --------------------------------------------------------------------------

TSelectOughtIntoMneyShowForm::TSelectOughtIntoMneyShowForm(QWidget* owner) : TSelectOughtIntoMneyEditForm(owner, true)
{
}

TSelectOughtIntoMneyShowForm::~TSelectOughtIntoMneyShowForm() { RunDestroyHandlers(); }

// Fills the same members the base class reads, which lets all its methods work unchanged. No
// employee picker is passed, as nothing is entered here.
void TSelectOughtIntoMneyShowForm::TakeInput(const TSelectOughtIntoMneyShowInput& input)
{
    QyClientOught = input.QyClientOught;
    QyRoom = input.QyRoom;
    Rights = input.Rights;
}

void TSelectOughtIntoMneyShowForm::FormCreate()
{
    // The base class has to run first, as it fills CheckData. The entry dropped below is found by
    // its position alone, so the bill number check must remain the first one in the list.
    TSelectOughtIntoMneyEditForm::FormCreate();
    // Nothing is added here: only the row id is checked, no bill number asked about.
    CheckData.erase(CheckData.begin());
}
