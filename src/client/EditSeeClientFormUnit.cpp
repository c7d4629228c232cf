#include "EditSeeClientFormUnit.h"

#include "QZ3DLabelUnit.h"
#include "QZColorUnit.h"
#include "QZComboEditUnit.h"
#include "QZDataSourceUnit.h"
#include "QZEditUnit.h"
#include "QZModalRunner.h"
#include "QZMoneyUnit.h"
#include "QZMsgUnit.h"
#include "QZSQLUnit.h"
#include "QZServerLinkUnit.h"
#include "QZSessionUnit.h"
#include "QZTreeConditionUnit.h"
#include "SeeClientColumnsUnit.h"
#include "SeeClientRecordUnit.h"
#include "SeeClientRulesUnit.h"
#include "SelectEditFormUnit.h"
#include "SelectPickersUnit.h"
#include "SelectSeeClientStatusFormUnit.h"

#include <QHBoxLayout>
#include <QVBoxLayout>
#include <QLabel>

namespace {

QFrame* MakeHeading(QWidget* form, TQZ3DLabel*& label, const char* name, int width)
{
    auto* panel = new QFrame(form);
    panel->setObjectName(QStringLiteral("Panel4"));
    panel->setFixedHeight(32);
    label = new TQZ3DLabel(panel);
    label->setObjectName(QString::fromLatin1(name));
    label->SetAutoSize(false);
    label->SetAlignment(Qt::AlignCenter);
    label->setGeometry(4, 4, width, 24);
    QFont heading = label->font();
    heading.setPointSize(14);
    heading.setBold(true);
    label->setFont(heading);
    return panel;
}

QFrame* MakeFieldPanel(QWidget* form, TClientFormKind kind)
{
    auto* panel = new QFrame(form);
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    panel->setFixedSize(807, 175);
    CreateClientFieldEditors(panel, kind);
    return panel;
}

} // namespace

void AddRecordFormButtons(TQZBasePopEditShowForm& form, const QString& clientCaption, TQZToolButton*& client,
                          TQZToolButton*& check)
{
    form.button_Ok->setVisible(false);
    form.Button_Print->setVisible(false);
    QFrame* bar = form.Panel2;
    client = new TQZToolButton(clientCaption, bar);
    client->setObjectName(QStringLiteral("Button_Client"));
    check = new TQZToolButton(QStringLiteral("审核"), bar);
    check->setObjectName(QStringLiteral("Button_Check"));
    const QList<QWidget*> order{form.Button_add,    form.button_edit,   form.button_delete, form.button_save,
                                form.button_cancel, form.button1_first, form.button1_prior, form.button1_next,
                                form.button1_last,  form.button_close};
    delete bar->layout();
    auto* rows = new QVBoxLayout(bar);
    rows->setContentsMargins(4, 4, 4, 4);
    rows->setSpacing(2);
    auto* top = new QHBoxLayout;
    top->addStretch(1);
    // The heading, the field panel and the command panel fill the window edge to edge.
    form.layout()->setContentsMargins(0, 0, 0, 0);
    form.layout()->setSpacing(0);
    for (TQZToolButton* b : {client, check}) {
        b->setFixedSize(90, 27);
        top->addWidget(b);
    }
    top->addStretch(1);
    auto* commands = new QHBoxLayout;
    commands->setSpacing(1);
    for (QWidget* w : order) {
        w->setMinimumWidth(0);
        commands->addWidget(w);
    }
    rows->addLayout(top);
    rows->addLayout(commands);
}

// --- the editor -------------------------------------------------------------------------------

TEditSeeClientForm::TEditSeeClientForm(QWidget* owner) : TQZBasePopEditShowForm(owner)
{
    setObjectName(QStringLiteral("EditSeeClientForm"));
    setWindowTitle(QStringLiteral("看房客户资料录入编辑窗口"));
    Panel4 = MakeHeading(this, Label240, "Label240", 795);
    Panel1 = MakeFieldPanel(this, TClientFormKind::Editor);
    Panel3 = new QLabel(Panel1);
    Panel3->setObjectName(QStringLiteral("Panel3"));
    Panel3->setAlignment(Qt::AlignCenter);
    Panel3->setAutoFillBackground(true);
    Panel3->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Panel3->setGeometry(2, Panel1->height() - 22, Panel1->width() - 4, 20);
    QPalette red = Panel3->palette();
    red.setColor(QPalette::WindowText, QColor(255, 0, 0));
    Panel3->setPalette(red);
    BodyLayout()->setSpacing(0);
    BodyLayout()->addWidget(Panel4);
    BodyLayout()->addWidget(Panel1);

    AddRecordFormButtons(*this, QStringLiteral("房产位置"), Button_Client, Button_Check);
    Button_Client->OnClick = [this](QObject*) { Button_ClientClick(); };
    Button_Check->OnClick = [this](QObject*) { Button_CheckClick(); };
    setFixedSize(807, 283);
}

TEditSeeClientForm::~TEditSeeClientForm() { RunDestroyHandlers(); }

void TEditSeeClientForm::FormCreate()
{
    TQZBasePopEditShowForm::FormCreate();
    QZChild->RestoreTop = 160;
    DS->ButtonCheck = Button_Check;
    DS->OnStateChange = [this](QObject*) { Button_Client->setEnabled(!Button_add->isEnabled()); };
    for (int n = 1; n <= 12; ++n) {
        if (auto* e = Editor<TQZDBComboEdit>(QStringLiteral("QZDBComboEdit_TEXT_FIELD%1").arg(n))) {
            e->OnButtonClick = [this, n](QObject*) { PickClientTextField(n); };
            e->OnSelect = [this, n](bool& value) { value = PickClientTextField(n); };
        }
    }
    for (int n = 1; n <= 3; ++n) {
        if (auto* e = Editor<TQZDBComboEdit>(QStringLiteral("QZDBComboEdit_DATE_FIELD%1").arg(n))) {
            e->OnButtonClick = [this, n](QObject*) { PickClientDate(n); };
            e->OnSelect = [this, e, n](bool& value) {
                if (!Editing() || !e->text().trimmed().isEmpty())
                    return;
                value = !PickClientDate(n);
            };
        }
    }
    if (auto* e = Editor<TQZDBComboEdit>(QStringLiteral("QZDBComboEdit_CLIENT_EMPLOYEE_NAME")))
        e->OnButtonClick = [this](QObject*) { PickClientEmployee(); };
}

void TEditSeeClientForm::FormShow()
{
    TQZBasePopEditShowForm::FormShow();
    if (QWidget* main = parentWidget() ? parentWidget()->window() : nullptr)
        move(main->geometry().center().x() - width() / 2, 50);
    Layout = ClientFormLayout(this, DS, LayoutQuery, TClientFormKind::Editor);
    ApplyFieldLayout(Layout);
    // A duplicate number found on save puts the focus here while the editor is up.
    if (CheckData && !CheckData->empty()) {
        m_previousFocus = (*CheckData)[0].FocusControl;
        (*CheckData)[0].FocusControl = Editor(QStringLiteral("QZDBEdit41"));
    }
    if (AddOnShow)
        Button_addClick(this);
    if (EditOnShow)
        button_editClick(this);
    if (Editing())
        if (QWidget* number = Editor(QStringLiteral("QZDBEdit41")))
            number->setFocus(Qt::OtherFocusReason);
    RefreshStatusLabels();
}

void TEditSeeClientForm::FormClose(TCloseAction& Action)
{
    TQZBasePopEditShowForm::FormClose(Action);
    if (CheckData && !CheckData->empty() && (*CheckData)[0].FocusControl == Editor(QStringLiteral("QZDBEdit41")))
        (*CheckData)[0].FocusControl = m_previousFocus;
}

bool TEditSeeClientForm::Editing() const { return EditQuery && EditQuery->IsEditing(); }

void TEditSeeClientForm::FocusFirstEdit()
{
    if (QWidget* w = Editor(AutoClientID ? QStringLiteral("QZDBEdit5") : QStringLiteral("QZDBEdit41")))
        w->setFocus(Qt::OtherFocusReason);
}

void TEditSeeClientForm::Button_addClick(QObject* Sender)
{
    QString region, address;
    if (EditQuery && EditQuery->Active() && !EditQuery->IsEmpty()) {
        region = EditQuery->FieldByName(QStringLiteral("REGION_RECORD_ID")).AsString();
        address = EditQuery->FieldByName(QStringLiteral("REGION_ADD")).AsString();
    }
    TQZBasePopEditShowForm::Button_addClick(Sender);
    TQZQuery& q = OpenEditQuery();
    q.FieldByName(QStringLiteral("REGION_RECORD_ID")).SetAsString(region);
    q.FieldByName(QStringLiteral("REGION_ADD")).SetAsString(address);
    FocusFirstEdit();
    RefreshStatusLabels();
}

void TEditSeeClientForm::button_editClick(QObject* Sender)
{
    TQZBasePopEditShowForm::button_editClick(Sender);
    FocusFirstEdit();
}

void TEditSeeClientForm::button_saveClick(QObject* Sender)
{
    TQZQuery& q = OpenEditQuery();
    if (!q.IsEditing())
        return;
    auto typed = [this](const char* name) {
        auto* e = Editor<QLineEdit>(QString::fromLatin1(name));
        return e ? e->text().trimmed() : QString();
    };
    if (typed("QZDBEdit41").isEmpty()) {
        ShowMsg(QStringLiteral("必须输入") + ClientFieldCaption(QStringLiteral("CLIENT_ID")));
        Editor(QStringLiteral("QZDBEdit41"))->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (typed("QZDBEdit5").isEmpty()) {
        ShowMsg(QStringLiteral("必须输入") + ClientFieldCaption(QStringLiteral("CLIENT_NAME")));
        Editor(QStringLiteral("QZDBEdit5"))->setFocus(Qt::OtherFocusReason);
        return;
    }
    const QString region = q.FieldByName(QStringLiteral("REGION_RECORD_ID")).AsString();
    if (region.isEmpty() || region == QLatin1String("G001")) {
        ShowMsg(QStringLiteral("必须选择一个房产位置"));
        return;
    }
    if (q.State() == TDataSetState::Edit
        && StoredStatusType(q.FieldByName(QStringLiteral("CLIENT_RECORD_ID")).AsString()) == kFinalStatusType) {
        ShowMsg(QStringLiteral("该客户的状态类别已经被其他用户修改成 完成状态，不能保存您修改后的数据"));
        return;
    }
    TQZBasePopEditShowForm::button_saveClick(Sender);
}

void TEditSeeClientForm::button_deleteClick(QObject* Sender)
{
    TQZBasePopEditShowForm::button_deleteClick(Sender);
    RefreshStatusLabels();
}

void TEditSeeClientForm::button1_firstClick(QObject* Sender)
{
    TQZBasePopEditShowForm::button1_firstClick(Sender);
    RefreshStatusLabels();
}

void TEditSeeClientForm::button1_priorClick(QObject* Sender)
{
    TQZBasePopEditShowForm::button1_priorClick(Sender);
    RefreshStatusLabels();
}

void TEditSeeClientForm::button1_nextClick(QObject* Sender)
{
    TQZBasePopEditShowForm::button1_nextClick(Sender);
    RefreshStatusLabels();
}

void TEditSeeClientForm::button1_lastClick(QObject* Sender)
{
    TQZBasePopEditShowForm::button1_lastClick(Sender);
    RefreshStatusLabels();
}

bool TEditSeeClientForm::PickClientTextField(int n)
{
    if (!Editing())
        return false;
    const QString column = QStringLiteral("TEXT_FIELD") + QString::number(n);
    TSelectEditForm picker(nullptr);
    picker.Setup(column, ClientFieldCaption(column), QStringLiteral("QZ_CLIENT_") + column + QStringLiteral("_TABLE"));
    picker.Query->OpenData();
    ForceFocus(&picker);
    if (RunModal(picker) != mrOk)
        return true;
    EditQuery->FieldByName(column).SetAsString(picker.SelectedValue());
    return false;
}

bool TEditSeeClientForm::PickClientDate(int n)
{
    if (!Editing())
        return false;
    const QString column = QStringLiteral("DATE_FIELD") + QString::number(n);
    auto* e = Editor<QLineEdit>(QStringLiteral("QZDBComboEdit_") + column);
    const QString date = SelectDate(e ? e->text() : QString(), SessionWorkDate);
    if (date.isEmpty())
        return false;
    EditQuery->FieldByName(column).SetAsString(date);
    return true;
}

void TEditSeeClientForm::PickClientEmployee()
{
    if (!Editing() || !EmployeePicker)
        return;
    EmployeePicker->SelectDept = false;
    ForceFocus(EmployeePicker);
    if (RunModal(*EmployeePicker) != mrOk)
        return;
    EditQuery->FieldByName(QStringLiteral("CLIENT_EMPLOYEE_NAME"))
        .SetAsString(EmployeePicker->Query_Select->FieldByName(QStringLiteral("EMPLOYEE_NAME")).AsString());
}

void TEditSeeClientForm::Button_ClientClick()
{
    if (!Editing() || !RegionPicker)
        return;
    Button_Client->setEnabled(false);
    struct TEnable {
        TQZToolButton* b;
        ~TEnable() { b->setEnabled(true); }
    } enable{Button_Client};
    ForceFocus(RegionPicker);
    if (RunModal(*RegionPicker) != mrOk)
        return;
    EditQuery->FieldByName(QStringLiteral("REGION_RECORD_ID")).SetAsString(RegionPicker->RegionID);
    EditQuery->FieldByName(QStringLiteral("REGION_ADD")).SetAsString(GetRegionPriorAndName(RegionPicker->RegionID));
    RefreshStatusLabels();
}

void TEditSeeClientForm::Button_CheckClick()
{
    if (!EditQuery)
        return;
    if (VerifyCurrentClient(*EditQuery, DS, StaleVerifyLead))
        RefreshStatusLabels();
}

void TEditSeeClientForm::RefreshStatusLabels()
{
    const bool row = EditQuery && EditQuery->Active() && !EditQuery->IsEmpty();
    const QString statusId = row ? EditQuery->FieldByName(QStringLiteral("CLIENT_STATUS_ID")).AsString() : QString();
    if (StatusColorQuery && StatusColorQuery->Active()) {
        const TQZField* id = StatusColorQuery->FindField(QStringLiteral("CLIENT_STATUS_ID"));
        const TQZField* color = StatusColorQuery->FindField(QStringLiteral("STATUS_COLOR"));
        for (int r = 0; id && color && r < StatusColorQuery->RecordCount(); ++r) {
            if (StatusColorQuery->RowText(r, id->Index()) != statusId)
                continue;
            const QString text = StatusColorQuery->RowText(r, color->Index()).trimmed();
            TColor c = SessionFormColor;
            if (!text.isEmpty() && !StringToColor(text, c))
                continue;
            QPalette p = Panel3->palette();
            p.setColor(QPalette::Window, ColorOf(text.isEmpty() ? SessionFormColor : c));
            Panel3->setPalette(p);
            if (text.isEmpty())
                break;
        }
    }
    Panel3->setText(row ? EditQuery->FieldByName(QStringLiteral("STATUS")).AsString() : QString());
    Label240->SetCaption(row ? EditQuery->FieldByName(QStringLiteral("REGION_ADD")).AsString() : QString());
}

// --- the viewer -------------------------------------------------------------------------------

TShowSeeClientForm::TShowSeeClientForm(QWidget* owner) : TQZBasePopEditShowForm(owner), QyMaster(new TQZQuery(this))
{
    setObjectName(QStringLiteral("ShowSeeClientForm"));
    setWindowTitle(QStringLiteral("看房客户资料显示窗口"));
    QyMaster->setObjectName(QStringLiteral("QyMaster"));
    QyMaster->SetDatabaseName(kDataBaseAlias);
    QyMaster->SetReadOnly(true);
    Panel4 = MakeHeading(this, Label24, "Label24", 777);
    Panel1 = MakeFieldPanel(this, TClientFormKind::Viewer);
    BodyLayout()->setSpacing(2);
    BodyLayout()->addWidget(Panel4);
    BodyLayout()->addWidget(Panel1);
    for (QWidget* b : {static_cast<QWidget*>(Button_add), static_cast<QWidget*>(button_edit),
                       static_cast<QWidget*>(button_delete), static_cast<QWidget*>(button_save),
                       static_cast<QWidget*>(button_cancel), static_cast<QWidget*>(Button_Print),
                       static_cast<QWidget*>(button_Ok), static_cast<QWidget*>(button1_first),
                       static_cast<QWidget*>(button1_prior), static_cast<QWidget*>(button1_next),
                       static_cast<QWidget*>(button1_last)})
        b->setVisible(false);
    // The close button alone, in the middle of the command panel.
    static_cast<QHBoxLayout*>(Panel2->layout())->addStretch(1);
    setFixedSize(807 + 8, 261 + 40);
}

TShowSeeClientForm::~TShowSeeClientForm() { RunDestroyHandlers(); }

void TShowSeeClientForm::FormShow()
{
    TQZBasePopEditShowForm::FormShow();
    if (QWidget* main = parentWidget() ? parentWidget()->window() : nullptr)
        move(main->geometry().center().x() - width() / 2, 50);
    QyMaster->SetSQL(QStringLiteral("SELECT * FROM QZ_SEE_CLIENT_TABLE  WHERE CLIENT_RECORD_ID = ?"));
    QyMaster->SetParams({ClientRecordID});
    QyMaster->OpenData();
    Layout = ClientFormLayout(this, DS, LayoutQuery, TClientFormKind::Viewer);
    ApplyFieldLayout(Layout);
    const QString region =
        QyMaster->IsEmpty() ? QString() : QyMaster->FieldByName(QStringLiteral("REGION_RECORD_ID")).AsString();
    Label24->SetCaption(region.isEmpty() ? QString() : GetRegionPriorAndName(region));
    DS->SetDataSet(QyMaster);
    DS->UpdateControls();
}
