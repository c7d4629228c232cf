#pragma once
// Pictures and documents kept with a record (a region, a room, a room model,
// an employee): one design for every owner and kind, given a table of what
// differs (TAttachmentKind).
//
// Each attachment is two rows: a list row (owner, id, title, order, note,
// audit columns) in the kind's list table, and the file's bytes under the
// same id in its blob table. The list window (TQZAttachmentListForm) shows an
// owner's items and views, exports and deletes them; the edit window
// (TQZAttachmentEditForm) adds an item or replaces its file, on the list's
// own query. A list row and its blob are written together in one
// transaction and deleted together in one: no item is ever stored without
// its file, nor a file left without its item.
//
// An owner's windows derive from these two with their kind:
//
//     class TSelectRoomPictureForm : public TQZAttachmentListForm {
//     public:
//         explicit TSelectRoomPictureForm(QWidget* owner = nullptr)
//             : TQZAttachmentListForm(RoomPictures(), owner) {}
//     protected:
//         TQZFormPtr<TQZAttachmentEditForm> NewEditForm() override;   // its own edit window
//     };
//
// where RoomPictures() returns the kind's table, PictureKind(...) with what
// the room pictures do differently (SelectRoomPictureFormUnit.cpp).
#include "QZComboEditUnit.h"
#include "QZFormInputRecords.h"
#include "QZPopFormUnit.h"
#include "QZQueryUnit.h"

#include <QByteArray>
#include <QLabel>
#include <QString>

class TQZAttachmentEditForm;

// The texts of one kind; PictureMessages and DocumentMessages give the two
// sets every owner uses, with the owner's own text for an empty list.
struct TAttachmentMessages {
    QString EmptyList;     // edit asked on an empty list
    QString NoFileChosen;  // save without a chosen file
    // The replace question: ReplaceBefore, the title in double quotes, ReplaceAfter.
    QString ReplaceBefore;
    QString ReplaceAfter;
    QString NoFileName;    // the chosen path has no file name
    QString WrongType;     // a picture of another type
    QString NothingStored; // no body stored for the item
    QString ViewItem;      // the two choices of "操作选择窗口"
    QString ExportItem;
    QString ExportedAt;    // followed by the path
    QString ExportFailed;  // export or open failed
    QString StoreFailed;   // the body could not be stored
    // The item whose body could not be deleted ("该图片资料"); the message
    // is it followed by "删除过程发生错误".
    QString DeletedItem;
};
TAttachmentMessages PictureMessages(const QString& emptyList);
TAttachmentMessages DocumentMessages(const QString& emptyList);

// Everything in which the kinds of attachments differ.
struct TAttachmentKind {
    // The two windows: object names and captions.
    QString ListFormName;
    QString ListCaption;
    QString EditFormName;
    QString EditCaption;
    // Tables and columns.
    QString ListTable;
    QString BlobTable;
    QString OwnerColumn;
    QString IdColumn;
    QString TitleColumn;
    QString OrderColumn;
    QString BlobColumn;
    // The id of a new item: this prefix and the server's stamp "yymmddhhnnss".
    QString IdPrefix;
    // Captions: the title column of the grid, the title label of the edit
    // window, the hidden owner and id columns.
    QString TitleCaption;
    QString TitleLabel;
    QString OwnerCaption;
    QString IdCaption = QStringLiteral("纪录编号");
    // The order column is shown (and required); its edit takes this many digits.
    bool OrderShown = true;
    int OrderDigits = 4;
    // The per-user column layout of the list: table and form key.
    QString LayoutTable;
    QString LayoutFormName;
    // Pictures: BMP and JPEG files only; the list views an item in the
    // picture viewer with ViewerCaption and offers viewing first.
    bool Pictures = false;
    QString ViewButtonCaption;
    QString ViewerCaption;
    // The list checks that a body is stored before it opens the viewer (the
    // viewer checks it itself otherwise).
    bool CheckStoredBeforeViewer = false;
    TAttachmentMessages Messages;
};

// What every kind of pictures shares (the PICTURE_ columns, captions, texts,
// the viewer and the pictures' layout table), and every kind of documents
// (the FILE_ columns ...), for an owner column and the kind's two tables; a
// kind then sets its windows' names and captions, its layout form name and
// what else it does differently.
TAttachmentKind PictureKind(const QString& listTable, const QString& blobTable, const QString& ownerColumn,
                            const QString& emptyList);
TAttachmentKind DocumentKind(const QString& listTable, const QString& blobTable, const QString& ownerColumn,
                             const QString& emptyList);

// Whether a file may be stored as a picture: the extension ".BMP", ".JPG" or
// ".JPEG" in any letter case.
bool IsPictureFileName(const QString& fileName);
// The part of a chosen path after its last "/" or "\".
QString PathFileName(const QString& path);
// The title reduced to a plain file name, as a viewing copy is named and an
// export is proposed: no folder part, no leading dot, no control or
// invisible formatting characters ("附件" when nothing is left).
QString PlainFileName(const QString& title);
// The program's private folder (readable by its owner only) for the copies
// of stored files that are opened for viewing; removed when the program
// ends, and what a crash left by RemoveStalePrivateCopies at the next start.
QString PrivateTempPath();
void RemoveStalePrivateCopies();
// Writes the bytes into the private folder under the title's plain name
// (owner read and write only, never executable); the path, or empty when it
// cannot be written.
QString WritePrivateCopy(const QString& title, const QByteArray& bytes);
// Whether the bytes are a program whatever the file is called: an ELF
// program, a script with a "#!" line, a desktop entry.
bool IsProgramContent(const QByteArray& bytes);
// Whether a stored file may be opened with the desktop from its copy: a
// document, picture, drawing, recording or archive by the name the copy gets,
// whose bytes are no program. Anything else (a program, a script, an
// installer, a shortcut, a file of another type or of none) is never opened;
// it can only be exported.
bool OpensAsDocument(const QString& title, const QByteArray& bytes);
// The largest file that is stored (the installation setting
// "MaxStoredFileMiB", 100 MiB when not set); a larger one is refused before
// it is read.
qint64 StoredFileLimit();

// Deletes an owner's items of the kind and then every body whose item is gone
// (the owner's and any left behind earlier), on the program's database, inside
// the caller's transaction when one is running; false when a statement fails.
bool DeleteOwnerAttachments(const TAttachmentKind& kind, const QString& ownerId);

// Opens the picture viewer ("ShowPictureForm", an input record of
// QZFormInputRecords.h) with the caption and title on the picture read by
// the statement (its first column); "没有图片" when nothing is stored.
void ShowStoredPicture(const QString& caption, const QString& title, const QString& sql, const QVariantList& params,
                       QWidget* owner = nullptr);

// A body of fewer than 2 bytes counts as nothing stored.
inline bool BodyStored(const QByteArray& bytes) { return bytes.size() >= 2; }

class TQZAttachmentListForm : public TQZAppPopForm {
    Q_OBJECT
public:
    TQZAttachmentListForm(const TAttachmentKind& kind, QWidget* owner = nullptr);
    ~TQZAttachmentListForm() override;

    const TAttachmentKind& Kind() const { return m_kind; }
    QLabel* Label24 = nullptr;

    // Set by the caller before showing: the owner whose items are listed and
    // the heading text (and the rights record, Rights).
    QString OwnerID;
    QString TitleText;

    TFieldsDataArray FieldsData;
    TCheckDataArray CheckData;
    TInsertDataArray InsertData;
    TEditDataArray EditData;

    // The owner, heading and rights of a list opened by name.
    void TakeListInput(const TAttachmentListInput& input);
    void ReloadAttachmentList();
    // View or export the current item (the view button and a double click).
    void OpenAttachment();

protected:
    void FormCreate() override;
    void FormShow() override;
    void button_addClick(QObject* Sender) override;
    void button_editClick(QObject* Sender) override;
    void DBGridDblClick(QObject* Sender) override;
    // The edit window of this kind, made for one add or edit.
    virtual TQZFormPtr<TQZAttachmentEditForm> NewEditForm();

private:
    void RunEditForm(bool adding);

    TAttachmentKind m_kind;
};

class TQZAttachmentEditForm : public TQZBasePopEditShowForm {
    Q_OBJECT
public:
    TQZAttachmentEditForm(const TAttachmentKind& kind, QWidget* owner = nullptr);
    ~TQZAttachmentEditForm() override;

    const TAttachmentKind& Kind() const { return m_kind; }
    QLabel* Label24 = nullptr;
    TQZDBComboEdit* QZDBComboEdit1 = nullptr; // the title, chosen with its button
    TQZDBEdit* QZDBEdit2 = nullptr;           // NOTE
    TQZDBEdit* QZDBEdit1 = nullptr;           // the order

    // Set by the list before showing: its query (EditQuery), its rights, the
    // owner, the heading, and whether to start by adding or by editing.
    QString OwnerID;
    QString TitleText;
    bool StartAdd = false;
    bool StartEdit = false;

    // Choose the file of the item being added or edited.
    void LoadAttachmentFile();
    // View or export the stored file (the title's button outside editing).
    void OpenAttachment();
    // A file chosen and not stored yet.
    bool FilePending() const { return m_pending; }

protected:
    void FormCreate() override;
    void FormShow() override;
    void Button_addClick(QObject* Sender) override;
    void button_editClick(QObject* Sender) override;
    void button_saveClick(QObject* Sender) override;
    void button_cancelClick(QObject* Sender) override;

private:
    void QZDBComboEdit1ButtonClick();
    void DropPendingFile();

    TAttachmentKind m_kind;
    QByteArray m_pendingBytes;
    bool m_pending = false;
};
