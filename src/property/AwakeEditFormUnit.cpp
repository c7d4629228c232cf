/*
 * Lets the user view, edit, verify and print one reminder at a time in a small fixed window, on
 * top of the shared pop-up edit form. The constructor arranges the inherited buttons around a
 * field panel and a status bar; FormCreate and FormShow then supply the field data, the query and
 * the position. Most button handlers let the base form do its work and then refresh the status bar
 * from the query's current record. Edit and delete ask about ownership first.
 */
#include "AwakeEditFormUnit.h"

#include "AwakeRecordUnit.h"
#include "QZChildMessages.h"
#include "QZColorUnit.h"
#include "QZDataSourceUnit.h"
#include "QZFormInputRecords.h"
#include "QZServerLinkUnit.h"
#include "QZSessionUnit.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {
// The width serves both the title bar and the window, so the two stay in step.
constexpr int kClientWidth = 676;
constexpr int kClientHeight = 206;
} // namespace

TAwakeEditForm::TAwakeEditForm(bool withLocation, QWidget* owner) : TQZBasePopEditShowForm(owner)
{
    setWindowTitle(QStringLiteral("房产事务提醒显示编辑窗口"));
    layout()->setContentsMargins(0, 0, 0, 0);
    layout()->setSpacing(0);

    const TAwakeTitleBar bar = BuildAwakeTitleBar(this, kClientWidth);
    Panel4 = bar.Panel4;
    QZPanel1 = bar.QZPanel1;
    QZ3DLabel1 = bar.QZ3DLabel1;
    BodyLayout()->addWidget(Panel4);

    Panel1 = new TAwakeFieldPanel(DS, withLocation, this);
    Panel1->setFixedHeight(84);
    // These members point at the editors inside the field panel, so the form's code can reach them
    // directly; FocusDate uses the first.
    QZDBComboEdit14 = Panel1->QZDBComboEdit14;
    QZDBComboEdit15 = Panel1->QZDBComboEdit15;
    QZDBComboEdit11 = Panel1->QZDBComboEdit11;
    QZDBComboEdit1 = Panel1->QZDBComboEdit1;
    QZDBEdit18 = Panel1->QZDBEdit18;
    BodyLayout()->addWidget(Panel1);
    Panel3 = new QLabel(this);
    Panel3->setObjectName(QStringLiteral("Panel3"));
    Panel3->setFixedHeight(20);
    Panel3->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Panel3->setAlignment(Qt::AlignCenter);
    // Without this the label would not paint the background colour that RefreshAwakeStatusBar puts
    // into its palette.
    Panel3->setAutoFillBackground(true);
    BodyLayout()->addWidget(Panel3);

    // The commands in two rows: the record's, then moving and printing.
    button_Ok->setText(QStringLiteral("审核[F3]"));
    // A widget can have only one layout, so the inherited one must go before the new one is
    // installed. Deleting a layout does not delete its buttons; they are placed again below.
    delete Panel2->layout();
    auto* rows = new QVBoxLayout(Panel2);
    rows->setContentsMargins(4, 4, 4, 4);
    auto* first = new QHBoxLayout;
    auto* second = new QHBoxLayout;
    for (QWidget* b : {static_cast<QWidget*>(Button_add), static_cast<QWidget*>(button_edit),
                       static_cast<QWidget*>(button_delete), static_cast<QWidget*>(button_save),
                       static_cast<QWidget*>(button_cancel), static_cast<QWidget*>(button_Ok)})
        first->addWidget(b);
    for (QWidget* b : {static_cast<QWidget*>(button1_first), static_cast<QWidget*>(button1_prior),
                       static_cast<QWidget*>(button1_next), static_cast<QWidget*>(button1_last),
                       static_cast<QWidget*>(Button_Print), static_cast<QWidget*>(button_close)})
        second->addWidget(b);
    rows->addLayout(first);
    rows->addLayout(second);
    setFixedSize(kClientWidth, kClientHeight);

    // Both handlers capture this form, so they must not be called once it is gone.
    DS->OnStateChange = [this](QObject* s) { DSStateChange(s); };
    Button_Print->OnClick = [this](QObject*) { PrintAwakeRecord(); };
}

// Called here, while the object is still a TAwakeEditForm. In the base destructor, virtual calls
// would no longer reach this class.
TAwakeEditForm::~TAwakeEditForm() { RunDestroyHandlers(); }

void TAwakeEditForm::FormCreate()
{
    TQZBasePopEditShowForm::FormCreate();
    // Restored from a minimised state, the editor comes back lower down.
    QZChild->RestoreTop = 160;
    // PrepareShow passes this on with the query, so FormCreate has to run before the form is
    // shown.
    FieldsData = AwakeFieldsData();
}

void TAwakeEditForm::FormShow()
{
    TQZBasePopEditShowForm::FormShow();
    // Centred across the main window, 50 pixels from the top: with the window's centre at x = 960
    // and a width of 676, the left edge is at 622. Without a main window only the height changes.
    if (QWidget* main = MessageTarget())
        move(main->geometry().center().x() - width() / 2, 50);
    else
        move(x(), 50);
    PrepareShow();
}

void TAwakeEditForm::PrepareShow()
{
    // The picker and the query are taken up at show time, not in the constructor, so that values
    // assigned to the form in between are used.
    if (Query)
        m_borrowed.Install(Query, FieldsData);
    Panel1->EmployeePicker = EmployeePicker;
}

void TAwakeEditForm::SetTitle(const QString& title) { SetAwakeTitle(QZ3DLabel1, title); }

void TAwakeEditForm::RefreshAwakeStatusBar()
{
    // With no query, a closed one or an empty one there is no current record to read, and the bar
    // shows no text. A status other than kAwakeValid gets the session's form colour.
    const bool has = Query && Query->Active() && !Query->IsEmpty();
    const QString status = has ? Query->FieldByName(QStringLiteral("STATUS")).AsString() : QString();
    Panel3->setText(status);
    QPalette p = Panel3->palette();
    p.setColor(QPalette::Window, ColorOf(status == kAwakeValid ? TColor(kAwakeValidColor) : TColor(SessionFormColor)));
    Panel3->setPalette(p);
}

void TAwakeEditForm::DSStateChange(QObject*)
{
    // Verify goes with add: neither while a reminder is being edited.
    button_Ok->setEnabled(Button_add->isEnabled());
    RefreshAwakeStatusBar();
}

void TAwakeEditForm::FocusDate()
{
    // Does nothing unless editing has really begun, so button_editClick can call it without
    // knowing whether the base form started the edit.
    if (Query && Query->IsEditing())
        QZDBComboEdit14->setFocus(Qt::OtherFocusReason);
}

void TAwakeEditForm::AppendAwake()
{
    TQZQuery& q = OpenEditQuery();
    // Must come before SessionWorkDate is read below, so that the period follows the refreshed
    // date.
    RefreshServerDate();
    // The running number counts in the year of the work date as it is now.
    q.YearMonth = SessionWorkDate.mid(0, 4) + SessionWorkDate.mid(5, 2);
    q.AppendRecord();
    Adding = true;
}

void TAwakeEditForm::button_editClick(QObject* Sender)
{
    // Asked before the base handler, so a refused user never gets the record into editing.
    if (AwakeOwnershipRefused(Query, Rights, TAwakeCommand::Modify))
        return;
    TQZBasePopEditShowForm::button_editClick(Sender);
    FocusDate();
}

void TAwakeEditForm::button_deleteClick(QObject* Sender)
{
    if (AwakeOwnershipRefused(Query, Rights, TAwakeCommand::Delete))
        return;
    // The base handler does the deleting. Afterwards the query may stand on another record or on
    // none, hence the refresh.
    TQZBasePopEditShowForm::button_deleteClick(Sender);
    RefreshAwakeStatusBar();
}

void TAwakeEditForm::button_OkClick(QObject*)
{
    // VerifyAwakeRecord takes the query by reference, so a missing one has to be caught here. The
    // base handler is not called: verifying replaces it.
    if (!Query)
        return;
    VerifyAwakeRecord(*Query, Rights, PreselectOtherStatus(), this);
    RefreshAwakeStatusBar();
}

void TAwakeEditForm::button_cancelClick(QObject* Sender)
{
    TQZBasePopEditShowForm::button_cancelClick(Sender);
    RefreshAwakeStatusBar();
}

void TAwakeEditForm::button1_firstClick(QObject* Sender)
{
    // Moving to another record need not change the data source's state, so DSStateChange cannot be
    // relied on; the status bar and title are refreshed after the move. The other three moves work
    // alike.
    TQZBasePopEditShowForm::button1_firstClick(Sender);
    RefreshAwakeStatusBar();
    RefreshNavigationTitle();
}

void TAwakeEditForm::button1_priorClick(QObject* Sender)
{
    TQZBasePopEditShowForm::button1_priorClick(Sender);
    RefreshAwakeStatusBar();
    RefreshNavigationTitle();
}

void TAwakeEditForm::button1_nextClick(QObject* Sender)
{
    TQZBasePopEditShowForm::button1_nextClick(Sender);
    RefreshAwakeStatusBar();
    RefreshNavigationTitle();
}

void TAwakeEditForm::button1_lastClick(QObject* Sender)
{
    TQZBasePopEditShowForm::button1_lastClick(Sender);
    RefreshAwakeStatusBar();
    RefreshNavigationTitle();
}

void TAwakeEditForm::PrintAwakeRecord()
{
    // The request below takes the query as a pointer, but RunAwakePrint needs the object itself,
    // so nothing is printed without one.
    if (!Query)
        return;
    TSelectPrintTableInput request;
    request.PrintIndex = QStringLiteral("EditRoomAwakeForm");
    request.TemplateKind = 1;
    request.KindCaption = kAwakeTemplateCaption;
    request.PrintFields = AwakePrintFields(true, false);
    request.MasterDataSetRef = PrintDataSetName;
    // The same query is given as the default data set and to RunAwakePrint, so the print works on
    // the record set shown in the form.
    request.DefaultDataSet = Query.data();
    request.TemplateTable = kAwakeTemplateTable;
    RunAwakePrint(request, *Query, this);
}
