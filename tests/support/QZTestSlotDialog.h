#pragma once
// A user at a field designer: clicks one slot's button and plays an input in
// the slot dialog it opens; and what a layout table holds afterwards.
#include <QString>
#include <QStringList>

class TSetLayoutFieldForm;

// What the user does in one slot dialog: fill it in and press "确定" or
// Esc, or only look at it and press "关闭".
enum class TSlotEnd { Ok, Escape, Look };
struct TSlotInput {
    QString Caption;
    QString Chooser;      // empty: leave the chooser as it opened
    int Mode = -1;        // -1: leave; 0 "直接输入", 1 "选择输入"
    bool Sort = false;
    TSlotEnd End = TSlotEnd::Ok;
};
inline const TSlotInput kLookAtSlot{{}, {}, -1, false, TSlotEnd::Look};

// What the dialog was handed and showed, and how it ended.
struct TSlotSeen {
    bool Opened = false;
    QString FieldName, DisplayName, FieldType, FindType, FieldWidth, DisplayWidth, FieldOrder, Chooser, Mode;
    bool ChooserFree = false, ModeFree = false, Sorted = false;
    bool StayedOpen = false;  // "确定" was refused
    int Result = 0;
};

// Clicks slot `slot` of the designer and plays `input` in its dialog; a
// dialog left open by a refusal is closed with "关闭".
TSlotSeen PlaySlot(TSetLayoutFieldForm& designer, int slot, const TSlotInput& input);

// A stored value of a column's row in a layout table ("" when there is no
// row, "NULL" for null).
QString StoredLayoutValue(const QString& table, const QString& field, const char* column);
int LayoutRowCount(const QString& table);
// Compares stored values, each written "FIELD_NAME COLUMN value" (no value:
// no row, or an empty one).
void CheckLayoutValues(const QString& table, const QStringList& stored);
