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

    PretestDatabase* database() const { return m_database; }

    // The record file that loads and saves work on (the mode's file).
    void setRecordFile(const std::string& path);
    const std::string& recordFilePath() const { return m_file.path(); }

    // Reads the record file into the list, after settling a save of it that was
    // interrupted (see finishInterruptedSave). A file over capacity, or an interrupted
    // save that cannot be settled, leaves the list empty, blocks every save to that file
    // and throws the Error that explains it.
    void LoadClientRecords();

    // Writes entry n to the record file and (pretest records with their name present)
    // adds or updates its ClientTable row as EditMode says, as one unit: when it returns,
    // both stores hold the new record; when it throws, neither does (or, if the record
    // file could not be put back at once, it is put back before the next save or load,
    // and the Error says so). A crash at any moment leaves the unit to be settled the
    // same way at the next load.
    void SaveClientRecord(int n);

    // Settles a save of the current record file that a crash or a failure interrupted:
    // the record file is put to what the pretest database says happened. Leaves it to
    // the running program when another process holds the database. True when there was
    // nothing to settle or it is settled; throws olp::Error when it cannot be.
    bool finishInterruptedSave();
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
