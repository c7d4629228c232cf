/*
 * Edits one slot of a layout table in a modal dialog. The caller fills the public fields before
 * showing it, and each show copies them into the controls. "确定" then clears the slot when the
 * caption is empty, or checks the choice and writes the row. The public fields change only after
 * the database accepted the write, just before the dialog ends with mrOk, so a refusal or failure
 * leaves them and the open dialog as they were. What differs between layout tables comes from
 * m_policy.
 */
#include "QZSelectLayoutFieldFormUnit.h"

#include "QZConnection.h"
#include "QZDataSet.h"
#include "QZDialect.h"
#include "QZEditUnit.h"
#include "QZErrorUnit.h"
#include "QZMoneyUnit.h"
#include "QZMsgUnit.h"
#include "QZSQLUnit.h"
#include "QZSessionUnit.h"
#include "QZSlotLayoutUnit.h"
#include "QZTransaction.h"
#include "QZUpdateSQL.h"

#include <QCheckBox>
#include <QCompleter>
#include <QFrame>
#include <QLabel>
#include <QPushButton>

namespace {

const QString kSaveFailed = QStringLiteral("设置保存错误");

// A table name cannot be bound as a parameter, so the statements below insert it as text. A name
// that fails the check stops the construction with an exception.
const QString& CheckedTable(const QString& table)
{
    if (!IsSafeIdentifier(table))
        throw EDataSetError(QStringLiteral("表名“%1”不正确").arg(table));
    return table;
}

} // namespace

QString ListModeWhenChosen(const QString& type, const QString& defaultMode, bool chosen, const QString& listFrom)
{
    if (!chosen || type != QLatin1String("String"))
        return defaultMode;
    // An empty listFrom spares date columns: a default of "D" stays "D". With listFrom "D" the
    // same default becomes "DT", and every other default is returned unchanged.
    if (listFrom.isEmpty() ? defaultMode != kModeDate : defaultMode == listFrom)
        return kModeList;
    return defaultMode;
}

// Keeps the policy for the life of the dialog. Policy.Catalogue is dereferenced here, on showing
// and on saving without a null test, so it must be set and must outlive the dialog.
TSelectLayoutFieldForm::TSelectLayoutFieldForm(TSlotDialogPolicy policy, QWidget* parent)
    : TQZDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                            | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      m_policy(std::move(policy))
{
    // Reads m_policy, as the policy parameter has already been moved from.
    CheckedTable(m_policy.Table);
    setObjectName(QStringLiteral("SelectLayoutFieldForm"));
    setWindowTitle(QStringLiteral("字段选择窗口"));
    QFont f(QStringLiteral("宋体"));
    f.setPixelSize(13);
    setFont(f);
    setFixedSize(369, 149);

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameShape(QFrame::StyledPanel);
    Panel1->setGeometry(0, 0, 369, 97);
    Panel2 = new QFrame(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setFrameShape(QFrame::StyledPanel);
    // The two panels fill the fixed height: 97 + 52 = 149.
    Panel2->setGeometry(0, 97, 369, 52);

    auto caption = [this](const QString& text, int left) {
        auto* l = new QLabel(text, Panel1);
        l->setGeometry(left, 18, 100, 13);
        return l;
    };
    caption(QStringLiteral("字段名称"), 34);
    caption(QStringLiteral("字段选择"), 135);
    caption(QStringLiteral("输入方式选择"), 236);

    QZEdit1 = new TQZEdit(Panel1);
    QZEdit1->setObjectName(QStringLiteral("QZEdit1"));
    QZEdit1->setGeometry(34, 32, 100, 21);
    // Characters, not bytes.
    QZEdit1->SetMaxLength(12);

    QZComboBox1 = new TQZComboBox(Panel1);
    QZComboBox1->setObjectName(QStringLiteral("QZComboBox1"));
    QZComboBox1->setGeometry(135, 32, 100, 21);
    // Must come before the completer calls below, because a combo box that is not editable has no
    // completer.
    QZComboBox1->setEditable(true);
    // Without this, Enter would add the typed text to the list as a new entry.
    QZComboBox1->setInsertPolicy(QComboBox::NoInsert);
    QZComboBox1->addItems(CatalogueEntries(*m_policy.Catalogue));
    // The list opens while the user types.
    QZComboBox1->completer()->setCompletionMode(QCompleter::PopupCompletion);
    // Finds an entry by any part of its text; the completer's default matches only the beginning.
    QZComboBox1->completer()->setFilterMode(Qt::MatchContains);
    // Filling an empty combo box selects its first entry; this takes the selection back so that no
    // field looks chosen.
    QZComboBox1->setCurrentIndex(-1);

    QZComboBox2 = new TQZComboBox(Panel1);
    QZComboBox2->setObjectName(QStringLiteral("QZComboBox2"));
    QZComboBox2->setGeometry(236, 32, 100, 21);
    QZComboBox2->setEditable(false);
    // The order matters: SetMode picks the typed mode by index 0 and the chosen mode by index 1.
    QZComboBox2->addItems({kTypedMode, kChosenMode});

    CheckBox1 = new QCheckBox(QStringLiteral("是排序字段"), Panel1);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox1->setGeometry(34, 56, 120, 17);

    Button_ok = new QPushButton(QStringLiteral("确定"), Panel2);
    Button_ok->setObjectName(QStringLiteral("Button_ok"));
    Button_ok->setGeometry(107, 13, 75, 25);
    Button_Close = new QPushButton(QStringLiteral("关闭"), Panel2);
    Button_Close->setObjectName(QStringLiteral("Button_Close"));
    Button_Close->setGeometry(187, 13, 75, 25);
    // QDialog presses an auto-default button on Enter, which could save or clear the slot while
    // the user is still typing.
    Button_ok->setAutoDefault(false);
    Button_Close->setAutoDefault(false);
    // Esc closes without a word: "确定" would rewrite or clear the slot.
    SetCancelButton(Button_Close);

    for (TQZColorControl* c : std::initializer_list<TQZColorControl*>{QZEdit1, QZComboBox1, QZComboBox2}) {
        c->SetColorOnFocus(SessionFocusColor);
        c->SetColor(SessionEditColor);
    }

    Query = new TQZDataSet(this);
    Query->setObjectName(QStringLiteral("Query"));
    Query->SetDatabaseName(kDataBaseAlias);
    // A posted row stays in the cache until ApplyUpdates sends it through QueryWriter, which
    // WriteRow does inside its transaction.
    Query->SetCachedUpdates(true);
    QueryWriter = new TQZUpdateSQL(this);
    SetupLayoutFieldWriter(*QueryWriter, m_policy.Table);
    Query->SetUpdateObject(QueryWriter);

    // Connected after the list is filled, so the set-up above does not run the choice rules.
    connect(QZComboBox1, &QComboBox::currentTextChanged, this, [this] { QZComboBox1Change(); });
    connect(Button_ok, &QPushButton::clicked, this, QZGuarded([this] { Button_okClick(); }, this));
    connect(Button_Close, &QPushButton::clicked, this, [this] { Button_CloseClick(); });
}

TSelectLayoutFieldForm::~TSelectLayoutFieldForm() = default;

void TSelectLayoutFieldForm::showEvent(QShowEvent* event)
{
    TQZDialog::showEvent(event);
    FormShow();
}

// QDialog calls this for Esc and the close box. Its own version would end with 0, while callers
// expect mrCancel.
void TSelectLayoutFieldForm::reject() { done(mrCancel); }

void TSelectLayoutFieldForm::Button_CloseClick() { done(mrCancel); }

// An empty mode keeps the current selection but still applies the lock. Any other text than
// kChosenMode selects the typed mode.
void TSelectLayoutFieldForm::SetMode(const QString& mode, bool locked)
{
    if (!mode.isEmpty())
        QZComboBox2->setCurrentIndex(mode == kChosenMode ? 1 : 0);
    QZComboBox2->setEnabled(!locked);
}

// Loads the controls from the public fields. The policy's opening rule has precedence over the
// stored mode; an empty slot without such a rule opens in the typed mode with everything unlocked.
void TSelectLayoutFieldForm::FormShow()
{
    QZEdit1->setText(DisplayName);
    const bool storedChosen = FindType == kModeList || FindType == kModeDate;
    const TSlotOpeningRule rule = m_policy.Opening ? m_policy.Opening(FieldName) : TSlotOpeningRule{};
    const QString entry = CatalogueEntry(*m_policy.Catalogue, FieldName);
    {
        // The choice rules answer changes by the user. On opening, the mode comes from the opening
        // rule or the stored row instead.
        const QSignalBlocker block(QZComboBox1);
        QZComboBox1->setCurrentIndex(entry.isEmpty() ? -1 : int(QZComboBox1->findText(entry)));
        if (entry.isEmpty())
            QZComboBox1->setEditText({});
    }
    QZComboBox1->setEnabled(!rule.ChooserLocked);
    SetMode(rule.Shown.isEmpty() ? (storedChosen ? kChosenMode : kTypedMode) : rule.Shown, rule.ModeLocked);
    QZEdit1->setFocus();
}

// Runs for every typed character as well as for a pick, so half-typed text passes through the
// rules too and the lock may change on the way. The first match ends the search: a narrow text
// must stand before a broader one that it contains.
void TSelectLayoutFieldForm::QZComboBox1Change()
{
    const QString text = QZComboBox1->currentText();
    for (const TChoiceModeRule& r : m_policy.ChoiceRules) {
        if (r.Exact ? text == r.Text : text.contains(r.Text)) {
            SetMode(r.Mode, r.Locked);
            return;
        }
    }
    // An OtherChoice left at its defaults keeps the mode but locks it, since Locked starts as
    // true.
    SetMode(m_policy.OtherChoice.Mode, m_policy.OtherChoice.Locked);
}

void TSelectLayoutFieldForm::Button_okClick()
{
    // A caption of blanks counts as empty and clears the slot.
    const QString caption = QZEdit1->text().trimmed();
    if (caption.isEmpty())
        ClearSlot();
    else
        SaveSlot(caption);
}

void TSelectLayoutFieldForm::ClearSlot()
{
    // A disabled field choice marks a locked column, as FormShow set it from the opening rule.
    if (m_policy.KeepLockedColumns && !QZComboBox1->isEnabled()) {
        ShowMsg(QStringLiteral("该字段是关键字段,必须输入字段名称"));
        QZEdit1->setFocus();
        return;
    }
    // An empty slot has no row to delete, yet still ends with mrOk below.
    if (!FieldName.isEmpty()
        && !ExecSQL(kDataBaseAlias, QStringLiteral("DELETE FROM %1 WHERE FIELD_NAME = ?").arg(m_policy.Table),
                    {FieldName})) {
        ShowMsg(kSaveFailed);
        return;
    }
    DisplayName = kUndefinedCaption;
    FieldName.clear();
    FieldType.clear();
    FindType.clear();
    FieldWidth.clear();
    DisplayWidth.clear();
    done(mrOk);
}

// Checks from the cheapest to those that need the database, and writes only when all have passed.
// Each refusal shows its message and returns with the dialog still open.
void TSelectLayoutFieldForm::SaveSlot(const QString& caption)
{
    const QString previous = FieldName;
    const QString chosen = QZComboBox1->currentText().trimmed();
    // The control to correct may be locked by a rule, so it gets the focus only when enabled.
    auto refuse = [](const QString& message, QWidget* focus) {
        ShowMsg(message);
        if (focus && focus->isEnabled())
            focus->setFocus();
    };
    if (chosen.isEmpty())
        return refuse(QStringLiteral("必须选择一个字段"), QZComboBox1);
    if (QZComboBox2->currentText().trimmed().isEmpty())
        return refuse(QStringLiteral("必须选择输入方式"), QZComboBox2);
    // Slots are compared as text, so a policy must write them as plain decimals: "7" matches slot
    // 7, "07" does not.
    for (const TSlotBoundChoice& b : m_policy.BoundChoices)
        if (chosen == b.Entry && FieldOrder != b.Slot)
            return refuse(b.Message, QZComboBox1);
    const QString column = FieldNameFromCaption(*m_policy.Catalogue, chosen);
    // An empty name would be bound as NULL and make every row unequal to
    // nothing: an empty slot counts the caption against the new column only.
    const QString ownName = previous.isEmpty() ? column : previous;
    // Leaves out the rows of the new and the previous column, since this save overwrites the one
    // and deletes the other. Moving a slot from column A to B under the same caption is therefore
    // no duplicate.
    const double others = GetSQLFloat(kDataBaseAlias,
                                      QStringLiteral("SELECT COUNT(*) FROM %1 WHERE FIELD_DISPLAY_NAME = ? "
                                                     "AND FIELD_NAME <> ? AND FIELD_NAME <> ?")
                                          .arg(m_policy.Table),
                                      {caption, column, ownName});
    if (others > 0)
        return refuse(QStringLiteral("字段名称重复"), QZEdit1);
    // The query stays open after the checks: WriteRow edits the row found here, or appends one if
    // there is none.
    Query->Close();
    Query->SetSQL(QStringLiteral("SELECT * FROM %1 WHERE FIELD_NAME = ?").arg(m_policy.Table));
    Query->SetParams({column});
    try {
        Query->Open();
    } catch (const std::exception&) {
        return refuse(QStringLiteral("数据库打开错误"), nullptr);
    }
    QString type, mode, displayWidth, width;
    if (!FillFieldDefaults(*m_policy.Catalogue, column, type, mode, displayWidth, width))
        return refuse(QStringLiteral("字段类别错误"), nullptr);
    // A key column's row is found by its name; it keeps the FIELD_ORDER it
    // was stored with (the list's order), whatever slot shows it.
    const bool key = m_policy.KeyColumns.contains(column);
    QString order = key ? m_policy.KeyColumns.value(column) : FieldOrder;
    // The column already has a row. Unless it is a key column, that row must belong to this slot:
    // one stored under 5 is refused from slot 7 but may be saved again from slot 5.
    if (!Query->IsEmpty()) {
        const QString stored = Query->FieldByName(QStringLiteral("FIELD_ORDER")).AsString();
        if (key)
            order = stored;
        else if (MoneyStrToFloat(stored) != MoneyStrToFloat(FieldOrder))
            return refuse(QStringLiteral("该字段已被定义为：")
                              + Query->FieldByName(QStringLiteral("FIELD_DISPLAY_NAME")).AsString() + QStringLiteral("\r\n")
                              + QStringLiteral("不能重复定义"),
                          nullptr);
    }
    // Until here mode holds the catalogue's default. Without a StoredMode function, a "String"
    // column shown as "选择输入" is stored as "DT", unless its default is "D".
    const bool listShown = QZComboBox2->currentText() == kChosenMode;
    mode = m_policy.StoredMode ? m_policy.StoredMode(column, type, mode, listShown)
                               : ListModeWhenChosen(type, mode, listShown);
    if (!WriteRow(column, previous, caption, type, mode, displayWidth, width, order)) {
        ShowMsg(kSaveFailed);
        return;
    }
    DisplayName = caption;
    FieldName = column;
    FieldType = type;
    FindType = mode;
    FieldWidth = width;
    DisplayWidth = displayWidth;
    done(mrOk);
}

// Expects Query to be open on the row of column, as SaveSlot leaves it. Returns false on an
// exception instead of passing it on, so the caller can report it and keep the dialog open.
bool TSelectLayoutFieldForm::WriteRow(const QString& column, const QString& previous, const QString& caption,
                                      const QString& type, const QString& mode, const QString& displayWidth,
                                      const QString& width, const QString& order)
{
    // The previous column leaves the slot only together with the new row:
    // a failure leaves the slot as it was.
    TQZDatabase& db = Query->Database();
    // The transaction lives inside the try block, so it has already ended when the handler below
    // tidies up the query.
    try {
        TQZTransaction tx(db);
        // Going from A to B deletes A's row; saving A again must not, as that row is about to be
        // edited.
        if (column != previous && !previous.isEmpty())
            ExecADOSQL(db, QStringLiteral("DELETE FROM %1 WHERE FIELD_NAME = ?").arg(m_policy.Table), {previous});
        if (Query->IsEmpty())
            Query->Append();
        else
            Query->Edit();
        auto set = [this](const char* field, const QString& value) {
            Query->FieldByName(QString::fromLatin1(field)).SetAsString(value);
        };
        set("FIELD_NAME", column);
        set("FIELD_DISPLAY_NAME", caption);
        set("FIELD_TYPE", type);
        set("FIELD_WIDTH", width);
        set("FIELD_DISPLAY_WIDTH", displayWidth);
        set("FIELD_ORDER_TYPE", CheckBox1->isChecked() ? QStringLiteral("是") : QStringLiteral("否"));
        set("FIELD_FIND_TYPE", mode);
        set("FIELD_ORDER", order);
        // Post only fills the cache. ApplyUpdates has to follow before Commit, or the transaction
        // would end without the new row.
        Query->Post();
        Query->ApplyUpdates();
        tx.Commit();
        return true;
    } catch (const std::exception&) {
        // Drops first an edit not yet posted, then the cached changes, so that another "确定" does
        // not send them again.
        if (Query->IsEditing())
            Query->Cancel();
        Query->CancelUpdates();
        return false;
    }
}
