/*
 * Configures two column-layout designers, one for viewing clients and one for the contact log, as
 * policy data handed to shared base classes. A registered opener creates a designer, whose
 * constructor builds its policy; that policy's SlotDialog then creates the matching column dialog,
 * which builds a policy of its own. Policies are built anew for each form, so the contact-log
 * title follows the session's current wording. Only the contact-log designer adds behaviour, a
 * button that edits that wording and then closes the designer.
 */
#include "ClientFieldFormsUnit.h"

#include "ClientFieldUnit.h"
#include "QZFormRegistry.h"
#include "QZModalRunner.h"
#include "QZSessionUnit.h"
#include "SetTitleNameFormUnit.h"

#include <QPushButton>

namespace {

const QString kString = QStringLiteral("String");
const QString kHint = QStringLiteral("字符字段11 和字符字段12 可以输入160英文字符,其他字符字段可以输入50个英文字符");

// Picks the rule for the column a slot holds when its dialog opens. Exact names are tested first,
// then the date prefix: "DATE_FIELD3" gets the third rule, while a column matching nothing falls
// to the last, with no mode and both flags false.
TSlotOpeningRule SeeClientOpening(const QString& field)
{
    if (field == QLatin1String("CLIENT_ID") || field == QLatin1String("CLIENT_NAME") || field == QLatin1String("TEXT_NOTE"))
        return {true, kTypedMode, true};
    if (field == QLatin1String("CLIENT_PHONE") || field == QLatin1String("CLIENT_EMPLOYEE_NAME"))
        return {false, kTypedMode, true};
    if (field.startsWith(QLatin1String("DATE_FIELD")))
        return {false, {}, true};
    return {false, {}, false};
}

// Works like SeeClientOpening with the contact log's names. "DEMAND_DATE_TIME" does not begin with
// "DEMAND_DATE_FIELD", so it needs its exact test to get kChosenMode. CLIENT_NAME is not listed
// and takes the last rule.
TSlotOpeningRule ClientDemandOpening(const QString& field)
{
    if (field == QLatin1String("DEMAND_ID") || field == QLatin1String("DEMAND_TEXT_NOTE"))
        return {true, kTypedMode, true};
    if (field == QLatin1String("DEMAND_EMPLOYEE_NAME") || field == QLatin1String("DEMAND_DATE_TIME")
        || field == QLatin1String("TRANSACT_DATE_TIME"))
        return {false, kChosenMode, true};
    if (field.startsWith(QLatin1String("DEMAND_DATE_FIELD")))
        return {false, {}, true};
    return {false, {}, false};
}

// Only a text column shown "选择输入" whose own mode is typing becomes a
// list; the employee columns are lists and the time columns dates anyway.
QString TypedTextToList(const QString&, const QString& type, const QString& defaultMode, bool chosen)
{
    // The column name is ignored; the result depends on the type, the default mode and the choice
    // alone.
    return ListModeWhenChosen(type, defaultMode, chosen, kModeTyped);
}

// Shared by both dialogs. The slot is given as text, and the message tells the user why the choice
// is refused elsewhere.
const TSlotBoundChoice kNumberInSlot1{QStringLiteral("编号字段"), QStringLiteral("1"),
                                      QStringLiteral("第一个字段才能是\"编号字段\"")};
const TSlotBoundChoice kNoteInSlot21{QStringLiteral("备注字段"), QStringLiteral("21"),
                                     QStringLiteral("最后一个字段才能是\"备注字段\"")};

} // namespace

TSlotDialogPolicy SeeClientSlotDialogPolicy()
{
    TSlotDialogPolicy p;
    p.Table = kClientFieldTable;
    // The catalogue is held by address, so the object the function returns has to outlive every
    // policy that points to it.
    p.Catalogue = &ClientFieldCatalogue();
    p.Opening = SeeClientOpening;
    // The rules are keyed by the choice's caption and carry the same three values as an opening
    // rule, though not always equal ones: a date column opens with an empty mode but gets
    // kChosenMode when "日期字段" is picked.
    p.ChoiceRules = {{QStringLiteral("日期字段"), false, kChosenMode, true},
                     {QStringLiteral("数据字段"), false, kTypedMode, true},
                     {QStringLiteral("编号字段"), true, kTypedMode, true},
                     {QStringLiteral("名称字段"), true, kTypedMode, true},
                     {QStringLiteral("备注字段"), true, kTypedMode, true},
                     {QStringLiteral("主管员工字段"), true, kChosenMode, true}};
    // Covers choices missing from the list above, with the same values as the final opening rule.
    p.OtherChoice = {{}, false, {}, false};
    // The name column is tied to slot 2 here only; the contact log's default row for slot 2 is
    // DEMAND_DATE_TIME.
    p.BoundChoices = {kNumberInSlot1,
                      {QStringLiteral("名称字段"), QStringLiteral("2"), QStringLiteral("第二个字段才能是\"名称字段\"")},
                      kNoteInSlot21};
    p.StoredMode = TypedTextToList;
    return p;
}

TSlotDialogPolicy ClientDemandSlotDialogPolicy()
{
    TSlotDialogPolicy p;
    p.Table = kClientDemandFieldTable;
    p.Catalogue = &ClientDemandFieldCatalogue();
    p.Opening = ClientDemandOpening;
    // Unlike the client dialog, this one has no name choice and offers two separate time choices.
    p.ChoiceRules = {{QStringLiteral("日期字段"), false, kChosenMode, true},
                     {QStringLiteral("数据字段"), false, kTypedMode, true},
                     {QStringLiteral("编号字段"), true, kTypedMode, true},
                     {QStringLiteral("备注字段"), true, kTypedMode, true},
                     {QStringLiteral("员工字段"), true, kChosenMode, true},
                     {QStringLiteral("1时间字段"), true, kChosenMode, true},
                     {QStringLiteral("2时间字段"), true, kChosenMode, true}};
    p.OtherChoice = {{}, false, {}, false};
    p.BoundChoices = {kNumberInSlot1, kNoteInSlot21};
    p.StoredMode = TypedTextToList;
    p.KeepLockedColumns = false;
    return p;
}

// The policy goes to the base before this object's own part exists, so it cannot depend on members
// of this class.
TSelectClientFieldForm::TSelectClientFieldForm(QWidget* parent)
    : TSelectLayoutFieldForm(SeeClientSlotDialogPolicy(), parent)
{
    setObjectName(QStringLiteral("SelectClientFieldForm"));
}

TSelectClientDemandFieldForm::TSelectClientDemandFieldForm(QWidget* parent)
    : TSelectLayoutFieldForm(ClientDemandSlotDialogPolicy(), parent)
{
    setObjectName(QStringLiteral("SelectClientDemandFieldForm"));
}

TLayoutDesignerPolicy SeeClientDesignerPolicy()
{
    // Starts from the shared twenty-slot policy; the assignments below replace or add what differs
    // for clients, so they must follow this call.
    TLayoutDesignerPolicy p = TwentySlotDesignerPolicy(QStringLiteral("SetSeeClientFieldForm"), QStringLiteral("客户资料字段设置窗口"),
                                                 kClientFieldTable, kSeeClientDesignerPanelHeight);
    p.Hint = QStringLiteral("字符字段11、字符字段12和备注字段可以输入160英文字符,其他字符字段可以输入50个英文字符");
    p.HintAt = {153, 156};
    p.Host = [](QWidget* form) { return SeeClientDesignerLayout(form, nullptr); };
    p.CreatePreviews = CreateSeeClientPreviews;
    p.FixedSlots = {{kTwentySlotNote, QStringLiteral("TEXT_NOTE")}};
    p.Defaults = {BuiltInRow(kTwentySlotNote, QStringLiteral("TEXT_NOTE"), QStringLiteral("备注"), kString, kModeTyped, 160, 80)};
    p.EmptyCaptions = {{1, QStringLiteral("客户编号")}, {2, QStringLiteral("客户名称")}, {5, QStringLiteral("来访日期")},
                       {6, QStringLiteral("联系电话")}, {8, QStringLiteral("邮编")},      {kTwentySlotNote, QStringLiteral("备注")}};
    // These are the two slots that SeeClientSlotDialogPolicy ties to the number and name choices;
    // changing one side means changing the other.
    p.DisabledSlots = {{1, QStringLiteral("客户编号")}, {2, QStringLiteral("客户名称")}};
    // The dialog has both a Qt parent and a unique_ptr. Deleting it through the pointer removes it
    // from the parent, so it is not deleted twice as long as the pointer is released before the
    // owner dies.
    p.SlotDialog = [](QWidget* owner) -> std::unique_ptr<TSelectLayoutFieldForm> {
        return std::make_unique<TSelectClientFieldForm>(owner);
    };
    return p;
}

TLayoutDesignerPolicy ClientDemandDesignerPolicy()
{
    // The title is composed here from SessionDemandShowName, so a designer already open keeps its
    // old title after the wording changes.
    TLayoutDesignerPolicy p =
        TwentySlotDesignerPolicy(QStringLiteral("SetClientDemandFieldForm"), SessionDemandShowName + QStringLiteral("资料字段设置窗口"),
                           kClientDemandFieldTable, kClientDemandDesignerPanelHeight);
    // Equals the right edge of the extra button created in Commands: 329 + 75 = 404.
    p.CloseLeft = 404;
    p.Hint = kHint;
    p.HintAt = {176, 138};
    p.Host = [](QWidget* form) { return ClientDemandDesignerLayout(form, nullptr); };
    p.CreatePreviews = CreateClientDemandPreviews;
    p.FixedSlots = {{1, QStringLiteral("DEMAND_ID")}, {kTwentySlotNote, QStringLiteral("DEMAND_TEXT_NOTE")}};
    // Slots 2 and 3 stand in for a missing row, 6, 7 and 9 for an empty table.
    p.Defaults = {
        BuiltInRow(1, QStringLiteral("DEMAND_ID"), QStringLiteral("回访编号"), kString, kModeTyped, 20, 13),
        BuiltInRow(2, QStringLiteral("DEMAND_DATE_TIME"), QStringLiteral("回访时间"), kString, kModeTyped, 20, 13,
                   TDefaultUse::RowMissing),
        BuiltInRow(3, QStringLiteral("CLIENT_NAME"), QStringLiteral("客户名称"), kString, kModeTyped, 50, 30,
                   TDefaultUse::RowMissing),
        BuiltInRow(6, QStringLiteral("TRANSACT_DATE_TIME"), QStringLiteral("结束时间"), kString, kModeTyped, 20, 13,
                   TDefaultUse::TableEmpty),
        BuiltInRow(7, QStringLiteral("DEMAND_TEXT_FIELD1"), QStringLiteral("客户反馈"), kString, kModeTyped, 50, 40,
                   TDefaultUse::TableEmpty),
        BuiltInRow(9, QStringLiteral("DEMAND_TEXT_FIELD2"), QStringLiteral("处理结果"), kString, kModeTyped, 50, 40,
                   TDefaultUse::TableEmpty),
        BuiltInRow(kTwentySlotNote, QStringLiteral("DEMAND_TEXT_NOTE"), QStringLiteral("备注"), kString, kModeTyped, 160, 80),
    };
    p.Commands = [](TSetLayoutFieldForm&, QWidget* panel) {
        auto* b = new QPushButton(QStringLiteral("修改标题"), panel);
        // The form's constructor looks the button up by this name, so both strings must stay the
        // same.
        b->setObjectName(QStringLiteral("BitBtn1"));
        b->setGeometry(329, 22, 75, 25);
        // Push buttons in a QDialog are auto-default, so without this Enter could trigger the
        // title button.
        b->setAutoDefault(false);
    };
    p.SlotDialog = [](QWidget* owner) -> std::unique_ptr<TSelectLayoutFieldForm> {
        return std::make_unique<TSelectClientDemandFieldForm>(owner);
    };
    return p;
}

TSetSeeClientFieldForm::TSetSeeClientFieldForm(QWidget* parent) : TSetLayoutFieldForm(SeeClientDesignerPolicy(), parent) {}

TSetClientDemandFieldForm::TSetClientDemandFieldForm(QWidget* parent)
    : TSetLayoutFieldForm(ClientDemandDesignerPolicy(), parent)
{
    // The base constructor must already have run the policy's Commands, which creates this button;
    // only then can the lookup find it and the click be connected.
    BitBtn1 = CommandButton(QStringLiteral("BitBtn1"));
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
}

void TSetClientDemandFieldForm::BitBtn1Click()
{
    // Disabled while the title dialog runs, so a second click cannot open another one.
    BitBtn1->setEnabled(false);
    {
        // The inner block destroys the dialog before the button is enabled again and before done()
        // ends the form that is its parent. The dialog starts from the current wording, and its
        // result is not looked at.
        TSetTitleNameForm dialog(this);
        dialog.TitleName = SessionDemandShowName;
        RunModal(dialog);
    }
    BitBtn1->setEnabled(true);
    // The button ends the designer whatever the title dialog did; the
    // callers renew their captions from the title.
    done(mrCancel);
}

void RegisterClientLayoutForms()
{
    // The names repeat those given to the designer policies. Each opener returns a new form with
    // the owner passed on as its parent; nothing is created until an opener is called.
    RegisterFormOpener(QStringLiteral("SetSeeClientFieldForm"), [](QWidget* owner) { return new TSetSeeClientFieldForm(owner); });
    RegisterFormOpener(QStringLiteral("SetClientDemandFieldForm"),
                       [](QWidget* owner) { return new TSetClientDemandFieldForm(owner); });
}
