#pragma once
// The documents and pictures of an employee: the lists "员工电子文档保存浏览窗口"
// and "员工图片资料保存浏览窗口" and their edit windows, the attachment design of
// QZAttachmentUnit.h with the employees' tables. The lists keep their users'
// column layouts under the form keys the office's stored rows carry
// ("SelectClientFileForm" for the documents). The employee window opens a
// list for its current employee; deleting an employee removes both kinds.
#include "QZAttachmentUnit.h"

const TAttachmentKind& EmployeeFiles();
const TAttachmentKind& EmployeePictures();

// The heading of an employee's lists: the department's name path, a blank,
// the employee's name.
QString EmployeeAttachmentHeading(const QString& deptName, const QString& employeeName);

class TEditEmployeeFileForm : public TQZAttachmentEditForm {
    Q_OBJECT
public:
    explicit TEditEmployeeFileForm(QWidget* owner = nullptr);
};

class TEditEmployeePictureForm : public TQZAttachmentEditForm {
    Q_OBJECT
public:
    explicit TEditEmployeePictureForm(QWidget* owner = nullptr);
};

// Set by the caller before showing: the employee (EmployeeRecordID), the
// heading (TitleText, EmployeeAttachmentHeading) and the rights (Rights).
class TSelectEmployeeFileForm : public TQZAttachmentListForm {
    Q_OBJECT
public:
    explicit TSelectEmployeeFileForm(QWidget* owner = nullptr);
    QString& EmployeeRecordID = OwnerID;

protected:
    TQZFormPtr<TQZAttachmentEditForm> NewEditForm() override;
};

class TSelectEmployeePictureForm : public TQZAttachmentListForm {
    Q_OBJECT
public:
    explicit TSelectEmployeePictureForm(QWidget* owner = nullptr);
    QString& EmployeeRecordID = OwnerID;

protected:
    TQZFormPtr<TQZAttachmentEditForm> NewEditForm() override;
};
