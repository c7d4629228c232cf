#include "SelectRegionFileFormUnit.h"

const TAttachmentKind& RegionFiles()
{
    static const TAttachmentKind kind = [] {
        TAttachmentKind k;
        k.ListFormName = QStringLiteral("SelectRegionFileForm");
        k.ListCaption = QStringLiteral("房产电子文档保存浏览窗口");
        k.EditFormName = QStringLiteral("EditRegionFileForm");
        k.EditCaption = QStringLiteral("房产电子文档保存窗口");
        k.ListTable = QStringLiteral("QZ_REGION_MASTER_FILE_TABLE");
        k.BlobTable = QStringLiteral("QZ_REGION_DETAIL_FILE_TABLE");
        k.OwnerColumn = QStringLiteral("REGION_RECORD_ID");
        k.IdColumn = QStringLiteral("FILE_RECORD_ID");
        k.TitleColumn = QStringLiteral("FILE_TITLE_NAME");
        k.OrderColumn = QStringLiteral("FILE_ORDER");
        k.BlobColumn = QStringLiteral("FILE_SAVE_NAME");
        k.IdPrefix = QStringLiteral("A");
        k.TitleCaption = QStringLiteral("文档题目");
        k.TitleLabel = QStringLiteral("文件名称");
        k.OwnerCaption = QStringLiteral("REGION_RECORD_ID");
        k.OrderDigits = 5;
        k.LayoutTable = QStringLiteral("SYS_SELECT_EMPLOYEE_FILE_TABLE");
        k.LayoutFormName = QStringLiteral("SelectRegionFileForm");
        k.ViewButtonCaption = QStringLiteral("浏览电子文档");
        k.Messages = DocumentMessages(QStringLiteral("没有电子文档资料"));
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
