/*
 * Keeps pictures and documents in the database as two rows sharing an id: a list row with title,
 * note, order and owner, and a body row with the bytes. A TAttachmentKind names the tables,
 * columns and texts, and both windows build their SQL and labels from it. The list window lends
 * its query to the edit window, which holds a chosen file in memory until the save writes it
 * together with the row. Both windows view and export through OpenStoredFile, which looks at name
 * and content before a private copy goes to the desktop.
 */
#include "QZAttachmentUnit.h"

#include "QZDataSourceUnit.h"
#include "QZEditUnit.h"
#include "QZErrorUnit.h"
#include "QZFormInputRecords.h"
#include "QZFormInputUnit.h"
#include "QZInstallation.h"
#include "QZJoinedWriteUnit.h"
#include "QZListRoutinesUnit.h"
#include "QZMsgUnit.h"
#include "QZNDBGridUnit.h"
#include "QZPrivateFile.h"
#include "QZRegUnit.h"
#include "QZRegularFile.h"
#include "QZSQLUnit.h"
#include "QZSessionUnit.h"
#include "QZTag.h"
#include "QZUpdateSQL.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QSaveFile>
#include <QSet>
#include <QStandardPaths>
#include <QUrl>

#include <memory>

namespace {

const QString kChoiceCaption = QStringLiteral("操作选择窗口");
// The open dialog's filter for pictures, in both letter cases (file names
// compare case-sensitively here).
const QString kPictureFilter = QStringLiteral("BMP JPG JPEG (*.BMP *.JPG *.JPEG *.bmp *.jpg *.jpeg)");
// The title editor is the window's own business: the data source leaves it alone.
constexpr int kLeftAlone = 100;
// The private folders of the copies opened for viewing: qzsales-<process>-<random>.
const QString kPrivateFolderPrefix = QStringLiteral("qzsales");

// Where an export is proposed: the folder the user last exported into
// himself, else his documents folder. Never a folder a stored title names.
QString ExportFolder()
{
    // A remembered folder that no longer exists is passed over, and the home folder is the last
    // resort.
    const QString last = ReadRegString(kRegExportPath);
    if (!last.isEmpty() && QFileInfo(last).isDir())
        return last;
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return !documents.isEmpty() && QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

// Gives one decimal: 1572864 bytes become 1.5.
QString MiB(qint64 bytes) { return QString::number(double(bytes) / (1024.0 * 1024.0), 'f', 1); }

TFieldsData Field(const QString& name, const QString& label, const QString& type, bool visible, bool required,
                  int width = 0)
{
    TFieldsData f;
    f.FieldName = name;
    f.DisplayLabel = label;
    f.TypeCode = type;
    // Only date columns are searched as "D"; numbers and text both get "T".
    f.FindType = type == QLatin1String("D") ? QStringLiteral("D") : QStringLiteral("T");
    f.Visible = visible;
    // A hidden column gets -2 whatever width was passed.
    f.DisplayWidth = visible ? width : -2;
    f.Required = required;
    return f;
}

// The list's columns in the order the grid shows them.
QStringList ListColumns(const TAttachmentKind& k)
{
    // The SELECT, INSERT and UPDATE statements are all built from this list, so a column added
    // here must exist in every list table and will also be written.
    return {k.OrderColumn,   k.TitleColumn,  QStringLiteral("NOTE"),
            QStringLiteral("CREATE_NAME"), QStringLiteral("CREATE_DATE"), QStringLiteral("EDIT_NAME"),
            QStringLiteral("EDIT_DATE"), k.OwnerColumn, k.IdColumn};
}

QString ListOrder(const TAttachmentKind& k)
{
    // The leading space matters, because the text is appended directly to the WHERE clause.
    return QStringLiteral(" ORDER BY ") + k.OrderColumn + QLatin1Char(',') + k.TitleColumn;
}

// Writes the bytes to a file, replacing it; false when it cannot.
bool WriteFile(const QString& path, const QByteArray& bytes)
{
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed or
    // short write leaves an existing file as it was.
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}

void ShowPicture(const QString& caption, const QString& title, const QByteArray& bytes, QWidget* owner)
{
    TShowPictureInput input;
    input.Caption = caption;
    input.Title = title;
    input.Picture = bytes;
    RunFormWithInput(input, owner);
}

// View or export the current item of the list's query. From the list, pictures
// are viewed in the picture viewer and offered viewing first; everywhere else
// export comes first and viewing opens a private copy with the desktop.
void OpenStoredFile(const TAttachmentKind& k, TQZDataSet* list, bool fromList, QWidget* owner)
{
    if (!list || !list->Active() || list->IsEmpty())
        return;
    const QString title = list->FieldByName(k.TitleColumn).AsString();
    const QString id = list->FieldByName(k.IdColumn).AsString();
    const TAttachmentMessages& m = k.Messages;
    // An item without a title is taken as having no file, before the user is asked anything or the
    // body is read.
    if (title.trimmed().isEmpty()) {
        ShowMsg(m.NothingStored);
        return;
    }
    const bool viewerFirst = fromList && k.Pictures;
    // The two items swap places with viewerFirst, so the answer's number has no fixed meaning
    // until the next step resolves it.
    const int choice = viewerFirst ? SelectItemQuery(m.ViewItem, m.ExportItem, kChoiceCaption)
                                   : SelectItemQuery(m.ExportItem, m.ViewItem, kChoiceCaption);
    if (choice == 0)
        return;
    // Answer 1 is the first item offered. With viewerFirst it gives true == true, so view; without
    // it, true == false, so export. Answer 2 turns both results round.
    const bool view = (choice == 1) == viewerFirst;
    if (view && viewerFirst && !k.CheckStoredBeforeViewer) {
        // This way the picture is read by ShowStoredPicture, which has its own text for a missing
        // one. Kinds with CheckStoredBeforeViewer go on below and report it with their own
        // NothingStored message.
        ShowStoredPicture(k.ViewerCaption, title,
                          QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?").arg(k.BlobColumn, k.BlobTable, k.IdColumn),
                          {id}, owner);
        return;
    }
    // The body is read before any dialog opens, so the user is not asked for a file name when
    // there is nothing to export.
    const QByteArray bytes = ReadBlob(list->Database(), k.BlobTable, k.IdColumn, id, k.BlobColumn);
    if (!BodyStored(bytes)) {
        ShowMsg(m.NothingStored);
        return;
    }
    if (view && viewerFirst) {
        ShowPicture(k.ViewerCaption, title, bytes, owner);
        return;
    }
    // What the desktop would run, or might, is offered for export only.
    if (view && OpensAsDocument(title, bytes)) {
        // An item that fails the check above does not stop here: it goes on to the save dialog
        // although the user chose to view. An empty path means the copy could not be written, and
        // the desktop is then not called.
        const QString path = WritePrivateCopy(title, bytes);
        if (path.isEmpty() || !QDesktopServices::openUrl(QUrl::fromLocalFile(path)))
            ShowMsg(m.ExportFailed);
        return;
    }
    QFileDialog dialog(owner, QStringLiteral("保存"));
    dialog.setObjectName(QStringLiteral("SaveDialog"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // A stored title is no path: only its plain name is proposed.
    dialog.setDirectory(ExportFolder());
    dialog.selectFile(PlainFileName(title));
    if (RunModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString path = dialog.selectedFiles().constFirst();
    if (WriteFile(path, bytes)) {
        // The folder is remembered only after a successful write, so one that could not be written
        // to is not proposed next time.
        WriteRegString(kRegExportPath, QFileInfo(path).absolutePath());
        ShowMsg(m.ExportedAt + QDir::toNativeSeparators(path));
    } else {
        ShowMsg(m.ExportFailed);
    }
}

// The command buttons at their designed places instead of the base form's
// right-aligned row: rows of buttons from Left `left` in steps of 76, the
// rows 30 apart.
void PlaceCommandButtons(QFrame* panel, const QList<QList<QWidget*>>& rows, int left)
{
    // With left 125 the third button of a row starts at 125 + 76 * 2 = 277. One row makes the
    // panel 12 + 25 = 37 high, two rows 12 + 30 + 25 = 67.
    constexpr int kStep = 76, kTop = 6, kRowStep = 30, kWidth = 72, kHeight = 25;
    // A layout left on the panel would move the buttons again at its next pass. Deleting the items
    // taken from it does not delete the buttons, which still belong to the panel.
    if (QLayout* row = panel->layout()) {
        while (row->count() > 0)
            delete row->takeAt(0);
        delete row;
    }
    for (int r = 0; r < rows.size(); ++r)
        for (int k = 0; k < rows[r].size(); ++k)
            rows[r][k]->setGeometry(left + kStep * k, kTop + kRowStep * r, kWidth, kHeight);
    panel->setFixedHeight(kTop * 2 + kRowStep * (int(rows.size()) - 1) + kHeight);
}

} // namespace

// --- the texts and file routines ---------------------------------------------------------

TAttachmentMessages PictureMessages(const QString& emptyList)
{
    TAttachmentMessages m;
    m.EmptyList = emptyList;
    m.NoFileChosen = QStringLiteral("必须选择要保存的图片文件");
    m.ReplaceBefore = QStringLiteral("以前保存的图片");
    m.ReplaceAfter = QStringLiteral("将被新选的图片替换，是否继续");
    m.NoFileName = QStringLiteral("必须选择要保存的图片");
    m.WrongType = QStringLiteral("图片格式必须是: BMP 、JPG 或 JPEG 格式");
    m.NothingStored = QStringLiteral("没有保存的图片");
    m.ViewItem = QStringLiteral("浏览图片");
    m.ExportItem = QStringLiteral("导出图片");
    m.ExportedAt = QStringLiteral("图片存放在：");
    m.ExportFailed = QStringLiteral("图片取出过程发生错误");
    m.StoreFailed = QStringLiteral("图片文件保存过程发生错误");
    m.DeletedItem = QStringLiteral("该图片资料");
    return m;
}

// WrongType is not set here, because LoadAttachmentFile checks the file type only for picture
// kinds.
TAttachmentMessages DocumentMessages(const QString& emptyList)
{
    TAttachmentMessages m;
    m.EmptyList = emptyList;
    m.NoFileChosen = QStringLiteral("必须选择要保存的电子文档");
    m.ReplaceBefore = QStringLiteral("以前保存的电子文档");
    m.ReplaceAfter = QStringLiteral("将被新选的电子文档替换，是否继续");
    m.NoFileName = QStringLiteral("必须选择要保存的电子文档");
    m.NothingStored = QStringLiteral("没有保存的电子文档");
    m.ViewItem = QStringLiteral("浏览电子文档");
    m.ExportItem = QStringLiteral("导出电子文档");
    m.ExportedAt = QStringLiteral("电子文档存放在：");
    m.ExportFailed = QStringLiteral("电子文档取出过程发生错误");
    m.StoreFailed = QStringLiteral("电子文档保存过程发生错误");
    m.DeletedItem = QStringLiteral("该电子文档资料");
    return m;
}

namespace {

// Fills what pictures and documents have in common. The prefix PICTURE, for example, gives
// PICTURE_RECORD_ID, PICTURE_TITLE_NAME, PICTURE_ORDER and PICTURE_SAVE_NAME. The last one is the
// column of the file's bytes, not of a name. The id column has the same name in the list table and
// the body table, which the deletes and the body reads count on.
TAttachmentKind OwnedKind(const QString& listTable, const QString& blobTable, const QString& ownerColumn,
                          const QString& columnPrefix)
{
    TAttachmentKind k;
    k.ListTable = listTable;
    k.BlobTable = blobTable;
    k.OwnerColumn = ownerColumn;
    k.OwnerCaption = ownerColumn;
    k.IdColumn = columnPrefix + QStringLiteral("_RECORD_ID");
    k.TitleColumn = columnPrefix + QStringLiteral("_TITLE_NAME");
    k.OrderColumn = columnPrefix + QStringLiteral("_ORDER");
    k.BlobColumn = columnPrefix + QStringLiteral("_SAVE_NAME");
    k.IdPrefix = QStringLiteral("A");
    return k;
}

} // namespace

// Pictures = true turns on the name filter and extension check when a file is chosen, and the
// viewer when an item is opened from the list. The form names and window captions that the
// constructors read are not set here; the caller fills them in.
TAttachmentKind PictureKind(const QString& listTable, const QString& blobTable, const QString& ownerColumn,
                            const QString& emptyList)
{
    TAttachmentKind k = OwnedKind(listTable, blobTable, ownerColumn, QStringLiteral("PICTURE"));
    k.TitleCaption = QStringLiteral("图片名称");
    k.TitleLabel = QStringLiteral("图片名称");
    k.LayoutTable = QStringLiteral("SYS_SELECT_EMPLOYEE_PICTURE_TABLE");
    k.Pictures = true;
    k.ViewButtonCaption = QStringLiteral("浏览图片");
    k.ViewerCaption = QStringLiteral("图片显示窗口");
    k.Messages = PictureMessages(emptyList);
    return k;
}

// Pictures is not set here, so the edit window takes any file type, and viewing passes through the
// OpensAsDocument check instead of the picture viewer.
TAttachmentKind DocumentKind(const QString& listTable, const QString& blobTable, const QString& ownerColumn,
                             const QString& emptyList)
{
    TAttachmentKind k = OwnedKind(listTable, blobTable, ownerColumn, QStringLiteral("FILE"));
    k.TitleCaption = QStringLiteral("文档题目");
    k.TitleLabel = QStringLiteral("文件名称");
    k.LayoutTable = QStringLiteral("SYS_SELECT_EMPLOYEE_FILE_TABLE");
    k.ViewButtonCaption = QStringLiteral("浏览电子文档");
    k.Messages = DocumentMessages(emptyList);
    return k;
}

// Judges by the last extension alone, in any letter case; the content is not looked at.
bool IsPictureFileName(const QString& fileName)
{
    const QString suffix = QFileInfo(fileName).suffix().toUpper();
    return suffix == QLatin1String("BMP") || suffix == QLatin1String("JPG") || suffix == QLatin1String("JPEG");
}

QString PathFileName(const QString& path)
{
    // Both separators count, since a title may hold a path from another system: C:\pic\a.bmp gives
    // a.bmp. With neither present both searches give -1, and the whole text is kept.
    const qsizetype cut = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    return path.mid(cut + 1);
}

QString PlainFileName(const QString& title)
{
    // No control characters, and none of the invisible ones (zero-width,
    // direction marks) that would make the name read as another.
    QString name;
    for (QChar c : PathFileName(title))
        if (c.unicode() >= 0x20 && c.unicode() != 0x7F && c.category() != QChar::Other_Format)
            name += c;
    name = name.trimmed();
    // Leading dots would hide the file, and a title of ".." would name a folder; that one shrinks
    // to nothing here and takes the fallback name.
    while (name.startsWith(QLatin1Char('.')))
        name.remove(0, 1);
    // Trimmed again because a removed dot can bare a space: ". a.txt" leaves " a.txt".
    name = name.trimmed();
    return name.isEmpty() ? QStringLiteral("附件") : name;
}

QString PrivateTempPath() { return ProcessPrivateFolder(kPrivateFolderPrefix); }

void RemoveStalePrivateCopies() { RemoveStaleProcessFolders(kPrivateFolderPrefix); }

// Writes the body under its cleaned-up title into the process's private folder and answers the
// path. An empty answer means that the folder or the file could not be made; OpenStoredFile then
// reports the failure.
QString WritePrivateCopy(const QString& title, const QByteArray& bytes)
{
    const QString folder = PrivateTempPath();
    if (folder.isEmpty())
        return {};
    const QString path = QDir(folder).filePath(PlainFileName(title));
    if (!WriteFile(path, bytes))
        return {};
    // Only the owner may read and write the copy, and it has no execute permission.
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return path;
}

bool IsProgramContent(const QByteArray& bytes)
{
    // Both marks count only at the very first byte; the desktop entry below may follow blank lines
    // and comments.
    if (bytes.startsWith("\x7f" "ELF") || bytes.startsWith("#!"))
        return true;
    // A desktop entry: its group heading is the first line that is neither
    // blank nor a comment (a byte-order mark before it changes nothing).
    QByteArray head = bytes.left(4096);
    // Left in place, the mark would become part of the first line and the comparison with the
    // heading would fail.
    if (head.startsWith("\xef\xbb\xbf"))
        head.remove(0, 3);
    // The first line that says something decides. "# note", a blank line and then "[Desktop
    // Entry]" gives true; "Hello" followed by the same heading gives false.
    for (const QByteArray& raw : head.split('\n')) {
        const QByteArray line = raw.trimmed();
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        return line == "[Desktop Entry]";
    }
    return false;
}

// Both the name and the content must pass. "plan.pdf.sh" fails on its last extension, and
// "plan.pdf" fails when its bytes start with "#!". An extension added to the set is handed to the
// desktop's own program for that type.
bool OpensAsDocument(const QString& title, const QByteArray& bytes)
{
    // The office's documents, pictures, drawings, recordings and archives:
    // the desktop shows them in a viewer. Everything else (programs, scripts,
    // installers, shortcuts, files of other or no type) is only exported.
    static const QSet<QString> kDocuments = {
        QStringLiteral("PDF"),  QStringLiteral("TXT"),  QStringLiteral("CSV"),  QStringLiteral("RTF"),
        QStringLiteral("DOC"),  QStringLiteral("DOCX"), QStringLiteral("XLS"),  QStringLiteral("XLSX"),
        QStringLiteral("PPT"),  QStringLiteral("PPTX"), QStringLiteral("ODT"),  QStringLiteral("ODS"),
        QStringLiteral("ODP"),  QStringLiteral("ODG"),  QStringLiteral("WPS"),  QStringLiteral("ET"),
        QStringLiteral("DPS"),  QStringLiteral("JPG"),  QStringLiteral("JPEG"), QStringLiteral("PNG"),
        QStringLiteral("BMP"),  QStringLiteral("GIF"),  QStringLiteral("TIF"),  QStringLiteral("TIFF"),
        QStringLiteral("WEBP"), QStringLiteral("DWG"),  QStringLiteral("DXF"),  QStringLiteral("MP3"),
        QStringLiteral("WAV"),  QStringLiteral("MP4"),  QStringLiteral("AVI"),  QStringLiteral("MOV"),
        QStringLiteral("WMV"),  QStringLiteral("ZIP"),  QStringLiteral("RAR"),  QStringLiteral("7Z")};
    // Judged on the name the copy gets.
    return kDocuments.contains(QFileInfo(PlainFileName(title)).suffix().toUpper()) && !IsProgramContent(bytes);
}

qint64 StoredFileLimit()
{
    bool ok = false;
    const qint64 mib = InstallationSetting(QStringLiteral("MaxStoredFileMiB"), QStringLiteral("100")).toLongLong(&ok);
    // A setting that is no number, or is zero or negative, falls back to 100, which is 104857600
    // bytes.
    return (ok && mib > 0 ? mib : 100) * 1024 * 1024;
}

// The list rows go first, because the second statement finds the bodies to delete by their ids no
// longer being in the list table. It covers the whole body table, not just this owner, so a body
// table must belong to one list table only: rows of a second list would look like leftovers and be
// deleted. If the first statement fails, the second is not run.
bool DeleteOwnerAttachments(const TAttachmentKind& k, const QString& ownerId)
{
    return ExecSQL(kDataBaseAlias, QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(k.ListTable, k.OwnerColumn),
                   {ownerId})
           && ExecSQL(kDataBaseAlias, QStringLiteral("DELETE FROM %1 WHERE %2 NOT IN (SELECT %2 FROM %3)")
                                          .arg(k.BlobTable, k.IdColumn, k.ListTable));
}

void ShowStoredPicture(const QString& caption, const QString& title, const QString& sql, const QVariantList& params,
                       QWidget* owner)
{
    // Reads through the program's database alias, so callers need no open data set, only the
    // statement and the values for its placeholders.
    const QByteArray bytes = ReadBytes(AliasDataBase(kDataBaseAlias), sql, params);
    if (!BodyStored(bytes)) {
        ShowMsg(QStringLiteral("没有图片"));
        return;
    }
    ShowPicture(caption, title, bytes, owner);
}

// --- the list window ------------------------------------------------------------------------

TQZAttachmentListForm::TQZAttachmentListForm(const TAttachmentKind& kind, QWidget* owner)
    : TQZAppPopForm(owner), m_kind(kind)
{
    setObjectName(kind.ListFormName);
    setWindowTitle(kind.ListCaption);
    setFixedSize(790, 450);
    Label24 = new QLabel(this);
    Label24->setObjectName(QStringLiteral("Label24"));
    Label24->setAlignment(Qt::AlignCenter);
    Label24->setFixedWidth(769);
    BodyLayout()->insertWidget(0, Label24, 0, Qt::AlignHCenter);
    // The grid selects single whole rows and is not edited in place; changes go through the edit
    // window.
    DBGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid->setContextMenuPolicy(Qt::CustomContextMenu);
    // A right click opens no menu; it puts the grid's default layout back.
    connect(DBGrid, &QWidget::customContextMenuRequested, this,
            QZGuarded([this] { DBGrid->RestoreDefaultLayout(); }, this));
    Query->DBNGride = DBGrid;
    button_find->setText(kind.ViewButtonCaption);
    // The base form's find button serves here as the view button, with the kind's own caption.
    button_find->OnClick = [this](QObject*) { OpenAttachment(); };
    button_Ok->setVisible(false);
    Button_Print->setVisible(false);
    PlaceCommandButtons(Panel2, {{button_add, button_edit, button_delete, button_save, button_cancel, button_find,
                                  button_close}},
                        125);

    const TAttachmentKind& k = m_kind;
    const QStringList columns = ListColumns(k);
    QStringList values, sets;
    // For NOTE this adds ":NOTE" to the insert values and "NOTE = :NOTE" to the update's
    // assignments, keeping both in the order of the columns.
    for (const QString& c : columns) {
        values << QLatin1Char(':') + c;
        sets << c + QStringLiteral(" = :") + c;
    }
    UpdateSQL1->InsertSQL = {QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                 .arg(k.ListTable, columns.join(QStringLiteral(", ")), values.join(QStringLiteral(", ")))};
    // The row is found by the id it had before the edit (the OLD_ parameter), since the id is
    // itself among the columns being set.
    UpdateSQL1->ModifySQL = {QStringLiteral("UPDATE %1 SET %2 WHERE %3 = :OLD_%3")
                                 .arg(k.ListTable, sets.join(QStringLiteral(", ")), k.IdColumn)};
    UpdateSQL1->DeleteSQL = {QStringLiteral("DELETE FROM %1 WHERE %2 = :OLD_%2").arg(k.ListTable, k.IdColumn)};
    Query->StoreTableName(k.ListTable);
    // The body goes with its item, in the same transaction as the item's delete.
    Query->DetailTable = k.BlobTable;
    // One key name serves both tables, because the body row carries its item's id under the same
    // column name.
    Query->KeyValue = k.IdColumn;
    Query->DetailDError = k.Messages.DeletedItem;
}

// Called in this destructor, while the members of this class still exist; in a base destructor
// they would already be gone.
TQZAttachmentListForm::~TQZAttachmentListForm() { RunDestroyHandlers(); }

void TQZAttachmentListForm::FormCreate()
{
    TQZAppPopForm::FormCreate();
    const TAttachmentKind& k = m_kind;
    // The entries stand in the same order as ListColumns, and a change to one needs the same
    // change in the other. The order number is required only when it is shown. Owner and id are
    // hidden yet required, as the program fills them in, not the user.
    FieldsData = {Field(k.OrderColumn, QStringLiteral("序号"), QStringLiteral("N"), k.OrderShown, k.OrderShown),
                  Field(k.TitleColumn, k.TitleCaption, QStringLiteral("C"), true, true, 28),
                  Field(QStringLiteral("NOTE"), QStringLiteral("备注"), QStringLiteral("C"), true, false, 24),
                  Field(QStringLiteral("CREATE_NAME"), QStringLiteral("建档人员"), QStringLiteral("C"), true, false, 8),
                  Field(QStringLiteral("CREATE_DATE"), QStringLiteral("建档日期"), QStringLiteral("D"), true, false),
                  Field(QStringLiteral("EDIT_NAME"), QStringLiteral("修改人员"), QStringLiteral("C"), true, false, 8),
                  Field(QStringLiteral("EDIT_DATE"), QStringLiteral("修改日期"), QStringLiteral("D"), true, false),
                  Field(k.OwnerColumn, k.OwnerCaption, QStringLiteral("C"), false, true),
                  Field(k.IdColumn, k.IdCaption, QStringLiteral("C"), false, true)};
    CheckData.assign(1, TCheckData{});
    CheckData[0].Keys[0] = {k.IdColumn, k.IdColumn, {}, {}, QStringLiteral("C")};
    CheckData[0].Message = QStringLiteral("纪录编号重复");
    CheckData[0].FocusField = k.IdColumn;
    // The statement deliberately ends after WHERE; the id column to compare is given in Keys[0].
    CheckData[0].SQL = QStringLiteral("SELECT %1 FROM %2 WHERE ").arg(k.IdColumn, k.ListTable);
    CheckData[0].Unique = true;
    // Query and grid get the same descriptions, so what is checked and what is displayed agree.
    Query->SetFieldsData(FieldsData);
    Query->SetCheckData(CheckData);
    DBGrid->SetFieldsData(FieldsData);
    DBGrid->FormName = k.LayoutFormName;
    DBGrid->LayoutTable = k.LayoutTable;
    DBGrid->DatabaseName = kDataBaseAlias;
    DBGrid->UserID = SessionUserID;
}

void TQZAttachmentListForm::FormShow()
{
    TQZAppPopForm::FormShow();
    const TAttachmentKind& k = m_kind;
    // Set up on show and not on create, because the order number's condition needs the OwnerID
    // that TakeListInput delivers.
    InsertData.assign(4, TInsertData{});
    InsertData[0].FieldName = QStringLiteral("CREATE_NAME");
    InsertData[0].Kind = QStringLiteral("A");
    InsertData[0].Value = SessionUserName;
    InsertData[0].DisplayName = QStringLiteral("建档人员");
    InsertData[1].FieldName = QStringLiteral("CREATE_DATE");
    InsertData[1].Kind = QStringLiteral("A");
    InsertData[1].Value = SessionWorkDate;
    InsertData[1].DisplayName = QStringLiteral("建档日期");
    InsertData[2].FieldName = k.IdColumn;
    InsertData[2].Kind = QStringLiteral("T");
    InsertData[2].Prefix = k.IdPrefix;
    InsertData[2].Length = 12;
    InsertData[2].DisplayName = k.IdCaption;
    InsertData[3].FieldName = k.OrderColumn;
    InsertData[3].Kind = QStringLiteral("C");
    // Limits the order number to the rows of this owner, so each owner's items are numbered apart
    // from the others.
    InsertData[3].Where = QLatin1Char(' ') + k.OwnerColumn + QStringLiteral(" = ") + QuotedStr(OwnerID);
    InsertData[3].DisplayName = QStringLiteral("序号");
    // The name and the work date of the session's user go into the two edit columns.
    EditData = {TEditData{QStringLiteral("EDIT_NAME"), {}, SessionUserName},
                TEditData{QStringLiteral("EDIT_DATE"), {}, SessionWorkDate}};
    Query->SetInsertData(InsertData);
    Query->SetEditData(EditData);
    Label24->setText(TitleText);
    // Comes last: the insert and edit rules are in place before the query opens.
    ReloadAttachmentList();
}

// Must run before the window is shown, since FormShow builds the numbering condition, the heading
// and the query from these values. Rights is only kept here and passed on to the edit window.
void TQZAttachmentListForm::TakeListInput(const TAttachmentListInput& input)
{
    OwnerID = input.OwnerID;
    TitleText = input.TitleText;
    Rights = input.Rights;
}

void TQZAttachmentListForm::ReloadAttachmentList()
{
    // The query is closed before its statement changes. The owner travels as a parameter, not as
    // part of the SQL text.
    Query->CloseData();
    Query->SetSQL(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                      .arg(ListColumns(m_kind).join(QLatin1Char(',')), m_kind.ListTable, m_kind.OwnerColumn)
                  + ListOrder(m_kind));
    Query->SetParams({OwnerID});
    Query->OpenData();
}

TQZFormPtr<TQZAttachmentEditForm> TQZAttachmentListForm::NewEditForm()
{
    return MakeForm<TQZAttachmentEditForm>(m_kind, this);
}

// Everything is assigned before RunModal, because the edit window's FormShow reads the heading and
// the start flags. Exactly one of StartAdd and StartEdit is set. Both windows work on the same
// Query, so the edit window acts on the row selected in the list.
void TQZAttachmentListForm::RunEditForm(bool adding)
{
    TQZFormPtr<TQZAttachmentEditForm> form = NewEditForm();
    form->EditQuery = Query;
    form->Rights = Rights;
    form->OwnerID = OwnerID;
    form->TitleText = Label24->text();
    form->StartAdd = adding;
    form->StartEdit = !adding;
    RunModal(*form);
}

void TQZAttachmentListForm::button_addClick(QObject*)
{
    // Adding needs an open query but no rows, unlike editing, which stops at an empty list with a
    // message.
    if (Query->Active())
        RunEditForm(true);
}

void TQZAttachmentListForm::button_editClick(QObject*)
{
    if (!Query->Active())
        return;
    if (Query->IsEmpty()) {
        ShowMsg(m_kind.Messages.EmptyList);
        return;
    }
    RunEditForm(false);
}

void TQZAttachmentListForm::DBGridDblClick(QObject*) { OpenAttachment(); }

// Passing true marks the call as coming from the list, where picture kinds offer their viewer
// first.
void TQZAttachmentListForm::OpenAttachment() { OpenStoredFile(m_kind, Query, true, this); }

// --- the edit window --------------------------------------------------------------------------

TQZAttachmentEditForm::TQZAttachmentEditForm(const TAttachmentKind& kind, QWidget* owner)
    : TQZBasePopEditShowForm(owner), m_kind(kind)
{
    setObjectName(kind.EditFormName);
    setWindowTitle(kind.EditCaption);
    button_Ok->setVisible(false);
    Button_Print->setVisible(false);

    Label24 = new QLabel(this);
    Label24->setObjectName(QStringLiteral("Label24"));
    Label24->setAlignment(Qt::AlignCenter);
    Label24->setFixedWidth(793);
    QZDBComboEdit1 = new TQZDBComboEdit(this);
    QZDBComboEdit1->setObjectName(QStringLiteral("QZDBComboEdit1"));
    QZDBComboEdit1->SetDataSource(DS);
    QZDBComboEdit1->SetDataField(kind.TitleColumn);
    // The title cannot be typed: LoadAttachmentFile sets it from the chosen file's name, so title
    // and body change together.
    QZDBComboEdit1->SetReadOnly(true);
    QZDBComboEdit1->SetDirectInput(false);
    QZDBComboEdit1->SetButtonHint(QStringLiteral("电子文件选择"));
    QZDBComboEdit1->SetGlyphKind(gkEllipsis);
    SetQZTag(QZDBComboEdit1, kLeftAlone);
    QZDBComboEdit1->OnButtonClick = [this](QObject*) { QZGuard([this] { QZDBComboEdit1ButtonClick(); }, this); };
    QZDBEdit2 = new TQZDBEdit(this);
    QZDBEdit2->setObjectName(QStringLiteral("QZDBEdit2"));
    QZDBEdit2->SetDataSource(DS);
    QZDBEdit2->SetDataField(QStringLiteral("NOTE"));
    QZDBEdit2->SetMaxLength(255);
    QZDBEdit1 = new TQZDBEdit(this);
    QZDBEdit1->setObjectName(QStringLiteral("QZDBEdit1"));
    QZDBEdit1->SetDataSource(DS);
    QZDBEdit1->SetDataField(kind.OrderColumn);
    QZDBEdit1->SetEditType(etInteger);
    // The kind sets how many digits an order number may have.
    QZDBEdit1->SetMaxLength(kind.OrderDigits);
    QZDBEdit1->setFixedWidth(102);

    auto* fields = new QGridLayout;
    fields->addWidget(Label24, 0, 0, 1, 2, Qt::AlignHCenter);
    auto label = [this](const QString& text, const char* name) {
        auto* l = new QLabel(text, this);
        l->setObjectName(QString::fromLatin1(name));
        return l;
    };
    fields->addWidget(label(kind.TitleLabel, "Label1"), 1, 0);
    fields->addWidget(QZDBComboEdit1, 1, 1);
    fields->addWidget(label(QStringLiteral("备注"), "Label2"), 2, 0);
    fields->addWidget(QZDBEdit2, 2, 1);
    fields->addWidget(label(QStringLiteral("序号"), "Label3"), 3, 0);
    fields->addWidget(QZDBEdit1, 3, 1, Qt::AlignLeft);
    BodyLayout()->addLayout(fields);
    BodyLayout()->addStretch(1);
    // Two rows of five: editing above, moving through the records and closing below. From left 213
    // the last button of each row ends at 213 + 76 * 4 + 72 = 589.
    PlaceCommandButtons(Panel2, {{Button_add, button_edit, button_delete, button_save, button_cancel},
                                 {button1_first, button1_prior, button1_next, button1_last, button_close}},
                        213);
    resize(807, 177);
}

TQZAttachmentEditForm::~TQZAttachmentEditForm() { RunDestroyHandlers(); }

void TQZAttachmentEditForm::FormCreate()
{
    TQZBasePopEditShowForm::FormCreate();
    QZChild->RestoreTop = 160;
}

void TQZAttachmentEditForm::FormShow()
{
    TQZBasePopEditShowForm::FormShow();
    move(x(), 50);
    Label24->setText(TitleText);
    // The button handlers are called directly, so the window opens already adding or editing, with
    // the same preparation as a click.
    if (StartAdd)
        Button_addClick(this);
    if (StartEdit)
        button_editClick(this);
    // Checked afresh because a start flag alone does not prove that editing began.
    if (EditQuery && EditQuery->IsEditing())
        QZDBComboEdit1->setFocus(Qt::OtherFocusReason);
}

// The flag and the bytes are dropped together. The flag, not the length of the bytes, tells
// whether a file was chosen, so an empty array is not mistaken for "none".
void TQZAttachmentEditForm::DropPendingFile()
{
    m_pending = false;
    m_pendingBytes.clear();
}

void TQZAttachmentEditForm::Button_addClick(QObject* Sender)
{
    // A file left from an earlier entry is dropped first, or the next save would store it with the
    // new item.
    DropPendingFile();
    TQZBasePopEditShowForm::Button_addClick(Sender);
    // Set after the base handler, so the value goes into the new record; without it the item would
    // not appear in its owner's list.
    EditQuery->FieldByName(m_kind.OwnerColumn).SetAsString(OwnerID);
}

void TQZAttachmentEditForm::button_editClick(QObject* Sender)
{
    DropPendingFile();
    TQZBasePopEditShowForm::button_editClick(Sender);
    QZDBComboEdit1->setFocus(Qt::OtherFocusReason);
}

void TQZAttachmentEditForm::button_cancelClick(QObject* Sender)
{
    TQZBasePopEditShowForm::button_cancelClick(Sender);
    // A file chosen for the cancelled entry is never stored with another.
    DropPendingFile();
}

void TQZAttachmentEditForm::button_saveClick(QObject* Sender)
{
    TQZQuery& q = OpenEditQuery();
    if (!q.IsEditing())
        return;
    // The title stands for the file: with no title nothing was chosen, so the save stops before
    // anything is written.
    if (QZDBComboEdit1->text().trimmed().isEmpty()) {
        ShowMsg(m_kind.Messages.NoFileChosen);
        QZDBComboEdit1->setFocus(Qt::OtherFocusReason);
        return;
    }
    const TAttachmentKind& k = m_kind;
    // The body is written as part of the query's own save. With no pending file nothing is stored,
    // so changing only the note leaves the old body in place. The id is the row's new value, which
    // a freshly added item needs as it has no earlier one.
    TQZJoinedWrite join(&q, [this, &k](TQZDataSet& ds, TUpdateKind kind) {
        if (kind != TUpdateKind::Delete && m_pending)
            StoreBlob(ds.Database(), k.BlobTable, k.IdColumn, ds.NewValueOf(k.IdColumn).toString(), k.BlobColumn,
                      m_pendingBytes);
    });
    try {
        TQZBasePopEditShowForm::button_saveClick(Sender);
    } catch (...) {
        // Errors that did not come from the joined write go on to the caller unchanged.
        if (!join.Failed())
            throw;
        // Nothing of the save is stored (an existing item keeps its previous
        // file); the item stays in edit with what the user gave it, the chosen
        // file still pending, to be saved again or cancelled.
        ShowMsg(k.Messages.StoreFailed);
        return;
    }
    // When the base handler returns without having saved, the chosen file stays pending for the
    // next try.
    if (q.Saved)
        DropPendingFile();
}

// The button has two jobs: it chooses a file while the record is being edited and opens the stored
// one otherwise.
void TQZAttachmentEditForm::QZDBComboEdit1ButtonClick()
{
    if (EditQuery && EditQuery->IsEditing())
        LoadAttachmentFile();
    else
        OpenAttachment();
}

// Passing false makes export the first choice even for pictures, and viewing then uses a private
// copy instead of the picture viewer.
void TQZAttachmentEditForm::OpenAttachment() { OpenStoredFile(m_kind, EditQuery, false, this); }

void TQZAttachmentEditForm::LoadAttachmentFile()
{
    TQZQuery& q = OpenEditQuery();
    if (!q.IsEditing())
        return;
    const TAttachmentMessages& m = m_kind.Messages;
    const QString old = q.FieldByName(m_kind.TitleColumn).AsString();
    // The question depends on the title alone, so it also comes up for a file chosen earlier in
    // the same edit and not yet saved.
    if (!old.isEmpty() && !AskYesNo(m.ReplaceBefore + QLatin1Char('"') + old + QLatin1Char('"') + m.ReplaceAfter))
        return;
    QFileDialog dialog(this, QStringLiteral("打开"));
    dialog.setObjectName(QStringLiteral("OpenDialog"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    if (m_kind.Pictures)
        dialog.setNameFilter(kPictureFilter);
    if (RunModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString path = dialog.selectedFiles().constFirst();
    const QString name = QFileInfo(path).fileName();
    if (name.isEmpty()) {
        ShowMsg(m.NoFileName);
        return;
    }
    // The dialog's filter only limits what is listed; a name typed by hand can still have another
    // type, so it is checked here.
    if (m_kind.Pictures && !IsPictureFileName(name)) {
        ShowMsg(m.WrongType);
        return;
    }
    QByteArray bytes;
    qint64 size = 0;
    QString why;
    const qint64 limit = StoredFileLimit();
    // Each outcome but Read returns at once, before the pending file or the title is touched, so
    // an earlier choice survives a failed one.
    switch (ReadRegularFile(path, limit, &bytes, &size, &why)) {
    case TFileRead::Read: break;
    case TFileRead::NotRegular:
        ShowMsg(QStringLiteral("“%1”不是一个普通文件，不能保存").arg(QDir::toNativeSeparators(path)));
        return;
    case TFileRead::TooLarge:
        // Both sizes have one decimal; with the default limit the last one reads 100.0.
        ShowMsg(QStringLiteral("文件“%1”有 %2 MB，超过了可以保存的 %3 MB，不能保存")
                    .arg(QDir::toNativeSeparators(path), MiB(size), MiB(limit)));
        return;
    case TFileRead::Failed:
        ShowMsg(QStringLiteral("不能读取文件：") + QDir::toNativeSeparators(path));
        return;
    }
    // Nothing goes to the database yet: the bytes wait here until button_saveClick stores them or
    // a cancel drops them.
    m_pendingBytes = std::move(bytes);
    m_pending = true;
    // Only the file name is stored as the title, without its folder.
    q.FieldByName(m_kind.TitleColumn).SetAsString(name);
}
