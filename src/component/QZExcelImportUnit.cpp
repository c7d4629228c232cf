#include "QZExcelImportUnit.h"

#include "QZBind.h"
#include "QZDialect.h"
#include "QZMsgUnit.h"
#include "QZDataSourceUnit.h"
#include "QZGridLinkUnit.h"
#include "QZRecordKeysUnit.h"
#include "QZSQLUnit.h"
#include "QZSchemaUnit.h"
#include "QZSessionUnit.h"
#include "QZTransaction.h"
#include "QZUpdateSQL.h"

#include <QHash>
#include <QScopeGuard>
#include <QSet>
#include <QSqlQuery>

#include <algorithm>
#include <stdexcept>

namespace {

const QString kEntryRule = QString(50, QLatin1Char('-'));
// A cell or header is quoted in the list of refusals at most this long: a
// cell may hold megabytes, and every row that holds it would be listed.
constexpr qsizetype kQuotedLength = 40;
// The most rows the list holds, each with all its lines; the rows beyond
// are only counted.
constexpr int kListedRows = 1000;

QString Quoted(const QString& text)
{
    if (text.size() <= kQuotedLength)
        return text;
    const qsizetype cut = text.at(kQuotedLength - 1).isHighSurrogate() ? kQuotedLength - 1 : kQuotedLength;
    return text.left(cut) + QStringLiteral("…");
}

// The lines of a run's refused rows, row by row: the first kListedRows rows
// are listed whole, every later one is only counted.
class TRefusalList {
public:
    void AddRow(const QStringList& lines)
    {
        if (lines.isEmpty())
            return;
        if (m_rows < kListedRows) {
            m_lines += lines;
            ++m_rows;
        } else {
            ++m_omitted;
        }
    }
    bool Any() const { return !m_lines.isEmpty() || m_omitted > 0; }
    QStringList Lines() const
    {
        return m_omitted > 0 ? m_lines + QStringList{ImportOmittedText(m_omitted)} : m_lines;
    }

private:
    QStringList m_lines;
    int m_rows = 0;
    qint64 m_omitted = 0;
};

void CheckName(const QString& name)
{
    if (!IsSafeIdentifier(name))
        throw std::invalid_argument("an import definition names a table or column that is no plain name");
}

// A text longer than its text column holds.
QString LengthRefusal(const TQZField& field, const QString& text)
{
    const bool textual = field.DataType() == TFieldType::String || field.DataType() == TFieldType::Memo;
    return textual && field.Size() > 0 && text.size() > field.Size() ? kImportTooLong : QString();
}

// A number the writer would refuse, read from the value as the field holds
// it (at its column's scale): more digits before its point than NUMERIC(p,s)
// holds (p - s), or on SQLite more significant digits than it keeps exactly.
QString PrecisionRefusal(const TQZField& field, const QVariant& value, TBackend backend)
{
    return FitsColumn(field, value) && HeldExactly(backend, field, value) ? QString() : kImportTooLong;
}

QString PrecisionRefusal(const TQZField& field, TBackend backend)
{
    // Only a number has digits to refuse: the value is not read for the others.
    return field.DataType() == TFieldType::BCD ? PrecisionRefusal(field, field.Value(), backend) : QString();
}

// A field the database checks as the record is written, with its column.
struct TStoredColumn {
    const TQZField* Field = nullptr;
    const TColumnDef* Column = nullptr;
};

std::vector<TStoredColumn> StoredColumns(const QString& table, const TQZDataSet& target)
{
    std::vector<TStoredColumn> columns;
    for (int i = 0; i < target.FieldCount(); ++i) {
        const TQZField* f = target.Fields(i);
        if (f->FieldKind() != TFieldKind::Data)
            continue;
        if (const TColumnDef* c = CatalogueColumn(table, f->FieldName()))
            columns.push_back({f, c});
    }
    return columns;
}

// What the database would refuse of a record as it is about to be staged
// (its mapped values, its insert values and what the target's rules
// derived): a required column left empty, a text longer than its column, a
// number the writer refuses. Empty when it would take the record.
QString StoredRefusal(const TStoredColumn& c, TBackend backend)
{
    const QVariant value = c.Field->Value();
    const bool text = c.Column->Type == TColumnType::VarChar || c.Column->Type == TColumnType::Char;
    if (!value.isValid() || value.isNull())
        return c.Column->NotNull ? kImportRequired : QString();
    if (text)
        return c.Column->Length > 0 && value.toString().size() > c.Column->Length ? kImportTooLong : QString();
    return PrecisionRefusal(*c.Field, value, backend);
}

// A sheet column that fills a target field.
struct TImportColumn {
    int SheetColumn = 0;
    TQZField* Field = nullptr;               // the field written
    const TImportLookup* Lookup = nullptr;   // set: the text is a name, Field its key
};

std::vector<TImportColumn> MappedColumns(const TExcelImportDefinition& def, TQZQuery& target,
                                         const TWorkbookSheet& sheet, const TImportPairs& pairs)
{
    std::vector<TImportColumn> columns;
    for (int c = 0; c < sheet.Columns.size(); ++c) {
        const QString name = sheet.Columns[c].trimmed();
        for (const TImportPair& p : pairs) {
            if (p.SheetColumn.trimmed() != name)
                continue;
            TImportColumn column;
            column.SheetColumn = c;
            for (const TImportLookup& l : def.Lookups)
                if (l.Field == p.TargetField)
                    column.Lookup = &l;
            column.Field = target.FindField(column.Lookup ? column.Lookup->KeyField : p.TargetField);
            // A pair of a field the target does not store fills nothing.
            if (column.Field && column.Field->FieldKind() == TFieldKind::Data)
                columns.push_back(column);
            break;
        }
    }
    return columns;
}

bool BlankRow(const TWorkbookRow& row)
{
    for (const TWorkbookValue& cell : row.Cells)
        if (!cell.Text.trimmed().isEmpty())
            return false;
    return true;
}

// The failure entry of a row that could not be staged: its first three
// cells, each on a line of its own, then the definition's words and a rule.
QStringList FailureEntry(const TExcelImportTexts& texts, const TWorkbookSheet& sheet, const TWorkbookRow& row)
{
    QString entry = texts.FailedHead;
    for (int c = 0; c < qMin<qsizetype>(3, sheet.Columns.size()); ++c)
        entry += Quoted(row.Cell(c).trimmed()) + QLatin1Char('\n');
    return {entry + texts.FailedTail, kEntryRule};
}

bool NumberedKind(const QString& kind)
{
    return kind == QLatin1String("C") || kind == QLatin1String("Y") || kind == QLatin1String("M")
           || kind == QLatin1String("D");
}

// The number after `previous`: its trailing digits counted on by one in the
// same width (a plain counter without a width may grow).
QString NextNumber(const QString& previous, int length)
{
    qsizetype start = previous.size();
    while (start > 0 && previous.at(start - 1).isDigit())
        --start;
    const QString digits = previous.mid(start);
    if (digits.isEmpty())
        throw std::runtime_error("a numbered value without digits");
    QString next = QString::number(digits.toLongLong() + 1);
    if (next.size() < digits.size())
        next = next.rightJustified(digits.size(), QLatin1Char('0'));
    else if (next.size() > digits.size() && length > 0)
        throw std::runtime_error("the numbers of this width are used up");
    return previous.left(start) + next;
}

} // namespace

QString ImportOpenFailedText(const QString& path)
{
    return QStringLiteral("Excel文件:") + path + QLatin1Char('\n') + QStringLiteral("该文件打开过程发生错误,数据不能导入");
}

QString ImportRefusalText(int row, const QString& header, const QString& reason)
{
    return QStringLiteral("第") + QString::number(row) + QStringLiteral("行“") + header + QStringLiteral("”列：") + reason;
}

QString ImportOmittedText(qint64 rows)
{
    return QStringLiteral("……还有") + QString::number(rows) + QStringLiteral("行没有列出");
}

// --- the mapping ----------------------------------------------------------------------------

TImportOffers ImportOffers(TQZDataSet& layout, const QStringList& notOffered)
{
    TImportOffers offers;
    if (!layout.Active())
        return offers;
    for (; !layout.Eof(); layout.Next()) {
        const QString field = layout.FieldByName(QStringLiteral("FIELD_NAME")).AsString();
        if (!notOffered.contains(field))
            offers.push_back({layout.FieldByName(QStringLiteral("FIELD_DISPLAY_NAME")).AsString(), field});
    }
    return offers;
}

TImportPairs ReadImportPairs(TQZQuery& mapQuery, const QString& mapTable)
{
    CheckName(mapTable);
    mapQuery.CloseData();
    mapQuery.SetSQL(QStringLiteral("SELECT * FROM ") + mapTable + QStringLiteral(" ORDER BY FIELD_ORDER"));
    mapQuery.OpenData();
    TImportPairs pairs;
    for (mapQuery.First(); !mapQuery.Eof(); mapQuery.Next())
        pairs.push_back({mapQuery.FieldByName(QStringLiteral("EXCEL_FIELD_NAME")).AsString(),
                         mapQuery.FieldByName(QStringLiteral("TABLE_FIELD_NAME")).AsString()});
    return pairs;
}

bool StoreImportPairs(const QString& mapTable, const TImportPairs& pairs)
{
    CheckName(mapTable);
    TQZDatabase& db = AliasDataBase(kDataBaseAlias);
    TQZTransaction tx(db);
    QSqlQuery q(db.Handle());
    if (!db.Exec(q, QStringLiteral("DELETE FROM ") + mapTable)) {
        tx.Rollback();
        ShowMsg(kImportDeleteFailed);
        return false;
    }
    const QString insert = QStringLiteral("INSERT INTO ") + mapTable
                           + QStringLiteral(" (TABLE_FIELD_NAME, EXCEL_FIELD_NAME, FIELD_ORDER) VALUES (?, ?, ?)");
    for (int k = 0; k < int(pairs.size()); ++k)
        if (!db.Exec(q, insert, {pairs[size_t(k)].TargetField, pairs[size_t(k)].SheetColumn, k}))
            throw EDatabaseError(q.lastError(), db.Backend(), insert);
    tx.Commit();
    return true;
}

// --- a run --------------------------------------------------------------------------------

TExcelImportResult RunExcelImport(const TExcelImportDefinition& def, TQZQuery& target, const QString& nodeId,
                                  const TWorkbookSheet& sheet, const TImportPairs& pairs,
                                  const std::function<void(int)>& progress)
{
    for (const QString& name : {def.Table, def.KeyField})
        CheckName(name);
    if (!target.Active())
        target.OpenData();
    TExcelImportResult result;
    TRefusalList errors;
    TRefusalList declined;
    const std::vector<TImportColumn> columns = MappedColumns(def, target, sheet, pairs);
    const std::vector<TStoredColumn> stored = StoredColumns(def.Table, target);
    const TBackend backend = target.Database().Backend();
    // The sheet's header of a field, or the field's caption when no sheet column fills it.
    auto headerOf = [&](const TQZField* f) {
        for (const TImportColumn& c : columns)
            if (c.Field == f)
                return Quoted(sheet.Columns[c.SheetColumn]);
        return f->DisplayLabel();
    };

    // The room numbers the node has already.
    QSet<QString> taken;
    const bool checkUnique = !def.UniqueField.isEmpty()
                             && std::any_of(columns.begin(), columns.end(), [&](const TImportColumn& c) {
                                    return !c.Lookup && c.Field->FieldName() == def.UniqueField;
                                });
    if (checkUnique) {
        CheckName(def.UniqueField);
        CheckName(def.UniqueScopeField);
        auto q = OpenQuery(target.DatabaseName(),
                           QStringLiteral("SELECT ") + def.UniqueField + QStringLiteral(" FROM ") + def.Table
                               + QStringLiteral(" WHERE ") + def.UniqueScopeField + QStringLiteral(" = ?"),
                           {nodeId});
        for (bool more = q->isValid(); more; more = q->next())
            taken.insert(FieldText(*q, 0).trimmed());
    }
    QHash<const TImportLookup*, QHash<QString, QString>> found;
    auto keyOf = [&](const TImportLookup& l, const QString& name) {
        QHash<QString, QString>& known = found[&l];
        auto it = known.constFind(name);
        if (it == known.cend())
            it = known.insert(name, GetSQLString(target.DatabaseName(), l.Sql,
                                                 l.Params ? l.Params(name, nodeId) : QVariantList{name}));
        return *it;
    };

    TBulkRecordKeys keys(target, def.Table, def.KeyField,
                         def.KeyPrefix + (def.KeyWithWorkstation ? SessionComputerID : QString()));
    const TImportSheetTexts sheetTexts = [&](const QString& field) {
        QStringList texts;
        for (const TImportColumn& c : columns)
            if (!c.Lookup && c.Field->FieldName() == field)
                for (const TWorkbookRow& row : sheet.Rows)
                    if (const QString text = row.Cell(c.SheetColumn).trimmed(); !text.isEmpty())
                        texts << text;
        return texts;
    };
    const std::unique_ptr<IImportRowRules> rules = def.RowRules ? def.RowRules(target, nodeId, sheetTexts) : nullptr;
    // The run draws the keys itself: the target's own entry for the key
    // would read the server's clock once a record. Numbered entries are
    // drawn for the first record only and counted on in memory.
    static TInsertDataArray noInserts;
    TInsertDataArray* ownInserts = target.InsertData();
    TInsertDataArray runInserts;
    std::vector<TInsertData> numbered;
    if (ownInserts)
        for (const TInsertData& e : *ownInserts)
            if (e.FieldName != def.KeyField)
                runInserts.push_back(e);
    for (const TInsertData& e : runInserts)
        if (NumberedKind(e.Kind) && target.FindField(e.FieldName))
            numbered.push_back(e);
    std::vector<QString> lastNumbers;
    target.SetInsertData(runInserts);
    // Nor is the key's own uniqueness check run once a record: the keys are
    // drawn free, and the run's one write fails as a whole should another
    // workstation store one of them meanwhile.
    TCheckDataArray* ownChecks = target.CheckData();
    TCheckDataArray runChecks;
    if (ownChecks)
        for (const TCheckData& c : *ownChecks)
            if (!(c.Unique && c.Keys[0].FieldName == def.KeyField
                  && std::all_of(c.Keys.begin() + 1, c.Keys.end(),
                                 [](const TCheckFieldsData& k) { return k.FieldName.isEmpty(); })))
                runChecks.push_back(c);
    if (ownChecks)
        target.SetCheckData(runChecks);
    const bool wasCached = target.CachedUpdates();
    TQZDataSource* source = target.QZDS;
    const bool activeColor = source && source->ActiveColor;
    target.SetCachedUpdates(true);
    target.DisableControls();
    // The grids are left alone while the records are staged (each append
    // and save would enable, disable and total them again).
    IQZDBGrid* const grid = target.DBGride;
    IQZNDBGrid* const listGrid = target.DBNGride;
    target.DBGride = nullptr;
    target.DBNGride = nullptr;
    auto restore = qScopeGuard([&] {
        target.DBGride = grid;
        target.DBNGride = listGrid;
        target.SetInsertData(ownInserts ? *ownInserts : noInserts);
        if (ownChecks)
            target.SetCheckData(*ownChecks);
        if (!target.UpdatesPending())
            target.SetCachedUpdates(wasCached);
        if (source)
            source->SetActiveColor(activeColor);
        target.EnableControls();
        if (listGrid && listGrid->FooterSumsActive())
            target.RecalculateFooters();
    });

    TQZField& keyField = target.FieldByName(def.KeyField);
    TQZField* nodeField = def.NodeField.isEmpty() ? nullptr : &target.FieldByName(def.NodeField);
    auto clearFlags = [&] {
        target.ProgramEdit = false;
        target.DeferApply = false;
        if (source)
            source->SetActiveColor(activeColor);
    };
    // Each row is checked as it is written into a new record (the record's
    // fields convert the texts); it is staged only while nothing has been
    // refused, so a refused import goes on only to list every refusal.
    for (const TWorkbookRow& row : sheet.Rows) {
        if (BlankRow(row))
            continue;
        try {
            target.ProgramEdit = def.QuietSave;
            target.DeferApply = true;
            target.AppendRecord();
            keyField.SetAsString(keys.Next());
            if (nodeField)
                nodeField->SetAsString(nodeId);
            if (lastNumbers.empty()) {
                for (const TInsertData& e : numbered)
                    lastNumbers.push_back(target.FieldByName(e.FieldName).AsString());
                std::erase_if(runInserts, [](const TInsertData& e) { return NumberedKind(e.Kind); });
            } else {
                for (size_t k = 0; k < numbered.size(); ++k) {
                    lastNumbers[k] = NextNumber(lastNumbers[k], numbered[k].Length);
                    target.FieldByName(numbered[k].FieldName).SetAsString(lastNumbers[k]);
                }
            }
            bool refused = false;
            QStringList lines;
            for (const TImportColumn& c : columns) {
                const QString text = row.Cell(c.SheetColumn).trimmed();
                if (text.isEmpty())
                    continue;
                QString refusal;
                if (c.Lookup) {
                    const QString key = keyOf(*c.Lookup, text);
                    if (key.isEmpty())
                        refusal = c.Lookup->Unknown;
                    else
                        c.Field->SetAsString(key);
                } else {
                    refusal = LengthRefusal(*c.Field, text);
                    if (refusal.isEmpty())
                        try {
                            c.Field->SetAsString(text);
                            refusal = PrecisionRefusal(*c.Field, backend);
                        } catch (const EFieldValueError& e) {
                            refusal = e.Kind() == EFieldValueError::InvalidDate ? kImportNotDate : kImportNotNumber;
                        }
                    if (refusal.isEmpty() && checkUnique && c.Field->FieldName() == def.UniqueField) {
                        if (taken.contains(text))
                            refusal = def.UniqueRefusal;
                        taken.insert(text);
                    }
                }
                if (!refusal.isEmpty()) {
                    lines << ImportRefusalText(row.Number, Quoted(sheet.Columns[c.SheetColumn]), refusal);
                    refused = true;
                }
            }
            // The record as it would be written, checked against what the
            // database refuses, so that such a row is listed by its number
            // like any other (the write of the run would only name a column).
            if (!refused) {
                if (rules)
                    rules->Complete(target);
                for (const TStoredColumn& c : stored) {
                    const QString refusal = StoredRefusal(c, backend);
                    if (refusal.isEmpty())
                        continue;
                    lines << ImportRefusalText(row.Number, headerOf(c.Field), refusal);
                    refused = true;
                }
            }
            if (refused && def.FailureEntryOnRefusal)
                lines << FailureEntry(def.Texts, sheet, row);
            errors.AddRow(lines);
            if (refused || errors.Any()) {
                target.Cancel();
                clearFlags();
            } else {
                target.ProgramEdit = def.QuietSave;
                target.DeferApply = true;
                try {
                    target.SaveRecord();
                } catch (const EImportRowDeclined&) {
                    if (target.IsEditing())
                        target.Cancel();
                    clearFlags();
                    ++result.Declined;
                    declined.AddRow(FailureEntry(def.Texts, sheet, row));
                    if (progress)
                        progress(int(&row - sheet.Rows.data()) + 1);
                    continue;
                }
                clearFlags();
                if (rules)
                    rules->Saved(target);
                ++result.Imported;
            }
        } catch (const std::exception&) {
            // Only this record's edit goes; the staged ones go below.
            if (target.IsEditing())
                target.Cancel();
            clearFlags();
            errors.AddRow(FailureEntry(def.Texts, sheet, row));
        }
        if (progress)
            progress(int(&row - sheet.Rows.data()) + 1);
    }
    if (errors.Any()) {
        target.CancelUpdates();
        result.Imported = 0;
        result.Errors = errors.Lines();
        return result;
    }

    // Written in one transaction, or not at all; the records a group at a
    // time, in statements of many rows.
    try {
        const bool grouped = target.GroupedApply();
        target.SetGroupedApply(true);
        const auto ungroup = qScopeGuard([&] { target.SetGroupedApply(grouped); });
        target.ApplyUpdates();
    } catch (...) {
        target.CancelUpdates();
        throw;
    }
    result.DeclinedEntries = declined.Lines();
    return result;
}
