#pragma once
// Where report templates are kept. A print slot (PRINT_INDEX, a short key
// of one printing window, stored byte for byte) keeps up to ten templates;
// each is a catalogue row of SYS_PRINT_NAME_TABLE (PRINT_INDEX, PRINT_NAME
// the title, PRINT_TYPE "M" single table or "MD" master and detail,
// PRINT_ID) and a body row (PRINT_ID, PRINT_TABLE: the template stream) in
// the body table the printing window names with its slot. A catalogue row
// does not name its body table: every operation takes the pair.
//
// Every value travels bound; a body table must be one of the nine below.
// A template's catalogue row and body are written together, in one
// transaction: when either fails, neither is stored. Titles are unique in a
// slot without regard to letter case, as they are found.
//
// The choose-and-print window and the designer use TTemplateStore:
//   TTemplateStore store(this, "SellRoomMoneyForm", "SYS_PRINT_ROOM_MONEY_TABLE");
//   store.Open();                                 // the slot's rows
//   if (store.Locate(title)) body = store.ReadBody(store.Current().PrintId);
//   store.SaveNew(title, "M", bytes);             // a new template ("另存为")
//   store.SaveBody(printId, bytes);               // "保存": the body only
//   store.DeleteCurrent(true);                    // asks first; body and row
#include "QZQueryUnit.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>

inline const QString kPrintNameTable = QStringLiteral("SYS_PRINT_NAME_TABLE");
// The templates a slot holds at most.
inline constexpr int kMaxSlotTemplates = 10;
// The longest title (PRINT_NAME), in characters.
inline constexpr int kMaxTemplateTitle = 30;

namespace TemplateMsg {
inline const QString TitleSaveError = QStringLiteral("报表模板标题保存过程发生错误");
inline const QString BodySaveError = QStringLiteral("报表模板保存过程发生错误");
inline const QString BodyDeleteError = QStringLiteral("报表模板删除过程发生错误");
inline const QString BodyMissing = QStringLiteral("数据库里没有找到报表模版文件");
inline const QString DuplicateId = QStringLiteral("报表模板记录编号重复");
inline const QString SlotFull = QStringLiteral("不能超过10个报表");
} // namespace TemplateMsg

// The nine body tables (SYS_PRINT_EMPLOYEE_TABLE among them, which no slot uses).
const QStringList& TemplateBodyTables();
bool IsTemplateBodyTable(const QString& table);

struct TTemplateRow {
    QString PrintIndex;
    QString PrintName;
    QString PrintType;
    QString PrintId;
};

// The body of the template; none when the body table has no row for it.
// Raises EDataSetError for a table that is no body table, EDatabaseError
// when the server fails.
std::optional<QByteArray> ReadTemplateBody(const QString& bodyTable, const QString& printId);
// Stores the body under the id (the row is added when there is none), in the
// transaction running on the link; raises as ReadTemplateBody does.
void WriteTemplateBody(TQZDatabase& link, const QString& bodyTable, const QString& printId, const QByteArray& body);
// A catalogue row and its body as they are given (the fixed identifiers of
// the default templates), in the transaction running on the link; raises.
void InsertTemplate(TQZDatabase& link, const TTemplateRow& row, const QString& bodyTable, const QByteArray& body);

// The templates of one slot: the catalogue query (Query, cached updates,
// its rows written and deleted by their key PRINT_INDEX, PRINT_NAME) with the
// column definitions a list of it shows (PRINT_NAME "报表名称", required, the
// only column shown), the identifier rule of new rows ("BX" and the server's
// time stamp yymmddhhnnss, checked unique: "报表模板记录编号重复"), and the
// operations on templates.
class TTemplateStore : public QObject {
    Q_OBJECT
public:
    // Raises EDataSetError for a body table that is no body table.
    TTemplateStore(QObject* owner, const QString& slot, const QString& bodyTable);
    ~TTemplateStore() override;

    TQZQuery* const Query;
    const QString& Slot() const { return m_slot; }
    const QString& BodyTable() const { return m_bodyTable; }

    // (Re)opens the slot's rows ordered by PRINT_TYPE, PRINT_NAME; with a
    // kind only the rows of that kind.
    void Open(const QString& kind = {});
    void Close();
    // The titles of the rows, in order.
    QStringList Titles() const;
    // How many templates the slot holds in the database, of every kind.
    int SlotCount() const;
    // Moves the query onto the row of that title, letter case aside; false
    // (and no move) when there is none.
    bool Locate(const QString& title);
    // The row the query stands on (empty without one).
    TTemplateRow Current() const;

    // The body of a template of this slot's table (see ReadTemplateBody).
    std::optional<QByteArray> ReadBody(const QString& printId) const;
    // A new template: a catalogue row with a new identifier, the slot, the
    // kind and the title, and its body. Refused with "不能超过10个报表" when
    // the slot is full, and with "报表模板标题保存过程发生错误" for an empty or
    // too long title, one the slot already has, or a row the server refuses;
    // "报表模板保存过程发生错误" when the body is refused. The new row, the
    // query standing on it; none after a refusal (nothing is stored).
    std::optional<TTemplateRow> SaveNew(const QString& title, const QString& kind, const QByteArray& body);
    // Overwrites the body of a stored template ("报表模板保存过程发生错误" and
    // false when refused: the body stays as it was; the stale-row message
    // when the template's row is gone, deleted by another workstation).
    bool SaveBody(const QString& printId, const QByteArray& body);
    // A new title for the current row (refused as SaveNew refuses titles);
    // the identifier and the body stay.
    bool RenameCurrent(const QString& title);
    // Deletes the current row after "请确认是否删除"; with its body, in the
    // same transaction ("报表模板删除过程发生错误" when the body cannot go,
    // and the row stays). False when nothing was deleted.
    bool DeleteCurrent(bool withBody);

private:
    bool TitleAcceptable(const QString& title, const QString& exceptId) const;

    QString m_slot;
    QString m_bodyTable;
    TQZUpdateSQL* m_writer = nullptr;
    TFieldsDataArray m_fields;
    TInsertDataArray m_insert;
    TCheckDataArray m_checks;
};
