/*
 * Describes the employee field designer as a policy and hands it to the general designer window,
 * which does the work. The policy starts from the twenty-slot one and adds the fixed slots, the
 * built-in rows, the mock-up's preview editors and the slot dialog. Several entries are functions,
 * so the host, the previews and the dialog are made when the designer calls for them and not while
 * the policy is built.
 */
#include "SetEmployeeFieldFormUnit.h"

#include "EmployeeFieldUnit.h"
#include "EmployeeSlotLayoutUnit.h"
#include "QZEditUnit.h"
#include "SelectEmployeeFieldFormUnit.h"

namespace {

// Below the mock-up, out of sight.
constexpr int kParkTop = 255;

// Makes the claimed editors first, parked at 255 below the 160 high mock-up, then places and shows
// the fixed ones. The order matters: the note's editor comes from the claims, and the lookup at
// the end finds it only once they are made.
void CreateEmployeePreviews(QWidget* panel, const TSlotLayoutHost& host)
{
    CreateTwentySlotEditors(panel, host.Claims, TLayoutVariant::Designer, kParkTop);
    const TSlotGrid& g = host.Grid;
    for (const TDesignerColumn& fixed : host.DesignerColumns) {
        // An entry without an editor name is the note, which is placed after the loop.
        if (fixed.Editor.isEmpty())
            continue;
        // An editor already on the panel under this name is used again, so a repeated call moves
        // it and does not add a second one.
        auto* e = panel->findChild<TQZDBEdit*>(fixed.Editor);
        if (!e) {
            e = new TQZDBEdit(panel);
            e->setObjectName(fixed.Editor);
            e->SetReadOnly(true);
            e->setFocusPolicy(Qt::ClickFocus);
        }
        if (fixed.Slot == kTwentySlotNote)
            e->setGeometry(g.RemarkLeft(), 109, 740, 20);
        else
            e->setGeometry(g.Left(fixed.Slot), g.Top(fixed.Slot), g.EditorWidth, 20);
        e->setVisible(true);
    }
    // The note stands under the grid whatever its row says.
    if (auto* note = panel->findChild<QWidget*>(QStringLiteral("QZDBEdit_EMPLOYEE_TEXT_NOTE"))) {
        note->setGeometry(g.RemarkLeft(), 109, 740, 20);
        note->setVisible(true);
    }
}

// Makes one built-in row and decides when it applies. Slots 1, 2 and 21 get Always; slot 5, for
// example, gets TableEmpty and counts only while the layout table has no rows. The caption is read
// as UTF-8 because it is Chinese, while column and type names are plain ASCII.
TDesignerDefault BuiltIn(int slot, const char* field, const char* caption, const char* type, const QString& mode,
                         int width, int displayWidth)
{
    // The fixed slots' rows also stand in for a missing row.
    const bool fixed = slot == 1 || slot == 2 || slot == kTwentySlotNote;
    return BuiltInRow(slot, QString::fromLatin1(field), QString::fromUtf8(caption), QString::fromLatin1(type), mode, width,
                      displayWidth, fixed ? TDefaultUse::Always : TDefaultUse::TableEmpty);
}

} // namespace

TLayoutDesignerPolicy EmployeeDesignerPolicy()
{
    TLayoutDesignerPolicy p = TwentySlotDesignerPolicy(QStringLiteral("SetEmployeeFieldForm"),
                                                       QStringLiteral("员工资料字段设置窗口"), kEmployeeFieldTable,
                                                       kEmployeeDesignerPanelHeight);
    p.Hint = QStringLiteral("字符字段11 和字符字段12 可以输入160英文字符,其他字符字段可以输入50个英文字符");
    p.HintAt = {176, 138};
    // The host is built without a data set of layout rows.
    p.Host = [](QWidget* form) { return EmployeeDesignerLayout(form, nullptr); };
    p.CreatePreviews = CreateEmployeePreviews;
    // These slots must agree with the ones BuiltIn treats as fixed and with the slot dialog's
    // bound choices; a change to one needs the same change in the others.
    p.FixedSlots = {{1, QStringLiteral("EMPLOYEE_ID")},
                    {2, QStringLiteral("EMPLOYEE_NAME")},
                    {kTwentySlotNote, QStringLiteral("EMPLOYEE_TEXT_NOTE")}};
    // Slots 13 to 20 have no built-in row.
    p.Defaults = {
        BuiltIn(1, "EMPLOYEE_ID", "员工编号", "String", kModeTyped, 20, 10),
        BuiltIn(2, "EMPLOYEE_NAME", "员工姓名", "String", kModeTyped, 50, 20),
        BuiltIn(3, "EMPLOYEE_TEXT_FIELD1", "性别", "String", kModeTyped, 50, 3),
        BuiltIn(4, "EMPLOYEE_DATE_FIELD1", "出生日期", "Date", kModeDate, 0, 10),
        BuiltIn(5, "EMPLOYEE_TEXT_FIELD2", "工作职业", "String", kModeList, 50, 20),
        BuiltIn(6, "EMPLOYEE_TEXT_FIELD3", "身份证号", "String", kModeTyped, 50, 20),
        BuiltIn(7, "EMPLOYEE_TEXT_FIELD4", "联系电话", "String", kModeTyped, 50, 20),
        BuiltIn(8, "EMPLOYEE_TEXT_FIELD5", "房产类别", "String", kModeList, 50, 20),
        BuiltIn(9, "EMPLOYEE_TEXT_FIELD6", "房型", "String", kModeList, 50, 20),
        BuiltIn(10, "EMPLOYEE_NUMBER_FIELD1", "建筑面积", "Float", kModeTyped, 0, 10),
        BuiltIn(11, "EMPLOYEE_NUMBER_FIELD2", "套内面积", "Float", kModeTyped, 0, 10),
        BuiltIn(12, "EMPLOYEE_DATE_FIELD2", "入住日期", "Date", kModeDate, 0, 10),
        BuiltIn(kTwentySlotNote, "EMPLOYEE_TEXT_NOTE", "备注", "String", kModeTyped, 160, 80),
    };
    // Derived from the rows above, so the captions cannot drift from them; this has to run after
    // Defaults is filled.
    for (const TDesignerDefault& d : p.Defaults)
        p.EmptyCaptions.push_back({d.Row.Order.toInt(), d.Row.DisplayName});
    // The caller owns the dialog through the pointer although it also has a parent, so it must be
    // released before that parent is destroyed, or it would be deleted twice.
    p.SlotDialog = [](QWidget* owner) -> std::unique_ptr<TSelectLayoutFieldForm> {
        return std::make_unique<TSelectEmployeeFieldForm>(owner);
    };
    return p;
}

TSetEmployeeFieldForm::TSetEmployeeFieldForm(QWidget* parent) : TSetLayoutFieldForm(EmployeeDesignerPolicy(), parent) {}
