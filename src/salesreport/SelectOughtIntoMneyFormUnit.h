#pragma once
// "房产销售付款计划的付款数据显示窗口" of the payment plan query: the receipts
// booked against the current instalment of the query's list, with the
// instalment's room, due date and amounts above them; receipts are verified
// and printed here, never booked, changed or deleted. "首条", "前条", "下条"
// and "末条" move the plan list behind the window, and the window follows
// the instalment moved to.
//
// It is the receipts window's display twin with the plan list's navigation
// and the report frame's verify: the write itself checks the status the
// list read, so another workstation's verify is never overwritten.
#include "SelectOughtIntoMneyEditFormUnit.h"

class TSelectOughtIntoMneyForm : public TSelectOughtIntoMneyShowForm {
    Q_OBJECT
public:
    explicit TSelectOughtIntoMneyForm(QWidget* owner = nullptr);
    ~TSelectOughtIntoMneyForm() override;

    // Set by the caller before showing (the query window hands its list as
    // both): QyClientOught, QyRoom and Rights.

    TQZToolButton* button1_first = nullptr;
    TQZToolButton* button1_prior = nullptr;
    TQZToolButton* button1_next = nullptr;
    TQZToolButton* button1_last = nullptr;

    void PrintInstalmentReceipts();

protected:
    void FormCreate() override;
    void button_OkClick(QObject* Sender) override;

private:
    enum class TStep { First, Prior, Next, Last };
    void StepInstalment(TStep step);
};
