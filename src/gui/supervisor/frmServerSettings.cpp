/*
 * Lets the user keep pretests in this computer's file or on a shared database server, edit the
 * server's connection fields, test them and save them. The constructor fills every control once
 * from m_loaded. fieldSettings reads the controls back over a copy of m_loaded, so members with no
 * control keep their loaded values. Test and Save both start from fieldSettings: a test may ask
 * for a password and keeps it for this run only when the retry works. Saving checks the server
 * fields, offers to copy the pretests when the kind of store changes, and then writes the
 * settings. storeChosen enables the server fields only while the server option is checked.
 */
#include "gui/supervisor/frmServerSettings.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "core/Error.h"
#include "core/app/Session.h"
#include "core/store/ServerClientStore.h"
#include "gui/kit/AppServices.h"
#include "gui/kit/ErrorMessage.h"
#include "gui/kit/MessageService.h"
#include "gui/kit/ScreenHelpers.h"

namespace olp::gui {

namespace {

const QString kCaption = QStringLiteral("Pretest Database Store");

// QString::fromStdString reads the bytes as UTF-8, so names and messages from the core come
// through unchanged.
QString q(const std::string& text)
{
    return QString::fromStdString(text);
}

} // namespace

// m_loaded is taken once, here; save compares the chosen kind of store against it to decide
// whether to offer a copy.
frmServerSettings::frmServerSettings(AppServices& services, QWidget* parent)
    : QDialog(parent), m_services(services), m_loaded(services.session.database.serverSettings())
{
    setObjectName(QStringLiteral("frmServerSettings"));
    setWindowTitle(kCaption);
    m_MsgPanel = makeStatusLine(this);

    m_optFile = new QRadioButton(QStringLiteral("This computer's &file"), this);
    m_optFile->setObjectName(QStringLiteral("optFile"));
    m_optServer = new QRadioButton(QStringLiteral("A database &server"), this);
    m_optServer->setObjectName(QStringLiteral("optServer"));
    (m_loaded.useServer ? m_optServer : m_optFile)->setChecked(true);

    // Each field starts with its loaded value and gets its object name; fieldSettings trims the
    // text when it reads it back.
    auto field = [this](const char* name, const std::string& value) {
        auto* edit = new QLineEdit(q(value), this);
        edit->setObjectName(QString::fromLatin1(name));
        return edit;
    };
    m_txtHost = field("txtHost", m_loaded.host);
    m_txtPort = field("txtPort", m_loaded.port);
    m_txtDatabase = field("txtDatabase", m_loaded.database);
    m_txtUser = field("txtUser", m_loaded.user);
    m_txtSslRootCert = field("txtSslRootCert", m_loaded.sslRootCert);
    m_txtService = field("txtService", m_loaded.service);
    m_txtDesk = field("txtDesk", m_loaded.desk);
    m_cboSslMode = new QComboBox(this);
    m_cboSslMode->setObjectName(QStringLiteral("cboSslMode"));
    for (const char* mode : {"verify-full", "verify-ca", "require", "prefer", "allow", "disable"})
        m_cboSslMode->addItem(QString::fromLatin1(mode));
    // An empty stored mode shows "prefer". The combo is not editable, so setCurrentText with a
    // mode not in the list leaves the first item, "verify-full", selected, and that is what a
    // later save writes.
    m_cboSslMode->setCurrentText(m_loaded.sslMode.empty() ? QStringLiteral("prefer") : q(m_loaded.sslMode));
    m_chkTrusted = new QCheckBox(QStringLiteral("The network is &trusted (allows no encryption)"), this);
    m_chkTrusted->setObjectName(QStringLiteral("chkTrusted"));
    m_chkTrusted->setChecked(m_loaded.trustedNetwork);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("&Host or socket folder:"), m_txtHost);
    form->addRow(QStringLiteral("&Port:"), m_txtPort);
    form->addRow(QStringLiteral("&Database:"), m_txtDatabase);
    form->addRow(QStringLiteral("&User:"), m_txtUser);
    form->addRow(QStringLiteral("TLS &mode:"), m_cboSslMode);
    form->addRow(QStringLiteral("&CA file:"), m_txtSslRootCert);
    form->addRow(QStringLiteral("Ser&vice (instead of the above):"), m_txtService);
    // An empty label puts the checkbox in the field column, under the edits.
    form->addRow(QString(), m_chkTrusted);
    form->addRow(QStringLiteral("Des&k name:"), m_txtDesk);

    auto* note = new QLabel(QStringLiteral("The password is not kept here: it comes from the PostgreSQL password file "
                                           "(~/.pgpass), or is asked once each time the program starts. TLS mode "
                                           "verify-full with the agency's CA file is recommended."),
                            this);
    note->setWordWrap(true);

    m_cmdTest = new QPushButton(QStringLiteral("T&est Connection"), this);
    m_cmdTest->setObjectName(QStringLiteral("cmdTest"));
    m_cmdSave = new QPushButton(QStringLiteral("S&ave"), this);
    m_cmdSave->setObjectName(QStringLiteral("cmdSave"));
    m_cmdCancel = new QPushButton(QStringLiteral("Cance&l"), this);
    m_cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    connect(m_cmdTest, &QPushButton::clicked, this, [this] { testConnection(); });
    // The dialog closes only when save reports success; a refused, cancelled or failed save leaves
    // it open with the fields as typed.
    connect(m_cmdSave, &QPushButton::clicked, this, [this] {
        if (save())
            accept();
    });
    connect(m_cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    // The two radio buttons are exclusive siblings, so m_optFile toggles whichever option the user
    // picks, and one connection covers both directions.
    connect(m_optFile, &QRadioButton::toggled, this, &frmServerSettings::storeChosen);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton* button : {m_cmdTest, m_cmdSave, m_cmdCancel}) {
        button->setAutoDefault(true);
        button->setMinimumWidth(140);
        buttons->addWidget(button);
    }

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_optFile);
    layout->addWidget(m_optServer);
    layout->addLayout(form);
    layout->addWidget(note);
    layout->addLayout(buttons);
    layout->addWidget(m_MsgPanel);
    // toggled fires only on a change, so the state the constructor just set needs this call to
    // enable or disable the fields and set the status line.
    storeChosen();
    setMinimumWidth(620);
}

// Disabling a field keeps its text, and fieldSettings still reads it, so the server fields are
// saved even while the file store is chosen.
void frmServerSettings::storeChosen()
{
    const bool server = m_optServer->isChecked();
    for (QWidget* w :
         std::initializer_list<QWidget*>{m_txtHost, m_txtPort, m_txtDatabase, m_txtUser, m_cboSslMode, m_txtSslRootCert,
                                         m_txtService, m_chkTrusted, m_txtDesk, m_cmdTest})
        w->setEnabled(server);
    m_MsgPanel->setText(server ? QStringLiteral("Pretests are kept in one database on a server that every desk shares.")
                               : QStringLiteral("Pretests are kept in this computer's file (one desk)."));
}

ServerSettings frmServerSettings::fieldSettings() const
{
    // Starting from the loaded settings keeps any member this form has no control for.
    ServerSettings s = m_loaded;
    s.useServer = m_optServer->isChecked();
    s.host = m_txtHost->text().trimmed().toStdString();
    s.port = m_txtPort->text().trimmed().toStdString();
    s.database = m_txtDatabase->text().trimmed().toStdString();
    s.user = m_txtUser->text().trimmed().toStdString();
    // The combo holds fixed items only, so its text needs no trimming.
    s.sslMode = m_cboSslMode->currentText().toStdString();
    s.sslRootCert = m_txtSslRootCert->text().trimmed().toStdString();
    s.service = m_txtService->text().trimmed().toStdString();
    s.trustedNetwork = m_chkTrusted->isChecked();
    s.desk = m_txtDesk->text().trimmed().toStdString();
    return s;
}

std::string frmServerSettings::testWithPassword(const ServerSettings& settings)
{
    PretestDatabase& database = m_services.session.database;
    // The password of this run is shared through the database object, so a password accepted here
    // is reused by later connections in the same run.
    std::string* password = database.passwordOfThisRun();
    std::string problem = ServerClientStore::testConnection(settings, *password);
    // Only a problem whose message contains that phrase, and only when a prompt is installed,
    // leads to asking; any other problem is returned as it is.
    if (problem.find("asks for the password") == std::string::npos || !database.passwordPrompt())
        return problem;
    const auto typed =
        database.passwordPrompt()("Password of " + settings.user + " on the database server " + settings.where() + ":");
    // A cancelled prompt returns the first problem, so the user sees why the connection failed.
    if (!typed)
        return problem;
    problem = ServerClientStore::testConnection(settings, *typed);
    // The typed password replaces the stored one only after it has worked, so a mistyped password
    // is not kept.
    if (problem.empty())
        *password = *typed;
    return problem;
}

bool frmServerSettings::testConnection()
{
    // The test blocks the event loop, so the wait cursor tells the user the screen is busy. It is
    // restored before any message box is shown.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const std::string problem = testWithPassword(fieldSettings());
    QApplication::restoreOverrideCursor();
    if (problem.empty()) {
        m_services.messages.show(this, kCaption,
                                 QStringLiteral("The connection works: the server can be reached, the database holds "
                                                "the program's tables and this user may write them."),
                                 MsgIcon::Information);
        return true;
    }
    m_services.messages.show(this, kCaption, q(problem), MsgIcon::Critical);
    return false;
}

// Copies the pretests between the stores. While the copy runs, the database settings are switched
// to the fields' values so the copy reaches the server being configured, and they are restored
// afterwards whether it succeeds or throws. The inner catch restores them and rethrows. Error is
// reported in a message box, and any other exception leaves this method after the restore.
bool frmServerSettings::copyAcross(bool fromServer)
{
    Session& session = m_services.session;
    // An empty cancel text gives the progress dialog no cancel button, so a copy cannot be stopped
    // halfway. The range 0 to 100 is replaced by the real total on the first callback.
    QProgressDialog progress(QStringLiteral("Copying the pretests..."), QString(), 0, 100, this);
    progress.setWindowTitle(kCaption);
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(0);
    try {
        const ServerSettings before = session.database.serverSettings();
        session.database.setServerSettings(fieldSettings());
        StoreCopyResult result;
        try {
            // The callback resets the maximum on each call. For example, done 30 of total 120
            // shows the bar a quarter full.
            result = session.copyStore(fromServer, false, [&progress](int done, int total) {
                progress.setMaximum(total);
                progress.setValue(done);
            });
        } catch (...) {
            session.database.setServerSettings(before);
            throw;
        }
        session.database.setServerSettings(before);
        progress.close();
        m_services.messages.show(this, kCaption,
                                 QStringLiteral("%1 pretests were copied %2 and checked.")
                                     .arg(result.rows)
                                     .arg(fromServer ? QStringLiteral("from the server to this computer's file")
                                                     : QStringLiteral("from this computer's file to the server")),
                                 MsgIcon::Information);
        return true;
    } catch (const Error& e) {
        progress.close();
        m_services.messages.show(
            this, kCaption,
            QStringLiteral("The pretests were not copied; nothing was changed.\n%1").arg(errorMessage(e)),
            MsgIcon::Critical);
        return false;
    }
}

bool frmServerSettings::save()
{
    const ServerSettings chosen = fieldSettings();
    // Server fields are checked only when the server is chosen; the file store needs none of them.
    if (chosen.useServer) {
        if (const std::string refusal = chosen.refusal(); !refusal.empty()) {
            m_services.messages.show(this, kCaption, q(refusal), MsgIcon::Critical);
            return false;
        }
    }
    // A Yes copies toward the chosen store. Moving to the server calls copyAcross(false), copying
    // the file to the server. A No saves without copying, and a failed copy stops the save so the
    // settings stay as they were.
    if (chosen.useServer != m_loaded.useServer) {
        const MsgAnswer answer = m_services.messages.show(
            this, kCaption,
            chosen.useServer
                ? QStringLiteral("Copy the pretests of this computer's file to the server now?\n\nAnswer No when "
                                 "the server already holds them.")
                : QStringLiteral("Copy the pretests of the server to this computer's file now?\n\nAnswer No when "
                                 "the file already holds them."),
            MsgIcon::Question, MsgButtons::YesNo);
        if (answer == MsgAnswer::Yes && !copyAcross(!chosen.useServer))
            return false;
    }
    try {
        // The settings go to the session's settings and are not applied to the open database; the
        // message below says they take effect at the next start.
        chosen.write(m_services.session.settings);
    } catch (const Error& e) {
        m_services.messages.show(this, kCaption, errorMessage(e), MsgIcon::Critical);
        return false;
    }
    m_services.messages.show(this, kCaption,
                             QStringLiteral("The settings are saved. The program uses them from its next start."),
                             MsgIcon::Information);
    return true;
}

} // namespace olp::gui
