#pragma once
// The room import's mapping dialog ("EXCEL导入字段设置窗口"): sheet columns
// paired with the room layout's columns, stored in QZ_INTO_ROOM_FIELD_TABLE.
#include "QZExcelFieldFormUnit.h"

class TSelectRoomExcelFieldForm : public TQZExcelFieldForm {
    Q_OBJECT
public:
    explicit TSelectRoomExcelFieldForm(QWidget* parent = nullptr);
};
