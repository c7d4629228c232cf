/*
 * Fits the general attachment windows to employees. Two descriptors, one for documents and one for
 * pictures, hold the tables, captions and form names; the window classes add no behaviour beyond
 * passing their descriptor to the base. Each list window creates its matching edit window through
 * NewEditForm, so both always work on the same descriptor.
 */
#include "EmployeeAttachmentsUnit.h"

namespace {
// Both kinds are given the same owner column, so documents and pictures are tied to an employee by
// the same key.
const QString kOwner = QStringLiteral("EMPLOYEE_RECORD_ID");
// The hidden id column of both lists carries this caption.
const QString kIdCaption = QStringLiteral("纪录编号重复");
} // namespace

const TAttachmentKind& EmployeeFiles()
{
    // Built on the first call and kept until the program ends, so the reference stays valid for
    // every window that uses it. DocumentKind supplies the general settings, and the lines below
    // override those that differ for employees.
    static const TAttachmentKind kind = [] {
        TAttachmentKind k = DocumentKind(QStringLiteral("QZ_EMPLOYEE_MASTER_FILE_TABLE"),
                                         QStringLiteral("QZ_EMPLOYEE_DETAIL_FILE_TABLE"), kOwner,
                                         QStringLiteral("没有员工电子文档资料"));
        k.ListFormName = QStringLiteral("SelectEmployeeFileForm");
        k.ListCaption = QStringLiteral("员工电子文档保存浏览窗口");
        k.EditFormName = QStringLiteral("EditEmployeeFileForm");
        k.EditCaption = QStringLiteral("员工电子文档保存窗口");
        // The key the office's stored column layouts of this list carry.
        k.LayoutFormName = QStringLiteral("SelectClientFileForm");
        // The pictures use "Y", so the prefixes of the two kinds differ.
        k.IdPrefix = QStringLiteral("X");
        k.IdCaption = kIdCaption;
        // The list is in the order of the numbers; the grid does not show them.
        k.OrderShown = false;
        return k;
    }();
    return kind;
}

const TAttachmentKind& EmployeePictures()
{
    static const TAttachmentKind kind = [] {
        TAttachmentKind k = PictureKind(QStringLiteral("QZ_EMPLOYEE_MASTER_PICTURE_TABLE"),
                                        QStringLiteral("QZ_EMPLOYEE_DETAIL_PICTURE_TABLE"), kOwner,
                                        QStringLiteral("没有员工图片资料"));
        k.ListFormName = QStringLiteral("SelectEmployeePictureForm");
        k.ListCaption = QStringLiteral("员工图片资料保存浏览窗口");
        k.EditFormName = QStringLiteral("EditEmployeePictureForm");
        k.EditCaption = QStringLiteral("员工图片保存窗口");
        // Here the layout key equals the list's own form name, which is not so for the documents.
        // Changing either key would detach the list from the column layouts stored under it.
        k.LayoutFormName = QStringLiteral("SelectEmployeePictureForm");
        k.ViewerCaption = QStringLiteral("员工图片显示窗口");
        k.IdPrefix = QStringLiteral("Y");
        k.IdCaption = kIdCaption;
        return k;
    }();
    return kind;
}

// "Sales" and "Li" give "Sales Li". The blank is added even if one part is empty.
QString EmployeeAttachmentHeading(const QString& deptName, const QString& employeeName)
{
    return deptName + QLatin1Char(' ') + employeeName;
}

TEditEmployeeFileForm::TEditEmployeeFileForm(QWidget* owner) : TQZAttachmentEditForm(EmployeeFiles(), owner) {}

TEditEmployeePictureForm::TEditEmployeePictureForm(QWidget* owner) : TQZAttachmentEditForm(EmployeePictures(), owner) {}

TSelectEmployeeFileForm::TSelectEmployeeFileForm(QWidget* owner) : TQZAttachmentListForm(EmployeeFiles(), owner) {}

// Called through the base list, which knows only the general edit form; the override supplies the
// employee variant with this list as its owner.
TQZFormPtr<TQZAttachmentEditForm> TSelectEmployeeFileForm::NewEditForm()
{
    return MakeForm<TEditEmployeeFileForm>(this);
}

TSelectEmployeePictureForm::TSelectEmployeePictureForm(QWidget* owner)
    : TQZAttachmentListForm(EmployeePictures(), owner)
{
}

TQZFormPtr<TQZAttachmentEditForm> TSelectEmployeePictureForm::NewEditForm()
{
    return MakeForm<TEditEmployeePictureForm>(this);
}
