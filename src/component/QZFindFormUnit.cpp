/*
 * Runs the controls of the find windows and turns their contents into conditions. FillLists offers
 * the fields and relations; choosing a field runs FieldChange, which resets the editors and sets
 * them up for the field's find type. BuildCondition later collects the editor texts and the
 * chooser's answer, passes them to BuildFindCondition and, on failure, shows the message and moves
 * the focus. TQZFindForm appends each condition to Conditions and its text to ListBox1, and the
 * two must keep the same order and length. Keys reach ControlKeyDown through an event filter,
 * where the derived window adds its own to those of the base.
 */
#include "QZFindFormUnit.h"

#include "QZConnection.h"
#include "QZErrorUnit.h"
#include "QZMsgUnit.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QVBoxLayout>

namespace {

// Relations are looked up by caption, so these two texts must equal the captions FindRelations
// gives.
const QString kLike = QStringLiteral("相似");
const QString kEqual = QStringLiteral("等于");

// Type codes are compared trimmed and in capitals, so a record with " ls" counts as "LS".
QString Upper(const QString& s) { return s.trimmed().toUpper(); }

bool OneOf(const QString& type, std::initializer_list<const char*> list)
{
    for (const char* t : list)
        if (type == QLatin1String(t))
            return true;
    return false;
}

// The types whose value is in the pop-up editor.
bool PopupEditorType(const QString& type)
{
    return OneOf(type, {"DT", "LDT", "DSF", "DS", "D", "DLS", "ES", "ESB", "ELS", "BS", "LBS", "BT", "BF"});
}

bool ListEditorType(const QString& type) { return OneOf(type, {"B", "BLS", "S"}); }

// Works on a copy of the widget's own palette, so its other colours stay as they are.
void SetInk(QWidget* widget, QPalette::ColorRole role, const QColor& color)
{
    QPalette pal = widget->palette();
    pal.setColor(role, color);
    widget->setPalette(pal);
}

// Keys of the numeric keypad carry KeypadModifier, so its Enter would be refused if only
// NoModifier were accepted.
bool PlainKey(const QKeyEvent* event)
{
    return event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier;
}

bool EnterKey(const QKeyEvent* event)
{
    return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
}

} // namespace

// The codes are copied as stored, neither trimmed nor capitalised; code that compares them here
// applies Upper first.
TFindField FindFieldOf(const TFieldsData& record)
{
    TFindField f;
    f.FieldName = record.FieldName;
    f.DisplayLabel = record.DisplayLabel;
    f.TypeCode = record.TypeCode;
    f.ValueList = record.ValueList;
    f.TableAlias = record.TableAlias;
    f.FindType = record.FindType;
    f.LookupTable = record.LookupTable;
    f.LookupKey = record.LookupKey;
    f.LookupField = record.LookupField;
    return f;
}

// ---------------------------------------------------------------------------
// TQZFindBaseForm

TQZFindBaseForm::TQZFindBaseForm(QWidget* parent)
    : TQZDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                            | Qt::WindowCloseButtonHint)
{
    setWindowTitle(QStringLiteral("查找窗口"));
    Relations = FindRelations();

    auto label = [this](const char* name, const QString& text) {
        auto* l = new QLabel(text, this);
        l->setObjectName(QLatin1String(name));
        return l;
    };
    Label1 = label("Label1", QStringLiteral("查找字段"));
    Label2 = label("Label2", QStringLiteral("查找关系"));
    Label3 = label("Label3", QStringLiteral("查找值"));

    ComboBox1 = new TQZComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox2 = new TQZComboBox(this);
    ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
    TextEdit = new TQZEdit(this);
    TextEdit->setObjectName(QStringLiteral("TextEdit"));
    DateEdit = new TQZComboEdit(this);
    DateEdit->setObjectName(QStringLiteral("DateEdit"));
    DateEdit->SetGlyphKind(gkEllipsis);
    ComboBox3 = new TQZComboBox(this);
    ComboBox3->setObjectName(QStringLiteral("ComboBox3"));
    ComboBox3->setEditable(true);
    // Without this, Enter in the editable list would add the typed text as a new entry.
    ComboBox3->setInsertPolicy(QComboBox::NoInsert);
    Label4 = label("Label4", QStringLiteral("查找年份"));
    YearEdit = new TQZEdit(this);
    YearEdit->setObjectName(QStringLiteral("YearEdit"));
    YearEdit->SetEditType(etInteger);
    YearEdit->SetMaxLength(4);
    Label5 = label("Label5", QStringLiteral("查找月份"));
    MonthEdit = new TQZEdit(this);
    MonthEdit->setObjectName(QStringLiteral("MonthEdit"));
    MonthEdit->SetEditType(etInteger);
    MonthEdit->SetMaxLength(2);

    auto button = [this](const char* name, const QString& text) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        // In a dialog, Enter would otherwise press an auto-default button; here Enter moves the
        // focus or opens the chooser.
        b->setAutoDefault(false);
        return b;
    };
    SureButton = button("SureButton", QStringLiteral("确认[F3]"));
    AllDataButton = button("AllDataButton", QStringLiteral("全部数据"));
    AllDataButton->setVisible(false);
    CloseButton = button("CloseButton", QStringLiteral("关闭[F12]"));

    for (QWidget* w : {static_cast<QWidget*>(ComboBox1), static_cast<QWidget*>(ComboBox2)})
        w->setMinimumWidth(220);

    // Created without a parent, so the grid arranges nothing until a window adds it to its own
    // layout.
    m_grid = new QGridLayout;
    m_grid->addWidget(Label1, 0, 0);
    m_grid->addWidget(ComboBox1, 0, 1);
    m_grid->addWidget(Label2, 1, 0);
    m_grid->addWidget(ComboBox2, 1, 1);
    m_grid->addWidget(Label3, 2, 0);
    // The value editors share one grid cell. ShowValueEditor keeps one of them visible, or the
    // year and month pair, so the cell looks like a single editor.
    auto* value = new QVBoxLayout;
    value->setContentsMargins(0, 0, 0, 0);
    value->addWidget(TextEdit);
    value->addWidget(DateEdit);
    value->addWidget(ComboBox3);
    auto* yearMonth = new QHBoxLayout;
    yearMonth->addWidget(Label4);
    yearMonth->addWidget(YearEdit);
    yearMonth->addWidget(Label5);
    yearMonth->addWidget(MonthEdit);
    value->addLayout(yearMonth);
    m_grid->addLayout(value, 2, 1);
    m_grid->setColumnStretch(1, 1);

    ShowValueEditor(TextEdit);

    // The program's dialogs let Esc run the checks of their OK button.
    SetCancelButton(SureButton);

    // The activated signal comes only from the user, so filling the lists or setting an index in
    // code does not run this. A hook replaces the call of FieldChange and therefore has to call it
    // itself, as FieldListChange of the dialog does.
    connect(ComboBox1, &QComboBox::activated, this, QZGuarded([this](int) {
                if (OnFieldListChange)
                    OnFieldListChange();
                else
                    FieldChange();
            }));
    connect(TextEdit, &QLineEdit::textChanged, this, [this] { TextEditChange(); });
    connect(SureButton, &QPushButton::clicked, this, QZGuarded([this] { SureButtonClick(); }));
    connect(CloseButton, &QPushButton::clicked, this, [this] { CloseButtonClick(); });
}

// YearEdit stands for the whole year and month row. Label3 is hidden with that row, which has its
// own two labels.
void TQZFindBaseForm::ShowValueEditor(QWidget* editor)
{
    TextEdit->setVisible(editor == TextEdit);
    DateEdit->setVisible(editor == DateEdit);
    ComboBox3->setVisible(editor == ComboBox3);
    const bool yearMonth = editor == YearEdit;
    Label3->setVisible(!yearMonth);
    for (QWidget* w : {static_cast<QWidget*>(Label4), static_cast<QWidget*>(YearEdit),
                       static_cast<QWidget*>(Label5), static_cast<QWidget*>(MonthEdit)})
        w->setVisible(yearMonth);
}

void TQZFindBaseForm::SetValueInk(TColor color)
{
    SetInk(DateEdit, QPalette::Text, ColorOf(color));
    SetInk(Label3, QPalette::WindowText, ColorOf(color));
}

// A caption that is not in the list gives index -1, which leaves no relation chosen.
void TQZFindBaseForm::SetRelation(const QString& caption)
{
    ComboBox2->setCurrentIndex(ComboBox2->findText(caption));
}

// Keeps "相似" either in the first row or out of the list. A call that finds the list as wanted
// changes nothing, so FieldChange can ask for it each time.
void TQZFindBaseForm::SetLikeOffered(bool offered)
{
    const int at = ComboBox2->findText(kLike);
    if (offered) {
        if (at != 0) {
            if (at > 0)
                ComboBox2->removeItem(at);
            ComboBox2->insertItem(0, kLike); // the chosen relation stays chosen
        }
        return;
    }
    if (at < 0)
        return;
    // Removing the first row shifts the others, "等于" from row 1 to row 0, so the choice is
    // restored by its text. If "相似" itself was chosen, nothing stays chosen and the user has to
    // pick again.
    const QString chosen = ComboBox2->currentText();
    ComboBox2->removeItem(at);
    if (chosen == kLike)
        ComboBox2->setCurrentIndex(-1);
    else
        SetRelation(chosen);
}

// Returns to the state before a field is chosen. It empties the field and relation lists too, so
// FillLists must run before the window can be used again.
void TQZFindBaseForm::ClearEditors()
{
    ComboBox1->clear();
    ComboBox2->clear();
    ComboBox3->clear();
    ComboBox3->clearEditText();
    TextEdit->clear();
    DateEdit->clear();
    YearEdit->clear();
    MonthEdit->clear();
    TextEdit->SetEditType(etString);
    ComboBox2->setEnabled(true);
    DateEdit->SetReadOnly(false);
    SetValueInk(clWindowText);
    ShowValueEditor(TextEdit);
    m_findType.clear();
    TypeCode.clear();
    FieldName.clear();
    PopupValue.clear();
    PopupID.clear();
    PopupParams.clear();
}

// Finds the record behind a caption of the field list. Among matches, a later one replaces the
// first only if it has the same FieldName: with records A, B, A under one caption the third is
// returned, with A, B the first. The pointer goes into FieldsData and must not be kept once that
// changes.
const TFieldsData* TQZFindBaseForm::FieldRecord(const QString& caption) const
{
    if (caption.isEmpty())
        return nullptr;
    // A field described twice under one caption is searched as its later
    // record says.
    const TFieldsData* found = nullptr;
    for (const TFieldsData& r : FieldsData) {
        // The same test as in FillLists, so a record that is not offered is not found either.
        if (r.FindType.trimmed().isEmpty() || r.DisplayLabel.isEmpty())
            continue;
        // A Y record is listed under its ValueList, which is why that text is compared as well as
        // the label.
        const bool named = r.DisplayLabel == caption || (Upper(r.FindType) == QLatin1String("Y") && r.ValueList == caption);
        if (named && (!found || found->FieldName == r.FieldName))
            found = &r;
    }
    return found;
}

// Types without an editor of their own, such as T and LS, and an empty type fall through to
// TextEdit.
QWidget* TQZFindBaseForm::ValueEditor() const
{
    if (m_findType == QLatin1String("Y"))
        return YearEdit;
    if (PopupEditorType(m_findType))
        return DateEdit;
    if (ListEditorType(m_findType))
        return ComboBox3;
    return TextEdit;
}

// First undoes everything the previous field may have set, then applies the new find type. Returns
// the field name for type S, whose value list the caller has to fill, and an empty string
// otherwise.
QString TQZFindBaseForm::FieldChange()
{
    ComboBox3->clearEditText();
    YearEdit->clear();
    MonthEdit->clear();
    TextEdit->clear();
    DateEdit->clear();
    TextEdit->SetEditType(etString);
    ComboBox2->setEnabled(true);
    DateEdit->SetReadOnly(false);
    SetValueInk(clWindowText);
    // The previous field may have taken "相似" away; it is put back before the new field's relations
    // are checked.
    SetLikeOffered(true);
    // The chooser's answer belongs to the previous field; left here, its key and bound values
    // would go into a condition on the new one.
    PopupValue.clear();
    PopupID.clear();
    PopupParams.clear();

    const TFieldsData* record = FieldRecord(ComboBox1->currentText());
    // With no matching record the window falls back to the plain text editor and holds no type or
    // field name.
    if (!record) {
        m_findType.clear();
        TypeCode.clear();
        FieldName.clear();
        ShowValueEditor(TextEdit);
        return {};
    }
    const TFindField field = FindFieldOf(*record);
    m_findType = Upper(record->FindType);
    TypeCode = Upper(record->TypeCode);
    FieldName = record->FieldName;
    const QString& type = m_findType;

    ShowValueEditor(ValueEditor());
    // An empty result leaves the relation list complete.
    const QStringList offered = FindRelationsFor(field, Kind());
    if (!offered.isEmpty() && !offered.contains(kLike))
        SetLikeOffered(false);
    // A number field of type T or LS is typed into TextEdit, which then takes numeric input.
    if (TypeCode == QLatin1String("N") && OneOf(type, {"T", "LS", "DT", "LDT"}))
        TextEdit->SetEditType(etFloat);

    // B and BLS take their entries from the record: "是;;否;" gives "是" and "否", as empty parts are
    // skipped. For S the list stays empty until SelectSQL fills it.
    if (ListEditorType(type)) {
        ComboBox3->clear();
        if (type != QLatin1String("S"))
            for (const QString& part : record->ValueList.split(QLatin1Char(';'), Qt::SkipEmptyParts))
                ComboBox3->addItem(part);
        ComboBox3->setCurrentIndex(-1);
        ComboBox3->clearEditText();
    }

    // For BS and LBS the value can come only from the chooser and the relation is fixed, so editor
    // and relation list are both locked.
    if (OneOf(type, {"BS", "LBS"})) {
        SetRelation(kEqual);
        ComboBox2->setEnabled(false);
        DateEdit->SetReadOnly(true);
        SetValueInk(clBlue);
    } else if (type == QLatin1String("BF")) {
        // BF starts with "等于" but leaves the relation list enabled, because only the chooser's ID
        // tells whether it is fixed.
        SetRelation(kEqual);
        DateEdit->SetReadOnly(true);
        SetValueInk(clBlue);
    } else if (type == QLatin1String("BT")) {
        // BT fixes the relation too, yet its editor still accepts typed text.
        SetRelation(kEqual);
        ComboBox2->setEnabled(false);
    } else if (OneOf(type, {"ES", "ELS"})) {
        SetValueInk(clRed);
    } else if (type == QLatin1String("ESB")) {
        // ESB blocks typing like BS but leaves the relation free.
        DateEdit->SetReadOnly(true);
        SetValueInk(clBlue);
    }
    return type == QLatin1String("S") ? record->FieldName : QString();
}

void TQZFindBaseForm::TextEditChange()
{
    // Writing the filtered text back emits textChanged again; the flag ends that inner call at
    // once.
    if (m_filtering)
        return;
    const QString filtered = FilterFindText(TextEdit->text(), Kind());
    // Text that needs no filtering is left alone, since setText would move the cursor to the end
    // while the user types in the middle.
    if (filtered == TextEdit->text())
        return;
    m_filtering = true;
    TextEdit->setText(filtered);
    m_filtering = false;
}

// Builds a condition from the current contents of the controls. On success it fills `condition`
// and returns true; on failure it shows a message, leaves `condition` untouched and returns false,
// so a caller can simply stop.
bool TQZFindBaseForm::BuildCondition(bool firstCondition, TFindJoin join, TFindCondition& condition)
{
    const QString caption = ComboBox1->currentText();
    if (caption.trimmed().isEmpty()) {
        ShowMsg(FindMsg::NoField);
        ComboBox1->setFocus();
        return false;
    }
    if (ComboBox2->currentText().trimmed().isEmpty()) {
        ShowMsg(FindMsg::NoRelation);
        ComboBox2->setFocus();
        return false;
    }
    const TFieldsData* record = FieldRecord(caption);
    TFindField field;
    // A caption without a record is not refused here: BuildFindCondition gets a null field and
    // gives the result.
    if (record)
        field = FindFieldOf(*record);

    // A chooser ID with "@" fixes the relation of a BF field to "等于".
    if (record && Upper(record->FindType) == QLatin1String("BF")) {
        // Settled before the relation's caption is read for BuildFindCondition, so a relation
        // corrected here is the one that gets used.
        if (PopupID.contains(QLatin1Char('@'))) {
            SetRelation(kEqual);
            ComboBox2->setEnabled(false);
        } else {
            ComboBox2->setEnabled(true);
        }
    }

    TFindValue value;
    if (record) {
        const QString type = Upper(record->FindType);
        // The same grouping as in ValueEditor, except that Y ends at TextEdit, which FieldChange
        // has cleared; its value travels in Year and Month below.
        if (PopupEditorType(type))
            value.Text = DateEdit->text();
        else if (ListEditorType(type))
            value.Text = ComboBox3->currentText();
        else
            value.Text = TextEdit->text();
    }
    // Passed for each find type; the type decides in BuildFindCondition which of these values
    // count.
    value.Year = YearEdit->text();
    value.Month = MonthEdit->text();
    value.PopupValue = PopupValue;
    value.PopupID = PopupID;
    value.PopupParams = PopupParams;

    const TQZDatabase* db = MainDataBase();
    // Without a main database the SQLite dialect is taken, so there is always a dialect to build
    // with.
    const TSqlDialect& dialect = TSqlDialect::For(db ? db->Backend() : TBackend::SQLite);
    const TFindBuildResult result = BuildFindCondition(record ? &field : nullptr, ComboBox2->currentText(), value,
                                                       firstCondition, join, Kind(), SqlType, dialect);
    if (!result.Ok) {
        ShowMsg(result.Message);
        FocusFailure(result);
        return false;
    }
    condition = result.Condition;
    return true;
}

void TQZFindBaseForm::FocusFailure(const TFindBuildResult& result)
{
    switch (result.Focus) {
    case TFindFocus::FieldList: ComboBox1->setFocus(); break;
    case TFindFocus::RelationList: ComboBox2->setFocus(); break;
    case TFindFocus::ValueEditor:
        // ValueEditor gives YearEdit for the whole pair, so the message has to tell which half
        // failed: BadMonth leads to MonthEdit, BadYear to YearEdit.
        if (result.Message == FindMsg::NoMonth || result.Message == FindMsg::BadMonth)
            MonthEdit->setFocus();
        else
            ValueEditor()->setFocus();
        break;
    // There is no such button in the base window; TQZFindForm handles this case before calling
    // here.
    case TFindFocus::AndButton:
    case TFindFocus::None: break;
    }
}

void TQZFindBaseForm::FillLists()
{
    // Empties the lists first, so a second filling does not double the entries.
    ClearEditors();
    QStringList listed;
    for (const TFieldsData& r : FieldsData)
        if (!r.DisplayLabel.isEmpty() && !r.FindType.trimmed().isEmpty()) {
            // a field described twice under one caption is offered once
            const QString entry = FindFieldOf(r).Caption();
            // Field name and caption together make the key, so two different fields with one
            // caption are both listed. The line break keeps the parts apart: "AB" with "C" differs
            // from "A" with "BC".
            const QString key = r.FieldName + QLatin1Char('\n') + entry;
            if (listed.contains(key))
                continue;
            listed << key;
            ComboBox1->addItem(entry);
        }
    for (const TFindRelation& r : Relations)
        ComboBox2->addItem(r.Caption);
    // The first entry added to an empty list becomes the current one; both lists are reset so that
    // the user has to choose.
    ComboBox1->setCurrentIndex(-1);
    ComboBox2->setCurrentIndex(-1);
    // Later showings keep the lists and what was chosen until new field records set the flag
    // again.
    FirstShow = false;
}

// Runs at each showing. Lists already filled by a preselection stay, and only the focus is set.
void TQZFindBaseForm::FormShow()
{
    if (FirstShow)
        FillLists();
    ComboBox1->setFocus();
}

void TQZFindBaseForm::showEvent(QShowEvent* event)
{
    TQZDialog::showEvent(event);
    FormShow();
}

void TQZFindBaseForm::MoveFocus(bool forward) { focusNextPrevChild(forward); }

void TQZFindBaseForm::WatchControls(const QList<QWidget*>& controls)
{
    for (QWidget* w : controls)
        w->installEventFilter(this);
}

// Returns true when the key has been used up, which keeps it from the control. Keys with Ctrl, Alt
// or Shift are left to the control.
bool TQZFindBaseForm::ControlKeyDown(QWidget* control, QKeyEvent* event)
{
    if (!PlainKey(event))
        return false;
    if (event->key() == Qt::Key_F3) {
        // Calls the handler directly, even while SureButton is disabled, so SureButtonClick has to
        // check for itself that there is something to confirm.
        QZGuard([this] { SureButtonClick(); }, this);
        return true;
    }
    if (event->key() == Qt::Key_F12) {
        CloseButtonClick();
        return true;
    }
    // Enter in the pop-up editor acts like a click on its button, provided a chooser hook is set.
    if (control == DateEdit && EnterKey(event) && DateEdit->isVisible() && DateEdit->OnButtonClick) {
        QZGuard([this] { DateEdit->OnButtonClick(DateEdit); }, this);
        return true;
    }
    return false;
}

bool TQZFindBaseForm::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && watched->isWidgetType()) {
        auto* w = static_cast<QWidget*>(watched);
        // isAncestorOf holds only within one window, so keys typed in a dialog opened from here,
        // such as the date picker, are not taken.
        if (w == this || isAncestorOf(w)) {
            // The control the key is meant for (an inner part reports its owner).
            QWidget* control = w;
            // The line edit inside an editable list receives the keys itself; without this step,
            // comparisons such as control == ComboBox3 would fail.
            for (QWidget* c : {static_cast<QWidget*>(ComboBox1), static_cast<QWidget*>(ComboBox2),
                               static_cast<QWidget*>(ComboBox3), static_cast<QWidget*>(DateEdit)})
                if (c == w || c->isAncestorOf(w))
                    control = c;
            if (ControlKeyDown(control, static_cast<QKeyEvent*>(event)))
                return true;
        }
    }
    return TQZDialog::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------
// TQZFindForm

TQZFindForm::TQZFindForm(QWidget* parent) : TQZFindBaseForm(parent)
{
    setObjectName(QStringLiteral("QZFindForm"));
    GroupBox1 = new QGroupBox(QStringLiteral("查找逻辑"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    AndButton = new QRadioButton(QStringLiteral("并且"), GroupBox1);
    AndButton->setObjectName(QStringLiteral("AndButton"));
    OrButton = new QRadioButton(QStringLiteral("或者"), GroupBox1);
    OrButton->setObjectName(QStringLiteral("OrButton"));
    auto* logic = new QHBoxLayout(GroupBox1);
    logic->addWidget(AndButton);
    logic->addWidget(OrButton);

    DownButton = new QPushButton(QStringLiteral("增加"), this);
    DownButton->setObjectName(QStringLiteral("DownButton"));
    DownButton->setAutoDefault(false);
    ClearButton = new QPushButton(QStringLiteral("清除"), this);
    ClearButton->setObjectName(QStringLiteral("ClearButton"));
    ClearButton->setAutoDefault(false);
    // Nothing is selected and no condition exists yet. DownButtonClick, ClearButtonClick and
    // ListBox1Click keep the two buttons up to date from here on.
    ClearButton->setEnabled(false);
    SureButton->setEnabled(false);

    ListBox1 = new TQZListBox(this);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ListBox1->setSelectionMode(QAbstractItemView::SingleSelection);
    ListBox1->setMinimumHeight(140);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(GroupBox1);
    buttons->addStretch();
    for (QPushButton* b : {DownButton, ClearButton, SureButton, AllDataButton, CloseButton})
        buttons->addWidget(b);
    auto* top = new QVBoxLayout(this);
    top->addLayout(EditorGrid());
    top->addLayout(buttons);
    top->addWidget(ListBox1, 1);
    resize(560, 400);

    // Hidden editors are skipped when tabbing, so this one order serves every find type.
    QWidget* order[] = {ComboBox1, ComboBox2, TextEdit,    DateEdit,      ComboBox3,     YearEdit,
                        MonthEdit, AndButton, OrButton,    DownButton,    ClearButton,   SureButton,
                        AllDataButton, CloseButton, ListBox1};
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);

    connect(DownButton, &QPushButton::clicked, this, QZGuarded([this] { DownButtonClick(); }));
    connect(ClearButton, &QPushButton::clicked, this, [this] { ClearButtonClick(); });
    connect(AllDataButton, &QPushButton::clicked, this, [this] { AllDataButtonClick(); });
    connect(ListBox1, &QListWidget::itemSelectionChanged, this, [this] { ListBox1Click(); });
    // Clicking a row that is already selected changes no selection, so the click signals are
    // connected as well.
    connect(ListBox1, &QListWidget::itemClicked, this, [this] { ListBox1Click(); });
    connect(ListBox1, &QListWidget::itemDoubleClicked, this, [this] { ListBox1Click(); });

    installEventFilter(this);
    // Finds only the widgets that exist now, so this stays at the end; a widget created later
    // would need its own WatchControls call.
    WatchControls(findChildren<QWidget*>());
}

void TQZFindForm::DownButtonClick()
{
    // With neither button checked the join is None, which BuildFindCondition has to judge when the
    // condition is not the first.
    const TFindJoin join = AndButton->isChecked() ? TFindJoin::And
                           : OrButton->isChecked() ? TFindJoin::Or
                                                   : TFindJoin::None;
    TFindCondition condition;
    if (!BuildCondition(Conditions.isEmpty(), join, condition))
        return;
    // Both lists grow together: row i of ListBox1 shows Conditions[i], and ClearButtonClick relies
    // on it.
    Conditions << condition;
    ListBox1->addItem(condition.Display);
    SureButton->setEnabled(!Conditions.isEmpty());
}

void TQZFindForm::ClearButtonClick()
{
    int row = -1;
    for (int i = 0; i < ListBox1->count() && row < 0; ++i)
        if (ListBox1->item(i)->isSelected())
            row = i;
    if (row >= 0) {
        // takeItem hands the item over to the caller, so it must be deleted here. The condition at
        // the same row goes with it to keep the lists in step.
        delete ListBox1->takeItem(row);
        if (row < Conditions.size())
            Conditions.removeAt(row);
    }
    ListBox1->clearSelection();
    ClearButton->setEnabled(false);
    if (Conditions.isEmpty()) {
        SureButton->setEnabled(false);
        return;
    }
    // The new first condition loses its joining word.
    DropFindJoin(Conditions.first());
    // Dropping the join changes the display text, so the row is written again. After removing the
    // first of two conditions, the former " and " condition opens the list and must read as one
    // without it.
    ListBox1->item(0)->setText(Conditions.first().Display);
    SureButton->setEnabled(true);
}

void TQZFindForm::SureButtonClick()
{
    // The window is used again for later searches, so an earlier "全部数据" must not carry over.
    AllData = false;
    if (Conditions.isEmpty()) {
        ShowMsg(FindMsg::NoExpression);
        ComboBox1->setFocus();
        return;
    }
    DropFindJoin(Conditions.first());
    SetModalResult(mrOk);
}

void TQZFindForm::AllDataButtonClick()
{
    // Clears the conditions as well, so a caller that reads them after "全部数据" finds none from an
    // earlier search.
    ClearConditions();
    AllData = true;
    SetModalResult(mrOk);
}

void TQZFindForm::ListBox1Click() { ClearButton->setEnabled(!ListBox1->selectedItems().isEmpty()); }

void TQZFindForm::ClearConditions()
{
    Conditions.clear();
    ListBox1->clear();
    ClearButton->setEnabled(false);
    SureButton->setEnabled(false);
}

QStringList TQZFindForm::DisplayTexts() const
{
    QStringList texts;
    for (int i = 0; i < ListBox1->count(); ++i)
        texts << ListBox1->item(i)->text();
    return texts;
}

// The base window has first call on each key. What remains is moving between controls: Enter goes
// on to the next one, and Left and Right leave the value list instead of moving its text cursor.
bool TQZFindForm::ControlKeyDown(QWidget* control, QKeyEvent* event)
{
    if (TQZFindBaseForm::ControlKeyDown(control, event))
        return true;
    if (!PlainKey(event))
        return false;
    // DateEdit is missing because Enter opens its chooser in the base window.
    if (EnterKey(event)
        && (control == ComboBox1 || control == ComboBox2 || control == TextEdit || control == YearEdit
            || control == MonthEdit)) {
        MoveFocus(true);
        return true;
    }
    if (control == ComboBox3 && (event->key() == Qt::Key_Left || event->key() == Qt::Key_Right)) {
        MoveFocus(event->key() == Qt::Key_Right);
        return true;
    }
    return false;
}

void TQZFindForm::FocusFailure(const TFindBuildResult& result)
{
    if (result.Focus == TFindFocus::AndButton)
        AndButton->setFocus();
    else
        TQZFindBaseForm::FocusFailure(result);
}

bool TQZFindForm::eventFilter(QObject* watched, QEvent* event)
{
    // Entering the list by keyboard also updates ClearButton. The event is then passed on, so the
    // list still gets its focus.
    if (watched == ListBox1 && event->type() == QEvent::FocusIn)
        ListBox1Click();
    return TQZFindBaseForm::eventFilter(watched, event);
}
