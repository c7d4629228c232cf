#pragma once
// The contact log of one viewing client ("看房客户往来录入编辑窗口"): the
// entries of the client current in the caller's client query, by date, then
// number; entries are added, edited, deleted and verified in the contact-log
// editor (only unverified ones change), and the first, previous, next and
// last commands move the caller's client query and show that client's log.
// An administrator redesigns the contact layout from here as from the
// viewing-client window's contact page.
#include "QZPopFormUnit.h"
#include "QZQueryUnit.h"
#include "SeeClientColumnsUnit.h"

#include <QPointer>

class QAbstractButton;
class QLabel;
class QStackedWidget;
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
    // The caller's contact-log button and the option that shows its contact
    // page: the designer may rename the log, and their captions with it.
    QPointer<QAbstractButton> ContactButton;
    QPointer<QAbstractButton> ContactPageOption;

    TQZQuery* const QyFieldName;
    QFrame* Panel1 = nullptr;
    TQZ3DLabel* Label24 = nullptr;
    QStackedWidget* Pages = nullptr;  // the grid, with PanelShow behind it
    QLabel* PanelShow = nullptr;      // "正在处理数据......"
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
    // 设置: the contact layout's designer (administrators only).
    void button_OkClick(QObject* Sender) override;

protected:
    void FormCreate() override;
    void FormShow() override;
    void button_addClick(QObject* Sender) override;
    void button_editClick(QObject* Sender) override;
    void DBGridDblClick(QObject* Sender) override;
    void FormDestroy() override;

private:
    // The first row of the bar: with the designer (administrators) or without.
    void PlaceCommands(bool administrator);
};
