#pragma once
// The receipts booked against one instalment of a room's payment plan:
// "房产销售付款计划的付款数据录入编辑窗口", opened by the plan windows, and its
// display twin "房产销售付款计划的付款数据显示窗口" (verify and print only),
// opened by the display of one instalment. After every save and delete the
// instalment's paid and owed amounts, and the room's, follow the stored
// receipts. They print through the receipts window's templates.
#include "QZFormInputUnit.h"
#include "RoomReceiptListUnit.h"
#include "RoomRecordUnit.h"

class TQZChild;

// The rights on the receipts of an instalment ("房产销售收款资料管理"), read
// for the user at the moment of asking; false, after the message, without
// the browse right.
bool LoadInstalmentReceiptRights(TQZChild& child, TProgramRights& rights);

class TSelectOughtIntoMneyEditForm : public TRoomReceiptListForm, public IQZFormInput<TSelectOughtIntoMneyEditInput> {
    Q_OBJECT
public:
    explicit TSelectOughtIntoMneyEditForm(QWidget* owner = nullptr);
    ~TSelectOughtIntoMneyEditForm() override;

    void TakeInput(const TSelectOughtIntoMneyEditInput& input) override;

    // The plan's data set: its current row is the instalment.
    QPointer<TQZDataSet> QyClientOught;

    QLabel* LabelLimitDate = nullptr;
    QLabel* LabelRoomAdd = nullptr;
    QLabel* LabelSumMoney = nullptr;  // "应付金额:"
    QLabel* LabelPayMoney = nullptr;  // "已付金额:"
    QLabel* LabelOweMoney = nullptr;  // "未付金额:"

    void PrintReceipts();

protected:
    // The display twin: nothing is added, edited or deleted.
    TSelectOughtIntoMneyEditForm(QWidget* owner, bool display);

    void FormShow() override;
    // The heading and the receipts of the plan's current instalment.
    void ShowInstalment();
    void WriteTotals() override;
    void ShowTotals() override;
    // The instalment's room and the instalment.
    void FillNewRow() override;

private:
    QString OughtText(const QString& column) const;
    bool m_display = false;
    TQZDecimal m_paid;
    TQZDecimal m_owed;
};

class TSelectOughtIntoMneyShowForm : public TSelectOughtIntoMneyEditForm,
                                     public IQZFormInput<TSelectOughtIntoMneyShowInput> {
    Q_OBJECT
public:
    explicit TSelectOughtIntoMneyShowForm(QWidget* owner = nullptr);
    ~TSelectOughtIntoMneyShowForm() override;

    void TakeInput(const TSelectOughtIntoMneyShowInput& input) override;
    using TSelectOughtIntoMneyEditForm::TakeInput;

protected:
    void FormCreate() override;
};
