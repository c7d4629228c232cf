#pragma once
// The room editor "房产和客户资料录入编辑窗口": one room described and sold, on
// the current row of the property browser's room list (it has no room data
// set of its own, so the list's rules before post, before delete and after
// insert run for every change made here). The field area is the office's
// room layout (the slot-grid engine); the money columns follow one another
// by TRoomMoneyRules while the row is being edited.
//
// Opened by name with TEditRoomInput. While it is up its record checks and
// insert values lie on the list's query; the list's own come back when it goes.
#include "QZBorrowedQueryUnit.h"
#include "QZFormInputRecords.h"
#include "QZFormInputUnit.h"
#include "QZPopFormUnit.h"
#include "QZPrintFieldsUnit.h"
#include "QZRoomSlotLayoutUnit.h"
#include "RoomMoneyRulesUnit.h"
#include "RoomRecordUnit.h"

#include <QLabel>
#include <QPointer>
#include <QToolButton>

#include <optional>

class TQZ3DLabel;
class TQZUpdateSQL;

// Stores a room that is being added (the room query in insert state) before
// a window that keeps rows of the room opens, so that those rows can carry
// its ROOM_RECORD_ID: ROOM_ID := `roomIdText`, trimmed, then the save with
// its checks (project, "房号重复", "纪录编号重复"), and the row back into edit.
// True when the room is stored (or was not new); false after a refusal
// ("房产编号字段里必须输入房号", "必须选择一个房产项目" or the checks' own).
bool SaveNewRoomFirst(TQZQuery& room, const QString& roomIdText);

class TEditRoomForm : public TQZBasePopEditShowForm, public IQZFormInput<TEditRoomInput> {
    Q_OBJECT
public:
    explicit TEditRoomForm(QWidget* owner = nullptr);
    ~TEditRoomForm() override;

    void TakeInput(const TEditRoomInput& input) override;

    // --- handed over by the opener ----------------------------------------------------------
    QPointer<TQZQuery>& SourceQuery = EditQuery;
    bool IsAdd = false;
    bool IsEdit = false;
    QString RegionRecordID;
    QString HouseOrderID;
    QString HouseAdd;
    // HouseOrderID and HouseAdd of RegionRecordID read when they are not known.
    void KnowNodeAddress();
    int MoneyDecimalNumber = 1;
    QString MoneySetAbandon = QStringLiteral("四舍五入");
    int PriceDecimalNumber = 1;
    QString PriceSetAbandon = QStringLiteral("四舍五入");
    QString MasterName;
    TPrintFieldsArray PrintFields;
    QPointer<TQZDataSet> QyFieldName;
    QPointer<TQZDataSet> QyStatusColor;
    QPointer<TQZDataSet> QyRoomModel;
    QPointer<TQZUpdateSQL> UpdateSQL1;
    QPointer<TQZUpdateSQL> UpRoomStatus;
    QPointer<QWidget> RegionPicker;
    QPointer<QWidget> EmployeePicker;

    // --- controls ---------------------------------------------------------------------------
    QFrame* Panel4 = nullptr;       // the heading
    TQZ3DLabel* Label240 = nullptr;
    QLabel* Panel3 = nullptr;
    QFrame* Panel5 = nullptr;       // the side buttons
    TQZToolButton* SpeedButton1 = nullptr; // "相关文档资料"
    TQZToolButton* SpeedButton2 = nullptr; // "相关房产图片"
    TQZToolButton* SpeedButton3 = nullptr; // "附属房产资料"
    TQZToolButton* SpeedButton5 = nullptr; // "附属设施资料"
    TQZToolButton* SpeedButton4 = nullptr; // "房产销售收款"
    TQZToolButton* SpeedButton8 = nullptr; // "房产付款计划"
    TQZToolButton* SpeedButton6 = nullptr; // "代办费用资料"
    TQZToolButton* SpeedButton7 = nullptr; // "销售人员资料"
    TQZToolButton* Button_Copy = nullptr;   // "房产复制"
    TQZToolButton* Button_Item = nullptr;   // "项目选择"
    TQZToolButton* Button_Return = nullptr; // "退房"
    TSlotLayoutHost Layout;

    // --- what a derived editor of the same record changes (the returned sales' editor) ------
    // The record's table and its statuses (the save's checks and guard).
    QString RoomTable = QStringLiteral("QZ_ROOM_TABLE");
    QString StatusTable = QStringLiteral("QZ_ROOM_STATUS_TABLE");
    // What a copy starts afresh.
    TRoomSaleReset CopyReset = TRoomSaleReset::OtherUnit;
    // The staff button reads the user's rights before it stores a new record.
    bool RightsBeforeStore = false;

    // --- commands ----------------------------------------------------------------------------
    void Button_addClick(QObject* Sender) override;
    void button_editClick(QObject* Sender) override;
    void button_deleteClick(QObject* Sender) override;
    void button_saveClick(QObject* Sender) override;
    void button_cancelClick(QObject* Sender) override;
    // "审核[F3]": the room's status.
    void button_OkClick(QObject* Sender) override;
    void Button_CopyClick(QObject* Sender);
    void Button_ItemClick(QObject* Sender);
    // "退房": the sale into the returned sales, the room for sale again (ReturnRoomUnit).
    void Button_ReturnClick(QObject* Sender);
    void PrintRoom();
    void ShowRoomTitle();
    void ShowRoomStatus();

    // The controls' pickers.
    void PickDate(const QString& column);
    void PickRoomTextValue(const QString& column);
    void PickSellEmployee();
    void PickRoomModel();
    // The side buttons and the buttons of the money editors.
    void OpenRoomFiles();
    void OpenRoomPictures();
    void OpenPertainRooms(bool ownRights);
    void OpenPertainFacilities(bool ownRights);
    void OpenReceipts();
    void OpenPaymentPlan();
    void OpenCommission(bool ask);
    void OpenCommissionReceipts();
    void OpenSalesStaff();

    // The money rules of the control of `input`, as after a change of its
    // text (`typed`, when it differs from the row), written into the row.
    void RunMoneyRule(TRoomMoneyInput input, const std::optional<QString>& typed = std::nullopt);
    const TRoomMoneyFlags& TypingFlags() const { return m_typing; }

protected:
    void FormCreate() override;
    void FormShow() override;
    // The moved-to room's status and address.
    void RecordMoved() override;
    // The field area's layout host and the money rules of the record.
    virtual TSlotLayoutHost MakeLayout();
    virtual TRoomMoneyRules MoneyRules() const;
    QString RoomText(const char* column) const;
    bool StoreNewRoom();

private:
    void BuildControls();
    void BindMoneyEditors();
    void BindMoneyRules();
    void BindPickers();
    void ArrangeCommandButtons();
    void DSStateChange();
    QString ProjectName(const QString& projectId) const;
    // The room query with a row for the side buttons (nothing in browse state on no rows).
    bool HasRoomForWindow() const;
    // A side button disabled while its window is up.
    template <class F> void WhileOpen(TQZToolButton* button, F&& open);
    template <class TInput> void OpenPertain(TQZToolButton* button, bool ownRights, int sum);
    // After the attached rooms, facilities or agency fees charged: the sums into the room.
    void StoreSum(int which);
    // After a receipts window: the rule of the amount it wrote, on the row being edited.
    void FollowReceipts(TRoomMoneyInput input);

    TCheckDataArray m_checks;
    TInsertDataArray m_inserts;
    TQZBorrowedDefinitions m_borrowed;
    TRoomMoneyFlags m_typing;
    bool m_applyingRules = false;
};
