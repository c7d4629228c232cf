// The data set: its rows and states (open and close, navigation, reading
// the values of the rows, editing, the notifications of the controls).
#include "QZDataSet.h"

#include "QZBind.h"
#include "QZPgLink.h"
#include "QZSqliteLink.h"

#include <QSqlQuery>
#include <QSqlRecord>

#include <string>

// ---------------------------------------------------------------------------
// TQZDataSet

TQZDataSet::TQZDataSet(QObject* owner) : QObject(owner), m_arena(std::make_unique<TQZRowArena>()) {}

TQZDataSet::~TQZDataSet() = default;

// The link is looked up by name on each call and not kept, so a data set follows a link that is
// closed or replaced. Throws when there is no link or it is not connected; with no link to ask,
// the error is given SQLite as its backend.
TQZDatabase& TQZDataSet::Database() const
{
    TQZDatabase* db = TQZDatabase::Find(m_databaseName);
    if (!db || !db->Connected())
        // (the program's own name of the link is never shown)
        throw EDatabaseError(QSqlError(QStringLiteral("database not open"), QString(), QSqlError::ConnectionError),
                             db ? db->Backend() : TBackend::SQLite);
    return *db;
}

bool TQZDataSet::HasDatabase() const
{
    TQZDatabase* db = TQZDatabase::Find(m_databaseName);
    return db && db->Connected();
}

// Setting the same lines again leaves an open data set open. Different lines close it first, since
// its rows and fields belong to the old statement.
void TQZDataSet::SetSQL(const QStringList& lines)
{
    if (lines == m_sql)
        return;
    if (Active())
        Close();
    m_sql = lines;
}

// While the controls are disabled the change is noted, and EnableControls sends one StateChanged
// for however many changes happened meanwhile.
void TQZDataSet::SetState(TDataSetState state)
{
    if (m_state == state)
        return;
    m_state = state;
    if (m_disableCount > 0) {
        m_pendingStateEvent = true;
        return;
    }
    emit StateChanged();
}

void TQZDataSet::CheckActive() const
{
    if (!Active())
        throw EDataSetError(QStringLiteral("数据集没有打开，不能进行此操作"));
}

void TQZDataSet::CheckEditing(const char* operation) const
{
    if (!IsEditing())
        throw EDataSetError(QStringLiteral("数据集不在编辑或新增状态，不能%1").arg(QString::fromUtf8(operation)));
}

// Ends an edit or insertion before anything that leaves the record. UpdateRecord comes before the
// test of m_modified, because a value still held by a control reaches the record through it and
// may be the first change. An untouched record is cancelled, not posted. Post can throw, and then
// the caller's operation does not go on.
void TQZDataSet::CheckBrowseMode()
{
    CheckActive();
    if (IsEditing()) {
        UpdateRecord();
        if (m_modified)
            Post();
        else
            Cancel();
    }
}

// Reads the first row through the query and then offers the rest to the two direct readers, SQLite
// first. If neither answers Done or Failed, this loop carries on with the query to the end. The
// row ids are given in reading order, which RecordIndexOfId relies on.
void TQZDataSet::FetchRows(QSqlQuery& query)
{
    const int n = m_storedColumns;
    std::string scratch;
    scratch.reserve(256);
    bool first = true;
    while (query.next()) {
        scratch.clear();
        for (int c = 0; c < n; ++c)
            QZRows::PutValue(scratch, query.value(c));
        m_rows.push_back(TRow{m_arena->Store(scratch), NewRowId()});
        if (!first)
            continue;
        first = false;
        // The rows after the first are packed straight from SQLite's
        // statement or from the server's texts.
        QSqlError error;
        // The direct readers pack a row into the shared scratch and call this to store it, so
        // their rows get the same form and ids as the first one.
        const auto store = [&] { m_rows.push_back(TRow{m_arena->Store(scratch), NewRowId()}); };
        const TSqliteRead read = SqliteReadRest(query, n, scratch, store, &error);
        if (read == TSqliteRead::Failed)
            throw EDatabaseError(error, Database().Backend(), SQLText());
        if (read == TSqliteRead::Done)
            return;
        const TPgRead served = PgReadRest(query, n, scratch, store, &error);
        if (served == TPgRead::Failed)
            throw EDatabaseError(error, Database().Backend(), SQLText());
        if (served == TPgRead::Done)
            return;
    }
    // next() returns false both at the end of the data and on an error; without this test a broken
    // read would pass for a short result.
    if (query.lastError().isValid())
        throw EDatabaseError(query.lastError(), Database().Backend(), SQLText());
}

// Forgets everything that points into the arena along with the arena itself. The new generation
// number tells record texts taken earlier that their row is gone, and TQZRecordTexts::value then
// no longer reads it.
void TQZDataSet::ResetRows()
{
    m_rows.clear();
    m_changes.clear();
    m_arena->Clear();
    ++m_rowsGeneration;
    // Both readers are matched to a row by its address, so they must forget theirs before new rows
    // are stored in the arena.
    m_current.Reset();
    m_rowRead.Reset();
    EndBuffer();
    RowsMoved();
    m_calcRow = -2;
    m_lookupIndex.clear();
    ++m_version;
}

void TQZDataSet::Open()
{
    if (Active())
        return;
    if (BeforeOpen)
        BeforeOpen(*this);
    // The link and the statement are fetched after BeforeOpen, so a handler can still change them,
    // and before the state changes, so a failure here leaves the data set closed with no signal
    // sent.
    TQZDatabase& db = Database();
    const QString text = OpenStatement();
    // Set directly, not through SetState: StateChanged waits until the rows are complete. In this
    // state CurrentValue returns empty values.
    m_state = TDataSetState::Opening;
    emit AboutToReset();
    ResetRows();
    m_cursor = -1;
    try {
        QSqlQuery q(db.Handle());
        q.setForwardOnly(true);
        q.setNumericalPrecisionPolicy(QSql::HighPrecision);
        const bool ok = db.Exec(q, text, m_params);
        if (!ok)
            throw EDatabaseError(q.lastError(), db.Backend(), text);
        if (!q.isSelect())
            throw EDataSetError(QStringLiteral("查询语句没有返回数据"));
        BuildFields(q.record());
        FetchRows(q);
        q.finish();
    } catch (...) {
        // AboutToReset has been sent already, so Reset must follow on failure too. Rows read
        // before the error are dropped, and the data set ends closed and empty.
        m_state = TDataSetState::Inactive;
        ResetRows();
        emit Reset();
        throw;
    }
    m_cursor = m_rows.empty() ? -1 : 0;
    m_bof = true;
    m_eof = m_rows.empty();
    m_state = TDataSetState::Browse;
    emit Reset();
    NoteFieldsChanged();
    if (m_disableCount > 0)
        m_pendingStateEvent = true;
    else
        emit StateChanged();
    EmitData(nullptr);
    DoAfterOpen();
    DoAfterScroll();
}

// Does not post: an edit in progress and cached changes are dropped by ResetRows. A caller that
// wants the edit kept calls CheckBrowseMode first, as Refresh does.
void TQZDataSet::Close()
{
    if (!Active())
        return;
    if (BeforeClose)
        BeforeClose(*this);
    emit AboutToReset();
    m_state = TDataSetState::Inactive;
    ResetRows();
    m_cursor = -1;
    m_insertAt = -1;
    m_modified = false;
    m_bof = m_eof = true;
    emit Reset();
    if (m_disableCount > 0)
        m_pendingStateEvent = true;
    else
        emit StateChanged();
    EmitData(nullptr);
    if (AfterClose)
        AfterClose(*this);
}

// Posts or cancels the edit, reads everything again and returns to the same position, not to the
// same key. At record 10, with 7 rows read this time, it goes to qMin(10, 7) - 1 = 6, the last
// one. EnableControls is called on both ways out, or the controls would stay disabled after an
// error.
void TQZDataSet::Refresh()
{
    CheckBrowseMode();
    const int recNo = RecNo();
    DisableControls();
    try {
        Close();
        Open();
        if (recNo > 0 && !m_rows.empty())
            MoveTo(qMin(recNo, RecordCount()) - 1);
    } catch (...) {
        EnableControls();
        throw;
    }
    EnableControls();
}

// --- navigation -------------------------------------------------------------------

bool TQZDataSet::IsEmpty() const { return m_rows.empty() && m_state != TDataSetState::Insert; }

// Counted from 1. An empty data set has m_cursor -1 and so gives 0; a record being inserted gives
// the place it will take.
int TQZDataSet::RecNo() const
{
    if (m_state == TDataSetState::Insert)
        return m_insertAt + 1;
    return m_cursor + 1;
}

// The range is tested after CheckBrowseMode, as posting or cancelling can change the number of
// rows. An index out of range is ignored without an error. A real move clears both end marks, so
// callers that want one set do it afterwards.
void TQZDataSet::MoveTo(int index)
{
    CheckBrowseMode();
    if (m_rows.empty() || index < 0 || index >= RecordCount())
        return;
    if (index == m_cursor)
        return;
    if (BeforeScroll)
        BeforeScroll(*this);
    m_cursor = index;
    m_bof = m_eof = false;
    EmitScroll();
    DoAfterScroll();
}

void TQZDataSet::SetRecNo(int recNo)
{
    CheckBrowseMode();
    MoveTo(recNo - 1);
}

void TQZDataSet::First()
{
    CheckBrowseMode();
    MoveTo(0);
    // Both marks are set here, since MoveTo returns early and leaves them alone when the cursor is
    // on the first row already.
    m_bof = true;
    m_eof = m_rows.empty();
}

void TQZDataSet::Last()
{
    CheckBrowseMode();
    MoveTo(RecordCount() - 1);
    m_eof = true;
    m_bof = m_rows.empty();
}

// m_eof is set by the step that finds no further row, not on reaching the last one. With 3 rows
// the cursor goes 0, 1, 2, and the third call sets m_eof and leaves the cursor at 2, so a loop
// until the end mark sees the last row too.
void TQZDataSet::Next()
{
    CheckBrowseMode();
    if (m_cursor + 1 < RecordCount()) {
        MoveTo(m_cursor + 1);
        m_bof = false;
    } else {
        m_eof = true;
    }
}

void TQZDataSet::Prior()
{
    CheckBrowseMode();
    if (m_cursor > 0) {
        MoveTo(m_cursor - 1);
        m_eof = false;
    } else {
        m_bof = true;
    }
}

// Returns how far the cursor was asked to go within the rows. With 10 rows, the cursor at 7 and a
// distance of 5, the target is 9, the result 2, and m_eof is set because 2 is less than 5. The
// marks are set after MoveTo, which clears them.
int TQZDataSet::MoveBy(int distance)
{
    CheckBrowseMode();
    if (m_rows.empty())
        return 0;
    const int target = qBound(0, m_cursor + distance, RecordCount() - 1);
    const int moved = target - m_cursor;
    MoveTo(target);
    if (distance > 0 && moved < distance)
        m_eof = true;
    if (distance < 0 && moved > distance)
        m_bof = true;
    return moved;
}

// --- values -------------------------------------------------------------------------

const char* TQZDataSet::RowData(int recordIndex) const { return m_rows[size_t(recordIndex)].Data; }

// The values lie packed one after another, and GetValue moves p on to the next, so they must be
// read in column order.
QVector<QVariant> TQZDataSet::DecodeRow(const char* data) const
{
    QVector<QVariant> out;
    out.reserve(m_storedColumns);
    const char* p = data;
    for (int c = 0; c < m_storedColumns; ++c)
        out << QZRows::GetValue(p);
    return out;
}

QVariant TQZDataSet::DecodeValue(const char* data, int column) const { return QZRows::ValueAt(data, column); }

// The result points into the arena and is good until ResetRows. Replacing a row stores a new copy
// beside the old one, which is why a cached change can go on pointing at the old values.
const char* TQZDataSet::Encode(const QVector<QVariant>& values)
{
    std::string scratch;
    scratch.reserve(size_t(values.size()) * 8 + 16);
    for (const QVariant& v : values)
        QZRows::PutValue(scratch, v);
    return m_arena->Store(scratch);
}

// Starts an edit over the packed row base, or a new record when base is null. No value is decoded
// yet: m_bufferHave starts at 0 for each column, and BufferValue fetches a value when it is asked
// for.
void TQZDataSet::BeginBuffer(const char* base)
{
    m_editBase = base;
    m_baseReader.Reset(base, m_storedColumns);
    // The current row's values were most likely looked for already.
    m_baseReader.Adopt(m_current);
    if (m_buffer.size() != m_storedColumns)
        m_buffer = QVector<QVariant>(m_storedColumns);
    m_bufferHave.assign(size_t(m_storedColumns), 0);
}

void TQZDataSet::EndBuffer()
{
    m_editBase = nullptr;
    m_baseReader.Reset();
    // The buffer stays for the next edit: only the values it took are let go.
    if (m_buffer.size() == qsizetype(m_bufferHave.size())) {
        // The taken values must be emptied, because EncodeBuffer packs a new record from m_buffer
        // without looking at m_bufferHave; a value left here would turn up in the next inserted
        // record.
        for (size_t c = 0; c < m_bufferHave.size(); ++c)
            if (m_bufferHave[c])
                m_buffer[qsizetype(c)] = QVariant();
    } else {
        m_buffer.clear();
    }
    m_bufferHave.clear();
}

// m_bufferHave: 0 not read yet, 1 read from the row, 2 written.
QVariant TQZDataSet::BufferValue(int column) const
{
    // Outside an edit m_bufferHave is empty, so this test also makes any read then return an empty
    // value.
    if (column < 0 || size_t(column) >= m_bufferHave.size())
        return {};
    if (!m_bufferHave[size_t(column)]) {
        m_buffer[column] = m_baseReader.Value(column);
        m_bufferHave[size_t(column)] = 1;
    }
    return m_buffer[column];
}

// Needs a buffer begun by BeginBuffer and a valid column; neither is tested. The mark 2 makes
// EncodeBuffer pack the value anew, whereas a value merely read is copied as its old bytes.
void TQZDataSet::SetBufferValue(int column, const QVariant& value)
{
    m_buffer[column] = value;
    m_bufferHave[size_t(column)] = 2;
}

// Packs the record into the arena and leaves in m_encodedAt where each value begins, plus one last
// entry with the length of the row. Post hands these offsets on, so they hold until the next call.
const char* TQZDataSet::EncodeBuffer()
{
    std::string scratch;
    std::vector<unsigned>& at = m_encodedAt;
    at.resize(size_t(m_storedColumns) + 1);
    // A new record has no old bytes to copy, so each column is packed from the buffer; those never
    // written go in as empty variants.
    if (!m_editBase) {
        scratch.reserve(size_t(m_storedColumns) * 8 + 16);
        for (int c = 0; c < m_storedColumns; ++c) {
            at[size_t(c)] = unsigned(scratch.size());
            QZRows::PutValue(scratch, m_buffer[c]);
        }
        at[size_t(m_storedColumns)] = unsigned(scratch.size());
        return m_arena->Store(scratch);
    }
    // Without this, the code below would ask for the end of column -1.
    if (m_storedColumns == 0) {
        at[0] = 0;
        return m_arena->Store(scratch);
    }
    // The row as it was, with the written values in their places; a value
    // after a written one moves by what the written ones grew or shrank.
    const char* end = m_baseReader.End(m_storedColumns - 1);
    const std::vector<unsigned>& was = m_baseReader.Offsets();
    scratch.reserve(size_t(end - m_editBase) + 64);
    const char* copied = m_editBase;
    qint64 moved = 0;
    size_t placed = 0;
    for (int c = 0; c < m_storedColumns; ++c) {
        if (m_bufferHave[size_t(c)] != 2)
            continue;
        for (; placed < size_t(c); ++placed)
            at[placed] = unsigned(qint64(was[placed]) + moved);
        scratch.append(copied, size_t(m_baseReader.Begin(c) - copied));
        at[placed++] = unsigned(scratch.size());
        QZRows::PutValue(scratch, m_buffer[c]);
        copied = m_baseReader.End(c);
        // Say three values begin at 0, 4 and 10 in a row of 15 bytes, and the middle one is
        // written with 9 bytes. Bytes 0 to 4 are copied, the new value begins at 4 and ends at 13,
        // and moved is 13 - 10 = 3. The third value then begins at 13 and the row ends at 18.
        moved = qint64(scratch.size()) - qint64(copied - m_editBase);
    }
    for (; placed <= size_t(m_storedColumns); ++placed)
        at[placed] = unsigned(qint64(was[placed]) + moved);
    scratch.append(copied, size_t(end - copied));
    return m_arena->Store(scratch);
}

int TQZDataSet::RecordIndexOfId(quint32 id) const
{
    // Rows are numbered in the order they were read: unless rows were
    // inserted or removed before it, a row lies as far from the first as
    // its number says, and no index is needed to find it.
    if (!m_rows.empty()) {
        // With a first id of 100, id 103 is looked for at index 3. If the row with id 101 was
        // deleted, index 3 holds 104, the test fails and the index below finds 103 at 2.
        const qint64 guess = qint64(id) - qint64(m_rows.front().Id);
        if (guess >= 0 && guess < qint64(m_rows.size()) && m_rows[size_t(guess)].Id == id)
            return int(guess);
    }
    // Built on the first miss and kept. Post and Delete amend it when they add or remove the last
    // row, and call RowsMoved when other rows could shift.
    if (!m_rowIndexValid) {
        m_rowIndex.clear();
        m_rowIndex.reserve(m_rows.size());
        for (size_t i = 0; i < m_rows.size(); ++i)
            m_rowIndex.emplace(m_rows[i].Id, int(i));
        m_rowIndexValid = true;
    }
    const auto it = m_rowIndex.find(id);
    return it == m_rowIndex.end() ? -1 : it->second;
}

// Turns a row as the controls count them into an index in m_rows. With a record being inserted at
// 5, row 4 stays 4, row 5 gives -1 as it is not stored yet, and row 6 gives 5. The range is left
// to the caller.
int TQZDataSet::RecordIndexOfRow(int row) const
{
    if (m_state == TDataSetState::Insert) {
        if (row == m_insertAt)
            return -1;
        if (row > m_insertAt)
            return row - 1;
    }
    return row;
}

int TQZDataSet::VisibleRowCount() const
{
    return RecordCount() + (m_state == TDataSetState::Insert ? 1 : 0);
}

int TQZDataSet::CurrentRow() const
{
    if (!Active())
        return -1;
    if (m_state == TDataSetState::Insert)
        return m_insertAt;
    return m_cursor;
}

QVariant TQZDataSet::RowValue(int row, int fieldIndex) const
{
    if (fieldIndex < 0 || fieldIndex >= FieldCount() || row < 0 || row >= VisibleRowCount())
        return {};
    const TQZField& f = *m_fields[size_t(fieldIndex)];
    if (f.m_kind == TFieldKind::Lookup)
        return LookupValue(f, row);
    if (f.m_kind == TFieldKind::Calculated)
        return CalculatedValue(f, row);
    // The row being edited is read from the buffer, so a grid shows values not posted yet.
    if (IsEditing() && row == CurrentRow())
        return BufferValue(f.m_column);
    const int rec = RecordIndexOfRow(row);
    if (rec < 0 || rec >= RecordCount())
        return {};
    const char* data = RowData(rec);
    // m_rowRead keeps the places found in the row last read here, so several cells of one row do
    // not each walk it from the start. It is apart from m_current, which would otherwise lose the
    // current record's places.
    if (!m_rowRead.OnRow(data))
        m_rowRead.Reset(data, m_storedColumns);
    const char* at = m_rowRead.Begin(f.m_column);
    return QZRows::GetValue(at);
}

QString TQZDataSet::RowText(int row, int field) const
{
    if (field < 0 || field >= FieldCount())
        return {};
    return m_fields[size_t(field)]->TextOf(RowValue(row, field));
}

QString TQZDataSet::RowDisplayText(int row, int field) const
{
    if (field < 0 || field >= FieldCount())
        return {};
    return m_fields[size_t(field)]->DisplayTextOf(RowValue(row, field));
}

// Fills out in the order of fields, but reads the packed row in a single forward pass. The row
// being edited and rows out of range leave data null, and then each value goes through RowValue.
void TQZDataSet::RowValues(int row, const std::vector<int>& fields, std::vector<QVariant>& out) const
{
    out.resize(fields.size());
    const bool stored = row >= 0 && row < VisibleRowCount() && !(IsEditing() && row == CurrentRow());
    const int rec = stored ? RecordIndexOfRow(row) : -1;
    const char* data = rec >= 0 && rec < RecordCount() ? RowData(rec) : nullptr;
    // The stored fields by their columns (at most kInPass of them; any
    // others, and the computed ones, are read one by one).
    constexpr size_t kInPass = 16;
    int passColumn[kInPass];
    size_t passSlot[kInPass];
    size_t inPass = 0;
    for (size_t i = 0; i < fields.size(); ++i) {
        const int index = fields[i];
        const TQZField* f = index >= 0 && index < FieldCount() ? m_fields[size_t(index)].get() : nullptr;
        if (data && f && f->m_kind == TFieldKind::Data && inPass < kInPass) {
            size_t at = inPass++;
            // Inserts the field in column order while passSlot remembers its place in out. Columns
            // 5, 2, 5 become 2, 5, 5 with slots 1, 0, 2.
            for (; at > 0 && passColumn[at - 1] > f->m_column; --at) {
                passColumn[at] = passColumn[at - 1];
                passSlot[at] = passSlot[at - 1];
            }
            passColumn[at] = f->m_column;
            passSlot[at] = i;
        } else {
            out[i] = RowValue(row, index);
        }
    }
    const char* p = data;
    int column = 0;
    for (size_t k = 0; k < inPass; ++k) {
        // A field asked for twice is copied: p already stands behind its value, and reading again
        // would give the next column.
        if (k > 0 && passColumn[k] == passColumn[k - 1]) {
            out[passSlot[k]] = out[passSlot[k - 1]];
            continue;
        }
        for (; column < passColumn[k]; ++column)
            QZRows::SkipValue(p);
        out[passSlot[k]] = QZRows::GetValue(p);
        ++column;
    }
}

// Going to the row being inserted keeps the insertion. Any other row goes through MoveTo, which
// posts or cancels it; rec stays right, since a new record lies behind all stored ones.
void TQZDataSet::GotoRow(int row)
{
    if (m_state == TDataSetState::Insert && row == m_insertAt)
        return;
    const int rec = RecordIndexOfRow(row);
    if (rec >= 0)
        MoveTo(rec);
}

QVariant TQZDataSet::CurrentValue(const TQZField& field) const
{
    // During a calculation the fields speak for m_calcReadRow, which need not be the current row.
    // Calculated fields come from m_calcValues, where WriteField puts them meanwhile.
    if (m_inCalc) {
        if (field.m_kind == TFieldKind::Calculated)
            return m_calcValues.value(field.m_column);
        if (field.m_kind == TFieldKind::Lookup)
            return LookupValue(field, m_calcReadRow);
        if (IsEditing() && m_calcReadRow == CurrentRow())
            return BufferValue(field.m_column);
        const int rec = RecordIndexOfRow(m_calcReadRow);
        return rec >= 0 && rec < RecordCount() ? DecodeValue(RowData(rec), field.m_column) : QVariant();
    }
    if (!Active() || m_state == TDataSetState::Opening)
        return {};
    if (field.m_kind == TFieldKind::Lookup)
        return CurrentRow() >= 0 ? LookupValue(field, CurrentRow()) : QVariant();
    if (field.m_kind == TFieldKind::Calculated)
        return CurrentRow() >= 0 ? CalculatedValue(field, CurrentRow()) : QVariant();
    if (IsEditing())
        return BufferValue(field.m_column);
    // The upper limit matters too: Delete sends RowsRemoved before it corrects m_cursor, which can
    // then lie just past the last row.
    if (m_cursor < 0 || m_cursor >= RecordCount())
        return {};
    const char* data = RowData(m_cursor);
    if (!m_current.OnRow(data))
        m_current.Reset(data, m_storedColumns);
    return m_current.Value(field.m_column);
}

// The cached change is asked before the edit. If 5 was stored, 7 was posted to the cache and 9 is
// being typed, the old value is 5, while m_baseReader would give 7. A cached insertion has no Old
// row and falls through.
QVariant TQZDataSet::OldFieldValue(const TQZField& field) const
{
    if (field.m_kind != TFieldKind::Data)
        return CurrentValue(field);
    if (m_state == TDataSetState::Insert)
        return {};
    if (m_cursor >= 0 && m_cursor < RecordCount()) {
        const auto it = m_changes.find(m_rows[size_t(m_cursor)].Id);
        if (it != m_changes.end() && it->second.Old)
            return DecodeValue(it->second.Old, field.m_column);
    }
    if (m_state == TDataSetState::Edit)
        return m_baseReader.Value(field.m_column);
    return CurrentValue(field);
}

void TQZDataSet::WriteField(TQZField& field, const QVariant& value)
{
    if (m_inCalc && field.m_kind == TFieldKind::Calculated) {
        m_calcValues[field.m_column] = field.Normalized(value);
        return;
    }
    if (field.m_kind != TFieldKind::Data)
        throw EDataSetError(QStringLiteral("字段“%1”是计算字段，不能修改").arg(field.m_name));
    CheckEditing("修改字段的值");
    if (field.m_readOnly)
        throw EDataSetError(QStringLiteral("字段“%1”是只读的，不能修改").arg(field.m_name));
    // OnValidate sees the value in the form that will be kept. It runs before the buffer is
    // touched, so a handler that throws leaves the record as it was.
    const QVariant v = field.Normalized(value);
    if (field.OnValidate)
        field.OnValidate(field, v);
    SetBufferValue(field.m_column, v);
    m_modified = true;
    ++m_version;
    EmitData(&field);
    // What is computed from the record follows it: the controls of the
    // calculated and lookup fields show their new values.
    if (m_calcCount > 0)
        for (const auto& other : m_fields)
            if (other->m_kind != TFieldKind::Data)
                EmitData(other.get());
    EmitRowChanged(CurrentRow());
    if (field.OnChange)
        field.OnChange(field);
}

// --- notifications ------------------------------------------------------------------

void TQZDataSet::EmitData(TQZField* field)
{
    // The field is not remembered: EnableControls sends DataChanged(nullptr), which stands for the
    // whole record.
    if (m_disableCount > 0) {
        m_pendingDataEvent = true;
        return;
    }
    emit DataChanged(field);
}

void TQZDataSet::EmitScroll()
{
    if (m_disableCount > 0) {
        m_pendingDataEvent = true;
        return;
    }
    emit CurrentRowChanged(CurrentRow());
    emit DataChanged(nullptr);
}

void TQZDataSet::EmitRowChanged(int row)
{
    // Dropped, not held, while the controls are disabled; ControlsResumed tells them to catch up.
    if (m_disableCount > 0 || row < 0)
        return;
    emit RowChanged(row);
}

// Calls nest, and each needs its EnableControls. The signals about resets and about rows inserted
// or removed are still sent, as their before and after halves must stay paired.
void TQZDataSet::DisableControls() { ++m_disableCount; }

void TQZDataSet::NoteFieldsChanged()
{
    // Held while the controls are disabled: a grid lays out its columns once
    // for all the fields an opening sets up.
    if (m_disableCount > 0)
        m_pendingFieldsEvent = true;
    else
        emit FieldsChanged();
}

void TQZDataSet::EnableControls()
{
    if (m_disableCount == 0)
        return;
    if (--m_disableCount > 0)
        return;
    // The marks are copied and cleared before any signal, so a slot that disables and enables the
    // controls again neither repeats these events nor loses its own.
    const bool state = m_pendingStateEvent;
    const bool fields = m_pendingFieldsEvent;
    m_pendingStateEvent = false;
    m_pendingFieldsEvent = false;
    m_pendingDataEvent = false;
    if (fields)
        emit FieldsChanged();
    emit ControlsResumed();
    if (state)
        emit StateChanged();
    emit CurrentRowChanged(CurrentRow());
    emit DataChanged(nullptr);
}

// --- hooks ---------------------------------------------------------------------------

void TQZDataSet::DoBeforeInsert()
{
    if (BeforeInsert)
        BeforeInsert(*this);
}
void TQZDataSet::DoBeforeEdit()
{
    if (BeforeEdit)
        BeforeEdit(*this);
}
void TQZDataSet::DoBeforePost()
{
    if (BeforePost)
        BeforePost(*this);
}
void TQZDataSet::DoAfterOpen()
{
    if (AfterOpen)
        AfterOpen(*this);
}
void TQZDataSet::DoAfterScroll()
{
    if (AfterScroll)
        AfterScroll(*this);
}
// action is passed in and out; with no handler it keeps the value the caller gave it.
void TQZDataSet::DoUpdateError(const EDatabaseError& error, TUpdateKind kind, TUpdateAction& action)
{
    if (OnUpdateError)
        OnUpdateError(*this, error, kind, action);
}

// --- editing -----------------------------------------------------------------------------

void TQZDataSet::Append() { Insert(); }

void TQZDataSet::Insert()
{
    CheckBrowseMode();
    if (m_readOnly)
        throw EDataSetError(QStringLiteral("数据集是只读的，不能增加记录"));
    DoBeforeInsert();
    if (BeforeScroll)
        BeforeScroll(*this);
    // New records go to the end, where the grids show them.
    m_cursorBeforeInsert = m_cursor;
    m_insertAt = RecordCount();
    BeginBuffer(nullptr);
    emit RowsAboutToBeInserted(m_insertAt, m_insertAt);
    // The state is what makes VisibleRowCount count the new row, so it changes between the two
    // signals. m_cursor stays on the old record, and CurrentRow answers with m_insertAt.
    m_state = TDataSetState::Insert;
    emit RowsInserted(m_insertAt, m_insertAt);
    if (m_disableCount > 0)
        m_pendingStateEvent = true;
    else
        emit StateChanged();
    try {
        if (OnNewRecord)
            OnNewRecord(*this);
    } catch (...) {
        // A handler that throws undoes the insertion, with the state again changing between the
        // paired signals.
        emit RowsAboutToBeRemoved(m_insertAt, m_insertAt);
        m_state = TDataSetState::Browse;
        EndBuffer();
        emit RowsRemoved(m_insertAt, m_insertAt);
        m_cursor = m_cursorBeforeInsert;
        if (m_disableCount > 0)
            m_pendingStateEvent = true;
        else
            emit StateChanged();
        EmitScroll();
        throw;
    }
    // Defaults set in OnNewRecord have marked the record as modified. Clearing the mark lets
    // CheckBrowseMode drop a new record nobody has filled in.
    m_modified = false;
    ++m_version;
    m_bof = m_eof = false;
    EmitScroll();
    if (AfterInsert)
        AfterInsert(*this);
    DoAfterScroll();
}

void TQZDataSet::Edit()
{
    if (IsEditing())
        return;
    CheckActive();
    if (m_rows.empty()) {
        Insert();
        return;
    }
    if (m_readOnly)
        throw EDataSetError(QStringLiteral("数据集是只读的，不能修改记录"));
    DoBeforeEdit();
    // The buffer must be there before the state changes, because slots of StateChanged already
    // read the current row through BufferValue.
    BeginBuffer(RowData(m_cursor));
    m_modified = false;
    SetState(TDataSetState::Edit);
    EmitData(nullptr);
    if (AfterEdit)
        AfterEdit(*this);
}

// Asks the controls to write what they still hold. An error met by a slot is left in m_updateError
// and thrown again from here, once the signal has returned. Nothing is asked while the controls
// are disabled.
void TQZDataSet::UpdateRecord()
{
    if (!IsEditing() || m_disableCount > 0)
        return;
    m_updateError = nullptr;
    emit UpdateDataRequested();
    if (m_updateError) {
        std::exception_ptr e = m_updateError;
        m_updateError = nullptr;
        std::rethrow_exception(e);
    }
}

void TQZDataSet::Post()
{
    UpdateRecord();
    if (!IsEditing())
        return;
    DoBeforePost();
    if (!IsEditing())
        return; // a before-post handler that cancelled
    const bool inserting = m_state == TDataSetState::Insert;
    const char* data = EncodeBuffer();
    // Written before the rows change: if this throws, the data set is still editing with its
    // buffer whole, and the user can correct the record. It must also come before EndBuffer, which
    // lets go of the base row and its offsets.
    if (!m_cachedUpdates)
        ApplyOneNow(inserting ? TUpdateKind::Insert : TUpdateKind::Modify, data, m_editBase, &m_encodedAt,
                    &m_baseReader.Offsets());
    int row;
    if (inserting) {
        const quint32 id = NewRowId();
        if (m_rowIndexValid && m_insertAt == RecordCount())
            m_rowIndex.emplace(id, m_insertAt);
        else
            RowsMoved();
        // No row signal follows, since Insert has announced this row already and the visible count
        // stays the same once the state returns to Browse.
        m_rows.insert(m_rows.begin() + m_insertAt, TRow{data, id});
        if (m_cachedUpdates) {
            TChange& c = m_changes[id];
            c.Status = TUpdateStatus::Inserted;
            c.Seq = ++m_changeSeq;
            c.NewAt = {data, m_encodedAt};
        }
        m_cursor = m_insertAt;
        row = m_insertAt;
    } else {
        TRow& r = m_rows[size_t(m_cursor)];
        if (m_cachedUpdates) {
            TChange& c = m_changes[r.Id];
            // The first change keeps the stored row in Old and takes a place in the order. Later
            // posts replace just the new values, so a row changed from 5 to 7 to 9 is kept as 5 to
            // 9, and a cached insertion stays an insertion.
            if (c.Status == TUpdateStatus::Unmodified) {
                c.Status = TUpdateStatus::Modified;
                c.Old = r.Data;
                c.Seq = ++m_changeSeq;
                c.OldAt = {r.Data, m_baseReader.Offsets()};
            }
            c.NewAt = {data, m_encodedAt};
            c.AppliedInTransaction = false;
        }
        r.Data = data;
        row = m_cursor;
    }
    m_insertAt = -1;
    EndBuffer();
    m_modified = false;
    ++m_version;
    SetState(TDataSetState::Browse);
    EmitData(nullptr);
    EmitRowChanged(row);
    if (AfterPost)
        AfterPost(*this);
}

void TQZDataSet::Cancel()
{
    if (!IsEditing())
        return;
    if (BeforeCancel)
        BeforeCancel(*this);
    if (m_state == TDataSetState::Insert) {
        const int at = m_insertAt;
        emit RowsAboutToBeRemoved(at, at);
        m_state = TDataSetState::Browse;
        // Reset before the signals end, hence the copy in at, which both signals need.
        m_insertAt = -1;
        EndBuffer();
        emit RowsRemoved(at, at);
        // Goes back to the record left by Insert. If there was none but rows exist, the first is
        // taken; with no rows the cursor is -1.
        m_cursor = qMin(m_cursorBeforeInsert, RecordCount() - 1);
        if (m_cursor < 0 && !m_rows.empty())
            m_cursor = 0;
        if (m_disableCount > 0)
            m_pendingStateEvent = true;
        else
            emit StateChanged();
        EmitScroll();
    } else {
        EndBuffer();
        SetState(TDataSetState::Browse);
        EmitData(nullptr);
        EmitRowChanged(m_cursor);
    }
    m_modified = false;
    ++m_version;
    if (AfterCancel)
        AfterCancel(*this);
}

void TQZDataSet::Delete()
{
    CheckActive();
    if (m_state == TDataSetState::Insert) {
        Cancel();
        return;
    }
    if (m_rows.empty())
        throw EDataSetError(QStringLiteral("数据集是空的，不能删除记录"));
    if (m_readOnly)
        throw EDataSetError(QStringLiteral("数据集是只读的，不能删除记录"));
    if (BeforeDelete)
        BeforeDelete(*this);
    if (BeforeScroll)
        BeforeScroll(*this);
    // A copy, because the erase below would leave a reference pointing at another row. Its Data is
    // the row without the edit in progress, which the deletion discards.
    const TRow row = m_rows[size_t(m_cursor)];
    if (!m_cachedUpdates) {
        // Comes before the row is removed, so an error leaves the record in place.
        ApplyOneNow(TUpdateKind::Delete, row.Data, row.Data);
    } else {
        auto it = m_changes.find(row.Id);
        // A cached insertion is forgotten together with its row, and no deletion is kept for it.
        // Any other change becomes a deletion that keeps the first Old row, with a new place in
        // the order.
        if (it != m_changes.end() && it->second.Status == TUpdateStatus::Inserted) {
            m_changes.erase(it);
        } else {
            TChange& c = m_changes[row.Id];
            if (c.Status == TUpdateStatus::Unmodified)
                c.Old = row.Data;
            c.Status = TUpdateStatus::Deleted;
            c.Seq = ++m_changeSeq;
            c.DeletedAt = m_cursor;
            c.AppliedInTransaction = false;
        }
    }
    const int at = m_cursor;
    const bool wasEditing = IsEditing();
    emit RowsAboutToBeRemoved(at, at);
    m_rows.erase(m_rows.begin() + at);
    // RecordCount is already one less here. Of 5 rows, removing index 4 gives 4 == 4: it was the
    // last, and the other numbers stand. Removing index 2 shifts the rows behind it, so the index
    // is given up.
    if (m_rowIndexValid && at == RecordCount())
        m_rowIndex.erase(row.Id);
    else
        RowsMoved();
    EndBuffer();
    m_modified = false;
    m_state = TDataSetState::Browse;
    emit RowsRemoved(at, at);
    // The same position now holds the following record, or the new last one if the end was
    // deleted. With no rows left the result is -1.
    m_cursor = qMin(at, RecordCount() - 1);
    m_eof = m_rows.empty();
    ++m_version;
    if (wasEditing) {
        if (m_disableCount > 0)
            m_pendingStateEvent = true;
        else
            emit StateChanged();
    }
    EmitScroll();
    if (AfterDelete)
        AfterDelete(*this);
    DoAfterScroll();
}
// --- the texts of a record -------------------------------------------------------------------------

TQZRecordTexts TQZDataSet::RecordTexts() const
{
    TQZRecordTexts t;
    t.m_dataSet = this;
    t.m_generation = m_rowsGeneration;
    t.m_fields.reserve(m_fields.size());
    for (const auto& f : m_fields)
        t.m_fields.push_back(f.get());
    t.m_texts.resize(m_fields.size());
    t.m_have.assign(m_fields.size(), 0);
    if (m_state == TDataSetState::Edit)
        t.m_row = m_editBase;
    else if (m_state == TDataSetState::Browse && m_cursor >= 0 && m_cursor < RecordCount())
        t.m_row = RowData(m_cursor);
    for (size_t i = 0; i < m_fields.size(); ++i) {
        const TQZField& f = *m_fields[i];
        const bool written = m_state == TDataSetState::Edit && f.m_kind == TFieldKind::Data
                             && m_bufferHave[size_t(f.m_column)] == 2;
        if (f.m_kind != TFieldKind::Data || written || !t.m_row) {
            t.m_texts[i] = f.AsString();
            t.m_have[i] = 1;
        }
    }
    return t;
}

QString TQZRecordTexts::value(qsizetype index) const
{
    if (index < 0 || index >= size())
        return {};
    const size_t i = size_t(index);
    if (!m_have[i]) {
        const auto* ds = static_cast<const TQZDataSet*>(m_dataSet.data());
        // After a reset the row and perhaps the fields are gone, so nothing is read through them.
        // Texts made earlier are still returned, the rest come back empty.
        if (!ds || ds->m_rowsGeneration != m_generation)
            return {};
        m_texts[i] = m_fields[i]->TextOf(QZRows::ValueAt(m_row, m_fields[i]->m_column));
        m_have[i] = 1;
    }
    return m_texts[i];
}
