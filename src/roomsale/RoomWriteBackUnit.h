#pragma once
// A sum that a window of a sale (attached rooms, attached facilities, agency
// fees) keeps in the room, written back when the window closes, with what
// the room's money rules make follow from it. The room editor, the viewers
// and the sale-side editor share it.
//
// A room being edited takes the stored sum into the row it edits, and the
// rule of the sum's box runs on that row (the total from the room money the
// user may have changed, then the amount owed and the agency-contract
// commission), so that the save stores what the screen shows. A room that is
// only shown has the sum and what follows it (the contract commission)
// written at once, each column at its scale.
#include "RoomMoneyRulesUnit.h"
#include "RoomRecordUnit.h"

#include <functional>

// `runRule` runs the rule of `input` on the row being edited (the window's
// own runner, with its typing flags); it is not called for a room only shown.
void TakeOverRoomSum(TQZDataSet& room, const TRoomSum& sum, TRoomMoneyInput input, const TRoomMoneySettings& settings,
                     const std::function<void(TRoomMoneyInput)>& runRule);
// A window of a sale wrote its amounts into a room being edited, and the
// totals and amounts owed with them as the store derives them (from the
// room money stored, not the one being edited): the row's own total again,
// then the rule of the box the window wrote (`input`).
void FollowRoomWriteBack(TRoomMoneyInput input, const std::function<void(TRoomMoneyInput)>& runRule);
