#include "core/util/DatabaseFile.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include "core/util/FileIO.h"

namespace olp {

void rollBackInterruptedWrite(const std::string& path)
{
    if (!fileExists(path + "-journal"))
        return;
    try {
        // The engine rolls a hot journal back when a writable connection first reads.
        SQLite::Database db(path, SQLite::OPEN_READWRITE);
        db.exec("PRAGMA busy_timeout = 3000");
        SQLite::Statement query(db, "SELECT count(*) FROM sqlite_master");
        query.executeStep();
    } catch (const SQLite::Exception&) {
        // Read-only folder or a damaged file: the caller's own open says so.
    }
}

} // namespace olp
