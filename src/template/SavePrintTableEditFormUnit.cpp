/*
 * Shows the stored templates of one kind in a grid, where the user picks, renames or deletes one.
 * The constructor wires the controls through DS to the query owned by the store, and the list is
 * opened when the form is shown. Buttons, function keys and double clicks end in the same click
 * handlers, which act on the query's current row; its state changes come back through
 * StateChanged. Closing by button or window frame is refused while a row is in edit.
 */
#include "SavePrintTableEditFormUnit.h"

#include "QZDataSourceUnit.h"
#include "QZEditUnit.h"
#include "QZErrorUnit.h"
#include "QZMsgUnit.h"
#include "QZNDBGridUnit.h"
#include "QZQueryUnit.h"
#include "QZSessionUnit.h"
#include "ReportStoreUnit.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

// The store is held by reference and used up to the destructor, so it must outlive the form. Its
// Query and that query's FieldsData must exist already, as both are dereferenced here.
TSavePrintTableEditForm::TSavePrintTableEditForm(QWidget* owner, TTemplateStore& store, const QString& kind)
    : TQZDialog(owner), m_store(store), m_kind(kind)
{
    setObjectName(QStringLiteral("SavePrintTableEditForm"));
    setWindowTitle(QStringLiteral("报表模板资料录入编辑窗口"));

    TQZQuery* query = store.Query;
    DS = new TQZDataSource(this);
    DS->setObjectName(QStringLiteral("DS"));
    DS->SetAutoEdit(false);
    DS->SetDataSet(query);
    // The query now points back at an object that dies with this form; the destructor takes the
    // link out again.
    query->QZDS = DS;

    EditName = new TQZDBEdit(this);
    EditName->setObjectName(QStringLiteral("EditName"));
    EditName->SetDataSource(DS);
    EditName->SetDataField(QStringLiteral("PRINT_NAME"));
    EditName->setMaxLength(kMaxTemplateTitle);
    DBGrid = new TQZNDBGrid(this);
    DBGrid->setObjectName(QStringLiteral("DBGrid"));
    DBGrid->SetDataSource(DS);
    DBGrid->SetFieldsData(*query->FieldsData());
    DBGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    // Titles are changed in EditName, not in the cells, which leaves the double click free to pick
    // a row.
    DBGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);

    auto button = [this](const char* name, const char* text) {
        auto* b = new QPushButton(QString::fromUtf8(text), this);
        b->setObjectName(QString::fromLatin1(name));
        // Qt makes push buttons in a dialog auto-default, so Enter could press whichever has the
        // focus. Here keyPressEvent alone decides what Enter does.
        b->setAutoDefault(false);
        return b;
    };
    button_Ok = button("button_Ok", "确定[F3]");
    button_add = button("button_add", "增加[F5]");
    button_edit = button("button_edit", "编辑[F6]");
    button_delete = button("button_delete", "删除[F7]");
    button_save = button("button_save", "保存[F8]");
    button_cancel = button("button_cancel", "取消[F9]");
    button_All = button("button_All", "全部数据");
    button_close = button("button_close", "关闭[F12]");
    // New templates come from the designer's "另存为(&S)" only.
    for (QPushButton* b : {button_add, button_All}) {
        // Hiding matters as well as disabling: keyPressEvent tests both before it clicks, so F5
        // does nothing although it is mapped to button_add.
        b->setEnabled(false);
        b->hide();
    }
    // "确定[F3]" goes with the browse state, as the add button would.
    DS->ButtonLast = button_Ok;
    DS->Button_Edit = button_edit;
    DS->Button_Delete = button_delete;
    DS->Button_Save = button_save;
    DS->Button_Cancel = button_cancel;
    DS->Button_Close = button_close;

    connect(button_Ok, &QPushButton::clicked, this, QZGuarded([this] { button_OkClick(); }, this));
    connect(button_edit, &QPushButton::clicked, this, QZGuarded([this] { button_editClick(); }, this));
    connect(button_delete, &QPushButton::clicked, this, QZGuarded([this] { button_deleteClick(); }, this));
    connect(button_save, &QPushButton::clicked, this, QZGuarded([this] { button_saveClick(); }, this));
    connect(button_cancel, &QPushButton::clicked, this, QZGuarded([this] { button_cancelClick(); }, this));
    // Goes through the overridden done, so this button too is held back while a row is in edit.
    connect(button_close, &QPushButton::clicked, this, [this] { done(mrCancel); });
    connect(DBGrid, &QAbstractItemView::doubleClicked, this, QZGuarded([this] { button_OkClick(); }, this));

    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("报表模板标题"), this));
    top->addWidget(EditName, 1);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(2);
    for (QPushButton* b : {button_Ok, button_add, button_edit, button_delete, button_save, button_cancel, button_All,
                           button_close}) {
        b->setMinimumWidth(44);
        buttons->addWidget(b);
    }
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(DBGrid, 1);
    layout->addLayout(buttons);
    resize(404, 293);

    EditName->SetColor(SessionFormColor);
    EditName->SetColorOnFocus(SessionFocusColor);
    EditName->SetImeName(SessionImeName);
    DBGrid->SetColor(SessionFormColor);
    DS->RightAdd = true;
    DS->RightEdit = true;
    DS->RightDelete = true;
    DS->SetActiveColor(true);
    DS->SetEditColor(SessionEditColor);
    DS->SetBrowseColor(SessionFormColor);
    DS->SetColorOnFocus(SessionFocusColor);
    // The way back from the data to the controls: when editing starts or ends, by whatever route,
    // StateChanged adjusts the OK button and the title box.
    DS->OnStateChange = [this](QObject*) { StateChanged(); };
    DS->HookStateChange();
}

TSavePrintTableEditForm::~TSavePrintTableEditForm()
{
    // Clears only this form's own link. If another data source has been attached to the query
    // since, that one stays. DS itself is deleted later, as a child of the form.
    if (m_store.Query->QZDS == DS)
        m_store.Query->QZDS = nullptr;
}

// A closed query counts as not editing here and as empty in ListEmpty, so callers need no check of
// their own for it.
bool TSavePrintTableEditForm::Editing() const { return m_store.Query->Active() && m_store.Query->IsEditing(); }

bool TSavePrintTableEditForm::ListEmpty() const { return !m_store.Query->Active() || m_store.Query->IsEmpty(); }

void TSavePrintTableEditForm::showEvent(QShowEvent* event)
{
    TQZDialog::showEvent(event);
    QZGuard(
        [this] {
            // Opened here and not in the constructor, so every show event opens the list again.
            // StateChanged is then called directly, which sets the controls even if opening
            // reported no change of state.
            m_store.Open(m_kind);
            StateChanged();
            DBGrid->setFocus();
        },
        this);
}

// The two controls are opposites: a row can be picked only outside editing, and its title typed
// only during it.
void TSavePrintTableEditForm::StateChanged()
{
    button_Ok->setEnabled(!Editing());
    EditName->SetReadOnly(!Editing());
}

void TSavePrintTableEditForm::button_OkClick()
{
    if (ListEmpty()) {
        ShowMsgOn(this, QStringLiteral("必须选择一个记录"));
        return;
    }
    // Only a result code is passed on; the choice itself is the query's current row. A double
    // click gets here during editing too, when button_Ok is disabled, and then done refuses.
    done(mrOk);
}

void TSavePrintTableEditForm::button_editClick()
{
    // ListEmpty is also true for a closed query, so EditRecord is not called without a current
    // row.
    if (!ListEmpty())
        m_store.Query->EditRecord();
}

void TSavePrintTableEditForm::button_deleteClick()
{
    if (!ListEmpty())
        m_store.DeleteCurrent(true);
}

void TSavePrintTableEditForm::button_saveClick()
{
    if (Editing()) {
        // Taken from the control, so the result does not depend on whether the typed text has
        // reached the field yet. Trimming serves the blank test only; the title is passed on as
        // typed.
        const QString title = EditName->text();
        // A blank title is refused by the column's own rule ("报表名称必须有一个值"),
        // the row staying in edit; any other goes through the store's checks.
        if (title.trimmed().isEmpty()) {
            m_store.Query->FieldByName(QStringLiteral("PRINT_NAME")).SetAsString(title);
            m_store.Query->SaveRecord();
        } else {
            m_store.RenameCurrent(title);
        }
    }
    DBGrid->setFocus();
}

void TSavePrintTableEditForm::button_cancelClick()
{
    // Needs an open query only, not a row in edit, unlike saving.
    if (m_store.Query->Active())
        m_store.Query->CancelRecord();
    DBGrid->setFocus();
}

void TSavePrintTableEditForm::keyPressEvent(QKeyEvent* event)
{
    QPushButton* target = nullptr;
    switch (event->key()) {
    case Qt::Key_F3: target = button_Ok; break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // While a row is in edit, Enter leaves target null but is still accepted below, so it
        // neither closes the form nor reaches the base class.
        if (!Editing())
            target = button_Ok;
        break;
    case Qt::Key_F5: target = button_add; break;
    case Qt::Key_F6: target = button_edit; break;
    case Qt::Key_F7: target = button_delete; break;
    case Qt::Key_F8: target = button_save; break;
    case Qt::Key_F9: target = button_cancel; break;
    case Qt::Key_F12: target = button_close; break;
    default: TQZDialog::keyPressEvent(event); return;
    }
    event->accept();
    // A key works exactly when its button does, following the enabled states that DS and
    // StateChanged set. The visibility test is needed because click() would still fire on a hidden
    // button that is enabled.
    if (target && target->isEnabled() && target->isVisible())
        target->click();
}

// Shows its message as a side effect, so it is meant for an actual attempt to close, not for a
// silent query of the state; Editing serves for that.
bool TSavePrintTableEditForm::MayClose()
{
    if (Editing()) {
        ShowMsgOn(this, QStringLiteral("必须保存或取消新增、修改的数据"));
        return false;
    }
    return true;
}

void TSavePrintTableEditForm::closeEvent(QCloseEvent* event)
{
    if (!MayClose()) {
        // An ignored close event keeps the window open, with the row still in edit.
        event->ignore();
        return;
    }
    TQZDialog::closeEvent(event);
}

// The buttons end the dialog through here without first sending a close event, so the check in
// closeEvent alone would not stop them. When refused, no result is set and the dialog goes on
// running.
void TSavePrintTableEditForm::done(int result)
{
    if (MayClose())
        TQZDialog::done(result);
}
