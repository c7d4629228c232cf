#pragma once
// The display of one instalment of a room's payment plan, opened from the
// receipts of an instalment and from a sales report: the instalment's
// record panel read-only, its status, and its receipts.
#include "QZEditUnit.h"
#include "QZFormInputRecords.h"
#include "QZFormInputUnit.h"
#include "QZPopFormUnit.h"

#include <QLabel>

class TShowClientOughtChargeItemForm : public TQZAppPopShowForm,
                                       public IQZFormInput<TShowClientOughtChargeItemInput> {
    Q_OBJECT
public:
    explicit TShowClientOughtChargeItemForm(QWidget* owner = nullptr);
    ~TShowClientOughtChargeItemForm() override;

    void TakeInput(const TShowClientOughtChargeItemInput& input) override;

    QPointer<TQZDataSet> QyRoom;
    QPointer<TQZDataSet> QyOughtSource;

    QLabel* Label1 = nullptr;      // the room
    QLabel* LabelStatus = nullptr; // STATUS, red while "未审核"
    TQZToolButton* button_Pay = nullptr;
    // The record panel's boxes by column name.
    QList<TQZDBEdit*> Boxes;

    void LoadInstalment();
    void ShowInstalmentStatus();
    // "付款明细": the receipts of the instalment, for viewing.
    void button_PayClick();

protected:
    void FormShow() override;
};
