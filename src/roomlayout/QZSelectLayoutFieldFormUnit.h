#pragma once
// The slot dialog of the field designers ("字段选择窗口"): the caption of one
// slot, the column placed there, its input mode and whether it is a sort
// key. It checks the choice against the rest of the layout and writes the
// layout table itself when the user confirms; an empty caption clears the
// slot. The designer sets the public fields, shows it modally and, after
// result 1, reads back what was saved. "关闭", the close box and Esc end it
// with result 2 and write nothing.
//
// One dialog serves every layout table; a layout brings its differences as a
// TSlotDialogPolicy: the table and catalogue, how a column is shown on
// opening, how a change of the field choice sets the input mode, the columns
// bound to one slot, how the input mode is stored and the key columns whose
// rows keep their own FIELD_ORDER.
#include "QZDialogUnit.h"
#include "QZLayoutFieldUnit.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class QCheckBox;
class QFrame;
class QLabel;
class QPushButton;
class TQZComboBox;
class TQZDataSet;
class TQZEdit;
class TQZUpdateSQL;

inline const QString kTypedMode = QStringLiteral("直接输入");
inline const QString kChosenMode = QStringLiteral("选择输入");

// How the dialog opens on the slot's column: whether the field choice is
// locked, the input mode shown (empty: "选择输入" for a stored "DT" or "D",
// else "直接输入") and whether the input mode is locked.
struct TSlotOpeningRule {
    bool ChooserLocked = false;
    QString Shown;
    bool ModeLocked = false;
};

// What a change of the field choice does to the input mode: the first rule
// whose text the choice contains (or equals, when Exact) sets the mode (Mode
// empty: left as it is) and locks or frees the input mode.
struct TChoiceModeRule {
    QString Text;
    bool Exact = false;
    QString Mode;
    bool Locked = true;
};

// A field choice bound to one slot, and the refusal outside it.
struct TSlotBoundChoice {
    QString Entry;
    QString Slot;
    QString Message;
};

struct TSlotDialogPolicy {
    QString Table;
    const TLayoutCatalogue* Catalogue = nullptr;
    std::function<TSlotOpeningRule(const QString& fieldName)> Opening;
    std::vector<TChoiceModeRule> ChoiceRules;
    // When no rule matches.
    TChoiceModeRule OtherChoice;
    std::vector<TSlotBoundChoice> BoundChoices;
    // The FIELD_FIND_TYPE stored for a column: its catalogue type and input
    // mode, and whether "选择输入" is shown.
    std::function<QString(const QString& column, const QString& type, const QString& defaultMode, bool chosen)>
        StoredMode;
    // Columns matched by FIELD_NAME whatever their FIELD_ORDER: a row of one
    // is never "already defined" elsewhere and keeps its stored FIELD_ORDER;
    // a new row takes the FIELD_ORDER given here.
    QHash<QString, QString> KeyColumns;
    // Whether a locked column's caption may not be emptied (else emptying
    // it clears its slot like any other).
    bool KeepLockedColumns = true;
};

// "DT" for a text column shown "选择输入" whose default mode is `listFrom`
// (any mode but "D" when empty), else the default mode.
QString ListModeWhenChosen(const QString& type, const QString& defaultMode, bool chosen, const QString& listFrom = {});

class TSelectLayoutFieldForm : public TQZDialog {
    Q_OBJECT
public:
    explicit TSelectLayoutFieldForm(TSlotDialogPolicy policy, QWidget* parent = nullptr);
    ~TSelectLayoutFieldForm() override;

    const TSlotDialogPolicy& Policy() const { return m_policy; }

    // In: the slot's row (empty for an empty slot). Out after a save: what
    // was written; after a clear DisplayName is "未定义" and the rest empty.
    QString FieldName;
    QString DisplayName;
    QString FieldType;
    QString FindType;
    QString FieldWidth;
    QString DisplayWidth;
    QString FieldOrder;  // the slot's number; unchanged

    QFrame* Panel1 = nullptr;
    QFrame* Panel2 = nullptr;
    TQZEdit* QZEdit1 = nullptr;          // 字段名称
    TQZComboBox* QZComboBox1 = nullptr;  // 字段选择
    TQZComboBox* QZComboBox2 = nullptr;  // 输入方式选择
    QCheckBox* CheckBox1 = nullptr;      // 是排序字段
    QPushButton* Button_ok = nullptr;
    QPushButton* Button_Close = nullptr;
    // The chosen column's row, read and written through its writer.
    TQZDataSet* Query = nullptr;
    TQZUpdateSQL* QueryWriter = nullptr;

    void FormShow();
    void QZComboBox1Change();
    void Button_okClick();
    void Button_CloseClick();

    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void SetMode(const QString& mode, bool locked);
    void ClearSlot();
    void SaveSlot(const QString& caption);
    bool WriteRow(const QString& column, const QString& previous, const QString& caption, const QString& type,
                  const QString& mode, const QString& displayWidth, const QString& width, const QString& order);

    TSlotDialogPolicy m_policy;
};
