/*
 * Browses folders in one flat list that holds the path from the root to the open folder, followed
 * by its subfolders. OpenDirectory rebuilds that list and is reached from the drive box, a double
 * click and the constructor. The selected row's stored path feeds Edit1 through ShowSelected, and
 * both the OK check and GetDirectory read Edit1. TOpenDirDialog keeps one form for its whole life
 * and sets title and font before each run.
 */
#include "DirOpenFormUnit.h"

#include "QZModalRunner.h"
#include "QZMsgUnit.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {
// The full path is stored beside the visible text, which is only an indented folder name.
constexpr int kPathRole = Qt::UserRole + 1;
}

QString WithTrailingSeparator(const QString& path)
{
    const QString t = path.trimmed();
    // Either kind of slash counts as an ending: "C:\" stays as it is, while " C:\data " becomes
    // "C:\data\" on Windows. Blank text gives a lone separator.
    if (t.endsWith(QLatin1Char('/')) || t.endsWith(QLatin1Char('\\')))
        return t;
    return t + QDir::separator();
}

TDirOpenForm::TDirOpenForm(QWidget* parent)
    : TQZDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("DirOpenForm"));
    DriveComboBox = new QComboBox(this);
    // Users see the native form; the data keeps Qt's form with forward slashes, which
    // OpenDirectory later looks up with findData.
    for (const QFileInfo& drive : QDir::drives())
        DriveComboBox->addItem(QDir::toNativeSeparators(drive.absoluteFilePath()), drive.absoluteFilePath());
    DirectoryListBox = new QListWidget(this);
    DirectoryListBox->setObjectName(QStringLiteral("DirectoryListBox"));
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setReadOnly(true);
    button_up = new QPushButton(QStringLiteral("目录搜寻"), this);
    button_up->setObjectName(QStringLiteral("button_up"));
    button_up->setAutoDefault(false);
    button_ok = new QPushButton(QStringLiteral("确定"), this);
    button_ok->setObjectName(QStringLiteral("button_ok"));
    button_close = new QPushButton(QStringLiteral("取消"), this);
    button_close->setObjectName(QStringLiteral("button_close"));
    button_close->setAutoDefault(false);

    auto* pathRow = new QHBoxLayout;
    pathRow->addWidget(new QLabel(QStringLiteral("目录名称"), this));
    pathRow->addWidget(Edit1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(button_up);
    buttons->addStretch();
    buttons->addWidget(button_ok);
    buttons->addWidget(button_close);
    auto* top = new QVBoxLayout(this);
    top->addWidget(DriveComboBox);
    top->addWidget(DirectoryListBox, 1);
    top->addLayout(pathRow);
    top->addLayout(buttons);
    resize(360, 380);

    // activated reports only the user's own choice. The setCurrentIndex call in OpenDirectory does
    // not trigger it, so opening a deep folder does not jump back to the root.
    connect(DriveComboBox, &QComboBox::activated, this,
            [this](int index) { OpenDirectory(DriveComboBox->itemData(index).toString()); });
    connect(DirectoryListBox, &QListWidget::currentRowChanged, this, [this] { ShowSelected(); });
    // A click on the row that is already current changes no row, so it is handled separately.
    connect(DirectoryListBox, &QListWidget::itemClicked, this, [this] { ShowSelected(); });
    connect(DirectoryListBox, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { OpenDirectory(item->data(kPathRole).toString()); });
    connect(button_up, &QPushButton::clicked, this, [this] {
        const int row = DirectoryListBox->currentRow();
        // Stops at the first row, and does nothing when no row is current (-1).
        if (row > 0)
            DirectoryListBox->setCurrentRow(row - 1);
        ShowSelected();
    });
    connect(button_ok, &QPushButton::clicked, this, [this] { button_okClick(); });
    connect(button_close, &QPushButton::clicked, this, [this] { SetModalResult(mrCancel); });
    OpenDirectory(QDir::currentPath());
}

void TDirOpenForm::OpenDirectory(const QString& path)
{
    QDir dir(path);
    // A folder that does not exist leaves the list and its selection untouched.
    if (!dir.exists())
        return;
    const QString absolute = dir.absolutePath();
    DirectoryListBox->clear();
    // the path from the root down, each level indented
    QStringList chain;
    for (QDir up(absolute);; ) {
        // Climbing goes from the folder upwards, so each level is put in front: C:/a/b gives C:/,
        // C:/a, C:/a/b. The loop ends at the root or when the parent cannot be entered.
        chain.prepend(up.absolutePath());
        if (up.isRoot() || !up.cdUp())
            break;
    }
    int depth = 0;
    for (const QString& level : chain) {
        // fileName() of a root is empty, so the root is shown by its path.
        const QString name = QDir(level).isRoot() ? QDir::toNativeSeparators(level) : QFileInfo(level).fileName();
        // Two blanks for each level: C:/, a and b get 0, 2 and 4, and the subfolders of b below
        // get 6. The list given as parent owns the item.
        auto* item = new QListWidgetItem(QString(depth * 2, QLatin1Char(' ')) + name, DirectoryListBox);
        item->setData(kPathRole, level);
        ++depth;
    }
    // Taken before the subfolders are added, so it is the row of the open folder itself, row 2 for
    // C:/a/b.
    const int current = DirectoryListBox->count() - 1;
    for (const QFileInfo& sub : dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase)) {
        auto* item = new QListWidgetItem(QString(depth * 2, QLatin1Char(' ')) + sub.fileName(), DirectoryListBox);
        item->setData(kPathRole, sub.absoluteFilePath());
    }
    const QString root = chain.isEmpty() ? QString() : chain.first();
    const int drive = DriveComboBox->findData(root);
    // A root that is not among the listed drives leaves the drive box as it is.
    if (drive >= 0)
        DriveComboBox->setCurrentIndex(drive);
    // Selecting the open folder lets OK take it without another click.
    DirectoryListBox->setCurrentRow(current);
    ShowSelected();
}

QString TDirOpenForm::SelectedPath() const
{
    const QListWidgetItem* item = DirectoryListBox->currentItem();
    // With no current row the path is empty, and button_okClick refuses that.
    return item ? item->data(kPathRole).toString() : QString();
}

void TDirOpenForm::ShowSelected() { Edit1->setText(QDir::toNativeSeparators(SelectedPath())); }

void TDirOpenForm::showEvent(QShowEvent* event)
{
    TQZDialog::showEvent(event);
    ShowSelected();
}

void TDirOpenForm::button_okClick()
{
    if (Edit1->text().trimmed().isEmpty()) {
        ShowMsg(QStringLiteral("必须选择一个目录"));
        return;
    }
    SetModalResult(mrOk);
}

// ---------------------------------------------------------------------------

TOpenDirDialog::TOpenDirDialog(QObject* owner) : QObject(owner), m_form(new TDirOpenForm) {}

// The form was created without a parent widget, so nothing else deletes it. Until then it keeps
// its last folder, and a second Execute starts there.
TOpenDirDialog::~TOpenDirDialog() { delete m_form; }

bool TOpenDirDialog::Execute()
{
    m_form->setWindowTitle(DialogType == TDialogType::Open ? QStringLiteral("选择要保存的目录")
                                                : QStringLiteral("选择要存放的目录"));
    QFont font = m_form->font();
    // Each run applies the language anew: 9 point for GB, 11 point for the other one.
    if (Language == TLanguage::GB) {
        font.setFamily(QStringLiteral("宋体"));
        font.setPointSize(9);
    } else {
        font.setFamily(QStringLiteral("新細明體"));
        font.setPointSize(11);
    }
    m_form->setFont(font);
    return RunModal(*m_form) == mrOk;
}

// The box holds a folder after a cancel too, so only a true result from Execute shows that the
// user agreed to it.
QString TOpenDirDialog::GetDirectory() const { return WithTrailingSeparator(m_form->Edit1->text()); }
