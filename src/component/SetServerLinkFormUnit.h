#pragma once
// The connection-settings dialog: back-end, server (or database file), the
// database user and password. The stored password is never shown: until
// the user types a new one the password box stands for "unchanged".
#include "QZDialogUnit.h"
#include "QZEditUnit.h"
#include "QZServerLinkUnit.h"
#include "WebLabelUnit.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>

class TSetServerLinkForm : public TQZDialog {
    Q_OBJECT
public:
    explicit TSetServerLinkForm(QWidget* parent = nullptr);

    void SetValues(const TServerLinkValues& values);
    TServerLinkValues Values() const;

    QComboBox* ComboBox_Driver = nullptr;
    TQZEdit* QZEdit1 = nullptr; // server name (SQLite: database file)
    TQZEdit* QZEdit3 = nullptr; // database user name
    TQZEdit* QZEdit2 = nullptr; // password
    QPushButton* Button_ok = nullptr;
    QPushButton* Button_Close = nullptr;
    TWebLabel* WebLabel1 = nullptr;

    // The same boxes and buttons under the names the start-up code uses.
    TQZEdit*& Edit_ServerName = QZEdit1;
    TQZEdit*& Edit_UserName = QZEdit3;
    TQZEdit*& Edit_Password = QZEdit2;
    QPushButton*& button_ok = Button_ok;
    QPushButton*& button_cancel = Button_Close;

    // Whether the password box stands for the stored password.
    bool PasswordUnchanged() const { return !m_passwordTouched; }
    // The help texts under the boxes.
    QStringList HelpTexts() const;

    // Runs the dialog through RunModal; true on OK. The hook the start-up installs.
    static bool Execute(TServerLinkValues& values);

protected:
    void FormCreate();
    void Button_okClick();
    void Button_CloseClick();

private:
    void DriverChanged();
    bool ServerBackend() const;
    QLabel* m_serverLabel = nullptr;
    QList<QLabel*> m_help;
    bool m_passwordTouched = false;
};
