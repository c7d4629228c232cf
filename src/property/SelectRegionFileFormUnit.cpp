/*
 * Sets up the list and edit windows for region documents by building one TAttachmentKind and
 * passing it to both base constructors. The list creates its own edit form through NewEditForm, so
 * both windows share the same tables and key column.
 */
#include "SelectRegionFileFormUnit.h"

const TAttachmentKind& RegionFiles()
{
    // The lambda runs once, on the first call; later calls return the same object, which lasts
    // until the program ends.
    static const TAttachmentKind kind = [] {
        TAttachmentKind k = DocumentKind(QStringLiteral("QZ_REGION_MASTER_FILE_TABLE"),
                                         QStringLiteral("QZ_REGION_DETAIL_FILE_TABLE"),
                                         QStringLiteral("REGION_RECORD_ID"), QStringLiteral("没有电子文档资料"));
        k.ListFormName = QStringLiteral("SelectRegionFileForm");
        k.ListCaption = QStringLiteral("房产电子文档保存浏览窗口");
        k.EditFormName = QStringLiteral("EditRegionFileForm");
        k.EditCaption = QStringLiteral("房产电子文档保存窗口");
        k.LayoutFormName = QStringLiteral("SelectRegionFileForm");
        k.OrderDigits = 5;
        return k;
    }();
    return kind;
}

TEditRegionFileForm::TEditRegionFileForm(QWidget* owner) : TQZAttachmentEditForm(RegionFiles(), owner) {}

TSelectRegionFileForm::TSelectRegionFileForm(QWidget* owner) : TQZAttachmentListForm(RegionFiles(), owner) {}

TQZFormPtr<TQZAttachmentEditForm> TSelectRegionFileForm::NewEditForm()
{
    return MakeForm<TEditRegionFileForm>(this);
}
