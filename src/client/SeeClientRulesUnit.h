#pragma once
// The rules a viewing client's save and delete follow, whichever window or
// batch saves it through the viewing-client window's client query:
//
//   - the telephone is kept as typed, and beside it its search text, the
//     telephone without the leading and trailing blanks and control
//     characters, between two blanks;
//   - a new or changed telephone is looked up among the other clients: a
//     stored client has the same telephone when its search text holds a
//     blank followed by the whole of the typed number, so a stored number
//     equal to it or beginning with it matches and one that merely contains
//     it further in does not (the number's own "%" and "_" match themselves);
//   - a client's contact entries go with it, in the delete's transaction.
#include "QZSQLUnit.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <map>
#include <vector>

// The telephone without its leading and trailing characters below code 33.
QString TrimmedTelephone(const QString& phone);
// " " + TrimmedTelephone + " ".
QString TelephoneSearchText(const QString& phone);
// Whether a save looks the telephone up: one is typed, and it is not the one
// the row was read with (both trimmed).
bool TelephoneToLookUp(const QString& phone, const QString& oldPhone);
// The other clients with the telephone `trimmed`; a stored row (a record id
// given) leaves itself out.
TSqlCondition SameTelephoneCondition(const QString& trimmed, const QString& ownRecordId);
// How many other clients have it.
int SameTelephoneCount(const QString& trimmed, const QString& ownRecordId);
// Their statement, ordered by client number.
TBoundSQL SameTelephoneStatement(const QString& trimmed, const QString& ownRecordId);

// A run of client saves (the Excel import) that looks the telephones it is
// given up among the stored clients in one read, not once a row: the server
// matches them and sends only the stored clients that have one of them. The
// run adds every client it saves to them. Only the run's own rows and the
// rows stored when it read are known to it; a telephone it was not given is
// read when it is first asked for. A telephone matches by the rule of
// SameTelephoneCondition, tested in memory on what was read: a search text
// that holds a blank followed by the whole number (letters compared as the
// back-end's LIKE compares them: SQLite folds the ASCII letters, PostgreSQL
// does not).
class TClientSaveRun {
public:
    // `telephones`: the numbers the run is going to look up, trimmed.
    explicit TClientSaveRun(const QStringList& telephones = {});
    // How many clients but `ownRecordId` have the telephone `trimmed`.
    int SameTelephoneCount(const QString& trimmed, const QString& ownRecordId);
    // The record ids of the run's own clients among them.
    QStringList SavedWithTelephone(const QString& trimmed);
    // A client the run has saved, with its telephone as typed.
    void AddClient(const QString& recordId, const QString& phone);

private:
    QString Folded(const QString& text) const;
    // Reads the stored clients that have one of the numbers (folded) not read yet.
    void ReadStored(const QStringList& numbers);
    void AddStored(const QString& recordId, QStringView searchText);
    // The clients of the telephones that match `trimmed` (each once).
    std::vector<size_t> Matches(const QString& trimmed);

    // The record id of every telephone, read or saved.
    std::vector<QString> m_recordIds;
    QSet<QString> m_storedIds;
    // The numbers (folded) whose stored clients have been read.
    QSet<QString> m_read;
    // Every part of a search text that follows one of its blanks, so that
    // a telephone is looked up by its beginning, not by a walk of them all:
    // those of the stored telephones (their texts, folded as compared, kept
    // one after the other in m_storedTexts) sorted, the run's own beside them.
    struct TStoredStart {
        quint32 Begin; // the part runs from here to the end of its search text
        quint32 End;
        quint32 Phone;
    };
    QStringView StartText(const TStoredStart& start) const
    {
        return QStringView(m_storedTexts).mid(start.Begin, start.End - start.Begin);
    }
    QString m_storedTexts;
    std::vector<TStoredStart> m_storedStarts;
    std::multimap<QString, size_t> m_savedStarts;
    bool m_foldCase = false;
};

// The status type of the stored client (empty for a client no longer
// stored or without a status row).
QString StoredStatusType(const QString& clientRecordId);
// The same, the client's row locked for the rest of the
// caller's transaction.
QString StoredStatusTypeLocked(const QString& clientRecordId);

// Deletes the contact entries of a client (inside the caller's transaction).
// Raises EDatabaseError when the statement fails.
void DeleteClientContacts(const QString& clientRecordId);

class TQZDataSource;
class TQZQuery;

// Gives the current client of `clients` the status `statusId`, stamped with
// the verifier and the work date: a quiet edit (no field checks, no status
// lock) saved at once, while the data source leaves the buttons and the
// controls' colours alone. However the save ends, an edit it left pending is
// cancelled and the data source follows its data set again; a failure
// raises after that.
void VerifyClientRow(TQZQuery& clients, TQZDataSource* source, const QString& statusId);
