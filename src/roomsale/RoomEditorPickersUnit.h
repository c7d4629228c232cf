#pragma once
// What the room editor and the sale-side room editor share of their field
// area (the editors of CreateRoomFieldEditors): the money editors bound to
// their columns, and the pickers of the value-list columns, the sales
// representative and the room model.
#include "QZRightsUnit.h"

#include <QString>

#include <functional>
#include <optional>

class QWidget;
class TQZBaseDataSource;
class TQZDataSet;

// Binds the money editors to `source` whatever the layout places (the rules
// and the windows of a sale find them), and keeps read-only in every state
// (tag 2) what only the pickers, the windows and the rules write.
void BindRoomMoneyEditors(QWidget* panel, TQZBaseDataSource* source);

// The value list of ROOM_TEXT_FIELDn ("QZ_ROOM_TEXT_FIELDn_TABLE", with its
// remembered caption): the value chosen, nothing when closed.
std::optional<QString> ChooseRoomTextValue(QWidget* owner, const QString& column);
// The caller's employee picker (a TSelectEmployeeForm) set to a person: the
// EMPLOYEE_NAME chosen, nothing when closed or missing.
std::optional<QString> ChooseSellEmployee(QWidget* employeePicker);
// The room-model editor for the project of the room's region (refused with
// "必须选择一个房产项目" when it has none): `models` opened again when the list was
// saved (with `source`'s controls held), the chosen model into the room
// being edited, `moneyFollows` after its areas.
void ChooseRoomModel(QWidget* owner, TQZDataSet& room, const TProgramRights& rights, TQZDataSet* models,
                     TQZBaseDataSource* source, const std::function<void()>& moneyFollows);
