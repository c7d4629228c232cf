/*
 * Shows a block of text read-only and lets the user save it as a GBK text file. Lines() turns the
 * memo into separate lines, SaveToFile encodes and writes them, and Button_SaveClick supplies the
 * path and reports a failure. The window stays open after a save, whether it worked or not.
 */
#include "ErrorMsgFormUnit.h"

#include "QZModalRunner.h"
#include "QZMsgUnit.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QSaveFile>
#include <QStringEncoder>
#include <QVBoxLayout>

TErrorMsgForm::TErrorMsgForm(QWidget* parent)
    : TQZDialog(parent, Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint
                            | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("ErrorMsgForm"));
    setWindowTitle(QStringLiteral("信息显示窗口"));
    resize(613, 396);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Long lines scroll sideways, so one row on screen is one line of the text.
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Button_Save = new QPushButton(QStringLiteral("保存"), this);
    Button_Save->setObjectName(QStringLiteral("Button_Save"));
    Button_Close = new QPushButton(QStringLiteral("关闭"), this);
    Button_Close->setObjectName(QStringLiteral("Button_Close"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button_Save);
    buttons->addWidget(Button_Close);
    auto* top = new QVBoxLayout(this);
    top->addWidget(Memo1, 1);
    top->addLayout(buttons);
    connect(Button_Save, &QPushButton::clicked, this, [this] { Button_SaveClick(); });
    connect(Button_Close, &QPushButton::clicked, this, [this] { SetModalResult(mrCancel); });
}

// An empty document still has one block, which would count as a line; "a\nb" gives 2.
int TErrorMsgForm::LineCount() const { return Memo1->document()->isEmpty() ? 0 : Memo1->blockCount(); }

QStringList TErrorMsgForm::Lines() const
{
    // Splitting empty text would give one empty line. With no lines at all, SaveToFile writes a
    // file of 0 bytes.
    if (Memo1->document()->isEmpty())
        return {};
    return Memo1->toPlainText().split(QLatin1Char('\n'));
}

bool TErrorMsgForm::SaveToFile(const QString& path, QString* error) const
{
    QStringEncoder gbk("GBK");
    QByteArray bytes;
    for (const QString& line : Lines()) {
        bytes += gbk.encode(line);
        // The last line gets its line end too: a line of one Chinese character and one letter
        // takes 2 + 1 + 2 = 5 bytes.
        bytes += "\r\n";
    }
    QSaveFile file(path);
    // QSaveFile writes to a temporary file and replaces the target only in commit. A failed open
    // or a short write skips the commit, so an existing file keeps its old content.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

void TErrorMsgForm::Button_SaveClick()
{
    QFileDialog dialog(this, QStringLiteral("保存"));
    dialog.setObjectName(QStringLiteral("SaveDialog"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(QStringLiteral("txt (*.txt)"));
    // A name typed without an extension gets this one: "log" becomes "log.txt".
    dialog.setDefaultSuffix(QStringLiteral("txt"));
    dialog.selectFile(FileName);
    // Closing the dialog without a choice writes nothing and shows no message.
    if (RunModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString path = dialog.selectedFiles().constFirst();
    QString reason;
    if (!SaveToFile(path, &reason))
        ShowErrorMsg(QStringLiteral("不能保存文件 ") + path + QStringLiteral("：") + reason);
}
