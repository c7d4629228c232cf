#include "QZChineseCollation.h"

#include <QCollator>
#include <QHash>
#include <QMutex>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QVariant>

#include <atomic>
#include <sqlite3.h>

namespace {

std::atomic<bool> g_pgReady{false};

// What a text holds, for telling when code-unit order is the collator's.
enum : unsigned { kUpper = 1, kLower = 2, kOther = 4 };

unsigned Holds(const char16_t* text, int n)
{
    unsigned kinds = 0;
    for (int i = 0; i < n; ++i) {
        const char16_t c = text[i];
        if (c >= u'0' && c <= u'9')
            continue;
        if (c >= u'A' && c <= u'Z')
            kinds |= kUpper;
        else if (c >= u'a' && c <= u'z')
            kinds |= kLower;
        else
            return kOther;
    }
    return kinds;
}

int CompareChinese(void* collator, int leftBytes, const void* left, int rightBytes, const void* right)
{
    // SQLite hands the texts as UTF-16 in the machine's byte order.
    const QStringView a(static_cast<const char16_t*>(left), leftBytes / 2);
    const QStringView b(static_cast<const char16_t*>(right), rightBytes / 2);
    // Digits with letters of one case only (room, building and client
    // numbers) have distinct weights in the collator, in code order: the
    // order is the code units', and the collator is not asked.
    const unsigned kinds = Holds(a.utf16(), int(a.size())) | Holds(b.utf16(), int(b.size()));
    if (!(kinds & kOther) && kinds != (kUpper | kLower))
        return a.compare(b);
    const int order = static_cast<const QCollator*>(collator)->compare(a, b);
    if (order != 0)
        return order;
    // Texts the collator finds equal still have one order, so that the
    // sort is the same every time (and an index stays consistent).
    return a < b ? -1 : (b < a ? 1 : 0);
}

void DestroyCollator(void* collator) { delete static_cast<QCollator*>(collator); }

} // namespace

bool RegisterChineseCollation(const QSqlDatabase& db)
{
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return false;
    sqlite3* connection = *static_cast<sqlite3* const*>(handle.constData());
    if (!connection)
        return false;
    auto* collator = new QCollator(QLocale(QLocale::Chinese, QLocale::China));
    const QByteArray name = kSqliteChineseCollation.toUtf8();
    // On failure SQLite calls the destructor itself.
    return sqlite3_create_collation_v2(connection, name.constData(), SQLITE_UTF16, collator, CompareChinese,
                                       DestroyCollator)
           == SQLITE_OK;
}

bool PreparePgChineseCollation(const QSqlDatabase& db)
{
    // The answer holds for the server and database: later sessions ask nothing.
    static QMutex lock;
    static QHash<QString, bool> known;
    const QString key = db.hostName() + QLatin1Char(':') + QString::number(db.port()) + QLatin1Char('/') + db.databaseName();
    QMutexLocker guard(&lock);
    if (const auto found = known.constFind(key); found != known.constEnd()) {
        g_pgReady = *found;
        return *found;
    }
    QSqlQuery q(db);
    auto present = [&] {
        return q.exec(QStringLiteral("SELECT COUNT(*) FROM pg_collation WHERE collname = '%1'").arg(kPgChineseCollation))
               && q.next() && q.value(0).toInt() > 0;
    };
    bool ready = present();
    if (!ready) {
        // Only where the server has none of that name (the ICU collations
        // are the catalogue's); not a failure of the session when it cannot.
        q.exec(QStringLiteral("CREATE COLLATION IF NOT EXISTS \"%1\" (provider = icu, locale = 'zh')")
                   .arg(kPgChineseCollation));
        ready = present();
    }
    known.insert(key, ready);
    g_pgReady = ready;
    return ready;
}

bool PgChineseCollationReady() { return g_pgReady; }
