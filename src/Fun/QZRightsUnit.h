#pragma once
// A user's rights for one program of a program group, from the rights tables.
#include <QString>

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
// or program is unknown. Database failures pass to the caller.
TProgramRights ReadProgramRights(const QString& alias, const QString& composeName, const QString& programName,
                                 const QString& userId, QWidget* owner = nullptr, bool useOwner = false);
