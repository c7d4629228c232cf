/*
 * Connects a find window to the list window that uses it. Execute hands the window its colours,
 * input-method name and dialect, sets its hooks, preselects a field and relation and runs it
 * modally. While it is open, a field choice arrives in FieldListChange and a click in the pop-up
 * editor in PopupClick, which leaves the chooser's answer in the window for the condition built
 * later. The window lives as long as its dialog object, so its conditions can still be read after
 * Execute returns. SetFieldsData has to come before Execute, because the lists are filled from
 * those records.
 */
#include "QZFindDialogUnit.h"

#include <utility>

#include "DateFormUnit.h"
#include "QZModalRunner.h"

#include <QKeyEvent>

namespace {

bool OneOf(const QString& type, std::initializer_list<const char*> list)
{
    for (const char* t : list)
        if (type == QLatin1String(t))
            return true;
    return false;
}

// Only family and size change; weight, slant and the rest of the base font are kept.
QFont LanguageFont(const QFont& base, TLanguage language)
{
    QFont font = base;
    if (language == TLanguage::GB) {
        font.setFamily(QStringLiteral("宋体"));
        font.setPointSize(9);
    } else {
        font.setFamily(QStringLiteral("新細明體"));
        font.setPointSize(11);
    }
    return font;
}

// F12 closes the date picker of the find windows, as its button says.
class TCloseKey final : public QObject {
public:
    // The form is parent as well as watched object, so the filter is deleted with it and
    // PopupClick can create one without keeping the pointer.
    explicit TCloseKey(TDateForm* form) : QObject(form), m_form(form) { form->installEventFilter(this); }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_F12 && key->modifiers() == Qt::NoModifier) {
                // Going through the button runs whatever is connected to it, so key and mouse
                // close the picker in the same way.
                m_form->button_close->click();
                return true;
            }
        }
        return false;
    }

private:
    TDateForm* m_form;
};

} // namespace

// ---------------------------------------------------------------------------
// TFindDialogBase

TFindDialogBase::TFindDialogBase(QObject* owner, std::unique_ptr<TQZFindBaseForm> window)
    : QObject(owner), m_window(std::move(window))
{
    m_window->FirstShow = true;
    m_window->Relations = FindRelations();
    m_window->Label1->setText(QStringLiteral("查找字段"));
    m_window->Label2->setText(QStringLiteral("查找关系"));
    m_window->Label3->setText(QStringLiteral("查找值"));
    m_window->Label4->setText(QStringLiteral("查找年份"));
    m_window->Label5->setText(QStringLiteral("查找月份"));
    m_window->SureButton->setText(QStringLiteral("确认[F3]"));
    m_window->CloseButton->setText(QStringLiteral("关闭[F12]"));
    m_window->setWindowTitle(QStringLiteral("查找窗口"));
    FieldIndex = -1;
    ConnectionIndex = -1;
}

TFindDialogBase::~TFindDialogBase() = default;

bool TFindDialogBase::Execute()
{
    TQZFindBaseForm& w = *m_window;
    // The hooks and values are set anew at each call, so public members changed between two calls
    // take effect.
    w.DateEdit->OnButtonClick = [this](QObject*) { PopupClick(); };
    w.OnFieldListChange = [this] { FieldListChange(); };
    w.SqlType = SqlType;
    for (QObject* editor : {static_cast<QObject*>(w.ComboBox1), static_cast<QObject*>(w.ComboBox2),
                            static_cast<QObject*>(w.ComboBox3), static_cast<QObject*>(w.TextEdit),
                            static_cast<QObject*>(w.YearEdit), static_cast<QObject*>(w.MonthEdit),
                            static_cast<QObject*>(w.DateEdit)})
        SetControlColors(editor, Color, ColorNotOnFocus, ColorOnFocus);
    for (QObject* child : w.findChildren<QObject*>())
        if (TQZColorControl* control = ColorControlOf(child))
            control->SetImeName(ImeName);
    // Must run before the window shows: a preselection fills the lists and clears FirstShow, so
    // FormShow does not fill them again and wipe the choice.
    Preselect();
    w.setWindowTitle(Caption + QStringLiteral("查找窗口"));
    w.AllDataButton->setVisible(ShowAllDataButton);
    w.raise();
    return RunModal(w) == mrOk;
}

void TFindDialogBase::SelectField(int index)
{
    TQZFindBaseForm& w = *m_window;
    if (index < 0 || index >= w.ComboBox1->count())
        return;
    w.ComboBox1->setCurrentIndex(index);
    // Setting the index in code does not emit the activated signal, so the change has to be run by
    // hand.
    FieldListChange(); // shows the field's editor, its texts empty
}

// Call it after SelectField, which may disable the list or drop "相似" from it. The index counts in
// the list as it then stands: 0 is "相似" in the full list but "等于" in the shortened one.
void TFindDialogBase::SelectRelation(int index)
{
    TQZFindBaseForm& w = *m_window;
    if (index >= 0 && index < w.ComboBox2->count() && w.ComboBox2->isEnabled())
        w.ComboBox2->setCurrentIndex(index);
}

void TFindDialogBase::FieldListChange()
{
    TQZFindBaseForm& w = *m_window;
    // The name is empty unless the field is of type S, so the filler runs for that type alone. It
    // gets a local copy, and a change it makes to the name does not reach the record.
    QString name = w.FieldChange();
    if (!name.isEmpty() && SelectSQL) {
        w.ComboBox3->clear();
        SelectSQL(name, w.ComboBox3);
        // Filling an empty list selects its first entry; this leaves the value open for the user
        // to choose.
        w.ComboBox3->setCurrentIndex(-1);
        w.ComboBox3->clearEditText();
    }
}

// The multi-condition window has four chooser types more: LDT, LBS, BT and ESB. D and DLS are in
// neither list because PopupClick serves them with the date picker first.
bool TFindDialogBase::ChooserType(const QString& type) const
{
    if (m_window->Kind() == TFindWindow::Multi)
        return OneOf(type, {"DT", "LDT", "DS", "DSF", "BS", "LBS", "BT", "BF", "ES", "ESB", "ELS"});
    return OneOf(type, {"DT", "DS", "DSF", "BS", "BF", "ES", "ELS"});
}

void TFindDialogBase::PopupClick()
{
    TQZFindBaseForm& w = *m_window;
    const QString type = w.FindType();
    if (type == QLatin1String("D") || type == QLatin1String("DLS")) {
        TDateForm picker(&w);
        new TCloseKey(&picker);
        picker.SetCalendarColor(ColorOf(Color));
        picker.button_ok->setText(QStringLiteral("确认[F3]"));
        picker.button_close->setText(QStringLiteral("关闭[F12]"));
        picker.setWindowTitle(QStringLiteral("日期选择窗口"));
        if (w.Kind() == TFindWindow::Simple)
            picker.setFont(LanguageFont(picker.font(), Language));
        picker.raise();
        if (RunModal(picker) == mrOk)
            w.DateEdit->setText(picker.DateText());
        return;
    }
    if (!ChooserType(type))
        return;
    // An earlier choice with "@" in its ID may have disabled the relation list. It is freed here,
    // and BuildCondition decides again from the new ID.
    if (type == QLatin1String("BF"))
        w.ComboBox2->setEnabled(true);
    if (!PopupWindow)
        return;
    QString value = w.DateEdit->text();
    QString id;
    QString fieldName = w.FieldName;
    // Emptied first, so bound values of an earlier choice cannot be paired with a new ID.
    PopupParams.clear();
    PopupWindow(value, id, fieldName);
    w.PopupValue = value;
    // Stored even when empty: a chooser left without a choice drops the earlier ID, while the
    // editor keeps its text.
    w.PopupID = id;
    w.PopupParams = std::exchange(PopupParams, {});
    w.FieldName = fieldName;
    if (!id.isEmpty())
        w.DateEdit->setText(value);
}

// ---------------------------------------------------------------------------
// TFindFormDialog

TFindFormDialog::TFindFormDialog(QObject* owner) : TFindDialogBase(owner, std::make_unique<TQZFindForm>()) {}

void TFindFormDialog::SetFieldsData(const TFieldsDataArray& fields)
{
    TQZFindForm& w = *Form();
    w.FirstShow = true;
    w.ClearEditors();
    w.ClearConditions();
    w.FieldsData = fields;
}

QStringList TFindFormDialog::GetSelectSQL() const
{
    QStringList list;
    for (const TFindCondition& c : Form()->Conditions)
        list << FindConditionText(c);
    return list;
}

QVariantList TFindFormDialog::GetSelectParams() const
{
    QVariantList params;
    for (const TFindCondition& c : Form()->Conditions)
        params += c.Params;
    return params;
}

// The listed texts already carry their joining words, hence the empty separator.
void TFindFormDialog::SetQuery(QString& S) const { S = Form()->DisplayTexts().join(QString()); }

TFindCondition TFindFormDialog::Condition() const { return JoinFindConditions(Form()->Conditions); }

void TFindFormDialog::Preselect()
{
    TQZFindForm& w = *Form();
    // The lists are filled before a field can be preselected.
    if (w.FirstShow && (FieldIndex != -1 || ConnectionIndex != -1))
        w.FillLists();
    // The field goes first, since choosing it can change which relations are offered.
    if (FieldIndex != -1)
        SelectField(FieldIndex);
    if (ConnectionIndex != -1)
        SelectRelation(ConnectionIndex);
}

// ---------------------------------------------------------------------------
// TFindSimpleFormDialog

TFindSimpleFormDialog::TFindSimpleFormDialog(QObject* owner)
    : TFindDialogBase(owner, std::make_unique<TQZFindSimpleForm>())
{
}

void TFindSimpleFormDialog::SetFieldsData(const TFieldsDataArray& fields)
{
    Form()->FirstShow = true;
    Form()->FieldsData = fields;
}

void TFindSimpleFormDialog::Preselect()
{
    TQZFindSimpleForm& w = *Form();
    // A field still chosen from the last showing is kept; the preselection applies only while
    // there is none. The multi-condition dialog preselects at each Execute instead.
    const bool noField = w.FirstShow || w.ComboBox1->currentIndex() < 0;
    if (noField && (FieldIndex != -1 || ConnectionIndex != -1)) {
        if (w.FirstShow)
            w.FillLists();
        if (FieldIndex != -1)
            SelectField(FieldIndex);
        if (ConnectionIndex != -1)
            SelectRelation(ConnectionIndex);
    }
    w.setFont(LanguageFont(w.font(), Language));
}
