/*
 * Assembles the frame that a one-record editor shares with its siblings and borrows the caller's
 * first check while it is up. Panel4 has to exist before BuildRecordBar, which puts it into the
 * body, and BuildRecordBar has to run before FormCreate, which hands the new Button_Check to DS.
 * BeginRecord then redirects the check's focus control and starts the add or edit, and FormClose
 * undoes the redirection. CheckData is read at both ends, so the caller's array must outlive the
 * editor.
 */
#include "QZRecordEditFormUnit.h"

#include "QZ3DLabelUnit.h"
#include "QZDataSourceUnit.h"
#include "QZMoneyUnit.h"
#include "QZSessionUnit.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {
const QString kNumberEditor = QStringLiteral("QZDBEdit41");
} // namespace

// The label comes back through the reference parameter and belongs to the panel. No layout manages
// it, so `at` is final.
QFrame* MakeHeadingStrip(QWidget* form, TQZ3DLabel*& label, const QString& labelName, const QRect& at, int pointSize)
{
    auto* panel = new QFrame(form);
    panel->setObjectName(QStringLiteral("Panel4"));
    panel->setFixedHeight(32);
    label = new TQZ3DLabel(panel);
    label->setObjectName(labelName);
    label->SetAutoSize(false);
    label->SetAlignment(Qt::AlignCenter);
    label->setGeometry(at);
    QFont heading = label->font();
    heading.setPointSize(pointSize);
    heading.setBold(true);
    label->setFont(heading);
    return panel;
}

TQZRecordEditForm::TQZRecordEditForm(QWidget* owner) : TQZBasePopEditShowForm(owner) {}

void TQZRecordEditForm::MakeStatusStrip(int fromBottom)
{
    Panel3 = new QLabel(Panel1);
    Panel3->setObjectName(QStringLiteral("Panel3"));
    Panel3->setAlignment(Qt::AlignCenter);
    Panel3->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    // Measured once from Panel1's present size, so the panel needs its size first: at 400 x 300
    // with fromBottom 24 the strip is 396 wide with its top at 276.
    Panel3->setGeometry(2, Panel1->height() - fromBottom, Panel1->width() - 4, 20);
}

void TQZRecordEditForm::BuildRecordBar(const QString& pickCaption)
{
    BodyLayout()->setSpacing(0);
    BodyLayout()->addWidget(Panel4);
    BodyLayout()->addWidget(Panel1);

    button_Ok->setVisible(false);
    Button_Print->setVisible(false);
    Button_Client = new TQZToolButton(pickCaption, Panel2);
    Button_Client->setObjectName(QStringLiteral("Button_Client"));
    Button_Check = new TQZToolButton(QStringLiteral("审核"), Panel2);
    Button_Check->setObjectName(QStringLiteral("Button_Check"));
    const QList<QWidget*> order{Button_add,    button_edit,   button_delete, button_save,  button_cancel,
                                button1_first, button1_prior, button1_next,  button1_last, button_close};
    // A widget holds one layout at a time, so the inherited one must go before the new rows can be
    // installed; the buttons stay, being children of Panel2.
    delete Panel2->layout();
    auto* rows = new QVBoxLayout(Panel2);
    rows->setContentsMargins(4, 4, 4, 4);
    rows->setSpacing(2);
    auto* top = new QHBoxLayout;
    top->addStretch(1);
    // The heading, the field panel and the command panel fill the window edge to edge.
    layout()->setContentsMargins(0, 0, 0, 0);
    layout()->setSpacing(0);
    for (TQZToolButton* b : {Button_Client, Button_Check}) {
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
    Button_Client->OnClick = [this](QObject*) { Button_ClientClick(); };
    Button_Check->OnClick = [this](QObject*) { Button_CheckClick(); };
}

void TQZRecordEditForm::FormCreate()
{
    TQZBasePopEditShowForm::FormCreate();
    QZChild->RestoreTop = 160;
    DS->ButtonCheck = Button_Check;
}

void TQZRecordEditForm::BeginRecord()
{
    if (CheckData && !CheckData->empty()) {
        // Saved before the overwrite, as FormClose has no other source for it.
        m_previousFocus = (*CheckData)[0].FocusControl;
        (*CheckData)[0].FocusControl = Editor(kNumberEditor);
    }
    if (AddOnShow)
        Button_addClick(this);
    if (EditOnShow)
        button_editClick(this);
    // Asked only now, because the two clicks above are what may start the editing.
    if (Editing())
        if (QWidget* number = Editor(kNumberEditor))
            number->setFocus(Qt::OtherFocusReason);
}

void TQZRecordEditForm::FormClose(TCloseAction& Action)
{
    TQZBasePopEditShowForm::FormClose(Action);
    // Given back only while it still points at this editor's number; a control set by others
    // meanwhile stays.
    if (CheckData && !CheckData->empty() && (*CheckData)[0].FocusControl == Editor(kNumberEditor))
        (*CheckData)[0].FocusControl = m_previousFocus;
}

bool TQZRecordEditForm::PickRecordDate(const QString& column, const QString& editor)
{
    if (!Editing())
        return false;
    auto* e = Editor<QLineEdit>(editor);
    const QString date = SelectDate(e ? e->text() : QString(), SessionWorkDate);
    // An empty answer leaves the record untouched.
    if (date.isEmpty())
        return false;
    EditQuery->FieldByName(column).SetAsString(date);
    return true;
}
