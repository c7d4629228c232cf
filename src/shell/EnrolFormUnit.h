#pragma once
// First-run enrolment: the company record, the first administrator with
// every right, the numbering scheme and the default report templates.
#include "QZDialogUnit.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>

class TQZEdit;

// The picture on the left of the enrolment window: towers of a housing
// estate against the sky, painted to whatever size the panel has.
class TEnrolPicture : public QWidget {
    Q_OBJECT
public:
    explicit TEnrolPicture(QWidget* parent = nullptr);
    QSize sizeHint() const override { return {170, 330}; }

protected:
    void paintEvent(QPaintEvent* event) override;
};

class TEnrolForm : public TQZDialog {
    Q_OBJECT
public:
    explicit TEnrolForm(QWidget* parent = nullptr);

    TEnrolPicture* Image1 = nullptr;
    TQZEdit* Edit_CompanyName = nullptr;
    TQZEdit* Edit_Postcode = nullptr;
    TQZEdit* Edit_Fax = nullptr;
    TQZEdit* Edit_Phone = nullptr;
    TQZEdit* Edit_Address = nullptr;
    TQZEdit* Edit_UserID = nullptr;
    TQZEdit* Edit_UserName = nullptr;
    TQZEdit* Edit_Password = nullptr;
    TQZEdit* Edit_Password2 = nullptr;
    QComboBox* ComboBox_Ime = nullptr;
    QPushButton* Button_Ok = nullptr;
    QPushButton* Button_Close = nullptr;

    void Button_OkClick();
    void Button_CloseClick();
    // Writes the default report templates, rows and bodies in one
    // transaction; false (after "报表建立过程发生错误", nothing written) when
    // the server refused one.
    static bool LoadDefaultTemplates();

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
};
