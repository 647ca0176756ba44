#pragma once

#include <string>
#include <vector>

#include "cli/CommandLine.h"
#include "core/store/ClientStore.h"

namespace olp::cli {

struct DbSetupOptions
{
    std::string home;
    std::string deskRole;
};
struct DbCopyOptions
{
    std::string home;
    std::string from; // file or server
    std::string to;
    bool append = false;
};
struct AuditOptions
{
    std::string home;
    std::string id;
    std::string since; // YYYY-MM-DD
    bool csv = false;
};

// "db setup", "db copy" and "audit", declared on the program.
void addDbCommand(CLI::App& program);
void addAuditCommand(CLI::App& program);

int runDbSetup(const DbSetupOptions& options);
int runDbCopy(const DbCopyOptions& options);
int runAudit(const AuditOptions& options);

// The trail as text, one change a line, or as CSV with a heading line.
std::string auditText(const std::vector<AuditEntry>& entries, bool csv);

} // namespace olp::cli
