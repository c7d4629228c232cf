/*
 * Answers the modal dialogs that attachment windows open, so that a test runs through them without
 * a user. The constructor installs one modal runner, which tells a dialog by its class and takes
 * the answer from the object's public fields; a test sets these before the step that opens the
 * dialog. The destructor clears the runner and the settings override outright, so two of these
 * objects must not overlap. File links sent to the desktop are caught in the same way, through a
 * URL handler held for an object's lifetime.
 */
#include "QZTestAttachments.h"

#include "QZModalRunner.h"
#include "QZSettingsStore.h"
#include "SelectItemFormUnit.h"

#include <QDesktopServices>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>

TAttachmentDialogs::TAttachmentDialogs()
{
    // The temporary folder is a member, so it exists before this body runs and is removed after
    // the destructor has taken the override back.
    TSettingsStore::SetFileOverride(m_files.filePath(QStringLiteral("QZSOFTWARE.conf")));
    SetModalRunner([this](QDialog& d) {
        if (auto* e = dynamic_cast<TQZAttachmentEditForm*>(&d)) {
            // Shown without an event loop: the callback works the window synchronously, and the
            // result is what its clicks left there.
            e->show();
            if (Edit)
                Edit(*e);
            e->hide();
            return e->result();
        }
        if (auto* list = dynamic_cast<TQZAttachmentListForm*>(&d)) {
            list->show();
            if (List)
                List(*list);
            list->hide();
            return list->result();
        }
        if (auto* files = qobject_cast<QFileDialog*>(&d)) {
            // The object name alone tells the two kinds apart; a file dialog of another name
            // counts as a save dialog.
            const bool open = files->objectName() == QLatin1String("OpenDialog");
            if (!open) {
                ++SaveDialogs;
                ProposedFolder = files->directory().absolutePath();
                ProposedName = QFileInfo(files->selectedFiles().value(0)).fileName();
            }
            const QString path = open ? Open : Save;
            if (path.isEmpty())
                return int(QDialog::Rejected);
            files->selectFile(path);
            return int(QDialog::Accepted);
        }
        if (auto* choice = qobject_cast<TSelectItemQueryForm*>(&d)) {
            // Noted before the answer, so a cancelled choice still tells what was offered.
            Offered = choice->RadioGroup->Items();
            if (Choice == 0)
                return int(QDialog::Rejected);
            // Choice counts from 1 and the item index from 0: Choice 2 takes index 1.
            choice->RadioGroup->SetItemIndex(Choice - 1);
            choice->Button_ok->click();
            return choice->result();
        }
        return int(QDialog::Rejected);
    });
}

TAttachmentDialogs::~TAttachmentDialogs()
{
    SetModalRunner(nullptr);
    TSettingsStore::SetFileOverride(QString());
}

bool TAttachmentDialogs::AddItem(TQZAttachmentListForm& list, const QString& path)
{
    bool stillEditing = false;
    Open = path;
    // Must be in place before button_add is clicked. It captures a local by reference, hence the
    // reset before returning.
    Edit = [&](TQZAttachmentEditForm& e) {
        e.QZDBComboEdit1->Button()->click();
        e.button_save->click();
        stillEditing = e.EditQuery->IsEditing();
        if (stillEditing)
            e.button_cancel->click();
    };
    list.button_add->click();
    Edit = nullptr;
    return stillEditing;
}

QString TAttachmentDialogs::File(const QString& name, const QByteArray& bytes)
{
    const QString path = m_files.filePath(name);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        return {};
    return path;
}

TDesktopOpens::TDesktopOpens() { QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "Open"); }

TDesktopOpens::~TDesktopOpens() { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }
