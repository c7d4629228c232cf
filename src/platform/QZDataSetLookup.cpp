// The data set: bookmarks, locate and lookup, and the fields computed from a
// row (lookup and calculated fields).
#include "QZDataSet.h"

namespace {

// With loPartialKey the wanted text b only has to be a prefix of the row's text a: "Smi" finds
// "Smith", but "Smith" does not find "Smi". Swapping the arguments changes the result.
bool SameText(const QString& a, const QString& b, TLocateOptions options)
{
    const Qt::CaseSensitivity cs = (options & loCaseInsensitive) ? Qt::CaseInsensitive : Qt::CaseSensitive;
    if (options & loPartialKey)
        return a.startsWith(b, cs);
    return a.compare(b, cs) == 0;
}

// Blank entries are dropped and names trimmed, so "A; B;" gives A and B. Callers compare the size
// of this list with the number of key values.
QStringList SplitFieldList(const QString& names)
{
    QStringList out;
    for (const QString& n : names.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString t = n.trimmed();
        if (!t.isEmpty())
            out << t;
    }
    return out;
}

} // namespace

// --- lookup and calculated fields ------------------------------------------------------------

QVariant TQZDataSet::LookupValue(const TQZField& field, int row) const
{
    const TQZDataSet* lookup = field.m_lookupDataSet;
    if (!lookup || !lookup->Active() || row < 0)
        return {};
    // The key names are resolved to field pointers once and kept on the field, because this runs
    // for each cell. A name that is unknown, or that is itself a lookup field, is stored as null,
    // and one null key makes the whole result empty. Refusing lookup fields as keys also keeps one
    // lookup from depending on another.
    if (!field.m_lookupKeysFound) {
        field.m_lookupKeys.clear();
        for (const QString& k : SplitFieldList(field.m_keyFields)) {
            const TQZField* kf = FindField(k);
            field.m_lookupKeys.push_back(kf && kf->m_kind != TFieldKind::Lookup ? kf : nullptr);
        }
        field.m_lookupKeysFound = true;
    }
    QVariantList values;
    values.reserve(qsizetype(field.m_lookupKeys.size()));
    for (const TQZField* kf : field.m_lookupKeys) {
        if (!kf)
            return {};
        values << RowValue(row, kf->m_index);
    }
    return LookupValueOfKey(field, values);
}

// Each record of the lookup data set gives its result once while that data
// set stays as it is: a list of a hundred thousand rows with a few hundred
// rooms works out a few hundred results (a calculated result field is
// computed once per room), and a list of as many rooms as rows finds each
// one in the lookup's index, once.
QVariant TQZDataSet::LookupValueOfKey(const TQZField& field, const QVariantList& keys) const
{
    const TQZDataSet* lookup = field.m_lookupDataSet;
    // Both the data set and its version are compared, since two data sets can have the same
    // version number. The stamp is the version plus one, so version 0 is stored as 1.
    if (field.m_lookupResultsOf != lookup || field.m_lookupResultsVersion != lookup->m_version + 1) {
        field.m_lookupResults.clear();
        field.m_lookupResultKnown.clear();
        field.m_lookupResultsOf = lookup;
        field.m_lookupResultsVersion = lookup->m_version + 1;
    }
    const int record = lookup->LookupRecord(field.m_lookupKeyFields, keys);
    if (record < 0)
        return QVariant();
    // The two vectors grow together and are indexed by record number: with 300 records each gets
    // 301 slots, all marked unknown.
    if (field.m_lookupResultKnown.size() <= size_t(record)) {
        field.m_lookupResults.resize(size_t(lookup->RecordCount()) + 1);
        field.m_lookupResultKnown.resize(size_t(lookup->RecordCount()) + 1, 0);
    }
    // A separate flag marks a computed slot because an empty QVariant is a valid result; testing
    // the value itself would work such records out again each time.
    if (!field.m_lookupResultKnown[size_t(record)]) {
        field.m_lookupResults[size_t(record)] =
            lookup->LookupResult(field.m_lookupKeyFields, record, field.m_lookupResultField);
        field.m_lookupResultKnown[size_t(record)] = 1;
    }
    return field.m_lookupResults[size_t(record)];
}

// Fills m_calcValues for one row by running the OnCalcFields handler. The values are emptied
// first, so a field the handler does not set cannot show the value of the row computed before.
void TQZDataSet::ComputeCalcFields(int row) const
{
    if (m_calcValues.size() == m_calcCount)
        m_calcValues.fill(QVariant());
    else
        m_calcValues = QVector<QVariant>(m_calcCount);
    if (!OnCalcFields)
        return;
    TQZDataSet* self = const_cast<TQZDataSet*>(this);
    // While m_inCalc is set, CalculatedValue returns what the handler has stored so far instead of
    // calling back into this method. Both members are put back after the catch, so a calculation
    // that fails with a std::exception ends the mode too.
    m_inCalc = true;
    m_calcReadRow = row;
    try {
        OnCalcFields(*self);
    } catch (const std::exception&) {
        // A calculation that fails leaves its values empty; the row still shows.
    }
    m_inCalc = false;
    m_calcReadRow = -1;
}

QVariant TQZDataSet::CalculatedValue(const TQZField& field, int row) const
{
    // The cache holds a single row, identified by row number and data set version. Reading several
    // calculated fields of the same row runs the handler once; another row or a new version runs
    // it again.
    if (m_calcRow != row || m_calcRowId != quint32(m_version) || m_inCalc) {
        if (m_inCalc)
            return m_calcValues.value(field.m_column);
        ComputeCalcFields(row);
        m_calcRow = row;
        m_calcRowId = quint32(m_version);
    }
    return m_calcValues.value(field.m_column);
}

// --- bookmarks, locate, lookup --------------------------------------------------------------

TQZBookmark TQZDataSet::GetBookmark() const
{
    if (m_cursor < 0 || m_cursor >= RecordCount())
        return {};
    // The id identifies the row; the cursor position is only a hint that saves a search while the
    // row has not moved.
    return TQZBookmark{m_rows[size_t(m_cursor)].Id, m_cursor};
}

bool TQZDataSet::BookmarkValid(const TQZBookmark& bookmark) const
{
    if (!bookmark.IsValid())
        return false;
    // The hint counts only if the row there still has the bookmarked id. After an earlier row is
    // removed it points at another row, and the search by id decides.
    if (bookmark.Hint >= 0 && bookmark.Hint < RecordCount() && m_rows[size_t(bookmark.Hint)].Id == bookmark.RowId)
        return true;
    return RecordIndexOfId(bookmark.RowId) >= 0;
}

bool TQZDataSet::GotoBookmark(const TQZBookmark& bookmark)
{
    if (!bookmark.IsValid())
        return false;
    // This comes before the position is worked out, so the index is found in the rows as this call
    // leaves them.
    CheckBrowseMode();
    int at = -1;
    if (bookmark.Hint >= 0 && bookmark.Hint < RecordCount() && m_rows[size_t(bookmark.Hint)].Id == bookmark.RowId)
        at = bookmark.Hint;
    else
        at = RecordIndexOfId(bookmark.RowId);
    if (at < 0)
        return false;
    MoveTo(at);
    // Cleared after the move, so reaching the first or last record through a bookmark leaves both
    // flags false.
    m_bof = m_eof = false;
    return true;
}

// Scans the records in order and returns the index of the first match, or -1. Values are
// normalized by their field and compared as text; one that cannot be converted counts as not
// found.
int TQZDataSet::FindRow(const QString& keyFields, const QVariantList& values, TLocateOptions options) const
{
    const QStringList names = SplitFieldList(keyFields);
    if (names.isEmpty() || names.size() != values.size())
        return -1;
    std::vector<int> cols;
    QStringList wanted;
    for (int i = 0; i < names.size(); ++i) {
        const TQZField& f = FieldByName(names[i]);
        cols.push_back(f.m_index);
        QString text;
        try {
            text = f.TextOf(f.Normalized(values[i]));
        } catch (const EConvertError&) {
            return -1;
        }
        wanted << text;
    }
    for (int r = 0; r < RecordCount(); ++r) {
        bool match = true;
        for (size_t k = 0; k < cols.size() && match; ++k) {
            // During an insert the new row takes a place of its own, so records from m_insertAt on
            // are shifted by one. With m_insertAt 2, record 1 is row 1 and record 2 is row 3. The
            // result stays a record number.
            const int row = (m_state == TDataSetState::Insert && r >= m_insertAt) ? r + 1 : r;
            match = SameText(RowText(row, cols[k]), wanted[int(k)], options);
        }
        if (match)
            return r;
    }
    return -1;
}

bool TQZDataSet::Locate(const QString& keyFields, const QVariantList& values, TLocateOptions options)
{
    CheckBrowseMode();
    // When nothing matches, the cursor is not moved from here, though CheckBrowseMode has already
    // run.
    const int at = FindRow(keyFields, values, options);
    if (at < 0)
        return false;
    MoveTo(at);
    m_bof = m_eof = false;
    return true;
}

QVariant TQZDataSet::Lookup(const QString& keyFields, const QVariantList& values, const QString& resultFields) const
{
    const int record = LookupRecord(keyFields, values);
    return record < 0 ? QVariant() : LookupResult(keyFields, record, resultFields);
}

// Finds a record by exact key through a hash built on first use for each keyFields string and
// rebuilt when the version changes. An unknown field name leaves the index marked invalid, so
// later calls return -1 without building it again.
int TQZDataSet::LookupRecord(const QString& keyFields, const QVariantList& values) const
{
    if (!Active())
        return -1;
    TLookupIndex& index = m_lookupIndex[keyFields];
    if (index.Version != m_version + 1) {
        // Replacing the whole entry also drops the result fields that LookupResult keeps in it.
        index = TLookupIndex();
        index.Version = m_version + 1;
        const QStringList names = SplitFieldList(keyFields);
        index.Valid = !names.isEmpty();
        for (const QString& n : names) {
            const TQZField* f = FindField(n);
            if (!f) {
                index.Valid = false;
                break;
            }
            index.Keys.push_back(f);
        }
        // One key field: its text is the key as it is.
        const bool single = index.Keys.size() == 1;
        if (index.Valid) {
            index.Rows.reserve(RecordCount());
            for (int r = 0; r < RecordCount(); ++r) {
                QString key;
                if (single) {
                    key = index.Keys.front()->TextOf(DecodeValue(RowData(r), index.Keys.front()->m_column));
                } else {
                    // The separator after each part keeps composite keys apart: without it "AB"
                    // with "C" and "A" with "BC" would both become "ABC".
                    for (const TQZField* f : index.Keys)
                        key += f->TextOf(DecodeValue(RowData(r), f->m_column)) + QChar(0x1F);
                }
                // operator[] adds a missing key, so a grown size means the key is new. Duplicates
                // keep their first record: keys X, Y, X in records 0, 1, 2 map X to 0.
                const qsizetype before = index.Rows.size();
                int& first = index.Rows[key];
                if (index.Rows.size() != before)
                    first = r;
            }
        }
    }
    const std::vector<const TQZField*>& keys = index.Keys;
    if (!index.Valid || keys.size() != size_t(values.size()))
        return -1;
    // The wanted key must be put together exactly as the index keys are, with the separator only
    // when there are several fields.
    QString wanted;
    for (size_t i = 0; i < keys.size(); ++i) {
        try {
            if (keys.size() == 1)
                wanted = keys[i]->TextOf(keys[i]->Normalized(values[int(i)]));
            else
                wanted += keys[i]->TextOf(keys[i]->Normalized(values[int(i)])) + QChar(0x1F);
        } catch (const EConvertError&) {
            return -1;
        }
    }
    const auto it = index.Rows.constFind(wanted);
    return it == index.Rows.constEnd() ? -1 : it.value();
}

QVariant TQZDataSet::LookupResult(const QString& keyFields, int record, const QString& resultFields) const
{
    // Call this after LookupRecord with the same keyFields: that call renews the entry when the
    // version has changed, and with it the field pointers cached here.
    TLookupIndex& index = m_lookupIndex[keyFields];
    const int row = (m_state == TDataSetState::Insert && record >= m_insertAt) ? record + 1 : record;
    auto results = index.Results.constFind(resultFields);
    if (results == index.Results.constEnd()) {
        std::vector<const TQZField*> fields;
        for (const QString& n : SplitFieldList(resultFields))
            fields.push_back(FindField(n));
        results = index.Results.insert(resultFields, std::move(fields));
    }
    // One result name gives the plain value; several give a list in the order of the names, where
    // an unknown name holds its place with an empty value.
    if (results->size() == 1) {
        const TQZField* rf = results->front();
        return rf ? RowValue(row, rf->m_index) : QVariant();
    }
    QVariantList out;
    for (const TQZField* rf : *results)
        out << (rf ? RowValue(row, rf->m_index) : QVariant());
    return out;
}
