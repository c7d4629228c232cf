/*
 * Turns the shared client list into a yes-or-no question by relabelling its two closing buttons,
 * hiding the editing ones and locking the query. FormCreate then builds the columns from this
 * window's own layout query, after the base has done its part.
 */
#include "SelectShowSeeClientFormUnit.h"

#include "QZNDBGridUnit.h"
#include "QZSessionUnit.h"
#include "QZUpdateSQL.h"
#include "SeeClientQueryUnit.h"

TSelectShowSeeClientForm::TSelectShowSeeClientForm(QWidget* owner)
    : TSeeClientListForm(owner), QyFieldName(new TQZQuery(this)), UPFieldName(new TQZUpdateSQL(this))
{
    setObjectName(QStringLiteral("SelectShowSeeClientForm"));
    setWindowTitle(QStringLiteral("电话号码相同客户资料显示窗口"));
    button_Ok->setText(QStringLiteral("保存[F3]"));
    button_close->setText(QStringLiteral("不保存[F12]"));
    // The casts give the braced list one element type, whatever the buttons' own classes are.
    for (QWidget* b : {static_cast<QWidget*>(button_add), static_cast<QWidget*>(button_edit),
                       static_cast<QWidget*>(button_delete), static_cast<QWidget*>(button_save),
                       static_cast<QWidget*>(button_cancel), static_cast<QWidget*>(button_find),
                       static_cast<QWidget*>(Button_Print)})
        b->setVisible(false);
    Query->SetReadOnly(true);
    SetupClientLayoutQuery(*QyFieldName, *UPFieldName);
    QyFieldName->SetDatabaseName(kDataBaseAlias);
}

// Called here because virtual calls made from a base destructor no longer reach this class.
TSelectShowSeeClientForm::~TSelectShowSeeClientForm() { RunDestroyHandlers(); }

void TSelectShowSeeClientForm::FormCreate()
{
    TSeeClientListForm::FormCreate();
    // The users' own column layouts, their column order too.
    DBGrid->FormName = QStringLiteral("SelectShowSeeClientForm");
    DBGrid->LayoutTable = QStringLiteral("SYS_SELECT_CLIENT_DEMAND_TABLE");
    DBGrid->DatabaseName = kDataBaseAlias;
    DBGrid->UserID = SessionUserID;
    DBGrid->SetUseFieldOrder(true);
    EnsureDefaultClientFields(*QyFieldName);
    // The verifier's name and date are added to the built-in fields passed for this list.
    ArrangeClientFields(*QyFieldName, *Query, ClientListFieldOrder(),
                        ClientBuiltInFields() << QStringLiteral("VERIFY_NAME") << QStringLiteral("VERIFY_DATE"));
    SetupClientColumns(*QyFieldName, Columns, TClientList::SameTelephone, Query, DBGrid);
}

void TSelectShowSeeClientForm::FormShow()
{
    TSeeClientListForm::FormShow();
    // Set after the base handler, so the grid ends up with the focus whatever that handler did.
    DBGrid->setFocus(Qt::OtherFocusReason);
}

// Going through the button gives a double click the same path as a press on 保存.
void TSelectShowSeeClientForm::DBGridDblClick(QObject*) { ClickCommandButton(button_Ok, button_Ok); }
