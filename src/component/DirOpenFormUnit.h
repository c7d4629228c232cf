#pragma once
// The directory chooser: a drive list, the folders of the chosen drive and
// a read-only box with the full path of the selected folder.
#include "QZDialogUnit.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

class TDirOpenForm : public TQZDialog {
    Q_OBJECT
public:
    explicit TDirOpenForm(QWidget* parent = nullptr);

    QComboBox* DriveComboBox = nullptr;
    // The folders from the drive down to the open one, then its subfolders.
    QListWidget* DirectoryListBox = nullptr;
    QLineEdit* Edit1 = nullptr;
    QPushButton* button_up = nullptr; // "目录搜寻": the entry above the selected one
    QPushButton* button_ok = nullptr;
    QPushButton* button_close = nullptr;

    // Opens a folder: the list shows its path and its subfolders.
    void OpenDirectory(const QString& path);
    QString SelectedPath() const;

protected:
    void showEvent(QShowEvent* event) override;
    void button_okClick();

private:
    void ShowSelected();
};

enum class TLanguage { GB, BIG5 };
enum class TDialogType { Open, Save };

class TOpenDirDialog : public QObject {
    Q_OBJECT
public:
    explicit TOpenDirDialog(QObject* owner = nullptr);
    ~TOpenDirDialog() override;

    TLanguage Language = TLanguage::GB;
    TDialogType DialogType = TDialogType::Open;

    // Shows the window modally; true when closed with OK.
    bool Execute();
    // The chosen folder, trimmed, with a separator at its end.
    QString GetDirectory() const;

    TDirOpenForm* Form() const { return m_form; }

private:
    TDirOpenForm* m_form;
};

// A folder path with a separator at its end (a root keeps its own).
QString WithTrailingSeparator(const QString& path);
