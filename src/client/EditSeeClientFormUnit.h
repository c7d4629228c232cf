#pragma once
// "看房客户资料录入编辑窗口": one viewing client added, edited, deleted,
// verified and browsed on the current row of its caller's client query (it
// has no query of its own, so the caller's save and delete rules and its
// uniqueness checks hold for every change made here). The field panel is
// the office's client layout (the slot-grid engine).
//
// "看房客户资料显示窗口" (TShowSeeClientForm): one client read by its record
// id and shown read-only on the same field panel; only 关闭[F12] acts.
#include "QZPopFormUnit.h"
#include "QZQueryUnit.h"
#include "SeeClientSlotLayoutUnit.h"

#include <QPointer>

class QLabel;
class TQZ3DLabel;
class TQZDataSet;
class TSelectEmployeeForm;
class TSelectRegionForm;

class TEditSeeClientForm : public TQZBasePopEditShowForm {
    Q_OBJECT
public:
    explicit TEditSeeClientForm(QWidget* owner = nullptr);
    ~TEditSeeClientForm() override;

    // --- handed over by the caller before the dialog is shown (Query is EditQuery) ---------
    QPointer<TQZDataSet> LayoutQuery;
    QPointer<TQZDataSet> StatusColorQuery;
    bool AddOnShow = false;
    bool EditOnShow = false;
    bool AutoClientID = false;
    TCheckDataArray* CheckData = nullptr;
    QPointer<TSelectRegionForm> RegionPicker;
    QPointer<TSelectEmployeeForm> EmployeePicker;
    // The message of a verify refused because another workstation changed the status.
    QString StaleVerifyLead = QStringLiteral("该客户的状态已经被其他用户审核成 ");

    // --- controls --------------------------------------------------------------------------
    QFrame* Panel4 = nullptr; // the heading
    TQZ3DLabel* Label240 = nullptr;
    QFrame* Panel1 = nullptr; // the field panel
    QLabel* Panel3 = nullptr; // the status bar
    TQZToolButton* Button_Client = nullptr;
    TQZToolButton* Button_Check = nullptr;
    TSlotLayoutHost Layout;

    template <class T = QWidget> T* Editor(const QString& name) const { return Panel1->findChild<T*>(name); }

    void Button_addClick(QObject* Sender) override;
    void button_editClick(QObject* Sender) override;
    void button_saveClick(QObject* Sender) override;
    void button_deleteClick(QObject* Sender) override;
    void button1_firstClick(QObject* Sender) override;
    void button1_priorClick(QObject* Sender) override;
    void button1_nextClick(QObject* Sender) override;
    void button1_lastClick(QObject* Sender) override;
    void Button_ClientClick();
    void Button_CheckClick();
    // The value list of TEXT_FIELDn; true: the focus is to stay in the edit.
    bool PickClientTextField(int n);
    void PickClientEmployee();
    // DATE_FIELDn's date picker; true when a date was written.
    bool PickClientDate(int n);
    void RefreshStatusLabels();

protected:
    void FormCreate() override;
    void FormShow() override;
    void FormClose(TCloseAction& Action) override;

private:
    bool Editing() const;
    void FocusFirstEdit();

    QPointer<QWidget> m_previousFocus; // the caller's first check's own focus control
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
    QFrame* Panel1 = nullptr;
    TSlotLayoutHost Layout;

    template <class T = QWidget> T* Editor(const QString& name) const { return Panel1->findChild<T*>(name); }

protected:
    void FormShow() override;
};
