#pragma once
// A dialog that works on its caller's query (a region editor on the
// browser's region query, a room editor on the room list) installs its own
// definition arrays on that query. The query keeps arrays by reference, so
// the dialog's must not stay installed once the dialog is gone: this keeper
// remembers what the caller had and puts it back when it goes (declare it
// after the arrays it installs, so that it goes first).
#include "QZQueryUnit.h"

#include <QPointer>

class TQZBorrowedDefinitions {
public:
    TQZBorrowedDefinitions() = default;
    TQZBorrowedDefinitions(const TQZBorrowedDefinitions&) = delete;
    TQZBorrowedDefinitions& operator=(const TQZBorrowedDefinitions&) = delete;
    ~TQZBorrowedDefinitions() { Restore(); }

    // Installs the dialog's field and check definitions on the query.
    void Install(TQZQuery* query, TFieldsDataArray& fields, TCheckDataArray& checks)
    {
        if (Remember(query)) {
            query->SetFieldsData(fields);
            query->SetCheckData(checks);
        }
    }
    // Installs the dialog's field definitions only: the query keeps its checks.
    void Install(TQZQuery* query, TFieldsDataArray& fields)
    {
        if (Remember(query))
            query->SetFieldsData(fields);
    }
    // Installs the dialog's checks and insert values: the query keeps its fields.
    void Install(TQZQuery* query, TCheckDataArray& checks, TInsertDataArray& inserts)
    {
        if (Remember(query)) {
            query->SetCheckData(checks);
            query->SetInsertData(inserts);
        }
    }
    // Puts the caller's definitions back (none where it had none).
    void Restore()
    {
        if (!m_query)
            return;
        static TFieldsDataArray noFields;
        static TCheckDataArray noChecks;
        static TInsertDataArray noInserts;
        m_query->SetFieldsData(m_fields ? *m_fields : noFields);
        m_query->SetCheckData(m_checks ? *m_checks : noChecks);
        m_query->SetInsertData(m_inserts ? *m_inserts : noInserts);
        m_query = nullptr;
    }

private:
    // Puts back what came before and remembers what the query has now.
    bool Remember(TQZQuery* query)
    {
        Restore();
        m_query = query;
        if (!query)
            return false;
        m_fields = query->FieldsData();
        m_checks = query->CheckData();
        m_inserts = query->InsertData();
        return true;
    }

    QPointer<TQZQuery> m_query;
    TFieldsDataArray* m_fields = nullptr;
    TCheckDataArray* m_checks = nullptr;
    TInsertDataArray* m_inserts = nullptr;
};
