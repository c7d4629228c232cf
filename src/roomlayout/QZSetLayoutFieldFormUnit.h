#pragma once
// The field designers of the laid-out record forms: a mock-up of the form,
// one button per slot captioned with the caption of the column placed there
// (or "未定义") and beside it a read-only preview of the editor the form
// shows for that column. A slot's button opens the slot dialog for that
// slot with the slot's row; a saved slot takes its new caption and preview
// at once, and a cleared one loses its preview. The window writes nothing itself. The caller hands its open
// layout query over (LayoutQuery, also as the Qt property of that name),
// shows the window modally and afterwards reads LayoutChanged: set once a
// slot dialog saved or cleared a slot, when the lists are to be rebuilt.
//
// One designer serves every layout; a layout brings its differences as a
// TLayoutDesignerPolicy.
#include "QZDialogUnit.h"
#include "QZSlotLayoutUnit.h"

#include <QPoint>
#include <QRect>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QFrame;
class QLabel;
class QPushButton;
class QToolButton;
class TQZDataSet;
class TSelectLayoutFieldForm;

// A slot read by its column whatever its FIELD_ORDER (the form's key columns).
struct TDesignerFixedSlot {
    int Slot = 0;
    QString FieldName;
};

// When a built-in row prefills its slot: the table was empty as the window
// was shown, the table had rows but none for the slot, or both.
enum class TDefaultUse { TableEmpty, RowMissing, Always };
struct TDesignerDefault {
    TLayoutRow Row;
    TDefaultUse Use = TDefaultUse::Always;
};
// A built-in row of slot `slot`, its sort flag off.
TDesignerDefault BuiltInRow(int slot, const QString& field, const QString& caption, const QString& type,
                            const QString& mode, int width, int displayWidth, TDefaultUse use = TDefaultUse::Always);

struct TSlotCaption {
    int Slot = 0;
    QString Caption;
};

class TSetLayoutFieldForm;

struct TLayoutDesignerPolicy {
    QString ObjectName;
    QString Caption;
    int Width = 0;
    int MockupHeight = 0;     // the panel of slot buttons and previews
    int CommandHeight = 70;   // the panel of "关闭" below it
    int CloseLeft = 0;
    QString Table;
    int SlotCount = 0;        // buttons 1 … SlotCount
    std::function<QRect(int slot)> ButtonRect;
    QString Hint;
    QPoint HintAt;
    // The mock-up's host over the window (its layout rows are set on show).
    std::function<TSlotLayoutHost(QWidget* form)> Host;
    // Creates the previews on the mock-up panel.
    std::function<void(QWidget* panel, const TSlotLayoutHost& host)> CreatePreviews;
    std::vector<TDesignerFixedSlot> FixedSlots;
    // Built-in rows (Order: the slot) that prefill a slot's dialog.
    std::vector<TDesignerDefault> Defaults;
    // The captions the buttons take when the table is empty as the window
    // is shown.
    std::vector<TSlotCaption> EmptyCaptions;
    // Buttons that open nothing, with their captions.
    std::vector<TSlotCaption> DisabledSlots;
    // Adds the window's further commands to the command panel.
    std::function<void(TSetLayoutFieldForm& form, QWidget* commandPanel)> Commands;
    std::function<std::unique_ptr<TSelectLayoutFieldForm>(QWidget* owner)> SlotDialog;
};

// A designer of a twenty-slot form: 809 wide, its mock-up `panelHeight`
// high, the 21 slot buttons of the twenty-slot grid and "关闭" at Left 367.
TLayoutDesignerPolicy TwentySlotDesignerPolicy(const QString& objectName, const QString& caption, const QString& table,
                                               int panelHeight);

class TSetLayoutFieldForm : public TQZDialog {
    Q_OBJECT
    Q_PROPERTY(QObject* LayoutQuery READ LayoutQueryObject WRITE SetLayoutQueryObject)
    Q_PROPERTY(bool LayoutChanged MEMBER LayoutChanged)
public:
    explicit TSetLayoutFieldForm(TLayoutDesignerPolicy policy, QWidget* parent = nullptr);
    ~TSetLayoutFieldForm() override;

    TQZDataSet* LayoutQuery = nullptr;  // only read
    // Whether the table held rows when the window was shown.
    bool LayoutRowsExist = false;
    bool LayoutChanged = false;

    QFrame* Panel1 = nullptr;   // the mock-up
    QFrame* Panel2 = nullptr;   // the command panel
    QLabel* Label1 = nullptr;   // the hint on text lengths
    QPushButton* Button_Close = nullptr;
    QPushButton* CommandButton(const QString& name) const;
    // SpeedButton(n): the button of slot n.
    QToolButton* SpeedButton(int slot) const { return m_buttons.at(size_t(slot)); }
    TSlotLayoutHost& Layout() { return m_layout; }
    const TLayoutDesignerPolicy& Policy() const { return m_policy; }

    void ApplyDesignerLayout();
    // The click of slot n's button.
    void SpeedButtonClick(int slot);

protected:
    void showEvent(QShowEvent* event) override;

private:
    QObject* LayoutQueryObject() const;
    void SetLayoutQueryObject(QObject* query);
    TLayoutRow ReadSlot(int slot) const;
    const TLayoutRow* BuiltIn(int slot, bool tableEmpty) const;
    QString FixedColumn(int slot) const;

    TLayoutDesignerPolicy m_policy;
    std::vector<QToolButton*> m_buttons;
    TSlotLayoutHost m_layout;
    bool m_laidOut = false;
};
