#pragma once
// The user's part in the dialogs of the attachment windows (QZAttachmentUnit.h),
// answered through the modal runner for as long as the object lives: what he
// does in an edit window or a list opened by name, the file he chooses to
// store or to export to, and the option he takes in "操作选择窗口". His
// settings are kept in a file of the object's own meanwhile.
#include "QZAttachmentUnit.h"

#include <QList>
#include <QObject>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>

#include <functional>

class TAttachmentDialogs {
public:
    TAttachmentDialogs();
    ~TAttachmentDialogs();
    TAttachmentDialogs(const TAttachmentDialogs&) = delete;
    TAttachmentDialogs& operator=(const TAttachmentDialogs&) = delete;

    // What he does in an edit window, and in a list window opened by name.
    std::function<void(TQZAttachmentEditForm&)> Edit;
    std::function<void(TQZAttachmentListForm&)> List;
    // The file chosen in the open dialog and in the save dialog (empty: he cancels).
    QString Open;
    QString Save;
    // The option taken in the choice window, from 1 (0: he cancels), and the options offered.
    int Choice = 0;
    QStringList Offered;
    // How many save dialogs were shown, and what the last one proposed: its
    // folder and the file name in it.
    int SaveDialogs = 0;
    QString ProposedFolder;
    QString ProposedName;

    // A file he has, in a folder of his own; a path in that folder.
    QString File(const QString& name, const QByteArray& bytes);
    QString Path(const QString& name) const { return m_files.filePath(name); }

    // Adds an item through the list's edit window with the file chosen and
    // saved; true when the item was still in edit afterwards (it is then cancelled).
    bool AddItem(TQZAttachmentListForm& list, const QString& path);

private:
    QTemporaryDir m_files;
};

// What the desktop is asked to open while it lives (instead of opening it).
class TDesktopOpens : public QObject {
    Q_OBJECT
public:
    TDesktopOpens();
    ~TDesktopOpens() override;
    QList<QUrl> Urls;
public slots:
    void Open(const QUrl& url) { Urls << url; }
};
