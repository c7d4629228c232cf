#pragma once
// The field designers of the viewing client ("客户资料字段设置窗口") and of
// the contact log (its title + "资料字段设置窗口") with their slot dialogs:
// the field designer and slot dialog of every laid-out form
// (QZSetLayoutFieldFormUnit.h, QZSelectLayoutFieldFormUnit.h) with these
// layouts' rules.
//
// Viewing client: the number and name buttons open nothing; the note is read
// by its column; the employee in charge is always stored for its pick list.
// Contact log: the number and the note are read by their columns, every slot
// can be cleared, the time columns stay dates; "修改标题" changes the title
// of the contact log and closes the designer.
#include "QZSelectLayoutFieldFormUnit.h"
#include "QZSetLayoutFieldFormUnit.h"

TSlotDialogPolicy SeeClientSlotDialogPolicy();
TSlotDialogPolicy ClientDemandSlotDialogPolicy();
TLayoutDesignerPolicy SeeClientDesignerPolicy();
// Its caption from the contact log's title as it stands.
TLayoutDesignerPolicy ClientDemandDesignerPolicy();

class TSelectClientFieldForm : public TSelectLayoutFieldForm {
    Q_OBJECT
public:
    explicit TSelectClientFieldForm(QWidget* parent = nullptr);
};

class TSelectClientDemandFieldForm : public TSelectLayoutFieldForm {
    Q_OBJECT
public:
    explicit TSelectClientDemandFieldForm(QWidget* parent = nullptr);
};

class TSetSeeClientFieldForm : public TSetLayoutFieldForm {
    Q_OBJECT
public:
    explicit TSetSeeClientFieldForm(QWidget* parent = nullptr);
};

class TSetClientDemandFieldForm : public TSetLayoutFieldForm {
    Q_OBJECT
public:
    explicit TSetClientDemandFieldForm(QWidget* parent = nullptr);

    QPushButton* BitBtn1 = nullptr;  // 修改标题
    void BitBtn1Click();
};

// Registers "SetSeeClientFieldForm" and "SetClientDemandFieldForm" with the
// form registry.
void RegisterClientLayoutForms();
