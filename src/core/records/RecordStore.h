#pragma once

#include <array>
#include <string>

#include "core/records/ClientRecord.h"
#include "core/records/RecordFile.h"

namespace olp {

class PretestDatabase;

// The record list: the current record file in memory (entries 1 to 51; entry 0 is
// never a client), the record count, the current record, the pretest copy and the
// edit states that decide how a save reaches the pretest database.
class RecordStore
{
public:
    static constexpr int kCapacity = RecordFile::kCapacity;

    explicit RecordStore(PretestDatabase* database = nullptr) : m_database(database) {}

    void setDatabase(PretestDatabase* database) { m_database = database; }
    PretestDatabase* database() const { return m_database; }

    // The record file that loads and saves work on (the mode's file).
    void setRecordFile(const std::string& path);
    const std::string& recordFilePath() const { return m_file.path(); }

    // Reads the record file into the list. A file over capacity leaves the list empty,
    // blocks every save to that file and throws the Error that explains it.
    void LoadClientRecords();

    // Writes entry n to the record file, then (pretest records with their name present)
    // adds or updates its ClientTable row as EditMode says.
    void SaveClientRecord(int n);
    void ClearCurrentRecord();
    // Counts entry recordCount()+1; throws when the list is full.
    void CommitNewRecord();

    int recordCount() const { return m_recordCount; }
    bool isFull() const { return m_recordCount >= kCapacity; }
    // Why a new client cannot be added now, empty when one can.
    std::string addRefusal() const;

    int currentRecord() const { return m_currentRecord; }
    void setCurrentRecord(int n);
    ClientRecord& current() { return entry(m_currentRecord); }
    ClientRecord& entry(int n);
    const ClientRecord& entry(int n) const;

    ClientRecord pretestCopy;
    bool EditMode = false;
    bool ScanEditMode = false;

private:
    PretestDatabase* m_database;
    RecordFile m_file{""};
    std::array<ClientRecord, kCapacity + 1> m_entries{};
    int m_recordCount = 0;
    int m_currentRecord = 0;
    std::string m_blockedReason;
};

} // namespace olp
