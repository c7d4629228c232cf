/*
 * Lets the user edit a TServerLinkValues record in a modal dialog and hands it back only after OK.
 * Execute drives the whole path: SetValues fills the boxes, RunModal waits, Button_okClick checks
 * the input, and Values reads the boxes again. The driver choice decides which boxes are enabled
 * and whether OK checks anything. The flag m_passwordTouched ties SetValues, the typing handler,
 * the checks and Values together: it tells a password typed here from a stored one that stays as
 * it is.
 */
#include "SetServerLinkFormUnit.h"

#include "QZInstallation.h"
#include "QZModalRunner.h"
#include "QZMsgUnit.h"
#include "QZRegUnit.h"
#include "QZSessionUnit.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QScreen>
#include <QVBoxLayout>

namespace {
// Shown as placeholder text, not as content, so text() of the password box stays empty and this
// caption can't be read back as a password.
const QString kUnchanged = QStringLiteral("(不变)");
}

TSetServerLinkForm::TSetServerLinkForm(QWidget* parent)
    : TQZDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("SetServerLinkForm"));
    setWindowTitle(QStringLiteral("服务器数据库联结参数设置窗口"));
    auto* form = new QFormLayout;
    ComboBox_Driver = new QComboBox(this);
    ComboBox_Driver->setObjectName(QStringLiteral("ComboBox_Driver"));
    ComboBox_Driver->addItem(QStringLiteral("本机数据库 (SQLite)"), QStringLiteral("SQLITE"));
    ComboBox_Driver->addItem(QStringLiteral("数据库服务器 (PostgreSQL)"), QStringLiteral("PSQL"));
    QZEdit1 = new TQZEdit(this);
    QZEdit1->setObjectName(QStringLiteral("QZEdit1"));
    // Qt's default tab order follows the order in which the children are created. The user name
    // box is therefore created before the password box, which matches the rows from top to bottom.
    QZEdit3 = new TQZEdit(this);
    QZEdit3->setObjectName(QStringLiteral("QZEdit3"));
    QZEdit2 = new TQZEdit(this);
    QZEdit2->setObjectName(QStringLiteral("QZEdit2"));
    QZEdit2->setEchoMode(QLineEdit::Password);
    QZEdit2->setStyleSheet(QStringLiteral("lineedit-password-character: 42;")); // "*"
    m_serverLabel = new QLabel(QStringLiteral("服务器名称"), this);
    form->addRow(QStringLiteral("数据库类型"), ComboBox_Driver);
    form->addRow(m_serverLabel, QZEdit1);
    form->addRow(QStringLiteral("数据库用户名称"), QZEdit3);
    form->addRow(QStringLiteral("用户口令"), QZEdit2);

    auto* help = new QVBoxLayout;
    // Each help label gets its own palette copy, so red affects that one label. The labels are
    // also collected in m_help in display order, which is where HelpTexts reads them.
    auto addHelp = [&](const QString& text, bool red) {
        auto* label = new QLabel(text, this);
        label->setWordWrap(true);
        if (red) {
            QPalette pal = label->palette();
            pal.setColor(QPalette::WindowText, Qt::red);
            label->setPalette(pal);
        }
        m_help << label;
        help->addWidget(label);
    };
    addHelp(QStringLiteral("数据库类型---单机使用选择本机数据库，不需要安装数据库服务器；网络版选择数据库服务器。"),
            false);
    addHelp(QStringLiteral("服务器名称---安装 PostgreSQL 数据库服务器的电脑名称或IP地址，可加端口，例如："
                           "192.168.0.10:5432；本机数据库时为数据库文件，不填写则使用默认的数据库文件。"),
            false);
    addHelp(QStringLiteral("数据库用户名称---PostgreSQL 数据库用户名。"), false);
    addHelp(QStringLiteral("用户口令---PostgreSQL 数据库用户口令，不修改时保持原口令。"), false);
    addHelp(QStringLiteral("其它客户端电脑的参数设置完全相同。"), false);
    addHelp(QStringLiteral("网络版软件需要安装 PostgreSQL 数据库服务器软件。"), true);
    const QString site = InstallationSetting(QStringLiteral("WebAddress"));
    WebLabel1 = new TWebLabel(this);
    WebLabel1->setObjectName(QStringLiteral("WebLabel1"));
    WebLabel1->SetURLAdd(site);
    WebLabel1->setText(site);
    // Without a WebAddress setting the download hint and the address row are left out. WebLabel1
    // is created either way, so the public pointer stays valid; it is hidden because no layout
    // places it.
    if (!site.isEmpty()) {
        addHelp(QStringLiteral("请到我们网站下载 PostgreSQL 数据库服务器软件安装说明。"), true);
        auto* siteRow = new QHBoxLayout;
        auto* siteLabel = new QLabel(QStringLiteral("我们网站是："), this);
        QPalette pal = siteLabel->palette();
        pal.setColor(QPalette::WindowText, Qt::red);
        siteLabel->setPalette(pal);
        m_help << siteLabel;
        siteRow->addWidget(siteLabel);
        siteRow->addWidget(WebLabel1);
        siteRow->addStretch();
        help->addLayout(siteRow);
    } else {
        WebLabel1->hide();
    }

    Button_ok = new QPushButton(QStringLiteral("确定"), this);
    Button_ok->setObjectName(QStringLiteral("Button_ok"));
    Button_Close = new QPushButton(QStringLiteral("关闭"), this);
    Button_Close->setObjectName(QStringLiteral("Button_Close"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button_ok);
    buttons->addWidget(Button_Close);
    auto* top = new QVBoxLayout(this);
    top->addLayout(form);
    top->addLayout(help);
    top->addLayout(buttons);
    SetCancelButton(Button_ok); // Esc runs the checks of OK
    SetEnterMovesFocus(true);

    connect(Button_ok, &QPushButton::clicked, this, [this] { Button_okClick(); });
    connect(Button_Close, &QPushButton::clicked, this, [this] { Button_CloseClick(); });
    // Connected after the items were added: the first addItem already moved the index from -1 to
    // 0, and that change does not reach DriverChanged. This is why the constructor calls
    // DriverChanged itself at the end.
    connect(ComboBox_Driver, &QComboBox::currentIndexChanged, this, [this] { DriverChanged(); });
    // textEdited fires for the user's edits but not for setText or clear, so SetValues can fill
    // the box without marking the password as typed. Using textChanged here would lose the
    // "unchanged" state on loading.
    connect(QZEdit2, &QLineEdit::textEdited, this, [this] {
        m_passwordTouched = true;
        QZEdit2->setPlaceholderText(QString());
    });
    FormCreate();
    DriverChanged();
}

void TSetServerLinkForm::FormCreate()
{
    for (TQZEdit* edit : {QZEdit1, QZEdit3, QZEdit2}) {
        edit->SetColor(SessionEditColor);
        edit->SetExitColor(SessionEditColor);
        edit->SetColorOnFocus(SessionFocusColor);
    }
}

bool TSetServerLinkForm::ServerBackend() const
{
    // Compares the item's data, not its visible caption, so the captions can be reworded freely.
    // The data strings must stay equal to the Driver values that SetValues looks up.
    return ComboBox_Driver->currentData().toString() == QLatin1String("PSQL");
}

// QZEdit1 serves both back-ends and only its label changes. Switching clears no box: a user name
// typed for the server stays in the disabled box, and Values still returns it.
void TSetServerLinkForm::DriverChanged()
{
    const bool server = ServerBackend();
    m_serverLabel->setText(server ? QStringLiteral("服务器名称") : QStringLiteral("数据库文件"));
    QZEdit3->setEnabled(server);
    QZEdit2->setEnabled(server);
}

QStringList TSetServerLinkForm::HelpTexts() const
{
    QStringList texts;
    for (const QLabel* label : m_help)
        texts << label->text();
    return texts;
}

void TSetServerLinkForm::SetValues(const TServerLinkValues& values)
{
    // findData gives -1 for an unknown driver. The first entry, SQLITE, is then selected, and that
    // is what Values reports afterwards.
    const int index = ComboBox_Driver->findData(values.Driver);
    ComboBox_Driver->setCurrentIndex(index < 0 ? 0 : index);
    QZEdit1->setText(values.Server);
    QZEdit3->setText(values.UserName);
    QZEdit2->clear();
    // With PasswordUnchanged set, the incoming Password is ignored and the box stays empty behind
    // the placeholder. Otherwise the password goes into the box and counts as typed, so Values
    // returns it even if the user does not touch it.
    m_passwordTouched = !values.PasswordUnchanged;
    QZEdit2->setPlaceholderText(values.PasswordUnchanged ? kUnchanged : QString());
    if (!values.PasswordUnchanged)
        QZEdit2->setText(values.Password);
}

TServerLinkValues TSetServerLinkForm::Values() const
{
    TServerLinkValues v;
    v.Driver = ComboBox_Driver->currentData().toString();
    // Only the server text is trimmed: " db1 " comes back as "db1", while the user name and
    // password come back exactly as typed.
    v.Server = QZEdit1->text().trimmed();
    v.UserName = QZEdit3->text();
    // Callers must look at PasswordUnchanged before using Password, as an empty Password has two
    // meanings. Untouched gives empty with PasswordUnchanged true; typed and erased again gives
    // empty with PasswordUnchanged false, which is a real empty password.
    v.Password = m_passwordTouched ? QZEdit2->text() : QString();
    v.PasswordUnchanged = !m_passwordTouched;
    return v;
}

// The checks run from top to bottom and stop at the first failure, with the focus in the box
// concerned and the dialog still open. They apply to the server back-end only; for SQLite an empty
// file name is accepted and stands for the default database file.
void TSetServerLinkForm::Button_okClick()
{
    if (ServerBackend()) {
        // The texts are tested as typed: a box of blanks passes.
        if (QZEdit1->text().isEmpty()) {
            ShowMsg(QStringLiteral("必须输入服务器名称"));
            QZEdit1->setFocus();
            return;
        }
        if (QZEdit3->text().isEmpty()) {
            ShowMsg(QStringLiteral("必须输入数据库用户名称"));
            QZEdit3->setFocus();
            return;
        }
        // Stored in the encoding of the pair, a character it lacks would come
        // back as another one, and the workstation could no longer connect.
        const QString user = UnstorableCharacter(QZEdit3->text());
        if (!user.isEmpty()) {
            ShowMsg(QStringLiteral("数据库用户名称中的字符“") + user + QStringLiteral("”不能保存，请改用其它字符"));
            QZEdit3->setFocus();
            return;
        }
        // An untouched password is not tested, since the box is then empty and says nothing about
        // the stored one.
        if (m_passwordTouched && !UnstorableCharacter(QZEdit2->text()).isEmpty()) {
            // the password's characters are never shown
            ShowMsg(QStringLiteral("用户口令中有不能保存的字符，请改用其它字符"));
            QZEdit2->setFocus();
            return;
        }
    }
    SetModalResult(mrOk);
}

void TSetServerLinkForm::Button_CloseClick() { SetModalResult(mrCancel); }

bool TSetServerLinkForm::Execute(TServerLinkValues& values)
{
    TSetServerLinkForm form;
    form.SetValues(values);
    ForceFocus(&form);
    if (RunModal(form) != mrOk)
        return false;
    // Reached only after mrOk, so on cancel the caller's record keeps its former content.
    values = form.Values();
    return true;
}
