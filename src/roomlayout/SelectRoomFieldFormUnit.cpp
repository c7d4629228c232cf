/*
 * Supplies the room layout's rules to the general slot dialog. RoomSlotDialogPolicy gathers them
 * in one policy, which the form's constructor hands to its base class: how the dialog opens for a
 * slot's present column, which field kinds can be chosen, and which input mode is stored.
 */
#include "SelectRoomFieldFormUnit.h"

#include "QZRoomFieldUnit.h"

namespace {

TSlotOpeningRule RoomOpening(const QString& field)
{
    if (field == QLatin1String("ROOM_ID") || field == QLatin1String("ROOM_TEXT_NOTE"))
        return {true, kTypedMode, true};
    if (field == QLatin1String("SELL_AREA") || field == QLatin1String("SELL_EMPLOYEE_NAME")
        || field == QLatin1String("SELL_DATE") || field.startsWith(QLatin1String("ROOM_DATE_FIELD")))
        return {false, kChosenMode, true};
    if (field.startsWith(QLatin1String("ROOM_TEXT_FIELD")) || field.isEmpty())
        return {false, {}, false};
    // Tested after the named columns and prefixes, so the catalogue decides just for what those
    // leave over.
    if (!CatalogueEntry(RoomFieldCatalogue(), field).isEmpty())
        return {false, kTypedMode, true};
    return {false, {}, false};  // a column outside the catalogue: nothing to go by
}

} // namespace

TSlotDialogPolicy RoomSlotDialogPolicy()
{
    TSlotDialogPolicy p;
    p.Table = kRoomFieldTable;
    // The policy keeps the catalogue's address, so the catalogue must outlive it.
    p.Catalogue = &RoomFieldCatalogue();
    p.Opening = RoomOpening;
    p.ChoiceRules = {{QStringLiteral("日期字段"), false, kChosenMode, true},
                     {QStringLiteral("数据字段"), false, kTypedMode, true},
                     {QStringLiteral("字符字段"), false, kTypedMode, false},
                     {QStringLiteral("户型字段"), true, kChosenMode, true},
                     {QStringLiteral("销售代表字段"), true, kChosenMode, true}};
    p.OtherChoice = {{}, false, kTypedMode, true};
    p.BoundChoices = {{QStringLiteral("房号字段"), QStringLiteral("1"), QStringLiteral("第一个字段才能是\"房号字段\"")}};
    p.StoredMode = [](const QString& column, const QString& type, const QString& defaultMode, bool chosen) {
        // The room model gets its own mode whatever the default mode is and whether or not a list
        // was chosen.
        if (column == QLatin1String("ROOM_MODEL"))
            return kModeModel;
        return ListModeWhenChosen(type, defaultMode, chosen);
    };
    return p;
}

TSelectRoomFieldForm::TSelectRoomFieldForm(QWidget* parent)
    : TSelectLayoutFieldForm(RoomSlotDialogPolicy(), parent)
{
    setObjectName(QStringLiteral("SelectRoomFieldForm"));
}
