#pragma once

#include <chrono>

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
// the settings name, all or none. Runs before the program holds that database. Tells
// the user what came of it; true when the data were imported.
bool runDosImport(Session& session, MessageService& messages, QWidget* parent,
                  std::chrono::milliseconds limit = kDosConversionLimit);

} // namespace olp::gui
