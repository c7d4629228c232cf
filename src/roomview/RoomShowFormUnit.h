#pragma once
// What the two room viewers share: the read-only viewer TShowRoomForm
// ("房产和客户资料显示窗口") and the sale-side room editor TShowEditRoomForm
// ("房产和客户资料编辑显示窗口"). Both load one room by its ROOM_RECORD_ID
// into a data set of their own (QyShow), lay its editors out by the room
// field layout on the slot-grid engine, with two differences from the room
// editor (the room-model caption keeps its design colour; the remark goes
// into the first empty row counted from the bottom), colour the status bar
// by the room's status and title the window with the room's address.
//
// The window is made, given its record and shown modally by its opener, and
// freed when it closes. The viewer moves along the opener's list; the
// sale-side editor shows the one room whose id it is given.
#include "QZ3DLabelUnit.h"
#include "QZFormInputRecords.h"
#include "QZPanelUnit.h"
#include "QZPopFormUnit.h"
#include "QZPrintFieldsUnit.h"
#include "QZQueryUnit.h"
#include "QZRoomColumnsUnit.h"
#include "QZSlotLayoutUnit.h"
#include "RoomMoneyRulesUnit.h"
#include "RoomRecordUnit.h"

#include <QLabel>
#include <QPointer>
#include <QToolButton>

class TRoomShowForm : public TQZBasePopEditShowForm {
    Q_OBJECT
public:
    ~TRoomShowForm() override;

    // Set by the opener before showing.
    QPointer<TQZDataSet> SourceQuery;
    QPointer<TQZDataSet> QyFieldName;
    QString RoomRecordID;
    int MoneyDecimalNumber = 1;
    QString MoneySetAbandon = QStringLiteral("四舍五入");
    int PriceDecimalNumber = 1;
    QString PriceSetAbandon = QStringLiteral("四舍五入");
    QPointer<QWidget> EmployeePicker;

    // The room and what its fields look up.
    TQZQuery* const QyShow;
    TQZQuery* const QyStatusColor;
    TQZQuery* const QyRoomModel;
    // The receipts print's rows, kept in memory only.
    TQZQuery* const QyPay;

    // The room's column definitions (ViewColumns.Fields, handed to QyShow) and
    // the room fields offered to the templates (ViewColumns.PrintFields).
    TRoomListColumns ViewColumns;
    TPrintFieldsArray ReceiptPrintFields;

    QFrame* Panel4 = nullptr;
    TQZPanel* QZPanel1 = nullptr;
    TQZ3DLabel* Label240 = nullptr;
    QLabel* Panel3 = nullptr;
    QFrame* Panel5 = nullptr;
    QToolButton* SpeedButton1 = nullptr; // 相关文档资料
    QToolButton* SpeedButton2 = nullptr; // 相关房产图片
    QToolButton* SpeedButton3 = nullptr; // 附属房产资料
    QToolButton* SpeedButton5 = nullptr; // 附属设施资料
    QToolButton* SpeedButton4 = nullptr; // 房产销售收款
    QToolButton* SpeedButton6 = nullptr; // 房产付款计划
    QToolButton* SpeedButton7 = nullptr; // 代办费用资料
    QToolButton* SpeedButton8 = nullptr; // 销售人员资料

    TSlotLayoutHost& LayoutHost() { return m_layout; }

    void LoadViewedRoom();
    void ShowRoomStatus();
    void ShowRoomTitle();
    void OrderViewFields();
    void BuildViewFields();
    void ApplyFieldLayout();
    void PrintRoom();
    void PrintRoomReceipts();
    // "打印[F11]": the choice of the room or its receipts, then that print.
    void PrintRoomOrReceipts();
    // The master reference of the prints and of the windows that print the room.
    QString MasterName() const;

protected:
    // The form's name, caption, field panel height and client height; the
    // viewer has the measured-area row under the remark.
    TRoomShowForm(const QString& formName, const QString& caption, int fieldPanelHeight, int clientHeight,
                  bool measuredAreaRow, QWidget* owner);

    void FormCreate() override;
    void FormClose(TCloseAction& Action) override;
    // The common part of the two show sequences.
    void ShowRoom();
    // The command row, in Panel2 at its designed places.
    void PlaceCommandButtons(const QList<QPair<QWidget*, int>>& buttons);
    QString RoomText(const char* column) const;
    // The STATUS_COLOR of the room's status as the status bar last showed it.
    QString StatusColorText() const { return m_statusColor; }
    // The moves along the opener's list, each showing the room of the new row.
    void button1_firstClick(QObject* Sender) override;
    void button1_priorClick(QObject* Sender) override;
    void button1_nextClick(QObject* Sender) override;
    void button1_lastClick(QObject* Sender) override;
    bool HasRoom() const;

    // The side windows of the room's sale, and the write-back of what the
    // attached-item and fees windows leave.
    void SpeedButton1Click();
    void SpeedButton2Click();
    void SpeedButton3Click();
    void SpeedButton4Click();
    void SpeedButton5Click();
    void SpeedButton6Click();
    void SpeedButton7Click();
    void SpeedButton8Click();
    // The user's rights of a program of "房产销售管理"; false after `refusal` without Browse.
    bool SideRights(const QString& program, const QString& refusal, TProgramRights& rights);

    // The rights a side window of the room's sale is given, from `given`:
    // the viewer's own for the documents, pictures, attached items and fees
    // due, those just read of the window's program for the receipts and the
    // fees received. The room viewer's rule; a viewer of another record may
    // hand on less.
    enum class TSideWindow { Documents, Pictures, PertainRoom, PertainFacility, Receipts, FeesDue, FeesReceived };
    virtual TProgramRights SideWindowRights(TSideWindow window, TProgramRights given) const;
    // The money settings of what follows a written-back sum.
    virtual TRoomMoneySettings WriteBackSettings() const;

    // After an attached-rooms, attached-facilities or fees window: its sum
    // into the room when it changed, with the total, the amounts owed and
    // the agency-contract commission that follow.
    void StoreWriteBack(const TRoomSum& sum);

private:
    void DSStateChange();
    void RegisterShownNames(bool on);
    // Runs a side window with its button disabled meanwhile.
    template <class TInput> void RunSide(QToolButton* button, const TInput& input);

    QString m_formName;
    bool m_measuredAreaRow = false;
    TSlotLayoutHost m_layout;
    QList<QPair<QString, QPointer<QObject>>> m_replaced;
    bool m_registered = false;
    QString m_statusColor;
};
