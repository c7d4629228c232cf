/*
 * Answers what a user may do in a program by searching row sets kept for the session. A group name
 * gives the group's id, that id and the program name give the program's id, and both ids with the
 * user give the position of a rights row, whose flags are read by column offset. Each step asks
 * SessionRows for its set again instead of holding one, so a row position means something only
 * against the same user's set. An alias without an open link throws from AliasDataBase before the
 * search begins.
 */
#include "QZRightsUnit.h"

#include "QZMsgUnit.h"
#include "QZSQLUnit.h"
#include "QZSessionRows.h"

#include <QSqlRecord>

namespace {
// The flag decides, not the pointer: with useOwner set, even a null owner goes to ShowMsgOn.
void Tell(QWidget* owner, bool useOwner, const QString& text)
{
    if (useOwner)
        ShowMsgOn(owner, text);
    else
        ShowMsg(text);
}
} // namespace

QString RightColumnName(int rightIndex)
{
    // The order must match the columns that UserRights selects after the two ids and the flags
    // ReadProgramRights fills: index 3 is BROWSE_RIGHT in all three places.
    static const char* const names[] = {"ADD_RIGHT",   "EDIT_RIGHT",   "DELETE_RIGHT",  "BROWSE_RIGHT",
                                        "PRINT_RIGHT", "VERIFY_RIGHT", "CURRENCY_RIGHT"};
    if (rightIndex < 0 || rightIndex > 6)
        return {};
    return QString::fromLatin1(names[rightIndex]);
}

namespace {
// The program groups and programs, and a user's rights rows, read once per
// session (QZSessionRows.h): every window opening asks for its rights.
std::shared_ptr<const TQZRows> Groups(const QString& alias)
{
    return SessionRows(AliasDataBase(alias), QStringLiteral("SELECT COMPOSE_ID, COMPOSE_NAME FROM SYS_COMPOSE_TABLE ORDER BY COMPOSE_ID"),
                       {}, {QStringLiteral("SYS_COMPOSE_TABLE")});
}
std::shared_ptr<const TQZRows> Programs(const QString& alias)
{
    return SessionRows(AliasDataBase(alias),
                       QStringLiteral("SELECT PROGRAM_ID, PROGRAM_NAME, COMPOSE_ID FROM SYS_PROGRAM_TABLE "
                                      "ORDER BY COMPOSE_ID, PROGRAM_ID"),
                       {}, {QStringLiteral("SYS_PROGRAM_TABLE")});
}
std::shared_ptr<const TQZRows> UserRights(const QString& alias, const QString& userId)
{
    // The ids take columns 0 and 1, so right i stands at column 2 + i; the readers below count on
    // that.
    return SessionRows(AliasDataBase(alias),
                       QStringLiteral("SELECT COMPOSE_ID, PROGRAM_ID, ADD_RIGHT, EDIT_RIGHT, DELETE_RIGHT, BROWSE_RIGHT, "
                                      "PRINT_RIGHT, VERIFY_RIGHT, CURRENCY_RIGHT FROM SYS_RIGHT_TABLE WHERE USE_ID = ? "
                                      "ORDER BY COMPOSE_ID, PROGRAM_ID"),
                       {userId}, {QStringLiteral("SYS_RIGHT_TABLE")});
}
} // namespace

TProgramIds FindProgramIds(const QString& alias, const QString& composeName, const QString& programName,
                           QWidget* owner, bool useOwner)
{
    TProgramIds ids;
    const auto groups = Groups(alias);
    // Stops at the first match, so of two groups with the same name the one sorted first by
    // COMPOSE_ID wins.
    for (int r = 0; r < groups->Count() && ids.ComposeId.isEmpty(); ++r)
        if (groups->Value(r, 1).toString() == composeName)
            ids.ComposeId = groups->Text(r, 0);
    if (ids.ComposeId.isEmpty()) {
        Tell(owner, useOwner, composeName + QStringLiteral("程序组找不到"));
        return ids;
    }
    const auto programs = Programs(alias);
    // Program names are matched only inside the group found, and the group ids are compared as
    // numbers, not as text.
    const int compose = ids.ComposeId.toInt();
    for (int r = 0; r < programs->Count() && ids.ProgramId.isEmpty(); ++r)
        if (programs->Value(r, 2).toInt() == compose && programs->Value(r, 1).toString() == programName)
            ids.ProgramId = programs->Text(r, 0);
    // ComposeId stays filled when only the program is missing, so callers test Ok() and not a
    // single id.
    if (ids.ProgramId.isEmpty())
        Tell(owner, useOwner, programName + QStringLiteral("程序找不到"));
    return ids;
}

TProgramRights ReadProgramRights(const QString& alias, const QString& composeName, const QString& programName,
                                 const QString& userId, QWidget* owner, bool useOwner)
{
    TProgramRights r;
    const TProgramIds ids = FindProgramIds(alias, composeName, programName, owner, useOwner);
    if (!ids.Ok())
        return r;
    const int row = FindRightsRow(alias, userId, ids.ComposeId.toInt(), ids.ProgramId.toInt());
    if (row < 0)
        return r;
    const auto rights = UserRights(alias, userId);
    const QString yes = QStringLiteral("是");
    // Only the text "是", blanks around it ignored, grants a right; any other text refuses it.
    auto flag = [&](int i) { return rights->Text(row, 2 + i).trimmed() == yes; };
    r.Add = flag(0);
    r.Edit = flag(1);
    r.Delete = flag(2);
    r.Browse = flag(3);
    r.Print = flag(4);
    r.Verify = flag(5);
    r.Currency = flag(6);
    r.Found = true;
    return r;
}

int FindRightsRow(const QString& alias, const QString& userId, int composeId, int programId)
{
    const auto rights = UserRights(alias, userId);
    for (int r = 0; r < rights->Count(); ++r)
        if (rights->Value(r, 0).toInt() == composeId && rights->Value(r, 1).toInt() == programId)
            return r;
    return -1;
}

std::optional<QString> StoredRight(const QString& alias, const QString& userId, int composeId, int programId,
                                   int rightIndex)
{
    if (rightIndex < 0 || rightIndex > 6)
        return std::nullopt;
    const int row = FindRightsRow(alias, userId, composeId, programId);
    if (row < 0)
        return std::nullopt;
    const auto rights = UserRights(alias, userId);
    // NULL is tested on the value itself, before it becomes text, so that a right never set stays
    // distinct from a stored empty text.
    if (rights->Value(row, 2 + rightIndex).isNull())
        return std::nullopt;
    return rights->Text(row, 2 + rightIndex);
}
