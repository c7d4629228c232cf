#pragma once
// A room list set up the way the property browser sets up its own, for the
// tests of windows that work on the browser's list without the whole browser:
// QZ_ROOM_TABLE under the alias B with the status word and the model name
// looked up, cached updates written through whole-row statements keyed by
// ROOM_RECORD_ID, and the values a new room gets on append (the record number
// "O" + the time stamp, the creator's name and date).
#include "QZQueryUnit.h"
#include "QZUpdateSQL.h"

class TTestRoomList {
public:
    TTestRoomList();
    // Opens the list of the rooms of a node and of every node below it.
    void Open(const QString& nodeId);

    TQZQuery Query;
    TQZUpdateSQL Writer;
    TQZQuery Statuses;
    TQZQuery Models;
    TInsertDataArray Inserts;
};
