#pragma once

#include <QString>
#include <functional>
#include <map>

class QDialog;
class QWidget;

namespace olp::gui {

class AppServices;

// The modal screens that one screen opens from another.
enum class ScreenId
{
    About,
    TypeTest,
    SelectEntryMethod,
    ClientInfo,
    CourtHistory,
    NewEntry,
    Verify,
    SelectLanguage,
    PresentQA,
    ScanSheet,
    SupervisorOptions,
    ViewReport,
    PrintSelected,
    Maintain,
    Export,
    Outcomes,
    ServerSettings,
    History
};

struct InputBoxRequest
{
    QString caption;
    QString helpMessage;
    int inputLength = 0;
    bool passwordInput = false;
};

struct InputBoxResult
{
    QString inputValue;
    bool cancelled = false;
};

// Opens nested modal screens. The outcome of a flow screen comes back in the
// session's continue flag. Tests replace this with a recorder that scripts outcomes.
class ScreenOpener
{
public:
    virtual ~ScreenOpener() = default;
    // Opens the screen modally and returns when it has closed.
    virtual void open(ScreenId id, QWidget* parent) = 0;
    virtual InputBoxResult runInputBox(const InputBoxRequest& request, QWidget* parent) = 0;
};

// The real opener: builds each screen from its registered factory and runs it.
class ModalScreenOpener : public ScreenOpener
{
public:
    using Factory = std::function<QDialog*(AppServices&, QWidget* parent)>;

    explicit ModalScreenOpener(AppServices& services) : m_services(services) {}
    void registerScreen(ScreenId id, Factory factory) { m_factories[id] = std::move(factory); }

    void open(ScreenId id, QWidget* parent) override;
    InputBoxResult runInputBox(const InputBoxRequest& request, QWidget* parent) override;

private:
    AppServices& m_services;
    std::map<ScreenId, Factory> m_factories;
};

// Opens a screen of a flow and returns the continue flag it left.
bool openFlowScreen(AppServices& services, ScreenId id, QWidget* parent);

} // namespace olp::gui
