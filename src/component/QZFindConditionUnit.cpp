/*
 * Turns a field, a relation and an entered value into an SQL condition with bound values and a
 * text to show the user. BuildFindCondition checks field, relation, value and join in that order;
 * the first failure returns a message and the control to focus. The field's FindType then decides
 * the form of the SQL, and TBuilder collects the values in step with the placeholders. The join
 * word stays apart from the SQL until FindConditionText adds it, and JoinFindConditions merges a
 * list into one bracketed condition. FilterFindText works independently and cuts a text down to
 * its search part.
 */
#include "QZFindConditionUnit.h"

#include <QDate>
#include <QRegularExpression>

namespace {

// These two captions serve as keys into FindRelations and must match its entries exactly. The join
// words below, with their leading blank, are what DropFindJoin looks for at the start of a display
// text.
const QString kLike = QStringLiteral("相似");
const QString kEqual = QStringLiteral("等于");
const QString kAndWord = QStringLiteral(" 并且");
const QString kOrWord = QStringLiteral(" 或着");
// Types offered in the multi-condition window. LDT, ESB, LBS and BT are missing from the simple
// list below.
const QStringList& MultiTypes()
{
    static const QStringList types = {
        QStringLiteral("T"),   QStringLiteral("LS"),  QStringLiteral("DT"),  QStringLiteral("LDT"),
        QStringLiteral("DSF"), QStringLiteral("DS"),  QStringLiteral("D"),   QStringLiteral("DLS"),
        QStringLiteral("Y"),   QStringLiteral("B"),   QStringLiteral("BLS"), QStringLiteral("S"),
        QStringLiteral("ES"),  QStringLiteral("ESB"), QStringLiteral("ELS"), QStringLiteral("BS"),
        QStringLiteral("LBS"), QStringLiteral("BT"),  QStringLiteral("BF")};
    return types;
}

const QStringList& SimpleTypes()
{
    static const QStringList types = {
        QStringLiteral("T"), QStringLiteral("LS"),  QStringLiteral("DT"), QStringLiteral("Y"),
        QStringLiteral("D"), QStringLiteral("DLS"), QStringLiteral("DS"), QStringLiteral("DSF"),
        QStringLiteral("B"), QStringLiteral("BLS"), QStringLiteral("S"),  QStringLiteral("ES"),
        QStringLiteral("ELS"), QStringLiteral("BS"), QStringLiteral("BF")};
    return types;
}

// Compares exactly, so the type has to go through Upper first.
bool OneOf(const QString& type, std::initializer_list<const char*> list)
{
    for (const char* t : list)
        if (type == QLatin1String(t))
            return true;
    return false;
}

QString Upper(const QString& s) { return s.trimmed().toUpper(); }

// Tells for which fields "相似" is withheld: a fixed set of types, and T, LS, DT and LDT when the
// type code is N.
bool NoPatternSearch(const TFindField& field)
{
    const QString type = Upper(field.FindType);
    if (OneOf(type, {"D", "DLS", "Y", "B", "BLS", "ES", "ESB", "ELS"}))
        return true;
    return Upper(field.TypeCode) == QLatin1String("N") && OneOf(type, {"T", "LS", "DT", "LDT"});
}

QString Qualified(const QString& alias, const QString& column)
{
    return alias.trimmed().isEmpty() ? column : alias.trimmed() + QLatin1Char('.') + column;
}

// A value compared with a column that is not a text column: a number when it
// is one, else the text itself (which then compares as text).
QVariant NumberOrText(const QString& text)
{
    // Accepts a sign, "12." and ".5", but no exponent. "12" is bound as an integer and "1.5" as a
    // double; a whole number too long for 64 bits also falls through to double.
    static const QRegularExpression number(QStringLiteral("^[+-]?(\\d+(\\.\\d*)?|\\.\\d+)$"));
    const QString t = text.trimmed();
    if (!number.match(t).hasMatch())
        return text;
    if (!t.contains(QLatin1Char('.'))) {
        bool ok = false;
        const qlonglong n = t.toLongLong(&ok);
        if (ok)
            return n;
    }
    return t.toDouble();
}

// isDigit alone would accept digits of other scripts, hence the limit to ASCII. An empty text is
// refused.
bool AllDigits(const QString& s)
{
    for (const QChar c : s)
        if (!c.isDigit() || c.unicode() > 0x7f)
            return false;
    return !s.isEmpty();
}

// Each method appends its value as it writes the condition, so calls must follow the order in
// which the placeholders appear in the final SQL. It keeps a reference to the dialect, which must
// outlive it.
struct TBuilder {
    const TSqlDialect& dialect;
    QVariantList params;

    // Column LIKE '%v%', the value matching only itself.
    QString Like(const QString& column, const QString& typeCode, const QString& value)
    {
        // A column whose type code is not C is converted to text first, since the pattern is text.
        params << LikeContains(value);
        return dialect.LikeCondition(Upper(typeCode) == QLatin1String("C") ? column : dialect.ToText(column));
    }

    // The plain comparison of a column with a value.
    QString Plain(const QString& column, const TFindRelation& rel, const QString& typeCode, const QString& value,
                  bool nullAsZero)
    {
        // A C column is compared with the text as entered, so "007" keeps its zeros; other columns
        // get a number where possible. With nullAsZero a column qty, "<=" and "5" give
        // "COALESCE(qty,0) <= ?" with 5, so rows holding null match as 0. D columns are left out
        // of that.
        if (rel.Caption == kLike)
            return Like(column, typeCode, value);
        const QString code = Upper(typeCode);
        if (code == QLatin1String("C")) {
            params << value;
            return column + QLatin1Char(' ') + rel.Operator + QStringLiteral(" ?");
        }
        params << NumberOrText(value);
        const QString expr = nullAsZero && code != QLatin1String("D")
                                 ? QStringLiteral("COALESCE(%1,0)").arg(column)
                                 : column;
        return expr + QLatin1Char(' ') + rel.Operator + QStringLiteral(" ?");
    }

    // The date of a column compared with an entered "YYYY-MM-DD".
    QString DateForm(const QString& column, const TFindRelation& rel, const QString& date)
    {
        params << date;
        return dialect.DateText(column) + QLatin1Char(' ') + rel.Operator + QStringLiteral(" ?");
    }
};

TFindBuildResult Fail(const QString& message, TFindFocus focus)
{
    TFindBuildResult r;
    r.Message = message;
    r.Focus = focus;
    return r;
}

// The pointer leads into the static list of FindRelations and stays valid after the call; null
// means an unknown caption.
const TFindRelation* RelationByCaption(const QString& caption)
{
    for (const TFindRelation& r : FindRelations())
        if (r.Caption == caption)
            return &r;
    return nullptr;
}

} // namespace

// For Y the ValueList holds the label, while other types use the same member as a column name (see
// F2 below).
QString TFindField::Caption() const
{
    return Upper(FindType) == QLatin1String("Y") ? ValueList : DisplayLabel;
}

// The order here is the order in which FindRelationsFor offers the captions.
const QList<TFindRelation>& FindRelations()
{
    static const QList<TFindRelation> relations = {
        {QStringLiteral("Like"), QStringLiteral("相似")},
        {QStringLiteral("="), QStringLiteral("等于")},
        {QStringLiteral("<>"), QStringLiteral("不等于")},
        {QStringLiteral("<="), QStringLiteral("小于等于")},
        {QStringLiteral(">="), QStringLiteral("大于等于")}};
    return relations;
}

bool FindTypeOffered(const QString& findType, TFindWindow window)
{
    const QString type = Upper(findType);
    return window == TFindWindow::Multi ? MultiTypes().contains(type) : SimpleTypes().contains(type);
}

QStringList FindRelationsFor(const TFindField& field, TFindWindow window)
{
    QStringList captions;
    if (!FindTypeOffered(field.FindType, window))
        return captions;
    const bool noLike = NoPatternSearch(field);
    for (const TFindRelation& r : FindRelations())
        if (!(noLike && r.Caption == kLike))
            captions << r.Caption;
    return captions;
}

// For these types BuildFindCondition ignores the relation passed in and takes "等于".
bool FindRelationFixed(const TFindField& field)
{
    return OneOf(Upper(field.FindType), {"BS", "LBS", "BT"});
}

TFindBuildResult BuildFindCondition(const TFindField* field, const QString& relationCaption,
                                    const TFindValue& value, bool firstCondition, TFindJoin join,
                                    TFindWindow window, TSqlType sqlType, const TSqlDialect& dialect)
{
    if (!field || field->Caption().trimmed().isEmpty() || !FindTypeOffered(field->FindType, window))
        return Fail(FindMsg::NoField, TFindFocus::FieldList);

    const QString type = Upper(field->FindType);
    const QString code = Upper(field->TypeCode);
    // Can still turn true further down, when a BF template contains "@".
    bool fixed = FindRelationFixed(*field);
    const TFindRelation* rel = fixed ? RelationByCaption(kEqual) : RelationByCaption(relationCaption.trimmed());
    // Also catches a known relation that this field does not offer, such as "相似" on a date.
    if (!rel || !FindRelationsFor(*field, window).contains(rel->Caption))
        return Fail(FindMsg::NoRelation, TFindFocus::RelationList);

    // The value checks of the type.
    const QString text = value.Text;
    // The trimmed form serves the empty check, the dates and BT; elsewhere the text is used as
    // entered, outer blanks included.
    const QString trimmed = text.trimmed();
    QString display = text;
    if (OneOf(type, {"D", "DLS"})) {
        if (trimmed.isEmpty())
            return Fail(FindMsg::NoDate, TFindFocus::ValueEditor);
        // A date of the right length that is no date of the calendar is
        // refused with the same message, and the window stays open.
        if (trimmed.size() != 10 || !QDate::fromString(trimmed, QStringLiteral("yyyy-MM-dd")).isValid())
            return Fail(FindMsg::BadDate, TFindFocus::ValueEditor);
    } else if (type == QLatin1String("Y")) {
        // Length and digits are both checked: "2024" with "05" passes, a month of "5" does not.
        const QString year = value.Year.trimmed();
        const QString month = value.Month.trimmed();
        if (year.isEmpty())
            return Fail(FindMsg::NoYear, TFindFocus::ValueEditor);
        if (year.size() != 4 || !AllDigits(year))
            return Fail(FindMsg::BadYear, TFindFocus::ValueEditor);
        if (month.isEmpty())
            return Fail(FindMsg::NoMonth, TFindFocus::ValueEditor);
        if (month.size() != 2 || !AllDigits(month))
            return Fail(FindMsg::BadMonth, TFindFocus::ValueEditor);
        display = year + QStringLiteral("年") + month + QStringLiteral("月");
    } else {
        if (trimmed.isEmpty())
            return Fail(FindMsg::NoValue, TFindFocus::ValueEditor);
        // These types rest on a choice made in a popup, so typed text without an ID is not enough.
        if (OneOf(type, {"ES", "ESB", "ELS", "BS", "LBS", "BF"}) && value.PopupID.isEmpty())
            return Fail(FindMsg::MustChoose, TFindFocus::ValueEditor);
        // The ID belongs to the text that was chosen. If the text was edited afterwards, the two
        // no longer agree and the search would use a value the user does not see.
        if (OneOf(type, {"ES", "ESB", "ELS"}) && text != value.PopupValue)
            return Fail(FindMsg::ChoiceChanged, TFindFocus::ValueEditor);
    }

    const QString F = Qualified(field->TableAlias, field->FieldName);
    const QString F2 = Qualified(field->TableAlias, field->ValueList);
    const bool multi = window == TFindWindow::Multi;
    // Only the types that pass this flag to Plain are affected; DT, DSF, LDT and BF pass false.
    const bool nullAsZero = multi && sqlType == urSql_Server;
    TBuilder b{dialect, {}};
    QString sql;

    if (type == QLatin1String("T")) {
        sql = b.Plain(F, *rel, code, text, nullAsZero);
    } else if (type == QLatin1String("LS")) {
        // Nothing here writes the opening bracket: it has to come with the field's own text. A
        // FieldName "id IN (SELECT k FROM t WHERE n" with code C and "=" gives "id IN (SELECT k
        // FROM t WHERE n = ?)". LDT, DLS, BLS, ELS and LBS close a bracket in the same way.
        sql = b.Plain(F, *rel, code, text, nullAsZero) + (multi ? QStringLiteral(") ") : QStringLiteral(")"));
    } else if (OneOf(type, {"DT", "DSF"})) {
        sql = b.Plain(F, *rel, code, text, false);
    } else if (type == QLatin1String("LDT")) {
        sql = b.Plain(F, *rel, code, text, false) + QStringLiteral(")");
    } else if (type == QLatin1String("DS")) {
        // The value is tested inside the lookup table and the keys found are matched with the
        // field's column. ValueList "dept", LookupKey "id", LookupTable "depts" and LookupField
        // "name" give "dept IN (SELECT id FROM depts WHERE name = ?)". The relation applies to the
        // inner test, so "不等于" selects the keys of differing entries.
        QString inner;
        if (rel->Caption == kLike)
            inner = b.Like(field->LookupField, code, text);
        else if (code == QLatin1String("C") || code == QLatin1String("D")) {
            b.params << text;
            inner = field->LookupField + QLatin1Char(' ') + rel->Operator + QStringLiteral(" ?");
        } else {
            b.params << NumberOrText(text);
            inner = field->LookupField + QLatin1Char(' ') + rel->Operator + QStringLiteral(" ?");
        }
        sql = F2 + QStringLiteral(" IN (SELECT ") + field->LookupKey + QStringLiteral(" FROM ") + field->LookupTable
              + QStringLiteral(" WHERE ") + inner + QStringLiteral(") ");
    } else if (type == QLatin1String("D")) {
        // A date kept in a text column is compared directly; any other goes through the dialect's
        // date text first.
        if (code == QLatin1String("C")) {
            b.params << trimmed;
            sql = F + QLatin1Char(' ') + rel->Operator + QStringLiteral(" ?");
        } else {
            sql = b.DateForm(F, *rel, trimmed);
        }
        display = trimmed;
    } else if (type == QLatin1String("DLS")) {
        // Here FieldName opens the subquery and ValueList is the date column tested inside it.
        sql = F + QLatin1Char(' ') + b.DateForm(field->ValueList, *rel, trimmed) + QStringLiteral(")");
        display = trimmed;
    } else if (type == QLatin1String("Y")) {
        const QString year = value.Year.trimmed();
        const QString month = value.Month.trimmed();
        // A text column is compared with the written form, such as "2024年05月". Otherwise year and
        // month become one number, 2024 * 100 + 5 = 202405, which keeps order across years: 202312
        // is less than 202401.
        if (code == QLatin1String("C")) {
            b.params << display;
            sql = F + QLatin1Char(' ') + rel->Operator + QStringLiteral(" ?");
        } else {
            b.params << qlonglong(year.toInt() * 100 + month.toInt());
            sql = QStringLiteral("(%1 * 100 + %2) ").arg(dialect.YearOf(F), dialect.MonthOf(F)) + rel->Operator
                  + QStringLiteral(" ?");
        }
    } else if (OneOf(type, {"B", "S"})) {
        sql = b.Plain(F, *rel, code, text, nullAsZero);
    } else if (type == QLatin1String("BLS")) {
        sql = b.Plain(F, *rel, code, text, nullAsZero) + QStringLiteral(") ");
    } else if (OneOf(type, {"ES", "ESB", "ELS"})) {
        // The SQL compares the chosen ID, while the display keeps the text the user picked.
        b.params << (code == QLatin1String("C") ? QVariant(value.PopupID) : NumberOrText(value.PopupID));
        sql = F2 + QLatin1Char(' ') + rel->Operator + QStringLiteral(" ?");
        if (type == QLatin1String("ELS"))
            sql += QStringLiteral(")");
    } else if (type == QLatin1String("BS")) {
        // The chooser gives the whole condition, built by the program, with
        // the values it tests as bound values.
        sql = value.PopupID;
        b.params << value.PopupParams;
    } else if (type == QLatin1String("LBS")) {
        // FieldName is used without the table alias, and the chooser's text follows it directly.
        sql = field->FieldName + value.PopupID + QStringLiteral(")");
    } else if (type == QLatin1String("BT")) {
        // The SQL is a pattern search on the trimmed text; the fixed relation shapes the display.
        sql = b.Like(F, code, trimmed);
    } else if (type == QLatin1String("BF")) {
        // The chooser gives a template: "@" fixes the relation to "等于",
        // "*" marks where the comparison goes; without "*" the ID is the
        // whole condition.
        QString id = value.PopupID;
        // Whatever follows "@" is dropped, so a "*" has to stand before it. "x IN (SELECT y FROM z
        // WHERE *)@" becomes "x IN (SELECT y FROM z WHERE c = ? )" for a column c, whatever
        // relation was selected.
        const int at = id.indexOf(QLatin1Char('@'));
        if (at >= 0) {
            id = id.left(at);
            fixed = true;
            // Must happen before the comparison is built below, which reads the operator from rel.
            rel = RelationByCaption(kEqual);
        }
        const int star = id.indexOf(QLatin1Char('*'));
        if (star >= 0) {
            const QString comparison = b.Plain(F, *rel, code, text, false);
            sql = id.left(star).trimmed() + QLatin1Char(' ') + comparison + QLatin1Char(' ') + id.mid(star + 1);
        } else {
            sql = id;
        }
    }

    TFindBuildResult r;
    // Checked last, so a faulty value is reported before a missing join. The simple window needs
    // no join.
    if (!firstCondition && multi && join == TFindJoin::None)
        return Fail(FindMsg::NoLogic, TFindFocus::AndButton);

    const QString body = fixed ? QLatin1Char(' ') + field->Caption() + QStringLiteral(" 等于 ") + display
                               : QLatin1Char(' ') + field->Caption() + QLatin1Char(' ') + rel->Caption
                                     + QLatin1Char(' ') + display;
    // The body starts with a blank of its own. After a join word a fixed relation gets one more,
    // so two blanks follow the word; DropFindJoin relies on this when it cleans up.
    r.Ok = true;
    r.Condition.Join = firstCondition || !multi ? TFindJoin::None : join;
    r.Condition.Sql = sql;
    r.Condition.Params = b.params;
    r.Condition.RelationFixed = fixed;
    switch (r.Condition.Join) {
    case TFindJoin::None: r.Condition.Display = body; break;
    case TFindJoin::And: r.Condition.Display = kAndWord + (fixed ? QStringLiteral(" ") : QString()) + body; break;
    case TFindJoin::Or: r.Condition.Display = kOrWord + (fixed ? QStringLiteral(" ") : QString()) + body; break;
    }
    return r;
}

// The join enters the SQL here and not in condition.Sql, so a condition can lose its join without
// its SQL being edited.
QString FindConditionText(const TFindCondition& condition)
{
    switch (condition.Join) {
    case TFindJoin::And: return QStringLiteral(" and ") + condition.Sql;
    case TFindJoin::Or: return QStringLiteral(" or ") + condition.Sql;
    case TFindJoin::None: break;
    }
    return condition.Sql;
}

// " 并且  名称 等于 x" loses the word and then one of the two blanks, leaving " 名称 等于 x", the same text
// a first condition gets. Sql and Params do not change.
void DropFindJoin(TFindCondition& condition)
{
    condition.Join = TFindJoin::None;
    for (const QString& word : {kAndWord, kOrWord}) {
        if (condition.Display.startsWith(word)) {
            condition.Display.remove(0, word.size());
            if (condition.Display.startsWith(QStringLiteral("  ")))
                condition.Display.remove(0, 1);
            break;
        }
    }
}

// Works on copies, so the caller's list keeps its joins. "a = ?" followed by "b = ?" joined with
// And gives "(a = ? and b = ?)", with the parameters appended in the same order as their
// placeholders. The outer brackets keep an "or" inside from reaching conditions added around it.
// An empty list returns a default condition without brackets.
TFindCondition JoinFindConditions(const QList<TFindCondition>& conditions)
{
    TFindCondition all;
    if (conditions.isEmpty())
        return all;
    QString sql = QStringLiteral("(");
    for (int i = 0; i < conditions.size(); ++i) {
        TFindCondition c = conditions.at(i);
        if (i == 0)
            DropFindJoin(c);
        sql += FindConditionText(c);
        all.Params += c.Params;
        all.Display += c.Display;
    }
    all.Sql = sql + QStringLiteral(")");
    return all;
}

QString FilterFindText(const QString& text, TFindWindow window)
{
    QString t = text;
    // Only the simple window cuts at a full-width question mark; in the other window it stays in
    // the text.
    if (window == TFindWindow::Simple) {
        const int q = t.indexOf(QStringLiteral("？"));
        if (q >= 0)
            t = t.left(q);
    }
    t = t.trimmed();
    // Drops up to two leading parts that end in a full-width semicolon. The limit of 200
    // characters applies only when a part is dropped.
    for (int i = 0; i < 2; ++i) {
        const int p = t.indexOf(QStringLiteral("；"));
        if (p < 0)
            break;
        t = t.mid(p + 1, 200);
    }
    const int q = t.indexOf(QLatin1Char('?'));
    if (q >= 0)
        t = t.left(q);
    // Runs after the cut at "?", so semicolons behind it do not count. "a;b;c;d?e" first becomes
    // "a;b;c;d" and then "d"; with five parts "a;b;c;d;e" leaves "d;e". The result is not trimmed
    // again, so "a; b" keeps the blank before b.
    for (int i = 0; i < 3; ++i) {
        const int p = t.indexOf(QLatin1Char(';'));
        if (p < 0)
            break;
        t = t.mid(p + 1, 200);
    }
    return t;
}
