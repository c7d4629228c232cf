/*
 * Extracts one named stream from a compound file held in memory. The steps of Read build on each
 * other: Header sets the sector sizes and starting points, Fat loads the allocation table, and
 * Chain uses that table to gather the directory, where the name is looked up. The stream's bytes
 * then come through Chain, or through MiniChain when the stream is small. Both walk their tables
 * with Follow, which stops loops and links outside the table.
 */
#include "QZCompoundFile.h"

#include <QtEndian>

#include <vector>

namespace {

// Numbers above this are marks, not places in the file; Sector refuses them.
constexpr quint32 kMaxRegularSector = 0xFFFFFFFA;
constexpr quint32 kEndOfChain = 0xFFFFFFFE;
constexpr quint32 kNoStream = 0xFFFFFFFF;
constexpr int kHeaderSize = 512;
constexpr int kEntrySize = 128;
constexpr int kHeaderDifatEntries = 109;

// One object serves one Read, since Fat appends to m_fat. It keeps a reference to the bytes, so
// they must outlive it.
class TCompoundFile {
public:
    explicit TCompoundFile(const QByteArray& file) : m_file(file) {}

    bool Read(const QString& name, QByteArray* stream, QString* error)
    {
        if (!Header())
            return Fail(error, QStringLiteral("not a compound file"));
        if (!Fat())
            return Fail(error, QStringLiteral("the allocation table is damaged"));
        QByteArray directory;
        // A size of -1 takes the whole chain. An empty chain succeeds with no bytes, so the length
        // is tested too before entry 0 is read.
        if (!Chain(m_firstDirectorySector, -1, &directory) || directory.size() < kEntrySize)
            return Fail(error, QStringLiteral("the directory is damaged"));
        m_directory = directory;
        const qint64 entries = m_directory.size() / kEntrySize;
        if (quint8(m_directory[66]) != 5)
            return Fail(error, QStringLiteral("the directory has no root"));
        // The root's own entries: a binary tree through the left and right
        // links, walked without recursion; an entry met twice is a loop.
        std::vector<bool> seen(size_t(entries), false);
        // Only the root's child link is followed downwards; for the other entries just the sibling
        // links are pushed, so streams inside nested storages are not found.
        std::vector<quint32> pending{U32(m_directory, 76)};
        qint64 found = -1;
        while (!pending.empty()) {
            const quint32 id = pending.back();
            pending.pop_back();
            if (id == kNoStream)
                continue;
            // The range test comes first, because it guards the index into seen.
            if (id >= quint64(entries) || seen[id])
                return Fail(error, QStringLiteral("the directory is damaged"));
            seen[id] = true;
            const qint64 at = qint64(id) * kEntrySize;
            // The first match is kept, but the walk goes on, so damage elsewhere in the tree still
            // refuses the file. A storage of the same name does not match, as its type is not 2.
            if (found < 0 && quint8(m_directory[at + 66]) == 2 && EntryName(at).compare(name, Qt::CaseInsensitive) == 0)
                found = at;
            pending.push_back(U32(m_directory, at + 68));
            pending.push_back(U32(m_directory, at + 72));
        }
        if (found < 0)
            return Fail(error, QStringLiteral("no stream ") + name);
        // Version 3 files keep only the low half of the size.
        quint64 size = U32(m_directory, found + 120);
        if (m_majorVersion == 4)
            size |= quint64(U32(m_directory, found + 124)) << 32;
        // This also keeps the cast to qint64 from going negative: a version 4 size with all bits
        // set would become -1, which Chain takes as "the whole chain".
        if (size > quint64(m_file.size()))
            return Fail(error, QStringLiteral("a stream is larger than the file"));
        const quint32 start = U32(m_directory, found + 116);
        bool ok = false;
        // The limit comes from the header. With 4096, a stream of 4095 bytes lies in the mini
        // stream and one of 4096 in regular sectors.
        if (size < m_miniCutoff) {
            ok = MiniStream() && MiniChain(start, qint64(size), stream);
        } else {
            ok = Chain(start, qint64(size), stream);
        }
        if (!ok)
            return Fail(error, QStringLiteral("the stream is damaged"));
        return true;
    }

private:
    static bool Fail(QString* error, const QString& why)
    {
        if (error)
            *error = why;
        return false;
    }
    // No bounds check here or in U16: callers make sure that the bytes exist.
    static quint32 U32(const QByteArray& b, qint64 at) { return qFromLittleEndian<quint32>(b.constData() + at); }
    static quint16 U16(const QByteArray& b, qint64 at) { return qFromLittleEndian<quint16>(b.constData() + at); }

    QString EntryName(qint64 at) const
    {
        // The length counts bytes and includes the closing null, which the loop leaves out:
        // "Workbook" has 18 bytes and gives 8 characters. An impossible length gives an empty
        // name.
        const int bytes = U16(m_directory, at + 64);
        if (bytes < 2 || bytes > 64 || bytes % 2)
            return {};
        QString name;
        for (int i = 0; i + 2 < bytes; i += 2)
            name += QChar(U16(m_directory, at + i));
        return name;
    }

    bool Header()
    {
        if (m_file.size() < kHeaderSize || !m_file.startsWith(QByteArrayLiteral("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1")))
            return false;
        m_majorVersion = U16(m_file, 26);
        const int shift = U16(m_file, 30);
        const int miniShift = U16(m_file, 32);
        // Accepting only these shifts also bounds the sizes computed below: sectors of 512 or 4096
        // bytes, mini sectors of 64.
        if (U16(m_file, 28) != 0xFFFE || !((m_majorVersion == 3 && shift == 9) || (m_majorVersion == 4 && shift == 12))
            || miniShift != 6)
            return false;
        m_sectorSize = 1 << shift;
        m_miniSectorSize = 1 << miniShift;
        // The header takes the room of one sector. A file of 1600 bytes with 512-byte sectors
        // gives 2, then 3 with the cut one, which Sector refuses to hand out.
        m_sectors = (m_file.size() - m_sectorSize) / m_sectorSize;
        if (m_file.size() % m_sectorSize)
            ++m_sectors; // a last sector cut short; reads from it are checked
        m_fatSectors = U32(m_file, 44);
        m_firstDirectorySector = U32(m_file, 48);
        m_miniCutoff = U32(m_file, 56);
        m_firstMiniFatSector = U32(m_file, 60);
        m_firstDifatSector = U32(m_file, 68);
        m_difatSectors = U32(m_file, 72);
        // Counts larger than the file could hold are refused before Fat reserves memory by them.
        return m_fatSectors <= quint64(m_sectors) && m_difatSectors <= quint64(m_sectors);
    }

    // The bytes of a sector; false when it lies outside the file.
    bool Sector(quint32 sector, const char** data) const
    {
        if (sector > kMaxRegularSector || qint64(sector) >= m_sectors)
            return false;
        // Sector 0 follows the header block, hence the + 1: with 512-byte sectors, sector 2 starts
        // at byte 1536.
        const qint64 at = (qint64(sector) + 1) * m_sectorSize;
        if (at + m_sectorSize > m_file.size())
            return false;
        *data = m_file.constData() + at;
        return true;
    }

    bool Fat()
    {
        std::vector<quint32> fatSectors;
        fatSectors.reserve(size_t(m_fatSectors));
        // The header's own list starts at byte 76, and its 109 numbers end exactly at byte 512.
        for (int i = 0; i < kHeaderDifatEntries && fatSectors.size() < m_fatSectors; ++i)
            fatSectors.push_back(U32(m_file, 76 + i * 4));
        quint32 difat = m_firstDifatSector;
        // The last number of such a sector links to the next one: 512 bytes hold 127 entries and
        // the link.
        const int perDifat = m_sectorSize / 4 - 1;
        for (quint32 n = 0; fatSectors.size() < m_fatSectors; ++n) {
            const char* data = nullptr;
            // The declared count bounds this walk, so links that form a loop still end it.
            if (n >= m_difatSectors || !Sector(difat, &data))
                return false;
            for (int i = 0; i < perDifat && fatSectors.size() < m_fatSectors; ++i)
                fatSectors.push_back(qFromLittleEndian<quint32>(data + i * 4));
            difat = qFromLittleEndian<quint32>(data + perDifat * 4);
        }
        m_fat.reserve(fatSectors.size() * size_t(m_sectorSize / 4));
        // The order matters: the position in m_fat is the sector number, so with 512-byte sectors
        // the second table sector starts at entry 128.
        for (quint32 s : fatSectors) {
            const char* data = nullptr;
            if (!Sector(s, &data))
                return false;
            for (int i = 0; i < m_sectorSize / 4; ++i)
                m_fat.push_back(qFromLittleEndian<quint32>(data + i * 4));
        }
        return true;
    }

    // Enough ends a walk with success before the chain's end mark is reached.
    enum class TStep { Fail, More, Enough };
    // Follows a chain of the allocation table `table` from `start`, calling
    // `take` for each link until it has enough; a link met twice is a loop.
    template <class Take>
    static bool Follow(const std::vector<quint32>& table, quint32 start, Take take)
    {
        std::vector<bool> seen(table.size(), false);
        for (quint32 s = start; s != kEndOfChain; s = table[s]) {
            // Tested before either vector is indexed by a number taken from the file.
            if (s >= table.size() || seen[s])
                return false;
            seen[s] = true;
            const TStep step = take(s);
            if (step != TStep::More)
                return step == TStep::Enough;
        }
        return true;
    }

    // A chain of sectors; `size` bytes of it (all of it when negative). A
    // chain that ends before `size` is damage.
    bool Chain(quint32 start, qint64 size, QByteArray* out) const
    {
        out->clear();
        if (size == 0)
            return true;
        if (size > 0)
            out->reserve(size);
        const bool ok = Follow(m_fat, start, [&](quint32 s) {
            const char* data = nullptr;
            if (!Sector(s, &data))
                return TStep::Fail;
            // The last piece is trimmed: 1000 bytes from 512-byte sectors are taken as 512 and
            // 488.
            const qint64 n = size < 0 ? m_sectorSize : qMin<qint64>(m_sectorSize, size - out->size());
            out->append(data, n);
            return size >= 0 && out->size() >= size ? TStep::Enough : TStep::More;
        });
        // Follow also succeeds when the chain simply ends, so the length tells whether it ended
        // early.
        return ok && (size < 0 || out->size() == size);
    }

    bool MiniStream()
    {
        if (m_miniLoaded)
            return true;
        m_miniLoaded = true;
        QByteArray miniFat;
        // Without a mini table m_miniFat stays empty, and MiniChain then fails for any stream that
        // is not empty.
        if (m_firstMiniFatSector != kEndOfChain && !Chain(m_firstMiniFatSector, -1, &miniFat))
            return false;
        for (qint64 i = 0; i + 4 <= miniFat.size(); i += 4)
            m_miniFat.push_back(U32(miniFat, i));
        // The root's stream holds the mini sectors.
        quint64 size = U32(m_directory, 120);
        if (m_majorVersion == 4)
            size |= quint64(U32(m_directory, 124)) << 32;
        if (size > quint64(m_file.size()))
            return false;
        // The mini stream itself lies in regular sectors whatever its size, so the cutoff is not
        // applied.
        return Chain(U32(m_directory, 116), qint64(size), &m_mini);
    }

    bool MiniChain(quint32 start, qint64 size, QByteArray* out) const
    {
        out->clear();
        if (size == 0)
            return true;
        const bool ok = Follow(m_miniFat, start, [&](quint32 s) {
            // Counted from the start of m_mini, with no header to skip: mini sector 3 starts at
            // byte 192.
            const qint64 at = qint64(s) * m_miniSectorSize;
            if (at + m_miniSectorSize > m_mini.size())
                return TStep::Fail;
            out->append(m_mini.constData() + at, qMin<qint64>(m_miniSectorSize, size - out->size()));
            return out->size() >= size ? TStep::Enough : TStep::More;
        });
        return ok && out->size() == size;
    }

    const QByteArray& m_file;
    int m_majorVersion = 0;
    int m_sectorSize = 512;
    int m_miniSectorSize = 64;
    qint64 m_sectors = 0;
    quint32 m_fatSectors = 0;
    quint32 m_firstDirectorySector = 0;
    quint32 m_miniCutoff = 4096;
    quint32 m_firstMiniFatSector = kEndOfChain;
    quint32 m_firstDifatSector = kEndOfChain;
    quint32 m_difatSectors = 0;
    std::vector<quint32> m_fat;
    std::vector<quint32> m_miniFat;
    QByteArray m_directory;
    QByteArray m_mini;
    bool m_miniLoaded = false;
};

} // namespace

bool ReadCompoundStream(const QByteArray& file, const QString& name, QByteArray* stream, QString* error)
{
    stream->clear();
    // A chain may break after some bytes were appended, so a failure empties the result again.
    const bool ok = TCompoundFile(file).Read(name, stream, error);
    if (!ok)
        stream->clear();
    return ok;
}
