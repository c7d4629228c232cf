#pragma once
// The connection-settings dialog: back-end, server (or database file), the
// database user and password.
#include "QZServerLinkUnit.h"

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

class TSetServerLinkForm : public QDialog {
    Q_OBJECT
public:
    explicit TSetServerLinkForm(QWidget* parent = nullptr);

    void SetValues(const TServerLinkValues& values);
    TServerLinkValues Values() const;

    QComboBox* ComboBox_Driver = nullptr;
    QLineEdit* Edit_ServerName = nullptr;
    QLineEdit* Edit_UserName = nullptr;
    QLineEdit* Edit_Password = nullptr;
    QPushButton* button_ok = nullptr;
    QPushButton* button_cancel = nullptr;

    // Runs the dialog through RunModal; true on OK. The hook the start-up installs.
    static bool Execute(TServerLinkValues& values);

private:
    void DriverChanged();
    QLabel* m_serverLabel = nullptr;
    bool m_passwordTouched = false;
};
