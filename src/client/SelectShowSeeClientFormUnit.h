#pragma once
// "电话号码相同客户资料显示窗口": the question a client's save asks when
// other clients already have its telephone number. The caller gives the list
// its rows (SameTelephoneStatement) and its caption; the user saves anyway,
// "保存[F3]" (or a double click on a row: the modal result 1), or does not,
// "不保存[F12]" or the close box (2). The list only shows: it offers no find,
// sort, add, edit, delete or print, and never changes its rows.
#include "SeeClientListFormUnit.h"

class TQZUpdateSQL;

class TSelectShowSeeClientForm : public TSeeClientListForm {
    Q_OBJECT
public:
    explicit TSelectShowSeeClientForm(QWidget* owner = nullptr);
    ~TSelectShowSeeClientForm() override;

    // The client layout rows, its own.
    TQZQuery* const QyFieldName;
    TQZUpdateSQL* const UPFieldName;

protected:
    void FormCreate() override;
    void FormShow() override;
    void DBGridDblClick(QObject* Sender) override;
};
