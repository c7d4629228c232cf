#include "QZRightsUnit.h"

#include "QZMsgUnit.h"
#include "QZSQLUnit.h"

#include <QSqlRecord>

namespace {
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
    static const char* const names[] = {"ADD_RIGHT",   "EDIT_RIGHT",   "DELETE_RIGHT",  "BROWSE_RIGHT",
                                        "PRINT_RIGHT", "VERIFY_RIGHT", "CURRENCY_RIGHT"};
    if (rightIndex < 0 || rightIndex > 6)
        return {};
    return QString::fromLatin1(names[rightIndex]);
}

TProgramIds FindProgramIds(const QString& alias, const QString& composeName, const QString& programName,
                           QWidget* owner, bool useOwner)
{
    TProgramIds ids;
    ids.ComposeId = GetSQLString(alias, QStringLiteral("SELECT COMPOSE_ID FROM SYS_COMPOSE_TABLE WHERE COMPOSE_NAME = ?"),
                                 {composeName});
    if (ids.ComposeId.isEmpty()) {
        Tell(owner, useOwner, composeName + QStringLiteral("程序组找不到"));
        return ids;
    }
    ids.ProgramId = GetSQLString(
        alias, QStringLiteral("SELECT PROGRAM_ID FROM SYS_PROGRAM_TABLE WHERE PROGRAM_NAME = ? AND COMPOSE_ID = ?"),
        {programName, ids.ComposeId.toInt()});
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
    auto q = OpenQuery(alias,
                       QStringLiteral("SELECT ADD_RIGHT, EDIT_RIGHT, DELETE_RIGHT, BROWSE_RIGHT, PRINT_RIGHT, "
                                      "VERIFY_RIGHT, CURRENCY_RIGHT FROM SYS_RIGHT_TABLE "
                                      "WHERE COMPOSE_ID = ? AND PROGRAM_ID = ? AND USE_ID = ?"),
                       {ids.ComposeId.toInt(), ids.ProgramId.toInt(), userId});
    if (!q->isValid())
        return r;
    const QString yes = QStringLiteral("是");
    auto flag = [&](int i) { return FieldText(*q, i).trimmed() == yes; };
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
