/*
 * Builds the tables from which the shared twenty-slot grid lays out the employee's fields, for the
 * editor and for the designer's mock-up. Both hosts draw on one claiming table, varied only by the
 * variant passed in. Object names link the parts: the widgets made for the editor panel carry the
 * names that the claims, the key columns and the note constant hold, so a name has to change in
 * all of them together.
 */
#include "EmployeeSlotLayoutUnit.h"

#include "QZEditUnit.h"

namespace {

const QString kNoteField = QStringLiteral("EMPLOYEE_TEXT_NOTE");
const QString kNoteEditor = QStringLiteral("QZDBEdit_EMPLOYEE_TEXT_NOTE");
// The designer's note comes after every slot in the tab order.
constexpr int kDesignerNoteTabOrder = 22;
// The editors rest below the field panel until a row places them.
constexpr int kParkTop = 224;

QString Numbered(const char* stem, int n) { return QString::fromLatin1(stem) + QString::number(n); }

} // namespace

TSlotClaimTable EmployeeSlotClaims(TLayoutVariant variant)
{
    TSlotClaimTable t;
    auto add = [&](TLayoutBuilder b, const QString& field, const QString& editor, const QString& twin = {}) {
        t.push_back(TwentySlotClaim({b, field, editor, twin}, variant));
    };
    // Column numbers start at 1: n = 3 joins EMPLOYEE_DATE_FIELD3 to
    // QZDBComboEdit_EMPLOYEE_DATE_FIELD3. A date has a single editor, so no twin is given.
    for (int n = 1; n <= 4; ++n)
        add(TLayoutBuilder::Date, Numbered("EMPLOYEE_DATE_FIELD", n), Numbered("QZDBComboEdit_EMPLOYEE_DATE_FIELD", n));
    // Each text column is claimed twice, here with its combo editor and in the next loop with its
    // plain one, each naming the other as twin. The twelve columns so make 24 of the 34 claims
    // both variants share.
    for (int n = 1; n <= 12; ++n)
        add(TLayoutBuilder::List, Numbered("EMPLOYEE_TEXT_FIELD", n), Numbered("QZDBComboEdit_EMPLOYEE_TEXT_FIELD", n),
            Numbered("QZDBEdit_EMPLOYEE_TEXT_FIELD", n));
    for (int n = 1; n <= 12; ++n)
        add(TLayoutBuilder::Text, Numbered("EMPLOYEE_TEXT_FIELD", n), Numbered("QZDBEdit_EMPLOYEE_TEXT_FIELD", n),
            Numbered("QZDBComboEdit_EMPLOYEE_TEXT_FIELD", n));
    // Only the designer claims the note, as a 35th entry; the editor passes the note's field and
    // editor names to its host instead.
    if (variant == TLayoutVariant::Designer)
        t.push_back(TwentySlotDesignerNote(kNoteField, kNoteEditor, kDesignerNoteTabOrder));
    for (int n = 1; n <= 6; ++n)
        add(TLayoutBuilder::Number, Numbered("EMPLOYEE_NUMBER_FIELD", n), Numbered("QZDBEdit_EMPLOYEE_NUMBER_FIELD", n));
    return t;
}

std::vector<TKeyColumn> EmployeeKeyColumns(int firstTabOrder)
{
    return {{QStringLiteral("EMPLOYEE_ID"), 1, QStringLiteral("QZDBEdit41"), firstTabOrder, {}},
            {QStringLiteral("EMPLOYEE_NAME"), 2, QStringLiteral("QZDBEdit5"), firstTabOrder + 1, {}}};
}

TSlotLayoutHost EmployeeEditorLayout(QWidget* form, TQZBaseDataSource* source, TQZDataSet* layoutRows,
                                     int firstKeyTabOrder)
{
    return TwentySlotEditorHost(form, source, layoutRows, kEmployeeEditorPanelHeight,
                                EmployeeSlotClaims(TLayoutVariant::Editor), kNoteField, kNoteEditor,
                                EmployeeKeyColumns(firstKeyTabOrder));
}

TSlotLayoutHost EmployeeDesignerLayout(QWidget* form, TQZDataSet* layoutRows)
{
    // The note is listed without an editor name, because the Designer claims already carry its
    // editor; the preview code skips such entries.
    return TwentySlotDesignerHost(form, layoutRows, kEmployeeDesignerPanelHeight,
                                  EmployeeSlotClaims(TLayoutVariant::Designer),
                                  {{QStringLiteral("EMPLOYEE_ID"), 1, QStringLiteral("QZDBEdit_EMPLOYEE_ID")},
                                   {QStringLiteral("EMPLOYEE_NAME"), 2, QStringLiteral("QZDBEdit_EMPLOYEE_NAME")},
                                   {kNoteField, kTwentySlotNote, {}}});
}

void CreateEmployeeFieldEditors(QWidget* panel)
{
    CreateTwentySlotCaptions(panel);
    const TSlotGrid g = TwentySlotGrid(TLayoutVariant::Editor, kEmployeeEditorPanelHeight);
    // Only the name and slot of each key column are used here, so the tab order passed in has no
    // effect.
    for (const TKeyColumn& key : EmployeeKeyColumns(0)) {
        auto* e = new TQZDBEdit(panel);
        e->setObjectName(key.Editor);
        e->setFocusPolicy(Qt::ClickFocus);
        e->setGeometry(g.Left(key.Slot), g.Top(key.Slot), g.EditorWidth, 20);
    }
    CreateTwentySlotEditors(panel, EmployeeSlotClaims(TLayoutVariant::Editor), TLayoutVariant::Editor, kParkTop);
    auto* note = new TQZDBEdit(panel);
    note->setObjectName(kNoteEditor);
    note->setFocusPolicy(Qt::ClickFocus);
    // 224 - 22 = 202, still below the 146 high panel and one row above the other parked editors.
    note->setGeometry(g.RemarkLeft(), kParkTop - 22, 738, 20);
    note->setVisible(false);
}
