#pragma once
// The copy of a region with every region below it and every room on them, as
// a new child of the property browser's selected node (the batch command's
// "批量复制"). A node at tree level L has an id of 3×L characters that every
// id below it begins with; an id below the source is re-rooted by cutting
// those characters and putting the new region's id in front.
//
// The whole copy is one transaction: the new region (checked by the region
// query's own checks), the copied regions, then the copied rooms; when any
// of them cannot be saved nothing at all is written. Only region and room
// rows are copied (descriptions, pictures, documents, receipts, plans, fees,
// staff and reminders stay with the source). A copied room starts afresh:
// its own key ("O" + the time stamp + a running suffix from 1), the initial
// status, no verifier or editor, the copier as creator, the new address and
// order key, and its sale reset as the room editor's copy resets it.
#include "QZQueryUnit.h"

#include <QString>

class TQZThread;

// Refusals and the copy's own messages.
inline const QString kCopyFloorRefused = QStringLiteral("房产资料只能有四级节点");
inline const QString kCopyNoName = QStringLiteral("没有输入新的房产项目，不能复制房产");
inline const QString kCopyRegionFailed = QStringLiteral("房产项目复制过程发生错误");
inline const QString kCopyRoomFailed = QStringLiteral("房产资料复制过程发生错误");

// `id` re-rooted: the new root followed by what comes after the source's
// 3×level leading characters (at most 40 of them, trimmed).
QString ReRootedID(const QString& newRoot, const QString& id, int sourceLevel);

struct TRegionCopyRequest {
    QString SourceID;     // the region to copy
    int SourceLevel = 0;  // its tree level
    QString Name;         // REGION_NAME of the new region
    QString OrderID;      // its ORDER_ID
    QString InitialStatus; // ROOM_STATUS_ID of every copied room
};

struct TRegionCopyResult {
    bool Done = false;
    QString NewRegionID;
    int Regions = 0;          // copied below the new region
    int Rooms = 0;
};

// Copies the source under the parent of the new region row that `regions`
// holds in insert state (appended by the caller, aimed at the selected node,
// with its number drawn; `regions` has cached updates and the region
// checks). `rooms` is the copy's room query on QZ_ROOM_TABLE with its insert
// values and the record-number check. `progress` (optional) shows "正在复制.....".
// A refusal of the new row by the checks shows the check's message; a
// region or room that cannot be saved shows kCopyRegionFailed or
// kCopyRoomFailed. Either way both queries keep no pending row and Done is
// false. Database errors of the commit are raised after the same clean-up.
TRegionCopyResult CopyRegion(TQZQuery& regions, TQZQuery& rooms, const TRegionCopyRequest& request,
                             TQZThread* progress);
