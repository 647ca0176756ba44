#include "core/records/RecordStore.h"

#include "core/Error.h"
#include "core/records/PretestDatabase.h"

namespace olp {

void RecordStore::setRecordFile(const std::string& path)
{
    m_file = RecordFile(path);
    m_blockedReason.clear();
}

void RecordStore::LoadClientRecords()
{
    m_entries.fill(ClientRecord{});
    m_recordCount = 0;
    m_currentRecord = 0;
    m_blockedReason.clear();
    try {
        const auto records = m_file.readAll();
        for (std::size_t i = 0; i < records.size(); ++i)
            m_entries[i + 1] = records[i];
        m_recordCount = static_cast<int>(records.size());
    } catch (const Error& e) {
        m_blockedReason = e.text();
        throw;
    }
    m_currentRecord = m_recordCount > 0 ? 1 : 0;
}

std::string RecordStore::addRefusal() const
{
    if (!m_blockedReason.empty())
        return m_blockedReason;
    if (isFull())
        return "The record file " + m_file.path() + " already holds " + std::to_string(kCapacity) +
               " clients, the most it can keep. Print the reports you need, then delete names or start a new "
               "record file before adding another client.";
    return {};
}

void RecordStore::SaveClientRecord(int n)
{
    if (!m_blockedReason.empty())
        throw Error(m_blockedReason, m_file.path());
    if (n < 1 || n > kCapacity)
        throw Error(addRefusal().empty() ? "Record " + std::to_string(n) + " is outside the record list."
                                         : addRefusal(),
                    m_file.path());
    const ClientRecord& record = m_entries[n];
    if (record.NameDeleted == "1" || record.TAdmin != "1") {
        m_file.writeRecord(n, record);
        return;
    }
    if (!m_database || !m_database->isOpen()) {
        m_file.writeRecord(n, record);
        throw Error("The pretest database is not open; the record was saved to " + m_file.path() +
                    " but not to the pretest database. Restart the program to open it.");
    }
    // The row is changed inside a transaction that commits only after the record file
    // was written, so a failure on either side leaves the two in agreement.
    PretestDatabase::Transaction transaction(*m_database);
    if (!EditMode)
        m_database->addRow(record);
    else
        m_database->updateFirstBySSN(record);
    m_file.writeRecord(n, record);
    transaction.commit();
}

void RecordStore::ClearCurrentRecord()
{
    ClientRecord& r = current();
    r.Name = "";
    r.SSN = "";
    r.Age = "";
    r.Gender = "";
    r.Race = "";
    r.Education = "";
    r.Marital = "";
    r.TestDate = "";
    r.Responses = "";
    r.EditCount = "";
    r.NameDeleted = "";
}

void RecordStore::CommitNewRecord()
{
    if (isFull())
        throw Error(addRefusal(), m_file.path());
    ++m_recordCount;
}

void RecordStore::setCurrentRecord(int n)
{
    if (n < 0 || n > kCapacity)
        throw Error("Record " + std::to_string(n) + " is outside the record list.");
    m_currentRecord = n;
}

ClientRecord& RecordStore::entry(int n)
{
    if (n < 0 || n > kCapacity)
        throw Error("Record " + std::to_string(n) + " is outside the record list.");
    return m_entries[static_cast<std::size_t>(n)];
}

const ClientRecord& RecordStore::entry(int n) const
{
    if (n < 0 || n > kCapacity)
        throw Error("Record " + std::to_string(n) + " is outside the record list.");
    return m_entries[static_cast<std::size_t>(n)];
}

} // namespace olp
