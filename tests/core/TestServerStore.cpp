// The pretest database's cases, run on both stores: this computer's SQLite file and a
// PostgreSQL server. Also what only the server has: set-up, passwords, TLS, timeouts.

#include <gtest/gtest.h>

#include <SQLiteCpp/SQLiteCpp.h>

#include <chrono>
#include <thread>

#include "ServerFixture.h"
#include "TempFolder.h"
#include "core/Error.h"
#include "core/records/PretestDatabase.h"
#include "core/store/ServerClientStore.h"

using namespace olp;
using olp::test::ServerDatabase;
using olp::test::TempFolder;

namespace {

// The fixed Age "34" shows up in the change texts the tests expect. Responses holds 147 copies of
// one answer character.
ClientRecord client(const std::string& name, const std::string& id, char answer = '2')
{
    ClientRecord r;
    r.Name = name;
    r.SSN = id;
    r.Age = "34";
    r.TAdmin = "1";
    r.Responses = std::string(147, answer);
    return r;
}

enum class Kind
{
    File,
    Server
};

// One pretest database of either kind, open for the program's use.
class StoreUnderTest
{
public:
    // A file store creates the template database in the temporary folder and opens it. A server
    // store sets up the schema and opens it, unless the server fixture reports a problem; then it
    // returns with the database left closed.
    explicit StoreUnderTest(Kind kind) : m_kind(kind)
    {
        if (kind == Kind::File) {
            PretestDatabase::createTemplate(m_dir.file("OLPPPCln.db"));
            database.open(m_dir.file("OLPPPCln.db"));
            return;
        }
        if (!m_server.problem().empty())
            return;
        ServerClientStore::setUp(m_server.settings(), {});
        database.openServer(m_server.settings(), m_dir.path());
    }
    // A file store never reports a problem, so only the server case can keep a test from running.
    std::string problem() const { return m_kind == Kind::File ? std::string() : m_server.problem(); }
    // Changes the audit trail behind the program's back, as a desk's own login could.
    std::string tamperWithAudit(const std::string& sql)
    {
        // A file store opens its own read-write SQLite connection beside the program's. Both kinds
        // return "" on success or the error text, and the audit test expects text back.
        if (m_kind == Kind::Server)
            return m_server.exec(sql);
        try {
            SQLite::Database db(m_dir.file("OLPPPCln.db"), SQLite::OPEN_READWRITE);
            db.exec(sql);
            return {};
        } catch (const std::exception& e) {
            return e.what();
        }
    }

    PretestDatabase database;

private:
    Kind m_kind;
    TempFolder m_dir;
    ServerDatabase m_server;
};

class BothStores : public ::testing::TestWithParam<Kind>
{
};

// ASSERT_TRUE ends the test on the spot when the database did not open, so later lines never use a
// closed store.
#define OPEN_STORE(name)                                                                                               \
    StoreUnderTest name(GetParam());                                                                                   \
    OLPPP_NEED_SERVER(name);                                                                                           \
    ASSERT_TRUE((name).database.isOpen())

} // namespace

TEST_P(BothStores, EmptyDatabaseHasNoRowsAndFindsNothing)
{
    OPEN_STORE(store);
    EXPECT_EQ(store.database.rowCount(), 0);
    EXPECT_EQ(store.database.countRows(), 0);
    EXPECT_TRUE(store.database.rows().empty());
    // On an empty store the save mark reads 0 and an update by ID finds nothing to change, so it
    // returns false.
    EXPECT_FALSE(store.database.findFirstBySSN("1").has_value());
    EXPECT_EQ(store.database.saveMark(), 0u);
    EXPECT_FALSE(store.database.updateFirstBySSN(client("X", "1")));
}

TEST_P(BothStores, RowsKeepTheirOrderAndFullWidthTextThroughAddDeleteAndCount)
{
    OPEN_STORE(store);
    PretestDatabase& db = store.database;
    // The IDs are added out of order so the check can show that rows() keeps the order of adding,
    // not the order of SSN.
    for (const char* id : {"30", "10", "20", "5"})
        db.addRow(client("Name " + std::string(id), id));
    EXPECT_EQ(db.rowCount(), 4);
    auto rows = db.rows();
    ASSERT_EQ(rows.size(), 4u);
    // Stored fields come back padded with blanks to their full width: the two-character ID "30"
    // comes back as 11 characters. trimmed() drops the padding.
    EXPECT_EQ(rows[0].record.SSN.str(), "30         ");
    EXPECT_EQ(rows[1].record.SSN.trimmed(), "10");
    EXPECT_EQ(rows[3].record.SSN.trimmed(), "5");
    EXPECT_EQ(rows[0].record.Name.str(), "Name 30                  ");
    EXPECT_EQ(rows[0].record.Responses.str(), std::string(147, '2'));
    EXPECT_EQ(rows[0].edit, " ");

    // After the second row goes, the rows after it move up one place, and both counts agree.
    db.deleteRow(rows[1].rowId);
    EXPECT_EQ(db.rowCount(), 3);
    EXPECT_EQ(db.countRows(), 3);
    rows = db.rows();
    EXPECT_EQ(rows[1].record.SSN.trimmed(), "20");
    db.addRow(client("Later", "10"));
    EXPECT_EQ(db.rows().back().record.SSN.trimmed(), "10") << "a new row comes last, after deletes";
}

TEST_P(BothStores, UpdateByIdChangesOnlyTheFirstMatchingRowAndSaysWhatChanged)
{
    OPEN_STORE(store);
    PretestDatabase& db = store.database;
    db.addRow(client("First", "77"));
    db.addRow(client("Second", "77"));
    ClientRecord edited = client("First", "77");
    edited.Age = "35";
    std::string answers(147, '2');
    answers[11] = '1';
    answers[98] = '3';
    edited.Responses = answers;
    std::string changes;
    ASSERT_TRUE(db.updateFirstBySSN(edited, &changes));
    // Response positions are reported from 1, so changed indices 11 and 98 appear as items 12 and
    // 99.
    EXPECT_EQ(changes, "Age: \"34\" -> \"35\"; Responses: 2 items changed (12, 99)");
    const auto rows = db.rows();
    EXPECT_EQ(rows[0].record.Age.trimmed(), "35");
    EXPECT_EQ(rows[0].record.Responses.str(), answers);
    EXPECT_EQ(rows[1].record.Age.trimmed(), "34");
    // The blanks around the ID in the lookup are ignored, and the first of the two rows with SSN
    // 77 is found.
    EXPECT_EQ(db.findFirstBySSN(" 77 ")->record.Name.trimmed(), "First");
}

TEST_P(BothStores, AccentedNameRoundTripsAsWindows1252)
{
    OPEN_STORE(store);
    ClientRecord r = client("", "88");
    // These bytes must come back unchanged from both stores.
    r.Name = "Mu\xF1oz, Jos\xE9 \xC5ngstr\xF6m"; // the record's own bytes
    store.database.addRow(r);
    EXPECT_EQ(store.database.findFirstBySSN("88")->record.Name, r.Name);
    EXPECT_EQ(store.database.rows().front().record.Name, r.Name);
}

TEST_P(BothStores, TransactionNotCommittedLeavesNothingAndTheMarkAsItWas)
{
    OPEN_STORE(store);
    PretestDatabase& db = store.database;
    {
        // This block commits, so its row and save mark 41 stay.
        PretestDatabase::Transaction t(db);
        db.addRow(client("A", "1"));
        t.setSaveMark(41);
        t.commit();
    }
    {
        // This block ends without commit, so its row and save mark 42 are rolled back.
        PretestDatabase::Transaction t(db);
        db.addRow(client("B", "2"));
        t.setSaveMark(42);
    }
    EXPECT_EQ(db.rowCount(), 1);
    EXPECT_EQ(db.saveMark(), 41u);
    // readSaveMark reads the mark from the stored database, not from the open object, and still
    // sees 41.
    EXPECT_EQ(db.readSaveMark(db.path()), 41u);
}

TEST_P(BothStores, AuditTrailTakesRowsAndRefusesEveryChange)
{
    OPEN_STORE(store);
    PretestDatabase& db = store.database;
    db.appendAudit("add pretest", 3, "555", "");
    db.appendAudit("edit pretest", 3, "555", "Age: \"34\" -> \"35\"");
    db.appendAudit("add pretest", 4, "666", "");
    const auto all = db.audit();
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[1].operation, "edit pretest");
    EXPECT_EQ(all[1].recordNumber, 3);
    EXPECT_EQ(all[1].desk, db.desk());
    EXPECT_FALSE(all[1].osUser.empty());
    // Each entry records the desk and the operating-system user. Its time is 19 characters long,
    // and the first 10 are used below as the date filter.
    EXPECT_EQ(all[1].at.size(), 19u) << all[1].at;
    // The filter holds an SSN and a date, and an empty part matches everything.
    EXPECT_EQ(db.audit({"555", ""}).size(), 2u);
    EXPECT_EQ(db.audit({"", "2999-01-01"}).size(), 0u);
    EXPECT_EQ(db.audit({"666", all[0].at.substr(0, 10)}).size(), 1u);

    // The server's names are double-quoted because PostgreSQL folds unquoted identifiers to lower
    // case, while SQLite matches them as written.
    const char* table = GetParam() == Kind::Server ? "\"AuditTrail\"" : "AuditTrail";
    const char* column = GetParam() == Kind::Server ? "\"Details\"" : "Details";
    // Both the update and the delete must come back with an error text, and the three rows must
    // stay as they were.
    EXPECT_NE(store.tamperWithAudit(std::string("UPDATE ") + table + " SET " + column + " = 'x'"), "");
    EXPECT_NE(store.tamperWithAudit(std::string("DELETE FROM ") + table), "");
    EXPECT_EQ(db.audit().size(), 3u);
    EXPECT_EQ(db.audit()[1].details, "Age: \"34\" -> \"35\"");
}

// The name generator gives each test a File or Server suffix.
INSTANTIATE_TEST_SUITE_P(Stores, BothStores, ::testing::Values(Kind::File, Kind::Server),
                         [](const ::testing::TestParamInfo<Kind>& param) {
                             return param.param == Kind::File ? "File" : "Server";
                         });

// ---- what only the server has -------------------------------------------------------

TEST(ServerSettingsRule, ClientDataCrossTheNetworkOnlyEncrypted)
{
    struct Case
    {
        const char* host;
        const char* sslMode;
        bool trusted;
        bool refused;
    } cases[] = {
        {"", "", false, false},
        {"/run/postgresql", "disable", false, false},
        {"localhost", "prefer", false, false},
        {"127.0.0.1", "", false, false},
        {"::1", "allow", false, false},
        {"db.agency.org", "", false, true},
        {"db.agency.org", "prefer", false, true},
        {"10.0.0.5", "allow", false, true},
        {"localhost,db.agency.org", "disable", false, true},
        {"db.agency.org", "require", false, false},
        {"db.agency.org", "verify-full", false, false},
        {"db.agency.org", "prefer", true, false},
        {"db.agency.org", "verify-everything", true, true},
    };
    for (const Case& c : cases) {
        ServerSettings s;
        s.useServer = true;
        s.host = c.host;
        s.sslMode = c.sslMode;
        s.trustedNetwork = c.trusted;
        s.database = "olppp";
        EXPECT_EQ(!s.refusal().empty(), c.refused) << c.host << " " << c.sslMode << ": " << s.refusal();
    }
    // useServer is left unset, but openServer still refuses the unencrypted remote settings before
    // connecting. It names verify-full in its message and leaves the database closed.
    ServerSettings remote;
    remote.host = "db.agency.org";
    remote.database = "olppp";
    remote.sslMode = "prefer";
    TempFolder dir;
    PretestDatabase db;
    try {
        db.openServer(remote, dir.path());
        FAIL() << "refused before any connection";
    } catch (const Error& e) {
        EXPECT_NE(e.text().find("verify-full"), std::string::npos) << e.text();
    }
    EXPECT_FALSE(db.isOpen());
}

TEST(ServerSetUp, IsIdempotentAndRefusesADatabaseOfAnotherProgram)
{
    ServerDatabase server;
    OLPPP_NEED_SERVER(server);
    ServerClientStore::setUp(server.settings(), {});
    {
        TempFolder dir;
        PretestDatabase db;
        db.openServer(server.settings(), dir.path());
        db.addRow(client("Kept", "1"));
    }
    EXPECT_NO_THROW(ServerClientStore::setUp(server.settings(), {}));
    TempFolder dir;
    PretestDatabase db;
    db.openServer(server.settings(), dir.path());
    EXPECT_EQ(db.rowCount(), 1) << "setting up again keeps the rows";
    db.close();

    // Set-up refuses a database that holds tables of another program. It also refuses one with a
    // ClientTable of another shape.
    ServerDatabase other;
    ASSERT_EQ(other.exec("CREATE TABLE invoices (id int)"), "");
    try {
        ServerClientStore::setUp(other.settings(), {});
        FAIL();
    } catch (const Error& e) {
        EXPECT_NE(e.text().find("other tables"), std::string::npos) << e.text();
    }
    ServerDatabase alike;
    ASSERT_EQ(alike.exec("CREATE TABLE \"ClientTable\" (\"Name\" text)"), "");
    EXPECT_THROW(ServerClientStore::setUp(alike.settings(), {}), Error);
    ServerDatabase empty;
    // Opening a server database that was never set up fails with a message that mentions db setup.
    try {
        PretestDatabase notSetUp;
        notSetUp.openServer(empty.settings(), dir.path());
        FAIL();
    } catch (const Error& e) {
        EXPECT_NE(e.text().find("db setup"), std::string::npos) << e.text();
    }
}

TEST(ServerLogin, WrongPasswordIsSaidPlainlyAndTheRightOneIsAskedOncePerRun)
{
    ServerDatabase server;
    OLPPP_NEED_SERVER(server);
    // The DO block ignores duplicate_object, so the role can be made again on a server where it
    // already exists.
    ASSERT_EQ(server.exec("DO $$BEGIN CREATE ROLE olppp_asked LOGIN PASSWORD 'right one'; "
                          "EXCEPTION WHEN duplicate_object THEN NULL; END$$"),
              "");
    ServerClientStore::setUp(server.settings(), "olppp_asked");
    const ServerSettings settings = server.settings("olppp_asked");
    TempFolder dir;

    int asked = 0;
    PretestDatabase db;
    // The prompt always answers with the wrong password, so openServer must fail with a message
    // saying the server refused it.
    db.setPasswordPrompt([&asked](const std::string&) -> std::optional<std::string> {
        ++asked;
        return std::string("wrong");
    });
    try {
        db.openServer(settings, dir.path());
        FAIL();
    } catch (const Error& e) {
        EXPECT_NE(e.text().find("refused the password"), std::string::npos) << e.text();
    }
    // testConnection returns "" when it can log in and a message otherwise, without opening a
    // database.
    EXPECT_EQ(ServerClientStore::testConnection(settings, "wrong").find("refused the password") != std::string::npos,
              true);
    EXPECT_EQ(ServerClientStore::testConnection(settings, "right one"), "");

    PretestDatabase good;
    asked = 0;
    good.setPasswordPrompt([&asked](const std::string&) -> std::optional<std::string> {
        ++asked;
        return std::string("right one");
    });
    good.openServer(settings, dir.path());
    good.close();
    // The second open after close must not call the prompt again, because the password given once
    // serves the rest of the run.
    good.openServer(settings, dir.path());
    EXPECT_EQ(asked, 1) << "asked once per run";

    ServerSettings missing = settings;
    missing.database = "no_such_database_here";
    EXPECT_NE(ServerClientStore::testConnection(missing, "right one").find("does not exist"), std::string::npos);
    ServerSettings unreachable = settings;
    // A host that begins with a slash is taken as a socket directory, and this empty folder has no
    // server's socket in it.
    unreachable.host = dir.path(); // a folder with no server's socket
    EXPECT_NE(ServerClientStore::testConnection(unreachable, "right one").find("cannot be reached"), std::string::npos);
}
