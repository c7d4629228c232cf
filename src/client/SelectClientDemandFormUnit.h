#pragma once
// The contact log of one viewing client ("看房客户往来录入编辑窗口"): the
// entries of the client current in the caller's client query, by date, then
// number; entries are added, edited, deleted and verified in the contact-log
// editor (only unverified ones change), and the first, previous, next and
// last commands move the caller's client query and show that client's log.
#include "QZPopFormUnit.h"
#include "QZQueryUnit.h"
#include "SeeClientColumnsUnit.h"

#include <QPointer>

class TSelectEmployeeForm;
class TQZ3DLabel;

class TSelectClientDemandForm : public TQZAppPopForm {
    Q_OBJECT
public:
    explicit TSelectClientDemandForm(QWidget* owner = nullptr);
    ~TSelectClientDemandForm() override;

    // --- handed over by the caller ----------------------------------------------------------
    QPointer<TQZQuery> ClientQuery;
    QPointer<TSelectEmployeeForm> EmployeePicker;

    TQZQuery* const QyFieldName;
    QFrame* Panel1 = nullptr;
    TQZ3DLabel* Label24 = nullptr;
    TQZToolButton* Button_Check = nullptr;
    TQZToolButton* button1_first = nullptr;
    TQZToolButton* button1_prior = nullptr;
    TQZToolButton* button1_next = nullptr;
    TQZToolButton* button1_last = nullptr;
    TClientListColumns Columns;
    TCheckDataArray CheckData;
    TInsertDataArray Inserts;
    TEditDataArray EditStamps;
    bool AutoDemandID = false;

    void OpenClientDemands();
    // Moves the client query (0 first, 1 prior, 2 next, 3 last) and shows that client's log.
    void MoveClient(int where);
    void OpenEditor(bool add, bool edit);
    QString Heading() const;

protected:
    void FormCreate() override;
    void FormShow() override;
    void button_addClick(QObject* Sender) override;
    void button_editClick(QObject* Sender) override;
    void button_OkClick(QObject* Sender) override;
    void DBGridDblClick(QObject* Sender) override;
};
