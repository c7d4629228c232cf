#pragma once
// The room field designer ("房产字段设置窗口"): the field designer
// (QZSetLayoutFieldFormUnit.h) on SYS_ROOM_FIELD_TABLE with the room form's
// 33 slots; the room number (slot 1) and the remark (slot 33) are read by
// their columns and keep them.
#include "QZSetLayoutFieldFormUnit.h"

TLayoutDesignerPolicy RoomDesignerPolicy();

class TSetRoomFieldForm : public TSetLayoutFieldForm {
    Q_OBJECT
public:
    explicit TSetRoomFieldForm(QWidget* parent = nullptr);
};
