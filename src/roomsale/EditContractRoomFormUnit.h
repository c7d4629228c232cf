#pragma once
// The agency contract of the listed rooms, "房产代理资料录入编辑窗口": the
// contract base price, contract amount, commission rate and base commission,
// the commission on the actual sale and the premium between them, kept
// consistent while the user types (ContractRule). The window edits the current
// row of the caller's room list in place and saves through that list's query;
// it moves along the list. Opened by name with TEditContractRoomInput.
#include "QZFormInputRecords.h"
#include "QZFormInputUnit.h"
#include "QZLEditUnit.h"
#include "QZPopFormUnit.h"

#include <QLabel>
#include <QList>
#include <QPair>
#include <QVariant>

// The value the user types, and what ContractRule reads of the room row.
enum class TContractTyped { Price, SellMoney, Rate, Money };
struct TContractRow {
    QString SellArea; // the price basis word
    double BuildArea = 0;
    double InsideArea = 0;
    double RealSumMoney = 0; // REAL_ROOM_SUM_MONEY, the room's actual total
    double Price = 0;        // CONTRACT_PRICE
    double SellMoney = 0;    // CONTRACT_SELL_MONEY
    double Rate = 0;         // CONTRACT_RATE, in percent
    double Money = 0;        // CONTRACT_MONEY
    double RealMoney = 0;    // CONTRACT_REAL_MONEY
};
struct TContractRounding {
    int MoneyDecimals = 1;
    QString MoneyRule;
    int PriceDecimals = 1;
    QString PriceRule;
};
// The columns a typed value sets, in order: each rounded value as the text the
// rounding gives, a null value where the column is emptied. The premium
// (CONTRACT_OUT_MONEY) comes last: the actual less the base commission, empty
// when either is 0.
using TContractWrites = QList<QPair<QString, QVariant>>;
TContractWrites ContractRule(TContractTyped typed, double value, const TContractRow& row,
                             const TContractRounding& rounding);

class TEditContractRoomForm : public TQZBasePopEditShowForm, public IQZFormInput<TEditContractRoomInput> {
    Q_OBJECT
public:
    explicit TEditContractRoomForm(QWidget* owner = nullptr);
    ~TEditContractRoomForm() override;

    void TakeInput(const TEditContractRoomInput& input) override;

    // Set by the caller with the room list (EditQuery) and Rights: the
    // rounding of money and of unit prices.
    int MoneyDecimalNumber = 1;
    QString MoneySetAbandon = QStringLiteral("四舍五入");
    int PriceDecimalNumber = 1;
    QString PriceSetAbandon = QStringLiteral("四舍五入");

    QLabel* Label1 = nullptr; // the room's address
    TQZLDBComboEdit* QZLDBComboEdit1 = nullptr; // CONTRACT_PRICE
    TQZLDBComboEdit* QZLDBComboEdit2 = nullptr; // CONTRACT_SELL_MONEY
    TQZLDBComboEdit* QZLDBComboEdit3 = nullptr; // CONTRACT_RATE
    TQZLDBComboEdit* QZLDBComboEdit4 = nullptr; // CONTRACT_MONEY
    TQZLDBComboEdit* QZLDBComboEdit5 = nullptr; // CONTRACT_REAL_MONEY
    TQZLDBComboEdit* QZLDBComboEdit6 = nullptr; // CONTRACT_OUT_MONEY

protected:
    void FormShow() override;
    void button_editClick(QObject* Sender) override;
    void button1_firstClick(QObject* Sender) override;
    void button1_priorClick(QObject* Sender) override;
    void button1_nextClick(QObject* Sender) override;
    void button1_lastClick(QObject* Sender) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void ShowRoomTitle();
    void Typed(TContractTyped typed, TQZLDBComboEdit* edit);

    // The editor being typed in, whose rule runs; none while another has the focus.
    TQZLDBComboEdit* m_typing = nullptr;
};
