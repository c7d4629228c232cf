/*
 * Supplies the data behind two field designers: the columns a slot can be given, and the preview
 * widget that stands for each claimed column in the mock-up. The catalogues are built on first use
 * and handed out by reference, while the claim tables are built anew on each call. A layout
 * function wraps its claim table in a host with the captions of the fixed slots; the matching
 * preview function then takes that host, so the host has to be made first. Claims and widgets are
 * linked by object name alone, so a renamed editor has to change in both places.
 */
#include "ClientFieldUnit.h"

#include "QZComboEditUnit.h"
#include "QZEditUnit.h"

namespace {

const QString kString = QStringLiteral("String");
const QString kFloat = QStringLiteral("Float");
const QString kDate = QStringLiteral("Date");
// Below the mock-ups, out of sight.
constexpr int kParkTop = 255;

// Adds the number without padding: "TEXT_FIELD" and 6 give "TEXT_FIELD6". The stem is read as
// Latin-1, so the Chinese captions below are composed with QStringLiteral and arg instead.
QString Numbered(const char* stem, int n) { return QString::fromLatin1(stem) + QString::number(n); }

// The order of the calls is the order of the entries: 12 text, 3 date and 3 number columns, 5
// named columns and the empty one make 24. A column inserted in the middle shifts the index of
// those after it; CLIENT_ID stands at index 18.
TLayoutCatalogue BuildClientCatalogue()
{
    TLayoutCatalogue c;
    // TEXT_FIELD6 differs from the other eleven in its fourth value, 160 instead of 50, the same
    // 160 the note has.
    for (int n = 1; n <= 12; ++n)
        c.push_back({QStringLiteral("%1字符字段").arg(n), Numbered("TEXT_FIELD", n), kString, n == 6 ? 160 : 50, 20,
                     kModeTyped});
    for (int n = 1; n <= 3; ++n)
        c.push_back({QStringLiteral("%1日期字段").arg(n), Numbered("DATE_FIELD", n), kDate, 0, 10, kModeDate});
    for (int n = 1; n <= 3; ++n)
        c.push_back({QStringLiteral("%1数据字段").arg(n), Numbered("NUMBER_FIELD", n), kFloat, 0, 10, kModeTyped});
    c.push_back({QStringLiteral("编号字段"), QStringLiteral("CLIENT_ID"), kString, 20, 13, kModeTyped});
    c.push_back({QStringLiteral("名称字段"), QStringLiteral("CLIENT_NAME"), kString, 50, 50, kModeTyped});
    c.push_back({QStringLiteral("电话字段"), QStringLiteral("CLIENT_PHONE"), kString, 60, 20, kModeTyped});
    c.push_back({QStringLiteral("备注字段"), QStringLiteral("TEXT_NOTE"), kString, 160, 80, kModeTyped});
    c.push_back({QStringLiteral("主管员工字段"), QStringLiteral("CLIENT_EMPLOYEE_NAME"), kString, 20, 20, kModeList});
    c.push_back({});
    return c;
}

// Counts up to 23 as 12 + 2 + 4 + 5; unlike the client catalogue it ends with a real column.
TLayoutCatalogue BuildDemandCatalogue()
{
    TLayoutCatalogue c;
    for (int n = 1; n <= 12; ++n)
        c.push_back({QStringLiteral("%1字符字段").arg(n), Numbered("DEMAND_TEXT_FIELD", n), kString, 50, 20, kModeTyped});
    for (int n = 1; n <= 2; ++n)
        c.push_back({QStringLiteral("%1日期字段").arg(n), Numbered("DEMAND_DATE_FIELD", n), kDate, 0, 10, kModeDate});
    for (int n = 1; n <= 4; ++n)
        c.push_back({QStringLiteral("%1数据字段").arg(n), Numbered("DEMAND_NUMBER_FIELD", n), kFloat, 0, 10, kModeTyped});
    // The two time columns join String with kModeDate, so the type alone does not tell how a
    // column is entered; the mode has to be looked at too.
    c.push_back({QStringLiteral("1时间字段"), QStringLiteral("DEMAND_DATE_TIME"), kString, 17, 17, kModeDate});
    c.push_back({QStringLiteral("2时间字段"), QStringLiteral("TRANSACT_DATE_TIME"), kString, 17, 17, kModeDate});
    c.push_back({QStringLiteral("编号字段"), QStringLiteral("DEMAND_ID"), kString, 20, 13, kModeTyped});
    c.push_back({QStringLiteral("员工字段"), QStringLiteral("DEMAND_EMPLOYEE_NAME"), kString, 20, 13, kModeList});
    c.push_back({QStringLiteral("备注字段"), QStringLiteral("DEMAND_TEXT_NOTE"), kString, 160, 80, kModeTyped});
    return c;
}

// Appends one claim for the designer variant. An empty twin means the column has a single kind of
// editor; otherwise it names the widget that shows the same column in the other mode.
void AddClaim(TSlotClaimTable& t, TLayoutBuilder b, const QString& field, const QString& editor, const QString& twin,
              int firstSlot)
{
    t.push_back(TwentySlotClaim({b, field, editor, twin}, TLayoutVariant::Designer, firstSlot));
}

// A preview the form puts in its place, never moved.
void StandingPreview(QWidget* panel, const QString& name, bool withButton, const QRect& place)
{
    // The builder decides the widget class: a preview with a button is asked for as Date, one
    // without as Text. The casts below find out which class came back.
    QWidget* w = MakeSlotEditor(panel, name, withButton ? TLayoutBuilder::Date : TLayoutBuilder::Text);
    if (auto* e = qobject_cast<TQZDBComboEdit*>(w)) {
        // The combo is made read-only, loses its button and is then disabled as a whole; the plain
        // edit below stays enabled and is just read-only.
        e->SetReadOnly(true);
        e->SetButtonEnabled(false);
        e->setEnabled(false);
    } else if (auto* e = qobject_cast<TQZDBEdit*>(w)) {
        e->SetReadOnly(true);
    }
    w->setGeometry(place);
    w->setVisible(true);
}

} // namespace

const TLayoutCatalogue& ClientFieldCatalogue()
{
    // Initialised once, on the first call, and kept until the program ends, so the reference stays
    // valid for callers. Building late also lets the QString constants above be constructed first,
    // provided no static initialiser elsewhere calls this.
    static const TLayoutCatalogue catalogue = BuildClientCatalogue();
    return catalogue;
}

const TLayoutCatalogue& ClientDemandFieldCatalogue()
{
    static const TLayoutCatalogue catalogue = BuildDemandCatalogue();
    return catalogue;
}

// CLIENT_ID, CLIENT_NAME and TEXT_NOTE have no claim, because CreateSeeClientPreviews makes their
// previews itself. The rest comes to 3 + 12 + 1 + 12 + 1 + 3 = 32 claims.
TSlotClaimTable SeeClientDesignerClaims()
{
    TSlotClaimTable t;
    for (int n = 1; n <= 3; ++n)
        AddClaim(t, TLayoutBuilder::Date, Numbered("DATE_FIELD", n), Numbered("QZDBComboEdit_DATE_FIELD", n), {}, 3);
    // The text columns are claimed twice, here as lists and below as typed edits, and the two
    // claims name each other's widget as twin: TEXT_FIELD4 has QZDBComboEdit_TEXT_FIELD4 and
    // QZDBEdit_TEXT_FIELD4.
    for (int n = 1; n <= 12; ++n)
        AddClaim(t, TLayoutBuilder::List, Numbered("TEXT_FIELD", n), Numbered("QZDBComboEdit_TEXT_FIELD", n),
                 Numbered("QZDBEdit_TEXT_FIELD", n), 3);
    AddClaim(t, TLayoutBuilder::List, QStringLiteral("CLIENT_EMPLOYEE_NAME"),
             QStringLiteral("QZDBComboEdit_CLIENT_EMPLOYEE_NAME"), {}, 3);
    for (int n = 1; n <= 12; ++n)
        AddClaim(t, TLayoutBuilder::Text, Numbered("TEXT_FIELD", n), Numbered("QZDBEdit_TEXT_FIELD", n),
                 Numbered("QZDBComboEdit_TEXT_FIELD", n), 3);
    AddClaim(t, TLayoutBuilder::Text, QStringLiteral("CLIENT_PHONE"), QStringLiteral("QZDBEdit_CLIENT_PHONE"), {}, 3);
    for (int n = 1; n <= 3; ++n)
        AddClaim(t, TLayoutBuilder::Number, Numbered("NUMBER_FIELD", n), Numbered("QZDBEdit_NUMBER_FIELD", n), {}, 3);
    return t;
}

TSlotLayoutHost SeeClientDesignerLayout(QWidget* form, TQZDataSet* layoutRows)
{
    // The fixed columns and the rows of the lists' own columns caption
    // their buttons; their previews stand where the form put them.
    return TwentySlotDesignerHost(form, layoutRows, kSeeClientDesignerPanelHeight, SeeClientDesignerClaims(),
                                  {{QStringLiteral("CLIENT_ID"), 1, {}},
                                   {QStringLiteral("CLIENT_NAME"), 2, {}},
                                   {QStringLiteral("ROOM_ADD"), 3, {}},
                                   {QStringLiteral("CLIENT_ADD"), kTwentySlotNote, {}},
                                   {QStringLiteral("TEXT_NOTE"), kTwentySlotNote, {}}});
}

void CreateSeeClientPreviews(QWidget* panel, const TSlotLayoutHost& host)
{
    // The parking line at 255 lies below both panel heights, 174 and 157, so a preview left there
    // is clipped by the panel.
    CreateTwentySlotEditors(panel, host.Claims, TLayoutVariant::Designer, kParkTop);
    StandingPreview(panel, QStringLiteral("QZDBEdit_CLIENT_ID"), false, {63, 10, 135, 20});
    StandingPreview(panel, QStringLiteral("QZDBEdit_CLIENT_NAME"), false, {264, 10, 135, 20});
    StandingPreview(panel, QStringLiteral("QZDBEdit_TEXT_NOTE"), false, {63, 110, 738, 20});
}

TSlotClaimTable ClientDemandDesignerClaims()
{
    TSlotClaimTable t;
    // The columns carry a DEMAND_ prefix that the widget names lack: DEMAND_DATE_FIELD1 is shown
    // by QZDBComboEdit_DATE_FIELD1.
    for (int n = 1; n <= 2; ++n)
        AddClaim(t, TLayoutBuilder::Date, Numbered("DEMAND_DATE_FIELD", n), Numbered("QZDBComboEdit_DATE_FIELD", n), {}, 2);
    AddClaim(t, TLayoutBuilder::Date, QStringLiteral("TRANSACT_DATE_TIME"), QStringLiteral("QZDBComboEdit_TRANSACT_DATE"),
             {}, 2);
    AddClaim(t, TLayoutBuilder::List, QStringLiteral("DEMAND_EMPLOYEE_NAME"),
             QStringLiteral("QZDBComboEdit_DEMAND_EMPLOYEE_NAME"), {}, 2);
    for (int n = 1; n <= 12; ++n)
        AddClaim(t, TLayoutBuilder::List, Numbered("DEMAND_TEXT_FIELD", n), Numbered("QZDBComboEdit_TEXT_FIELD", n),
                 Numbered("QZDBEdit_TEXT_FIELD", n), 2);
    for (int n = 1; n <= 12; ++n)
        AddClaim(t, TLayoutBuilder::Text, Numbered("DEMAND_TEXT_FIELD", n), Numbered("QZDBEdit_TEXT_FIELD", n),
                 Numbered("QZDBComboEdit_TEXT_FIELD", n), 2);
    // The note does not go through AddClaim, because it takes the note slot itself instead of a
    // first slot to be placed from.
    t.push_back(TwentySlotDesignerNote(QStringLiteral("DEMAND_TEXT_NOTE"), QStringLiteral("QZDBEdit_TEXT_NOTE"),
                                       kTwentySlotNote));
    for (int n = 1; n <= 6; ++n)
        AddClaim(t, TLayoutBuilder::Number, Numbered("DEMAND_NUMBER_FIELD", n), Numbered("QZDBEdit_NUMBER_FIELD", n), {}, 2);
    return t;
}

TSlotLayoutHost ClientDemandDesignerLayout(QWidget* form, TQZDataSet* layoutRows)
{
    return TwentySlotDesignerHost(form, layoutRows, kClientDemandDesignerPanelHeight, ClientDemandDesignerClaims(),
                                  {{QStringLiteral("DEMAND_ID"), 1, {}},
                                   {QStringLiteral("DEMAND_DATE_TIME"), 2, {}},
                                   {QStringLiteral("CLIENT_NAME"), 3, {}},
                                   {QStringLiteral("DEMAND_TEXT_NOTE"), kTwentySlotNote, {}}});
}

void CreateClientDemandPreviews(QWidget* panel, const TSlotLayoutHost& host)
{
    CreateTwentySlotEditors(panel, host.Claims, TLayoutVariant::Designer, kParkTop);
    StandingPreview(panel, QStringLiteral("QZDBEdit_DEMAND_ID"), false, {63, 10, 135, 20});
    StandingPreview(panel, QStringLiteral("QZDBComboEdit_DEMAND_DATE"), true, {265, 10, 135, 20});
    // The note stands at its place from the start.
    if (auto* note = panel->findChild<QWidget*>(QStringLiteral("QZDBEdit_TEXT_NOTE"))) {
        // The note's widget comes from the claim table, not from StandingPreview, hence the lookup
        // by name; if it is not found, nothing is placed. Its right edge is 63 + 740 = 803, inside
        // the 809 of the panel.
        note->setGeometry(63, 109, 740, 20);
        note->setVisible(true);
    }
}
