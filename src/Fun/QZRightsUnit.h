#pragma once
// A user's rights for one program of a program group, from the rights tables.
#include <QString>

#include <optional>

class QWidget;

struct TProgramRights {
    bool Add = false;
    bool Edit = false;
    bool Delete = false;
    bool Browse = false;
    bool Print = false;
    bool Verify = false;
    bool Currency = false;
    bool Found = false; // a rights row exists
};

// The right columns by index 0..6.
QString RightColumnName(int rightIndex);

// Group and program ids by their names; empty text when missing. A missing
// group shows name + "程序组找不到", a missing program name + "程序找不到"
// (over `owner` when given, else over the active window).
struct TProgramIds {
    QString ComposeId;
    QString ProgramId;
    bool Ok() const { return !ComposeId.isEmpty() && !ProgramId.isEmpty(); }
};
TProgramIds FindProgramIds(const QString& alias, const QString& composeName, const QString& programName,
                           QWidget* owner = nullptr, bool useOwner = false);

// Reads the rights; all false (Found false) without a row or when the group
// or program is unknown. Database failures pass to the caller. The groups,
// programs and the user's rights are read once per session and again after
// the program has written them.
TProgramRights ReadProgramRights(const QString& alias, const QString& composeName, const QString& programName,
                                 const QString& userId, QWidget* owner = nullptr, bool useOwner = false);

// The user's rights row of a group and program (its position among the
// rows kept for the session), -1 when there is none.
int FindRightsRow(const QString& alias, const QString& userId, int composeId, int programId);
// The stored text of one right (index 0..6); none when it is NULL or there
// is no such row.
std::optional<QString> StoredRight(const QString& alias, const QString& userId, int composeId, int programId,
                                   int rightIndex);
