#include "SetServerLinkFormUnit.h"

#include "QZModalRunner.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

TSetServerLinkForm::TSetServerLinkForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("SetServerLinkForm"));
    setWindowTitle(QStringLiteral("数据库连接参数设置"));
    auto* form = new QFormLayout;
    ComboBox_Driver = new QComboBox(this);
    ComboBox_Driver->addItem(QStringLiteral("本机数据库 (SQLite)"), QStringLiteral("SQLITE"));
    ComboBox_Driver->addItem(QStringLiteral("数据库服务器 (PostgreSQL)"), QStringLiteral("PSQL"));
    Edit_ServerName = new QLineEdit(this);
    Edit_UserName = new QLineEdit(this);
    Edit_Password = new QLineEdit(this);
    Edit_Password->setEchoMode(QLineEdit::Password);
    m_serverLabel = new QLabel(QStringLiteral("服务器名称"), this);
    form->addRow(QStringLiteral("数据库类型"), ComboBox_Driver);
    form->addRow(m_serverLabel, Edit_ServerName);
    form->addRow(QStringLiteral("用户名称"), Edit_UserName);
    form->addRow(QStringLiteral("用户口令"), Edit_Password);
    button_ok = new QPushButton(QStringLiteral("确定"), this);
    button_cancel = new QPushButton(QStringLiteral("取消"), this);
    button_ok->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(button_ok);
    buttons->addWidget(button_cancel);
    auto* top = new QVBoxLayout(this);
    top->addLayout(form);
    top->addLayout(buttons);
    connect(button_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(button_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(ComboBox_Driver, &QComboBox::currentIndexChanged, this, [this] { DriverChanged(); });
    connect(Edit_Password, &QLineEdit::textEdited, this, [this] { m_passwordTouched = true; });
    DriverChanged();
}

void TSetServerLinkForm::DriverChanged()
{
    const bool server = ComboBox_Driver->currentData().toString() == QLatin1String("PSQL");
    m_serverLabel->setText(server ? QStringLiteral("服务器名称") : QStringLiteral("数据库文件"));
    Edit_UserName->setEnabled(server);
    Edit_Password->setEnabled(server);
}

void TSetServerLinkForm::SetValues(const TServerLinkValues& values)
{
    const int index = ComboBox_Driver->findData(values.Driver);
    ComboBox_Driver->setCurrentIndex(index < 0 ? 0 : index);
    Edit_ServerName->setText(values.Server);
    Edit_UserName->setText(values.UserName);
    Edit_Password->clear();
    if (values.PasswordUnchanged)
        Edit_Password->setPlaceholderText(QStringLiteral("(不变)"));
    m_passwordTouched = !values.PasswordUnchanged;
}

TServerLinkValues TSetServerLinkForm::Values() const
{
    TServerLinkValues v;
    v.Driver = ComboBox_Driver->currentData().toString();
    v.Server = Edit_ServerName->text().trimmed();
    v.UserName = Edit_UserName->text();
    v.Password = Edit_Password->text();
    v.PasswordUnchanged = !m_passwordTouched;
    return v;
}

bool TSetServerLinkForm::Execute(TServerLinkValues& values)
{
    TSetServerLinkForm form;
    form.SetValues(values);
    form.raise();
    form.activateWindow();
    if (RunModal(form) != QDialog::Accepted)
        return false;
    values = form.Values();
    return true;
}
