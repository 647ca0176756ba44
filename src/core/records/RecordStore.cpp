/*
 * Keeps the in-memory client list for one record file and saves entries so that the record file
 * and the pretest database change together. A pretest save first writes a SaveIntent journal, then
 * the new record file, then commits the database row with the intent's token as the database's
 * save mark; that mark alone later tells whether the save took effect. finishInterruptedSave reads
 * a leftover journal, compares its token with the mark and puts the record file to the after or
 * before bytes; LoadClientRecords and SaveClientRecord both run it first. m_blockedReason, set
 * when a load fails, stops every later save until another file is set or a load succeeds.
 */
#include "core/records/RecordStore.h"

#include <random>

#include "core/Error.h"
#include "core/records/DatabaseLock.h"
#include "core/records/PretestDatabase.h"
#include "core/records/SaveJournal.h"

namespace olp {

void RecordStore::setRecordFile(const std::string& path)
{
    // Choosing another file also clears any block left by the previous one.
    m_file = RecordFile(path);
    m_blockedReason.clear();
}

void RecordStore::LoadClientRecords()
{
    // Everything is reset before reading, so a load that throws leaves an empty list with no
    // current record.
    m_entries.fill(ClientRecord{});
    m_recordCount = 0;
    m_currentRecord = 0;
    m_blockedReason.clear();
    try {
        // A false result, meaning another process holds the database, does not stop the read that
        // follows.
        finishInterruptedSave();
        const auto records = m_file.readAll();
        // Records go to entries 1 onward; readAll returns at most kCapacity records, which fits
        // the kCapacity + 1 slots.
        for (std::size_t i = 0; i < records.size(); ++i)
            m_entries[i + 1] = records[i];
        m_recordCount = static_cast<int>(records.size());
    } catch (const Error& e) {
        // Keeping the message blocks saves to this file until the next successful load or
        // setRecordFile.
        m_blockedReason = e.text();
        throw;
    }
    m_currentRecord = m_recordCount > 0 ? 1 : 0;
}

std::string RecordStore::addRefusal() const
{
    // A blocked file's reason takes precedence over the full-list message.
    if (!m_blockedReason.empty())
        return m_blockedReason;
    if (isFull())
        return "The record file " + m_file.path() + " already holds " + std::to_string(kCapacity) +
               " clients, the most it can keep. Print the reports you need, then delete names or start a new "
               "record file before adding another client.";
    return {};
}

bool RecordStore::finishInterruptedSave()
{
    const SaveJournal journal(m_file.path());
    if (!journal.exists())
        return true;
    const SaveIntent intent = journal.read();
    // Only one process settles: the program that holds the database, or, when none
    // runs, whoever gets the shared hold for the moment it takes.
    DatabaseLock shared(PretestDatabase::lockTargetFor(intent.databasePath, m_file.path()));
    // When this program already holds the database lock, it settles without taking the shared
    // hold.
    const bool ours = m_database && m_database->holdsLockOn(intent.databasePath);
    // Returns false without touching anything when another process holds the database, leaving the
    // journal to that process.
    if (!ours && !shared.acquireShared())
        return false;
    bool tookEffect = false;
    try {
        PretestDatabase reader;
        // Without an attached database, a temporary reader is used to read the mark.
        PretestDatabase& database = m_database ? *m_database : reader;
        // The save took effect only if the database holds exactly this intent's token.
        // SaveClientRecord never draws a token equal to the previous mark, so a mark left from an
        // earlier save cannot match.
        tookEffect = database.readSaveMark(intent.databasePath) == intent.token;
    } catch (const Error& e) {
        throw Error("A save of record " + std::to_string(intent.recordNumber) + " in " + m_file.path() +
                        " was interrupted, and the pretest database that tells whether it took effect cannot be "
                        "read: " +
                        e.text() + " Nothing has been changed; the save is settled once the database can be read.",
                    intent.databasePath);
    }
    try {
        // Puts the file to the after bytes or back to the before bytes; a before of nullopt
        // removes the file.
        m_file.replaceBytes(tookEffect ? std::optional<std::string>(intent.after) : intent.before);
    } catch (const Error& e) {
        throw Error("A save of record " + std::to_string(intent.recordNumber) + " in " + m_file.path() +
                        " was interrupted and cannot be " + (tookEffect ? "completed" : "undone") + " now: " +
                        e.text() + " Nothing else can be saved to this file until it is. Make room or give the " +
                        "right to write there, then start the program again.",
                    m_file.path());
    }
    // The journal goes only after the record file agrees with the database, so a crash before this
    // point repeats the same settling next time.
    journal.remove();
    return true;
}

void RecordStore::SaveClientRecord(int n)
{
    if (!m_blockedReason.empty())
        throw Error(m_blockedReason, m_file.path());
    // An out-of-range number on a full list reports the full-list message instead of the range
    // message.
    if (n < 1 || n > kCapacity)
        throw Error(addRefusal().empty() ? "Record " + std::to_string(n) + " is outside the record list."
                                         : addRefusal(),
                    m_file.path());
    // An earlier save of this file that is still unsettled comes first.
    if (!finishInterruptedSave())
        throw Error("Another copy of the program is finishing a save in " + m_file.path() +
                        ". Nothing was saved; try again in a moment.",
                    m_file.path());
    const ClientRecord& record = m_entries[n];
    // Deleted names and records that are not pretests touch only the record file.
    if (record.NameDeleted == "1" || record.TAdmin != "1") {
        m_file.writeRecord(n, record);
        return;
    }
    // A pretest belongs in both stores; half a save would leave them apart for good.
    if (!m_database || !m_database->isOpen() || !m_database->holdsLockOn(m_database->path()))
        throw Error("The pretest database is not open, so this pretest cannot be saved: nothing was changed. "
                    "Restart the program to open the database; if this message returns, check NetPath in the "
                    "settings file.",
                    m_database ? m_database->path() : std::string());

    SaveIntent intent;
    intent.databasePath = m_database->path();
    intent.recordNumber = n;
    intent.before = m_file.readBytes();
    // withRecord applies writeRecord's range and capacity checks, so a refused write fails before
    // the journal exists.
    intent.after = m_file.withRecord(intent.before, n, record);
    const std::uint32_t previousMark = m_database->saveMark();
    // The database keeps the mark as a signed 32-bit number: stay within 1..2^31-1.
    std::random_device random;
    // A token of 0 or one equal to the current mark could be mistaken for an earlier outcome, so
    // either is drawn again.
    do
        intent.token = random() & 0x7FFFFFFFU;
    while (intent.token == 0 || intent.token == previousMark);

    const SaveJournal journal(m_file.path());
    try {
        // The journal must be durable before either store changes; if it cannot be written,
        // nothing else happens.
        journal.write(intent);
    } catch (const Error& e) {
        throw Error(e.text() + " Nothing was saved.", e.where());
    }
    try {
        m_file.replaceBytes(intent.after);
    } catch (const Error& e) {
        // The database has not been touched yet, so the journal is dropped and the error passed
        // on.
        journal.remove();
        throw Error(e.text() + " Nothing was saved.", e.where());
    }
    try {
        // The row change and the new save mark share one transaction, so the mark is stored
        // exactly when the row change is.
        PretestDatabase::Transaction transaction(*m_database);
        if (!EditMode) {
            m_database->addRow(record);
            m_database->appendAudit("add pretest", n, record.SSN.str(), {});
        } else {
            std::string changes;
            // An edit adds an audit line only when a row with this SSN was updated and at least
            // one field changed.
            if (m_database->updateFirstBySSN(record, &changes) && !changes.empty())
                m_database->appendAudit("edit pretest", n, record.SSN.str(), changes);
        }
        transaction.setSaveMark(intent.token);
        transaction.commit();
    } catch (const Error& e) {
        // The database may have taken the save after all (a failure after its commit);
        // the mark it holds decides, as it would after a crash.
        std::uint32_t mark = 0;
        try {
            mark = m_database->saveMark();
        } catch (const Error&) {
            // With the mark unreadable, the journal stays, and the next load or save settles both
            // stores from the mark.
            throw Error(e.text() + " Whether the client was saved is settled when the record file is next loaded " +
                            "(at the next start at the latest): both stores as before, or both as after.",
                        e.where());
        }
        // A mark equal to the token means the commit happened despite the error; control then
        // falls through to the success path without throwing.
        if (mark != intent.token) {
            try {
                // If the record file cannot be restored now, the journal is kept so that the next
                // save or load restores it.
                m_file.replaceBytes(intent.before);
            } catch (const Error&) {
                throw Error(e.text() + " Nothing was saved; " + m_file.path() +
                                " is put back as it was before the next save or at the next start.",
                            e.where());
            }
            journal.remove();
            throw Error(e.text() + " Nothing was saved.", e.where());
        }
    }
    // Done: the mark says so even if the intent file cannot be removed now.
    journal.remove();
}

void RecordStore::ClearCurrentRecord()
{
    // Only the listed fields are cleared; others, such as TAdmin, keep their values.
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
    // Only the count changes: the new client's data must already be in entry recordCount() + 1.
    ++m_recordCount;
}

void RecordStore::setCurrentRecord(int n)
{
    // 0 is accepted and means no current record, as after loading an empty file.
    if (n < 0 || n > kCapacity)
        throw Error("Record " + std::to_string(n) + " is outside the record list.");
    m_currentRecord = n;
}

ClientRecord& RecordStore::entry(int n)
{
    // Entry 0 is reachable here, but a load never fills it.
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
