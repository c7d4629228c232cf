#pragma once
// The client import's mapping dialog ("EXCEL导入字段设置窗口"): sheet columns
// paired with the client layout's columns, stored in QZ_INTO_CLIENT_FIELD_TABLE.
#include "QZExcelFieldFormUnit.h"

class TSelectClientExcelFieldForm : public TQZExcelFieldForm {
    Q_OBJECT
public:
    explicit TSelectClientExcelFieldForm(QWidget* parent = nullptr);
};
