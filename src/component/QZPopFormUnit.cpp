/*
 * Builds pop-up dialogs that show or edit records through a row of function-key buttons. Shared
 * helpers lay out the window, create and bind the buttons and join a query, its update writer and
 * its data source; the form classes add their own handlers on top. A click or F-key reaches a
 * handler, which checks the query's state and then hands the work to the query, raising EAbort
 * where there is nothing to work on. Three of the forms own their query, while
 * TQZBasePopEditShowForm works on the caller's EditQuery, which has to be set before the form is
 * shown. Rights are read on show, before the data source is set up.
 */
#include "QZPopFormUnit.h"

#include "QZClock.h"
#include "QZConnection.h"
#include "QZDataSourceUnit.h"
#include "QZEditUnit.h"
#include "QZErrorUnit.h"
#include "QZGridViewUnit.h"
#include "QZMsgUnit.h"
#include "QZNDBGridUnit.h"
#include "QZQueryUnit.h"
#include "QZRegUnit.h"
#include "QZServerLinkUnit.h"
#include "QZTag.h"
#include "QZUpdateSQL.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QTableView>
#include <QTreeView>

#include <array>

namespace {

const QString kPendingText = QStringLiteral("必须先保存或取消新增的数据或修改后的数据");
const QString kChooseText = QStringLiteral("必须选择一个记录");

// The dialog's layout: its own area above, the row of buttons below.
QVBoxLayout* BuildPopLayout(QDialog* form, QFrame*& panel, QHBoxLayout*& buttons)
{
    auto* layout = new QVBoxLayout(form);
    layout->setContentsMargins(4, 4, 4, 4);
    auto* body = new QVBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    // The stretch of 1 gives spare height to the body, so the button row keeps its natural height.
    layout->addLayout(body, 1);
    panel = new QFrame(form);
    panel->setObjectName(QStringLiteral("Panel2"));
    panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    // It takes the focus from the program only (the save moves it there):
    // a click on one of its buttons, which take no focus, leaves the focus
    // in the field that has it, as the keyboard's F-keys do.
    panel->setFocusPolicy(Qt::NoFocus);
    buttons = new QHBoxLayout(panel);
    buttons->setContentsMargins(4, 4, 4, 4);
    // The stretch comes before the buttons, which pushes them to the right edge.
    buttons->addStretch(1);
    layout->addWidget(panel);
    return body;
}

TQZToolButton* AddButton(QFrame* panel, QHBoxLayout* row, const char* name, const QString& caption,
                         bool visible = true)
{
    auto* b = new TQZToolButton(caption, panel);
    b->setObjectName(QString::fromLatin1(name));
    b->setMinimumWidth(72);
    row->addWidget(b);
    // The dialog is not shown yet, so this only marks the button to appear with it. A hidden
    // button takes no room in the row.
    b->setVisible(visible);
    return b;
}

// The members a pop-up base keeps its bar's buttons in. A null find or
// navigation member: that button is not on the bar.
struct TPopBarSlots {
    // These are references to the form's own members, so BuildPopBar fills the form directly. The
    // form must list its members in this order, since the struct is initialised by position.
    TQZToolButton*& Ok;
    TQZToolButton*& Add;
    TQZToolButton*& Edit;
    TQZToolButton*& Delete;
    TQZToolButton*& Save;
    TQZToolButton*& Cancel;
    TQZToolButton** Find;
    TQZToolButton*& Print;
    TQZToolButton*& Close;
    // Left null by a form without navigation; otherwise the indexes stand for first, prior, next
    // and last, matching the name and caption tables in BuildPopBar.
    TQZToolButton** Navigation[4] = {};
};

// The pop-up bases' bar, in its order: first, prior, next, last, then
// 确定[F3], the add button (named and captioned as the base calls it),
// 编辑[F6] … 关闭[F12]. Save and cancel wait until there is something to save;
// the data source follows the buttons of F5 to F11.
TFKeyButtons BuildPopBar(QFrame* panel, QHBoxLayout* row, TQZDataSource* source, const TPopBarSlots& bar,
                         const char* addName, const QString& addCaption)
{
    static const char* const kNavNames[] = {"button1_first", "button1_prior", "button1_next", "button1_last"};
    static const char16_t* const kNavCaptions[] = {u"首条", u"前条", u"下条", u"末条"};
    for (int i = 0; i < 4; ++i)
        if (bar.Navigation[i])
            *bar.Navigation[i] = AddButton(panel, row, kNavNames[i], QString::fromUtf16(kNavCaptions[i]));
    TFKeyButtons keys;
    // Each button is stored twice, in the form's member and in the key table, so a click and its
    // F-key act on the same object. The order of these calls is also the order on screen.
    keys.F3 = bar.Ok = AddButton(panel, row, "button_Ok", QStringLiteral("确定[F3]"));
    keys.F5 = bar.Add = AddButton(panel, row, addName, addCaption);
    keys.F6 = bar.Edit = AddButton(panel, row, "button_edit", QStringLiteral("编辑[F6]"));
    keys.F7 = bar.Delete = AddButton(panel, row, "button_delete", QStringLiteral("删除[F7]"));
    keys.F8 = bar.Save = AddButton(panel, row, "button_save", QStringLiteral("保存[F8]"));
    keys.F9 = bar.Cancel = AddButton(panel, row, "button_cancel", QStringLiteral("取消[F9]"));
    if (bar.Find)
        keys.F10 = *bar.Find = AddButton(panel, row, "button_find", QStringLiteral("查找[F10]"));
    keys.F11 = bar.Print = AddButton(panel, row, "Button_Print", QStringLiteral("打印[F11]"));
    keys.F12 = bar.Close = AddButton(panel, row, "button_close", QStringLiteral("关闭[F12]"));
    keys.F8->setEnabled(false);
    keys.F9->setEnabled(false);

    // These follow the creation of the buttons, since the pointers are copied here. A form that
    // wants another button in one of these places has to assign it after BuildPopBar returns.
    source->ButtonAdd = keys.F5;
    source->ButtonEdit = keys.F6;
    source->ButtonDelete = keys.F7;
    source->ButtonSave = keys.F8;
    source->ButtonCancel = keys.F9;
    source->ButtonFind = keys.F10;
    source->ButtonPrint = keys.F11;
    return keys;
}

// Binds the bar's OK, add, edit, delete, save, cancel and close buttons to
// the form's handlers, in that order.
template <class Form>
void BindPopClicks(Form* form, const TFKeyButtons& keys, const std::array<void (Form::*)(QObject*), 7>& clicks)
{
    // The order must match the handler array that the forms pass in. Find (F10) and print (F11)
    // are not in it, so a form binds those itself.
    TQZToolButton* const buttons[] = {keys.F3, keys.F5, keys.F6, keys.F7, keys.F8, keys.F9, keys.F12};
    for (std::size_t i = 0; i < clicks.size(); ++i) {
        // Copied, because the handler array is a temporary that is gone once the constructor's
        // statement ends, while the lambda lives as long as the button.
        const auto click = clicks[i];
        buttons[i]->OnClick = [form, click](QObject* sender) { (form->*click)(sender); };
    }
}

// A null, a closed and an empty data set all answer false, and the order of the tests keeps
// IsEmpty from being asked of the first two.
bool HasRecord(const TQZDataSet* dataSet) { return dataSet && dataSet->Active() && !dataSet->IsEmpty(); }

// The rights of the dialog's program, read for the user when it names one;
// the bar's add, edit and delete follow the add right, print its own.
void ApplyBarRights(TQZChild* child, const QString& compose, const QString& program, TProgramRights& rights,
                    const TFKeyButtons& keys)
{
    // Without both names the rights stay as the form set them, for example Add set to true in
    // TQZAppPopForm::FormCreate.
    if (!compose.isEmpty() && !program.isEmpty())
        child->LoadRights(compose, program, rights, SessionUserID);
    // With the add right missing, F5, F6 and F7 are all greyed; no separate edit or delete right
    // is looked at here.
    for (TQZToolButton* b : {keys.F5, keys.F6, keys.F7})
        b->setEnabled(rights.Add);
    keys.F11->setEnabled(rights.Print);
}

// 确定: the dialog closes with mrOk on a record, else it asks for one.
void AcceptRecord(TQZForm* form, const TQZDataSet* dataSet)
{
    if (HasRecord(dataSet))
        form->SetModalResult(mrOk);
    else
        ShowMsg(kChooseText);
}

// 取消 of a dialog's own query (a closed one: a silent abort).
void CancelRecord(TQZQuery* query)
{
    if (!query->Active())
        throw EAbort();
    query->CancelRecord();
}

void SetSessionColors(QObject* o, bool keepColor)
{
    // Controls with the colour interface are set through it; other objects get the same values as
    // Qt properties by name. With keepColor the control's present background stays, but its focus
    // and exit colours still change.
    if (TQZColorControl* c = ColorControlOf(o)) {
        c->SetColorOnFocus(SessionFocusColor);
        c->SetExitColor(SessionFormColor);
        if (!keepColor)
            c->SetColor(SessionFormColor);
        return;
    }
    o->setProperty("ColorOnFocus", SessionFocusColor);
    o->setProperty("ExitColor", SessionFormColor);
    if (!keepColor)
        o->setProperty("Color", SessionFormColor);
}

// The session values TQZChild receives in the pop-ups that are no window base.
void FillChildFromSession(TQZChild* child)
{
    // Both callers run this before AttachForm, so the child already holds the session's values
    // when it attaches.
    child->DataBaseName = kDataBaseAlias;
    child->Language = SessionLanguage;
    child->Color = SessionFormColor;
    child->LabelColor = SessionLabelColor;
    child->EditColor = SessionEditColor;
    child->ColorOnFocus = SessionFocusColor;
    child->SqlType = SessionSqlType;
}

void SetupQueryWriter(TQZQuery* query, TQZUpdateSQL* writer, TQZDataSource* source)
{
    query->setObjectName(QStringLiteral("Query"));
    writer->setObjectName(QStringLiteral("UpdateSQL1"));
    source->setObjectName(QStringLiteral("DS"));
    // Changes are cached in the query and written through the update object, so the two settings
    // belong together.
    query->SetCachedUpdates(true);
    query->SetUpdateObject(writer);
    // The link is made in both directions: the query knows its data source and the data source its
    // data set.
    query->QZDS = source;
    source->SetDataSet(query);
    // Editing is begun by the add and edit handlers through AppendRecord and EditRecord.
    source->SetAutoEdit(false);
    source->ActiveColor = true;
}

} // namespace

// Navigation of the one-record dialogs.
void NavFirst(TQZDataSet* d)
{
    // Without a record the click is ignored, with no message.
    if (HasRecord(d))
        d->First();
}
void NavLast(TQZDataSet* d)
{
    if (HasRecord(d))
        d->Last();
}
void NavPrior(TQZDataSet* d)
{
    if (!d || !d->Active())
        return;
    // The test follows the move, so the message depends on where Prior ended. Unlike NavFirst, an
    // empty but open data set is not turned away here.
    d->Prior();
    if (d->Bof())
        ShowMsg(QStringLiteral("已到第一个纪录"));
}
void NavNext(TQZDataSet* d)
{
    if (!d || !d->Active())
        return;
    // The mirror of NavPrior, with Eof asked after the move.
    d->Next();
    if (d->Eof())
        ShowMsg(QStringLiteral("已到最后一个纪录"));
}

// --- TQZBasePopForm --------------------------------------------------------------------------

TQZBasePopForm::TQZBasePopForm(QWidget* owner)
    : TQZBaseForm(owner), Query(new TQZQuery(this)), DS(new TQZDataSource(this)), UpdateSQL1(new TQZUpdateSQL(this))
{
    SetupQueryWriter(Query, UpdateSQL1, DS);
    QHBoxLayout* row = nullptr;
    // BuildPopLayout fills Panel2 and row through its reference parameters; BuildPopBar needs
    // both, so the layout must come first.
    m_body = BuildPopLayout(this, Panel2, row);
    m_keys = BuildPopBar(Panel2, row, DS,
                         {button_Ok, Button_add, button_edit, button_delete, button_save, button_cancel, &button_find,
                          Button_Print, button_close},
                         "Button_add", QStringLiteral("增加[F5]"));
    DS->ButtonLast = button_Ok;
    using F = TQZBasePopForm;
    BindPopClicks<F>(this, m_keys, {&F::button_OkClick, &F::Button_addClick, &F::button_editClick, &F::button_deleteClick,
                                    &F::button_saveClick, &F::button_cancelClick, &F::button_closeClick});
}

// The handlers run in the destructor's body, before the Qt base class deletes the child objects,
// so the query and buttons can still be reached.
TQZBasePopForm::~TQZBasePopForm() { RunDestroyHandlers(); }

void TQZBasePopForm::FormCreate()
{
    TQZBaseForm::FormCreate();
    Query->SetStatusEditValue(QStringLiteral("未审核"));
}

void TQZBasePopForm::FormShow()
{
    TQZBaseForm::FormShow();
    // The rights come first and UpdateControls last, once the query and the data source have been
    // set up.
    ApplyBarRights(QZChild, ComposeName, ProgramName, Rights, m_keys);
    SetupQuery(Query);
    SetupDataSource(DS);
    DS->UpdateControls();
}

void TQZBasePopForm::FormClose(TCloseAction& Action)
{
    TQZBaseForm::FormClose(Action);
    // Set after the base handler, so hiding wins over whatever that handler chose. The form object
    // and its query outlive the close.
    Action = caHide;
}

void TQZBasePopForm::FormKeyDown(int& Key, Qt::KeyboardModifiers Shift)
{
    // Key is passed by reference, so the base handler sees it first and the buttons get what it
    // leaves.
    TQZBaseForm::FormKeyDown(Key, Shift);
    ClickFKeyButton(Key, m_keys, this);
}

void TQZBasePopForm::Button_addClick(QObject*)
{
    if (!Query->Active())
        throw EAbort();
    // The server date is refreshed before the record is begun, so an append that uses the date
    // finds the current one.
    RefreshServerDate();
    Query->AppendRecord();
    // Set only after AppendRecord returns; an append that throws leaves the flag as it was.
    Adding = true;
}

void TQZBasePopForm::Button_add8Click(QObject*)
{
    // Appends like Button_addClick, but neither refreshes the server date nor sets Adding.
    if (!Query->Active())
        throw EAbort();
    Query->AppendRecord();
}

void TQZBasePopForm::button_editClick(QObject*)
{
    if (!Query->Active())
        throw EAbort();
    // A closed query aborts the handler, while an open but empty one just returns.
    if (Query->IsEmpty())
        return;
    RefreshServerDate();
    Query->EditRecord();
}

void TQZBasePopForm::button_deleteClick(QObject*)
{
    if (!Query->Active())
        throw EAbort();
    if (!Query->IsEmpty())
        Query->DeleteRecord();
}

void TQZBasePopForm::button_saveClick(QObject*)
{
    // The field being typed in gives its value to the record first.
    Panel2->setFocus(Qt::OtherFocusReason);
    if (!Query->Active())
        throw EAbort();
    // Asked only after the focus has moved, so a value handed over on leaving the field counts.
    // With no edit in progress the click does nothing.
    if (Query->IsEditing())
        Query->SaveRecord();
}

void TQZBasePopForm::button_cancelClick(QObject*) { CancelRecord(Query); }

void TQZBasePopForm::button_OkClick(QObject*) { AcceptRecord(this, Query); }

void TQZBasePopForm::button_closeClick(QObject*) { close(); }

// --- TQZBasePopEditShowForm -----------------------------------------------------------------

TQZBasePopEditShowForm::TQZBasePopEditShowForm(QWidget* owner) : TQZBaseForm(owner), DS(new TQZDataSource(this))
{
    // This form creates no query; DS stays without a data set until FormShow connects EditQuery.
    DS->setObjectName(QStringLiteral("DS"));
    DS->SetAutoEdit(false);
    DS->ActiveColor = true;
    // This replaces the whole set of window flags. Minimise and maximise buttons are not in the
    // list, so the title bar offers only the system menu and close.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    QHBoxLayout* row = nullptr;
    m_body = BuildPopLayout(this, Panel2, row);
    // The null stands in the find position, so no find button is made and F10 is not assigned by
    // BuildPopBar.
    TPopBarSlots bar{button_Ok,     Button_add, button_edit, button_delete, button_save, button_cancel, nullptr,
                       Button_Print, button_close};
    bar.Navigation[0] = &button1_first;
    bar.Navigation[1] = &button1_prior;
    bar.Navigation[2] = &button1_next;
    bar.Navigation[3] = &button1_last;
    m_keys = BuildPopBar(Panel2, row, DS, bar, "Button_add", QStringLiteral("增加[F5]"));
    DS->ButtonFirst = button1_first;
    DS->ButtonPrior = button1_prior;
    DS->ButtonNext = button1_next;
    DS->ButtonLast = button1_last;
    // Has to come after BuildPopBar, which writes ButtonFind itself.
    DS->ButtonFind = Button_add;

    using F = TQZBasePopEditShowForm;
    BindPopClicks<F>(this, m_keys, {&F::button_OkClick, &F::Button_addClick, &F::button_editClick, &F::button_deleteClick,
                                    &F::button_saveClick, &F::button_cancelClick, &F::button_closeClick});
    // The navigation buttons have no F-key and are not in the list of BindPopClicks, so they are
    // bound one by one.
    button1_first->OnClick = [this](QObject* s) { button1_firstClick(s); };
    button1_prior->OnClick = [this](QObject* s) { button1_priorClick(s); };
    button1_next->OnClick = [this](QObject* s) { button1_nextClick(s); };
    button1_last->OnClick = [this](QObject* s) { button1_lastClick(s); };
}

TQZBasePopEditShowForm::~TQZBasePopEditShowForm() { RunDestroyHandlers(); }

void TQZBasePopEditShowForm::FormShow()
{
    TQZBaseForm::FormShow();
    ApplyBarRights(QZChild, ComposeName, ProgramName, Rights, m_keys);
    // The query keeps the caller's settings.
    DS->SetDataSet(EditQuery);
    // Runs after SetDataSet, so the data source is set up with the caller's query already
    // connected.
    SetupDataSource(DS);
    DS->UpdateControls();
}

void TQZBasePopEditShowForm::FormClose(TCloseAction& Action)
{
    TQZBaseForm::FormClose(Action);
    Action = caHide;
}

void TQZBasePopEditShowForm::FormCloseQuery(bool& CanClose)
{
    // A missing EditQuery does not block closing; a pending edit does, until it is saved or
    // cancelled.
    if (EditQuery && EditQuery->IsEditing()) {
        ShowMsg(QStringLiteral("必须先按“保存”或“取消”按钮后才能关闭窗口"));
        CanClose = false;
    }
}

void TQZBasePopEditShowForm::FormActivate()
{
    // A record left pending by a window that cannot save it is dropped when
    // the dialog comes back to the front.
    if (EditQuery && EditQuery->IsEditing() && !button_save->isEnabled())
        EditQuery->CancelRecord();
}

void TQZBasePopEditShowForm::FormKeyDown(int& Key, Qt::KeyboardModifiers Shift)
{
    TQZBaseForm::FormKeyDown(Key, Shift);
    ClickFKeyButton(Key, m_keys, this);
}

TQZQuery& TQZBasePopEditShowForm::OpenEditQuery() const
{
    // Throwing here lets the handlers use the returned reference without a check of their own: it
    // stands for a query that exists and is open.
    if (!EditQuery || !EditQuery->Active())
        throw EAbort();
    return *EditQuery;
}

void TQZBasePopEditShowForm::Button_addClick(QObject*)
{
    // Fetched first, so a closed query aborts before the server date is read.
    TQZQuery& q = OpenEditQuery();
    RefreshServerDate();
    q.AppendRecord();
    Adding = true;
}

void TQZBasePopEditShowForm::Button_add8Click(QObject*) { OpenEditQuery().AppendRecord(); }

void TQZBasePopEditShowForm::button_editClick(QObject*)
{
    TQZQuery& q = OpenEditQuery();
    if (q.IsEmpty())
        return;
    RefreshServerDate();
    q.EditRecord();
}

void TQZBasePopEditShowForm::button_deleteClick(QObject*)
{
    TQZQuery& q = OpenEditQuery();
    if (!q.IsEmpty())
        q.DeleteRecord();
}

void TQZBasePopEditShowForm::button_saveClick(QObject*)
{
    // The focus moves before the query is looked at, so the field being typed in gives up its
    // value first.
    Panel2->setFocus(Qt::OtherFocusReason);
    TQZQuery& q = OpenEditQuery();
    if (q.IsEditing())
        q.SaveRecord();
}

void TQZBasePopEditShowForm::button_cancelClick(QObject*) { OpenEditQuery().CancelRecord(); }

void TQZBasePopEditShowForm::button_OkClick(QObject*) { AcceptRecord(this, EditQuery); }

void TQZBasePopEditShowForm::button_closeClick(QObject*) { close(); }

void TQZBasePopEditShowForm::button1_firstClick(QObject*)
{
    // RecordMoved is called even where the position did not change, for example on an empty query,
    // so it must cope with being called for the same record again.
    NavFirst(EditQuery);
    RecordMoved();
}

void TQZBasePopEditShowForm::button1_priorClick(QObject*)
{
    NavPrior(EditQuery);
    RecordMoved();
}

void TQZBasePopEditShowForm::button1_nextClick(QObject*)
{
    NavNext(EditQuery);
    RecordMoved();
}

void TQZBasePopEditShowForm::button1_lastClick(QObject*)
{
    NavLast(EditQuery);
    RecordMoved();
}

bool TQZBasePopEditShowForm::Editing() const { return EditQuery && EditQuery->IsEditing(); }

QString TQZBasePopEditShowForm::TypedText(const QString& name) const
{
    auto* e = Editor<QLineEdit>(name);
    // A missing editor and a blank one both give an empty string, so the caller cannot tell them
    // apart. Surrounding spaces are cut.
    return e ? e->text().trimmed() : QString();
}

QFrame* TQZBasePopEditShowForm::MakeFieldPanel(const QSize& size)
{
    // The panel belongs to the dialog but is put in no layout here; the caller places it and fills
    // it with fields.
    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Panel1->setFixedSize(size);
    return Panel1;
}

void TQZBasePopEditShowForm::MoveOverMainWindow()
{
    // Centres the dialog across its owner's window, with its top 50 pixels down the screen. For a
    // window from x 0 to 1199 and a dialog 400 wide, x becomes 599 - 200 = 399. It uses the
    // present width, so the size has to be settled before the call. Without a parent the position
    // is left alone.
    if (QWidget* main = parentWidget() ? parentWidget()->window() : nullptr)
        move(main->geometry().center().x() - width() / 2, 50);
}

// --- TQZAppPopForm ------------------------------------------------------------------------------

TQZAppPopForm::TQZAppPopForm(QWidget* owner)
    : TQZForm(owner), QZChild(new TQZChild(this)), Query(new TQZQuery(this)), DS(new TQZDataSource(this)),
      UpdateSQL1(new TQZUpdateSQL(this)), DBGrid(new TQZNDBGrid(this))
{
    SetupQueryWriter(Query, UpdateSQL1, DS);
    QHBoxLayout* row = nullptr;
    m_body = BuildPopLayout(this, Panel2, row);
    DBGrid->setObjectName(QStringLiteral("DBGrid"));
    // The grid reads through DS, which SetupQueryWriter has already joined to the query.
    DBGrid->SetDataSource(DS);
    m_body->addWidget(DBGrid);
    m_keys = BuildPopBar(Panel2, row, DS,
                         {button_Ok, button_add, button_edit, button_delete, button_save, button_cancel, &button_find,
                          Button_Print, button_close},
                         "button_add", QStringLiteral("新增[F5]"));
    using F = TQZAppPopForm;
    BindPopClicks<F>(this, m_keys, {&F::button_OkClick, &F::button_addClick, &F::button_editClick, &F::button_deleteClick,
                                    &F::button_saveClick, &F::button_cancelClick, &F::button_closeClick});
    // The handler runs through QZGuard, since Qt does not support exceptions that leave a slot.
    connect(DBGrid, &QAbstractItemView::doubleClicked, this,
            [this] { QZGuard([this] { DBGridDblClick(DBGrid); }, this); });
}

TQZAppPopForm::~TQZAppPopForm() { RunDestroyHandlers(); }

void TQZAppPopForm::FormCreate()
{
    // The starting value for a dialog that names no program. Where both names are set, FormShow
    // loads the user's rights into the same structure.
    Rights.Add = true;
    FillChildFromSession(QZChild);
    // Dates are always "yyyy-MM-dd" in this program.
    QZChild->AttachForm();
    ApplyControlSettings(this, SessionImeName);
    // On back-ends other than SQL Server the session's work date is taken from the local clock.
    // Both the date and its text form are session-wide values, so they are set together to stay in
    // step.
    if (SessionSqlType != urSql_Server) {
        SessionWorkDateValue = LocalNow().date();
        SessionWorkDate = SessionWorkDateValue.toString(QStringLiteral("yyyy-MM-dd"));
    }
}

void TQZAppPopForm::StampQuery(TQZQuery* query) { StampSessionValues(query, false); }

void TQZAppPopForm::SetupDataSource(TQZDataSource* dataSource)
{
    if (!dataSource)
        return;
    // A null data source has already returned, so a caller may pass an optional one.
    dataSource->HookStateChange();
    dataSource->RightAdd = Rights.Add;
    // The add right also governs editing and deleting: with Rights.Add false, all three are
    // refused in the data source and greyed on the bar.
    dataSource->RightEdit = Rights.Add;
    dataSource->RightDelete = Rights.Add;
    dataSource->RightPrint = Rights.Print;
    dataSource->RightCheck = Rights.Verify;
    button_add->setEnabled(Rights.Add);
    button_edit->setEnabled(Rights.Add);
    button_delete->setEnabled(Rights.Add);
    // Has to follow the right fields set above, which it applies.
    dataSource->ApplyRights();
    dataSource->EditColor = SessionEditColor;
    dataSource->BrowseColor = SessionFormColor;
    dataSource->ColorOnFocus = SessionFocusColor;
}

void TQZAppPopForm::FormShow()
{
    // Rights must be loaded before SetupDataSource, which copies them into DS; the other way
    // round, DS would work with the values from FormCreate.
    ApplyBarRights(QZChild, ComposeName, ProgramName, Rights, m_keys);
    StampQuery(Query);
    SetupDataSource(DS);
    DS->UpdateControls();
    if (button_Ok->isEnabled() && button_Ok->isVisibleTo(this))
        button_Ok->setFocus(Qt::OtherFocusReason);
    // Focused last, so the list and not the OK button has the focus when the dialog opens.
    DBGrid->setFocus(Qt::OtherFocusReason);
}

void TQZAppPopForm::FormClose(TCloseAction& Action) { Action = caHide; }

void TQZAppPopForm::FormCloseQuery(bool& CanClose)
{
    // Closing is refused while a record is being added or changed, so the pending values are not
    // silently left behind.
    if (Query->IsEditing()) {
        ShowMsg(kPendingText);
        CanClose = false;
    }
}

void TQZAppPopForm::FormKeyDown(int& Key, Qt::KeyboardModifiers Shift)
{
    TQZForm::FormKeyDown(Key, Shift);
    ClickFKeyButton(Key, m_keys, this);
}

void TQZAppPopForm::button_addClick(QObject*)
{
    if (!Query->Active())
        throw EAbort();
    Query->AppendRecord();
}

void TQZAppPopForm::button_editClick(QObject*)
{
    // An empty query aborts here too, where TQZBasePopForm's edit handler would just return.
    if (!HasRecord(Query))
        throw EAbort();
    Query->EditRecord();
}

void TQZAppPopForm::button_deleteClick(QObject*)
{
    if (!HasRecord(Query))
        throw EAbort();
    Query->DeleteRecord();
}

void TQZAppPopForm::button_saveClick(QObject*)
{
    Panel2->setFocus(Qt::OtherFocusReason);
    // There is no separate test for a closed query: IsEditing alone decides whether anything is
    // saved.
    if (Query->IsEditing())
        Query->SaveRecord();
}

void TQZAppPopForm::button_cancelClick(QObject*) { CancelRecord(Query); }

void TQZAppPopForm::button_OkClick(QObject*) { AcceptRecord(this, Query); }

// Ends the dialog with mrCancel, so the caller can tell it from the mrOk of AcceptRecord.
void TQZAppPopForm::button_closeClick(QObject*) { SetModalResult(mrCancel); }

void TQZAppPopForm::DBGridDblClick(QObject*) {}

// --- TQZAppPopShowForm -------------------------------------------------------------------------

TQZAppPopShowForm::TQZAppPopShowForm(QWidget* owner)
    : TQZForm(owner), QZChild(new TQZChild(this)), Query(new TQZQuery(this)), DS(new TQZDataSource(this)),
      UpdateSQL1(new TQZUpdateSQL(this))
{
    SetupQueryWriter(Query, UpdateSQL1, DS);
    QHBoxLayout* row = nullptr;
    m_body = BuildPopLayout(this, Panel2, row);
    // Created hidden, so a dialog that only shows data offers just the close button. FormKeyDown
    // ignores F3 while it stays hidden.
    Button_ok = AddButton(Panel2, row, "Button_ok", QStringLiteral("确定[F3]"), false);
    button_close = AddButton(Panel2, row, "button_close", QStringLiteral("关闭[F12]"));
    button_close->OnClick = [this](QObject* s) { button_closeClick(s); };
    // The OK button closes with mrOk (the F3 key does the same).
    Button_ok->OnClick = [this](QObject*) { SetModalResult(mrOk); };
    // The navigation handlers work on NavQuery and not on Query. FormCreate sets it again, so
    // another query has to be assigned after FormCreate has run.
    NavQuery = Query;
}

TQZAppPopShowForm::~TQZAppPopShowForm() { RunDestroyHandlers(); }

void TQZAppPopShowForm::ApplySessionColors()
{
    // inherits also matches derived classes and the first matching branch wins, so the order of
    // the tests matters. TQZDBEdit is tested first to give its tag a say.
    for (QObject* o : FormComponents(this)) {
        if (o->inherits("TQZDBEdit")) {
            // An edit tagged 3 keeps its own background and takes only the focus and exit colours.
            SetSessionColors(o, QZTag(o) == 3);
        } else if (o->inherits("TQZEdit") || o->inherits("TQZListBox") || o->inherits("TQZComboBox")
                   || o->inherits("TQZComboEdit") || o->inherits("TQZDBComboEdit") || o->inherits("TQZDBComboBox")
                   || o->inherits("TQZDBLookupListBox") || o->inherits("TQZDBLookupComboBox")) {
            SetSessionColors(o, false);
        } else if (o->inherits("TQZDBGrid")) {
            o->setProperty("ColorOnFocus", SessionFocusColor);
            o->setProperty("Color", SessionFormColor);
            // The header, grid line and selection settings exist only on a table view, so they are
            // skipped for a grid of another kind.
            if (auto* view = qobject_cast<QTableView*>(o)) {
                view->setSelectionBehavior(QAbstractItemView::SelectItems);
                view->horizontalHeader()->setVisible(true);
                view->verticalHeader()->setVisible(true);
                view->setShowGrid(true);
                view->setTabKeyNavigation(true);
                view->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
            }
        } else if (auto* tree = qobject_cast<QTreeView*>(o)) {
            // The palette is copied, changed and set back, so the tree's other colours stay as
            // they were.
            QPalette p = tree->palette();
            p.setColor(QPalette::Base, ColorOf(SessionFormColor));
            tree->setPalette(p);
        } else if (auto* source = qobject_cast<TQZDataSource*>(o)) {
            source->BrowseColor = SessionFormColor;
            source->EditColor = SessionEditColor;
        } else if (auto* query = qobject_cast<TQZQuery*>(o)) {
            query->ColorOnFocus = SessionFocusColor;
        }
    }
}

void TQZAppPopShowForm::StampQuery(TQZQuery* query) { StampSessionValues(query, true); }

void TQZAppPopShowForm::ApplyColors(TQZDataSource* dataSource)
{
    if (!dataSource)
        return;
    // Sets colours only; unlike TQZAppPopForm::SetupDataSource, it passes on no rights.
    dataSource->HookStateChange();
    dataSource->EditColor = SessionEditColor;
    dataSource->BrowseColor = SessionFormColor;
    dataSource->ColorOnFocus = SessionFocusColor;
}

void TQZAppPopShowForm::FormCreate()
{
    // Runs over the form's components first; DS then gets its focus colour and state hook from
    // ApplyColors below.
    ApplySessionColors();
    NavQuery = Query;
    Query->SetDatabaseName(kDataBaseAlias);
    FillChildFromSession(QZChild);
    QZChild->AttachForm();
    // This pop-up is no child window of the main window: it posts no notices.
    QZChild->SetWindowHandle(-1);
    ApplyColors(DS);
    StampQuery(Query);
}

void TQZAppPopShowForm::FormKeyDown(int& Key, Qt::KeyboardModifiers Shift)
{
    TQZForm::FormKeyDown(Key, Shift);
    if (Key == Qt::Key_F3) {
        // isVisibleTo asks whether the button itself is hidden within the form, so F3 cannot
        // accept a dialog whose OK button is hidden or disabled.
        if (Button_ok->isEnabled() && Button_ok->isVisibleTo(this))
            SetModalResult(mrOk);
    } else if (Key == Qt::Key_F12) {
        // F12 goes through the button, so it runs the same OnClick as the mouse.
        ClickCommandButton(button_close, this);
    }
}

void TQZAppPopShowForm::button_closeClick(QObject*) { close(); }
// These four only move NavQuery; the Nav functions cope with a null or closed data set and show
// the message at either end.
void TQZAppPopShowForm::button1_firstClick(QObject*) { NavFirst(NavQuery); }
void TQZAppPopShowForm::button1_priorClick(QObject*) { NavPrior(NavQuery); }
void TQZAppPopShowForm::button1_nextClick(QObject*) { NavNext(NavQuery); }
void TQZAppPopShowForm::button1_lastClick(QObject*) { NavLast(NavQuery); }
