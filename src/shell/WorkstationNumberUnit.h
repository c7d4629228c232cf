#pragma once
// Workstation numbers (QZ_COMPUTER_ID_TABLE): a host holds one number, 1 to
// 99, while any session of the program runs on it (the sessions of a
// terminal server share it), and gives it back with its last session. The
// record numbers drawn from the server's clock carry it, so no two hosts
// may ever hold one number at the same time.
//
// Each running session is a row of QZ_COMPUTER_SESSION_TABLE: its host, a
// key of its own and the process it runs in. A session that ended without
// giving its row back (the program killed, the power gone, the server away
// at its close) is found out by the next session of its host, whose
// processes only that host can see: its row goes, and the host keeps its
// number as long as a session of it still runs or starts.
#include "QZConnection.h"

struct TWorkstationSession {
    QString Host;
    QString Key;
    qint64 Process = 0;

    // A new session of this program on this computer.
    static TWorkstationSession OfThisProcess();
};

// The number for a session that begins: its host's, else the smallest free
// one; 0 when all 99 are held (nothing is then written). Raises
// EDatabaseError when the table cannot be read or written.
int TakeWorkstationNumber(TQZDatabase& link, const TWorkstationSession& session);

// The session has ended: its row goes, and its host's number too when no
// other session of the host runs. Raises EDatabaseError when it fails.
void GiveBackWorkstationNumber(TQZDatabase& link, const TWorkstationSession& session);
