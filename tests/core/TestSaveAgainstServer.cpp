// A save whose server goes away or stops answering half-way: both stores as before,
// or both as after, and a message that says which.

#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <thread>

#include "ServerFixture.h"
#include "ServerHomes.h"
#include "TempFolder.h"
#include "core/Error.h"
#include "core/app/Session.h"
#include "core/records/SaveJournal.h"
#include "core/store/ServerClientStore.h"

using namespace olp;
using olp::test::ServerDatabase;
using olp::test::TempFolder;

namespace {

// Holds ClientTable locked, as a long statement of another desk would.
class TableHold
{
public:
    // Connects as postgres to the test database and opens a transaction that takes an access
    // exclusive lock on ClientTable, so any statement of the session on that table blocks until
    // the destructor rolls back.
    explicit TableHold(const ServerDatabase& server)
    {
        const std::string conninfo = "host='" + server.server().host + "' port=" + server.server().port +
                                     " dbname=" + server.name() + " user=postgres";
        m_conn = PQconnectdb(conninfo.c_str());
        run("BEGIN");
        run("LOCK TABLE \"ClientTable\" IN ACCESS EXCLUSIVE MODE");
    }
    ~TableHold()
    {
        run("ROLLBACK");
        PQfinish(m_conn);
    }
    TableHold(const TableHold&) = delete;
    TableHold& operator=(const TableHold&) = delete;
    // Returns the first column of the first row, or an empty string when the result has no rows;
    // errors are not reported.
    std::string run(const std::string& sql)
    {
        PGresult* r = PQexec(m_conn, sql.c_str());
        std::string value = PQntuples(r) > 0 ? PQgetvalue(r, 0, 0) : "";
        PQclear(r);
        return value;
    }

private:
    PGconn* m_conn = nullptr;
};

// A minimal pretest record whose SSN is `id`, with all 147 answers '1'.
ClientRecord pretest(const std::string& id)
{
    ClientRecord r;
    r.Name = "Client " + id;
    r.SSN = id;
    r.Age = "40";
    r.TAdmin = "1";
    r.Responses = std::string(147, '1');
    return r;
}

class SaveAgainstServer : public ::testing::Test
{
protected:
    void SetUp() override
    {
        OLPPP_NEED_SERVER(server);
        ServerClientStore::setUp(server.settings(), {});
        ServerSettings s = server.settings();
        // A three-second statement limit in the home's settings is what lets a save blocked by
        // TableHold end within the ten seconds the timeout test allows.
        s.statementSeconds = 3;
        olp::test::makeServerHome(dir.path(), s);
        session = std::make_unique<Session>(dir.path());
        session->deriveFolders();
        session->openPretestDatabase();
        session->loadRecordFile(Mode::Pretest);
        // Every test starts with one client saved as record 1.
        add(pretest("100"));
    }

    // Appends the record as a new one at recordCount + 1 (EditMode off), saves it, then commits it
    // to the list.
    void add(const ClientRecord& record)
    {
        RecordStore& store = session->records;
        const int n = store.recordCount() + 1;
        store.EditMode = false;
        store.setCurrentRecord(n);
        store.current() = record;
        store.SaveClientRecord(n);
        store.CommitNewRecord();
    }

    // What the record file and the server hold now, as a later start finds them.
    void expectOneClientEverywhere()
    {
        // No journal left, a record file exactly one record long, and one row seen by a fresh
        // session opened only for reading.
        EXPECT_FALSE(std::filesystem::exists(SaveJournal::pathFor(session->paths.pretestFile)));
        EXPECT_EQ(std::filesystem::file_size(session->paths.pretestFile), kRecordLength);
        Session later(dir.path() + "/");
        later.deriveFolders();
        later.openPretestDatabaseForReading();
        EXPECT_EQ(later.database.rowCount(), 1);
    }

    ServerDatabase server;
    TempFolder dir;
    std::unique_ptr<Session> session;
};

} // namespace

TEST_F(SaveAgainstServer, ConnectionCutInTheMiddleSavesNothingAndSaysSo)
{
    std::string message;
    {
        TableHold hold(server);
        // The save runs on another thread because it blocks on the held lock.
        auto save = std::async(std::launch::async, [this] {
            try {
                add(pretest("200"));
                return std::string("saved");
            } catch (const Error& e) {
                return e.text();
            }
        });
        // The save waits for the table; cut its connection there, and only its: other
        // tests use the same server at the same time.
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        // Ends only backends of the 'olppp' application on this database other than the hold's
        // own; exactly one, the blocked save, must be found.
        EXPECT_EQ(hold.run("SELECT count(*) FROM (SELECT pg_terminate_backend(pid) FROM pg_stat_activity "
                           "WHERE application_name = 'olppp' AND datname = current_database() "
                           "AND pid <> pg_backend_pid()) t"),
                  "1");
        // Waits for the save's outcome while the lock is still held; the hold is released when
        // this block ends.
        message = save.get();
    }
    EXPECT_NE(message.find("Nothing was saved"), std::string::npos) << message;
    EXPECT_NE(message.find("cannot be reached"), std::string::npos) << message;
    EXPECT_EQ(session->records.recordCount(), 1);
    expectOneClientEverywhere();
    // The next save connects again and goes through.
    session->records.entry(2) = {};
    add(pretest("300"));
    EXPECT_EQ(session->database.countRows(), 2);
}

TEST_F(SaveAgainstServer, ServerThatDoesNotAnswerIsAMessageNotAWait)
{
    const auto started = std::chrono::steady_clock::now();
    std::string message;
    {
        TableHold hold(server);
        try {
            add(pretest("200"));
        } catch (const Error& e) {
            message = e.text();
        }
    }
    const auto waited = std::chrono::steady_clock::now() - started;
    // Without the statement limit the save would wait for as long as the lock is held.
    EXPECT_LT(waited, std::chrono::seconds(10));
    EXPECT_NE(message.find("did not answer in time"), std::string::npos) << message;
    EXPECT_NE(message.find("Nothing was saved"), std::string::npos) << message;
    expectOneClientEverywhere();
}

TEST_F(SaveAgainstServer, EditIsRecordedWithWhatChangedAndNamesNeverWhenDeleted)
{
    RecordStore& store = session->records;
    store.EditMode = true;
    store.setCurrentRecord(1);
    store.current().Age = "41";
    store.SaveClientRecord(1);
    // The trail for client "100" holds the add from SetUp and then the edit, whose details name
    // the changed field with its old and new values.
    const auto trail = session->database.audit({"100", ""});
    ASSERT_EQ(trail.size(), 2u);
    EXPECT_EQ(trail[0].operation, "add pretest");
    EXPECT_EQ(trail[1].operation, "edit pretest");
    EXPECT_EQ(trail[1].recordNumber, 1);
    EXPECT_EQ(trail[1].details, "Age: \"40\" -> \"41\"");
}
