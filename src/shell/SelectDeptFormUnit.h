#pragma once
// The department picker of the employee windows: the company and its
// departments as a tree; OK (or Esc, or a double click) takes the selected
// node, the company node included ("G001" and the company name). The caller
// sets RootID and RootName, shows the picker modally and reads DeptID and
// DeptName after OK. It may keep the picker: a second showing keeps the tree
// when the company node was chosen last, and reloads it otherwise.
#include "QZBaseFormUnit.h"

#include <QString>

class QPushButton;
class QTreeWidgetItem;
class TQZTreeView;

class TSelectDeptForm : public TQZForm {
    Q_OBJECT
public:
    explicit TSelectDeptForm(QWidget* owner = nullptr);
    ~TSelectDeptForm() override;

    QString RootID;
    QString RootName;
    QString DeptID;
    QString DeptName;

    TQZTreeView* QZTreeView = nullptr;
    QPushButton* Button_ok = nullptr;
    QPushButton* Button_Close = nullptr;

    void Button_okClick();
    void Button_CloseClick();

protected:
    void FormCreate() override;
    void FormShow() override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void QZTreeViewChange(QTreeWidgetItem* node);
};
