#pragma once
// The contact-log editor: one entry of a viewing client's contact log added,
// edited, deleted, browsed and verified on the current row of its caller's
// contact query (the caller's save rules and uniqueness checks hold for every
// change made here), its field panel laid out from the contact layout rows
// (the slot-grid engine), the entry tied to a client picked in the caller's
// client list.
#include "QZFormInputRecords.h"
#include "QZFormInputUnit.h"
#include "QZRecordEditFormUnit.h"
#include "QZSlotLayoutUnit.h"

#include <QPointer>

class TQZ3DLabel;
class TQZDataSet;
class TSeeClientListForm;
class TSelectEmployeeForm;

// The contact form's grid: 20 slots of 135 in five rows of four and the note
// row at Top 110; the entry number and the contact date and time are designed
// in slots 1 and 2, the lower rows' first slots move up into empty rows and
// the note rises with its own caption into the first empty row.
TSlotGrid DemandSlotGrid();
TSlotClaimTable DemandEditorClaims();
TSlotLayoutHost DemandFormLayout(QWidget* form, TQZBaseDataSource* source, TQZDataSet* layoutRows);
// The field panel's editors and captions as the contact form is designed.
void CreateDemandFieldEditors(QWidget* panel);

// 审核 of the current contact entry of `entries`: the status dialog offers
// "未审核" and "已审核"; a chosen word other than the entry's is written
// (with the verifier and the date) unless another workstation has changed
// the stored status since the entry was read, which is said instead.
void VerifyContactEntry(TQZQuery& entries);

class TEditClientDemandForm : public TQZRecordEditForm, public IQZFormInput<TEditClientDemandInput> {
    Q_OBJECT
public:
    explicit TEditClientDemandForm(QWidget* owner = nullptr);
    ~TEditClientDemandForm() override;

    void TakeInput(const TEditClientDemandInput& input) override;

    // --- handed over by the caller ---------------------------------------------------------
    QPointer<TSelectEmployeeForm> EmployeePicker;
    QPointer<TSeeClientListForm> ClientPicker;
    QString NodeRegionID;
    QString HeadingText;
    bool ClientFixed = false;

    // --- controls --------------------------------------------------------------------------
    TQZ3DLabel* Label24 = nullptr;
    TSlotLayoutHost Layout;

    void Button_addClick(QObject* Sender) override;
    void button_editClick(QObject* Sender) override;
    void button_saveClick(QObject* Sender) override;
    // The client list: the client the entry is of.
    void Button_ClientClick() override;
    void Button_CheckClick() override;
    bool PickDemandTextField(int n);
    void PickDemandEmployee();
    void RefreshDemandLabels();
    QString ComposedHeading() const;
    mutable QString m_nodePath;   // GetRegionPriorAndName(m_nodePathOf)
    mutable QString m_nodePathOf = QStringLiteral("\n"); // no node id

protected:
    void FormCreate() override;
    void FormShow() override;
    void RecordMoved() override { RefreshDemandLabels(); }

private:
    void FocusNumber();
    // The picker shown and, on OK, its client copied into the entry.
    bool ChooseClient();
    void ShowHeading(const QString& text);
};
