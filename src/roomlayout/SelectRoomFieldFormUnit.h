#pragma once
// The slot dialog of the room field designer ("字段选择窗口") on
// SYS_ROOM_FIELD_TABLE: the slot dialog of the field designers
// (QZSelectLayoutFieldFormUnit.h) with the room layout's rules. The room
// number and the remark keep their columns; dates, the room model and the
// sales representative are chosen from lists, numbers typed; the room
// number only in slot 1.
#include "QZSelectLayoutFieldFormUnit.h"

TSlotDialogPolicy RoomSlotDialogPolicy();

class TSelectRoomFieldForm : public TSelectLayoutFieldForm {
    Q_OBJECT
public:
    explicit TSelectRoomFieldForm(QWidget* parent = nullptr);
};
