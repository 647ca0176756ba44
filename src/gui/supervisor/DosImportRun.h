#pragma once

#include <chrono>
#include <functional>

class QWidget;

namespace olp {
class Session;
}

namespace olp::gui {

class MessageService;

// How long the outside converter may run before it is stopped.
constexpr std::chrono::milliseconds kDosConversionLimit = std::chrono::minutes(5);

// The import of DOS-version data that start-up offers: converts the DOS database with
// the outside converter, then adds the converted clients to the pretest database that
// the settings name, all or none. Converted data left from before, older than the DOS
// database, are not imported. `setAside` runs once the data are ready and before any
// row is added: it moves the DOS database out of the way (so that the same data are
// never imported twice) and returns false, after telling the user, when it cannot.
// Runs before the program holds the pretest database. Tells the user what came of
// it; true when the data were imported.
bool runDosImport(Session& session, MessageService& messages, QWidget* parent, const std::function<bool()>& setAside,
                  std::chrono::milliseconds limit = kDosConversionLimit);

} // namespace olp::gui
