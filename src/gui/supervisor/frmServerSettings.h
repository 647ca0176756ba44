#pragma once

#include <QDialog>

#include "core/store/ServerSettings.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace olp::gui {

class AppServices;

// "Pretest Database Store": this computer's file or a database server, the server's
// fields, "Test connection" that says in plain words what is wrong, and saving to
// olppp.ini. Switching stores offers to copy the pretests across first, with a
// progress bar. The new store is used from the next start.
class frmServerSettings : public QDialog
{
    Q_OBJECT

public:
    explicit frmServerSettings(AppServices& services, QWidget* parent = nullptr);

    // The settings as the fields hold them now.
    ServerSettings fieldSettings() const;
    // Runs the test and shows its outcome; true when the connection works.
    bool testConnection();
    // Saves to olppp.ini (after the copy, when the store changes); true when saved.
    bool save();

private:
    void storeChosen();
    bool copyAcross(bool fromServer);
    // The password of this run, asking for it when the server wants one.
    std::string testWithPassword(const ServerSettings& settings);

    AppServices& m_services;
    ServerSettings m_loaded;
    QRadioButton* m_optFile;
    QRadioButton* m_optServer;
    QLineEdit* m_txtHost;
    QLineEdit* m_txtPort;
    QLineEdit* m_txtDatabase;
    QLineEdit* m_txtUser;
    QComboBox* m_cboSslMode;
    QLineEdit* m_txtSslRootCert;
    QLineEdit* m_txtService;
    QCheckBox* m_chkTrusted;
    QLineEdit* m_txtDesk;
    QPushButton* m_cmdTest;
    QPushButton* m_cmdSave;
    QPushButton* m_cmdCancel;
    QLabel* m_MsgPanel;
};

} // namespace olp::gui
