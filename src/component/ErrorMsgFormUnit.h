#pragma once
// The message window: lists collected messages (the rows an import did not
// take) in a read-only text box that the user can save as a text file.
#include "QZDialogUnit.h"

#include <QPlainTextEdit>
#include <QPushButton>

class TErrorMsgForm : public TQZDialog {
    Q_OBJECT
public:
    explicit TErrorMsgForm(QWidget* parent = nullptr);

    QPlainTextEdit* Memo1 = nullptr;
    QPushButton* Button_Save = nullptr;
    QPushButton* Button_Close = nullptr;
    // The file name the save dialog proposes.
    QString FileName;

    void AddLine(const QString& line) { Memo1->appendPlainText(line); }
    int LineCount() const;
    QStringList Lines() const;

    // Writes the lines to a file as GBK text, one line each; false (and the
    // reason) when it cannot be written.
    bool SaveToFile(const QString& path, QString* error = nullptr) const;

protected:
    void Button_SaveClick();
};
