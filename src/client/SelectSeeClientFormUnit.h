#pragma once
// "看房客户资料管理窗口": the viewing clients of every project the user may
// see, found and sorted as he asks, from which the contact-log editor takes
// the client of an entry (确定[F3]). Clients are also added, edited, deleted
// (not while they have contact entries), verified and printed here. The
// viewing-client window keeps one list as its client picker and hands it its
// rights, status rows, client layout and pickers before every use.
#include "QZQueryUnit.h"
#include "QZSQLUnit.h"
#include "SeeClientListFormUnit.h"

#include <QPointer>

class TFindFormDialog;
class TSelectEmployeeForm;
class TSelectRegionForm;

class TSelectSeeClientForm : public TSeeClientListForm {
    Q_OBJECT
public:
    explicit TSelectSeeClientForm(QWidget* owner = nullptr);
    ~TSelectSeeClientForm() override;

    // --- handed over by the caller --------------------------------------------------------
    QPointer<TQZDataSet> LayoutQuery;
    QPointer<TSelectRegionForm> RegionPicker;
    QPointer<TSelectEmployeeForm> EmployeePicker;

    TQZToolButton* Button_Check = nullptr;
    TQZToolButton* button_File = nullptr;    // "电子文档", hidden
    TQZToolButton* button_Picture = nullptr; // "图片资料", hidden
    TFindFormDialog* const FindFormDialog;

    bool AutoClientID = false;
    TSqlCondition FindCondition;
    QString FindCaption;
    QString OrderText;
    QString InitialStatusID;
    TCheckDataArray CheckData;
    TInsertDataArray Inserts;
    TEditDataArray EditStamps;

    void button_findClick();
    void Button_PrintClick();
    void Button_CheckClick();
    // Reads the list again with the conditions in force.
    void OpenList();

protected:
    void FormCreate() override;
    void FormShow() override;
    void button_addClick(QObject* Sender) override;
    void button_editClick(QObject* Sender) override;
    void button_OkClick(QObject* Sender) override;

private:
    void OpenEditor(bool add, bool edit);
    bool RunFind(bool opening);
};
