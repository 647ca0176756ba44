// Saves on a small file system filled up to a little below the brim, at every few
// hundred bytes of room left, so that the disk runs full at each step of a save in
// turn. Whatever the user is told must be what the stores hold after a restart.
//
// Needs a tmpfs mount (root, or a user allowed to mount); skipped with the reason where
// the machine does not allow one.

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <iostream>
#include <set>
#include <sys/mount.h>
#include <unistd.h>

#include "TempFolder.h"
#include "core/Error.h"
#include "core/records/PretestDatabase.h"
#include "core/records/RecordStore.h"

using namespace olp;
using olp::test::TempFolder;

namespace {

// Mounts a tmpfs of the given size over `path`; on failure it keeps strerror's text to give as the
// skip reason.
class SmallDisk
{
public:
    explicit SmallDisk(const std::string& path, const char* size) : m_path(path)
    {
        const std::string options = std::string("size=") + size;
        if (::mount("tmpfs", path.c_str(), "tmpfs", 0, options.c_str()) == 0)
            m_mounted = true;
        else
            m_problem = std::strerror(errno);
    }
    // MNT_DETACH detaches the mount even while files on it are still open.
    ~SmallDisk()
    {
        if (m_mounted)
            ::umount2(m_path.c_str(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool mounted() const { return m_mounted; }
    const std::string& problem() const { return m_problem; }

private:
    std::string m_path;
    bool m_mounted = false;
    std::string m_problem;
};

// Fills the disk, then gives `room` bytes back.
void fillLeaving(const std::string& path, long room)
{
    // Writes 4096-byte blocks until a write returns 0 or fails, that is until the disk is full,
    // then truncates the file to give back about `room` bytes.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    const std::string block(4096, 'x');
    long written = 0;
    for (;;) {
        const ssize_t n = ::write(fd, block.data(), block.size());
        if (n <= 0)
            break;
        written += n;
    }
    // Example: 491520 bytes written with room 2048 leaves a file of 489472 bytes; when room is
    // larger than what was written, the file is cut to zero.
    ASSERT_EQ(::ftruncate(fd, written > room ? written - room : 0), 0);
    ::close(fd);
}

// A pretest record numbered `n` whose 147 answers are all `answer`, so the saved version can be
// told from the earlier one.
ClientRecord pretest(int n, char answer)
{
    ClientRecord r;
    r.Name = "Client " + std::to_string(n);
    r.SSN = "ID" + std::to_string(n);
    r.TAdmin = "1";
    r.NameDeleted = "0";
    r.Responses = std::string(147, answer);
    return r;
}

// Each row is kept as its record's bytes, so whole tables can be compared for equality.
std::vector<std::string> tableRows(PretestDatabase& db)
{
    std::vector<std::string> rows;
    for (const auto& row : db.rows())
        rows.push_back(row.record.toBytes());
    return rows;
}

} // namespace

TEST(SaveOnFullDisk, WhatTheUserIsToldIsWhatBothStoresHold)
{
    TempFolder dir;
    SmallDisk disk(dir.path(), "512k");
    if (!disk.mounted())
        GTEST_SKIP() << "cannot mount a small tmpfs here (" << disk.problem() << "); run as root to test a full disk";

    const std::string home = dir.path();
    const std::string filler = dir.file("filler");
    int failures = 0;
    int successes = 0;
    std::set<std::string> messages; // each kind of failure met, for the log
    // Room goes from 0 to 48 KiB in 1 KiB steps, with a new client and an edit at each step: 98
    // saves in all.
    for (long room = 0; room <= 48 * 1024; room += 1024) {
        for (const bool edit : {false, true}) {
            SCOPED_TRACE("room " + std::to_string(room) + (edit ? ", edit" : ", new client"));
            // Each round starts on an empty disk with a fresh database made from the template.
            for (const auto& entry : std::filesystem::directory_iterator(home))
                std::filesystem::remove_all(entry.path());
            PretestDatabase::createTemplate(dir.file("OLPPPCln.db"));
            ClientRecord next;
            std::string fileBefore;
            std::vector<std::string> rowsBefore;
            bool told = false;
            {
                // The database and store are destroyed at the end of this block, so the restart
                // below sees only what reached the disk.
                PretestDatabase db;
                db.open(dir.file("OLPPPCln.db"));
                RecordStore store(&db);
                store.setRecordFile(dir.file("OLPPRE.DAT"));
                store.LoadClientRecords();
                // Three clients are saved while there is still room; their file bytes and rows are
                // the "before" state.
                for (int n = 1; n <= 3; ++n) {
                    store.entry(n) = pretest(n, '1');
                    store.SaveClientRecord(n);
                    store.CommitNewRecord();
                }
                fileBefore = dir.read("OLPPRE.DAT");
                rowsBefore = tableRows(db);

                fillLeaving(filler, room);
                // An edit overwrites record 2; a new client goes to record 4, with no commit after
                // the save.
                const int n = edit ? 2 : 4;
                store.EditMode = edit;
                next = pretest(n, '2');
                store.entry(n) = next;
                try {
                    store.SaveClientRecord(n);
                    told = true;
                } catch (const Error& e) {
                    EXPECT_NE(e.text().find("Nothing was saved"), std::string::npos) << e.text();
                    // Only the text before the first ':' is kept, so each kind of refusal is
                    // logged once.
                    messages.insert(e.text().substr(0, e.text().find(':')));
                }
            }
            // The filler is removed before the restart so that reopening has room.
            std::filesystem::remove(filler);

            // The next start.
            PretestDatabase db;
            db.open(dir.file("OLPPPCln.db"));
            RecordStore store(&db);
            store.setRecordFile(dir.file("OLPPRE.DAT"));
            store.LoadClientRecords();
            if (told) {
                ++successes;
                EXPECT_EQ(store.entry(edit ? 2 : 4), next);
                // Rows are indexed from 0, so record 2 is row 1 and record 4 is row 3.
                EXPECT_EQ(db.rows().at(edit ? 1 : 3).record.Responses, next.Responses);
            } else {
                ++failures;
                // A refused save must leave the record file and every table row exactly as before.
                EXPECT_EQ(dir.read("OLPPRE.DAT"), fileBefore);
                EXPECT_EQ(tableRows(db), rowsBefore);
            }
            for (const auto& entry : std::filesystem::directory_iterator(home)) {
                const std::string name = entry.path().filename().string();
                // Only the record file and files whose names begin with the database name may
                // remain.
                EXPECT_TRUE(name == "OLPPRE.DAT" || name.rfind("OLPPPCln.db", 0) == 0) << name << " left behind";
            }
        }
    }
    std::cout << successes << " saves done, " << failures << " refused:\n";
    for (const auto& message : messages)
        std::cout << "  " << message << "\n";
    // Both outcomes must occur at least once; otherwise the room range missed the point where a
    // save runs the disk full.
    EXPECT_GT(failures, 0) << "the disk never ran full during a save";
    EXPECT_GT(successes, 0) << "no save had room enough";
}
