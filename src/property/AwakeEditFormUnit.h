#pragma once
// What the two one-reminder editors share ("房产事务提醒显示编辑窗口"): the
// title, the fields with their pickers, the status bar, the commands of the
// one-record dialog on the caller's reminder list (every change is made in
// that list, in place), the ownership rule, the verify and the print.
//
// The caller creates the editor, sets the public fields, shows it modally and
// frees it. The editor lays its own field definitions on the caller's query
// while it lives; the caller lays its own again afterwards.
//
// TShowEditRoomAwakeForm (the property browser, the sales chart) and
// TEditRoomAwakeForm (the reminder window) differ in how a reminder is
// placed and in the title; see their units.
#include "AwakeFieldPanelUnit.h"
#include "QZ3DLabelUnit.h"
#include "QZBorrowedQueryUnit.h"
#include "QZPanelUnit.h"
#include "QZPopFormUnit.h"
#include "QZQueryUnit.h"

#include <QLabel>
#include <QPointer>

class TSelectEmployeeForm;
class TSelectRegionRoomForm;

class TAwakeEditForm : public TQZBasePopEditShowForm {
    Q_OBJECT
public:
    ~TAwakeEditForm() override;

    // Set by the caller before showing.
    QPointer<TQZQuery>& Query = EditQuery;
    bool AddOnShow = false;
    bool EditOnShow = false;
    QString RegionRecordID;
    // The caller's data set for the report templates ("M,EdificeForm.QyAwake").
    QString PrintDataSetName;
    QPointer<TSelectEmployeeForm> EmployeePicker;
    // Created by the caller with AllowRegionPick on.
    QPointer<TSelectRegionRoomForm> RoomPicker;

    TFieldsDataArray FieldsData;

    QFrame* Panel4 = nullptr;
    TQZPanel* QZPanel1 = nullptr;
    TQZ3DLabel* QZ3DLabel1 = nullptr;
    TAwakeFieldPanel* Panel1 = nullptr;
    QLabel* Panel3 = nullptr; // the status bar
    TQZDBComboEdit* QZDBComboEdit14 = nullptr;
    TQZDBComboEdit* QZDBComboEdit15 = nullptr;
    TQZDBComboEdit* QZDBComboEdit11 = nullptr;
    TQZDBComboEdit* QZDBComboEdit1 = nullptr;
    TQZDBEdit* QZDBEdit18 = nullptr;

    // The status of the current reminder, on pale green while it is valid.
    void RefreshAwakeStatusBar();
    // The title: 660 wide, centred.
    void SetTitle(const QString& title);
    QString Title() const { return QZ3DLabel1->Caption(); }
    void PrintAwakeRecord();

    void button_editClick(QObject* Sender) override;
    void button_deleteClick(QObject* Sender) override;
    void button_OkClick(QObject* Sender) override;
    void button_cancelClick(QObject* Sender) override;
    void button1_firstClick(QObject* Sender) override;
    void button1_priorClick(QObject* Sender) override;
    void button1_nextClick(QObject* Sender) override;
    void button1_lastClick(QObject* Sender) override;

protected:
    TAwakeEditForm(bool withLocation, QWidget* owner);

    void FormCreate() override;
    void FormShow() override;
    // The title after a move to another reminder.
    virtual void RefreshNavigationTitle() = 0;
    // The status dialog opens with the other status selected.
    virtual bool PreselectOtherStatus() const = 0;
    // Lays the definitions on the query and hands the pickers to the fields.
    void PrepareShow();
    // The base add: the year of the work date numbers the new reminder.
    void AppendAwake();
    void FocusDate();
    void DSStateChange(QObject* Sender);

private:
    TQZBorrowedDefinitions m_borrowed;
};
