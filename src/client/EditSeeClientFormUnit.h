#pragma once
// "看房客户资料录入编辑窗口": one viewing client added, edited, deleted,
// verified and browsed on the current row of its caller's client query (it
// has no query of its own, so the caller's save and delete rules and its
// uniqueness checks hold for every change made here). The field panel is
// the office's client layout (the slot-grid engine).
//
// "看房客户资料显示窗口" (TShowSeeClientForm): one client read by its record
// id and shown read-only on the same field panel; only 关闭[F12] acts.
#include "QZRecordEditFormUnit.h"
#include "SeeClientSlotLayoutUnit.h"

#include <QPointer>

class TQZ3DLabel;
class TQZDataSet;
class TSelectEmployeeForm;
class TSelectRegionForm;

class TEditSeeClientForm : public TQZRecordEditForm {
    Q_OBJECT
public:
    explicit TEditSeeClientForm(QWidget* owner = nullptr);
    ~TEditSeeClientForm() override;

    // --- handed over by the caller before the dialog is shown ------------------------------
    QPointer<TQZDataSet> StatusColorQuery;
    bool AutoClientID = false;
    QPointer<TSelectRegionForm> RegionPicker;
    QPointer<TSelectEmployeeForm> EmployeePicker;
    // The message of a verify refused because another workstation changed the status.
    QString StaleVerifyLead = QStringLiteral("该客户的状态已经被其他用户审核成 ");

    // --- controls --------------------------------------------------------------------------
    TQZ3DLabel* Label240 = nullptr;
    TSlotLayoutHost Layout;

    void Button_addClick(QObject* Sender) override;
    void button_editClick(QObject* Sender) override;
    void button_saveClick(QObject* Sender) override;
    void button_deleteClick(QObject* Sender) override;
    // The region picker: the client's position.
    void Button_ClientClick() override;
    void Button_CheckClick() override;
    // The value list of TEXT_FIELDn; true: the focus is to stay in the edit.
    bool PickClientTextField(int n);
    void PickClientEmployee();
    void RefreshStatusLabels();

protected:
    void FormCreate() override;
    void FormShow() override;
    void RecordMoved() override { RefreshStatusLabels(); }

private:
    void FocusFirstEdit();
};

class TShowSeeClientForm : public TQZBasePopEditShowForm {
    Q_OBJECT
public:
    explicit TShowSeeClientForm(QWidget* owner = nullptr);
    ~TShowSeeClientForm() override;

    QString ClientRecordID;
    QPointer<TQZDataSet> LayoutQuery;
    TQZQuery* const QyMaster;

    QFrame* Panel4 = nullptr;
    TQZ3DLabel* Label24 = nullptr;
    TSlotLayoutHost Layout;

protected:
    void FormShow() override;
};
