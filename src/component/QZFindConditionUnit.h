#pragma once
// The conditions of the find windows. From the find parts of a field record,
// a relation and the value the user gave, BuildFindCondition makes the
// condition text with its bound values ("?" markers, filled in order from
// Params) and the text the list window shows after "查找条件：". A value typed
// by the user never becomes part of the text: it always travels as a bound
// value, so quotes, percent signs or SQL in it find only what they say.
//
// The find windows call these routines; they hold no state of their own.
#include "QZDialect.h"
#include "QZSessionUnit.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

// The parts of a field record (TFieldsData) that the find windows read.
struct TFindField {
    QString FieldName;
    QString DisplayLabel;
    QString TypeCode;   // "C" text, "N" number, "D" date
    QString ValueList;  // by find type: the value list, the Y caption, a second column
    QString TableAlias;
    QString FindType;   // T, LS, DT, LDT, DSF, DS, D, DLS, Y, B, BLS, S, ES, ESB, ELS, BS, LBS, BT, BF
    QString LookupTable;
    QString LookupKey;
    QString LookupField;

    // The caption the field list shows: ValueList for type Y, else DisplayLabel.
    QString Caption() const;
};

// What the value editors hold when a condition is built.
struct TFindValue {
    QString Text;        // the text of the editor that holds the value
    QString Year;        // type Y
    QString Month;       // type Y
    QString PopupValue;  // what the chooser put in the editor
    QString PopupID;     // the chooser's key or condition; empty when nothing was chosen
    QVariantList PopupParams; // the bound values of a chooser's condition (type BS), in marker order
};

enum class TFindWindow { Multi, Simple };   // TQZFindForm, TQZFindSimpleForm
enum class TFindJoin { None, And, Or };      // "并且", "或者"
enum class TFindFocus { None, FieldList, RelationList, ValueEditor, AndButton };

struct TFindRelation {
    QString Operator;  // "Like", "=", "<>", "<=", ">="
    QString Caption;   // "相似", "等于", "不等于", "小于等于", "大于等于"
};

// The relations of the find windows, in the order the relation list shows them.
const QList<TFindRelation>& FindRelations();

// One condition of a search.
struct TFindCondition {
    TFindJoin Join = TFindJoin::None;
    QString Sql;          // without the joining word
    QVariantList Params;  // the bound values of Sql, in marker order
    QString Display;      // as the condition list shows it, joining word included
    bool RelationFixed = false; // the relation list is disabled for this condition
};

struct TFindBuildResult {
    bool Ok = false;
    QString Message;                      // the notice to show when not Ok
    TFindFocus Focus = TFindFocus::None;  // the control to focus when not Ok
    TFindCondition Condition;
};

// The find types a window offers.
bool FindTypeOffered(const QString& findType, TFindWindow window);
// The relation captions offered for a field, in list order ("相似" is left out
// where the type or a number field allows no pattern search).
QStringList FindRelationsFor(const TFindField& field, TFindWindow window);
// Whether the type always compares with "等于" and disables the relation list
// (BS, LBS, BT); BF does so only when its chooser's ID says so ("@").
bool FindRelationFixed(const TFindField& field);

// Builds one condition. `field` is null when no field is chosen; `join` is
// the joining word chosen for a condition that is not the first one
// (firstCondition false). The value checks and their messages are those of
// the find windows.
TFindBuildResult BuildFindCondition(const TFindField* field, const QString& relationCaption,
                                    const TFindValue& value, bool firstCondition, TFindJoin join,
                                    TFindWindow window, TSqlType sqlType, const TSqlDialect& dialect);

// The condition text with its joining word (" and ", " or ") in front.
QString FindConditionText(const TFindCondition& condition);
// Removes the joining word of a condition that has become the first one.
void DropFindJoin(TFindCondition& condition);

// The conditions of a list as the list windows use them: "(" + c1 + c2 + ...
// + ")" (the first without a joining word) with all bound values in order,
// and the display texts concatenated (the text after "查找条件：").
// An empty list gives an empty condition.
TFindCondition JoinFindConditions(const QList<TFindCondition>& conditions);

// The typed-text rule of the value edit: the text is trimmed; a full-width
// "；" keeps what follows it (twice at most), "?" keeps what precedes it, ";"
// keeps what follows it (three times at most), at most 200 characters after a
// separator. The one-condition window first cuts at a full-width "？".
QString FilterFindText(const QString& text, TFindWindow window);

// The messages of the find windows.
namespace FindMsg {
inline const QString NoField = QStringLiteral("必须有一个查找字段");
inline const QString NoRelation = QStringLiteral("必须有一个查找关系");
inline const QString NoValue = QStringLiteral("必须有一个查找的值");
inline const QString NoYear = QStringLiteral("必须有一个查找的年份");
inline const QString BadYear = QStringLiteral("错误的年份,正确的年份如2000年是:“2000”");
inline const QString NoMonth = QStringLiteral("必须有一个查找的月份");
inline const QString BadMonth = QStringLiteral("错误的月份,正确的月份如8月是:“08”");
inline const QString NoDate = QStringLiteral("必须有一个查找的日期");
inline const QString BadDate = QStringLiteral("错误的日期格式,正确的日期格式如2000年8月8日是:“2000-08-08”");
inline const QString MustChoose = QStringLiteral("必须从弹出的窗口里选择一个值");
inline const QString ChoiceChanged = QStringLiteral("选择出来的值不能改变");
inline const QString NoLogic = QStringLiteral("必须有一个查找逻辑");
inline const QString NoExpression = QStringLiteral("没有查找表达式");
} // namespace FindMsg
