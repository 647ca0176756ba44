/*
 * Shows the audit entries of the session's database in a read-only table of seven columns,
 * filtered by a client ID and an optional start date typed into two fields. The constructor builds
 * the filter row, the table, the Close button and the status line, then calls refresh once so the
 * table is filled before the dialog first appears. Show is the default button, so Enter in either
 * field also calls refresh. refresh checks the date, asks the database for matching entries and
 * rewrites every row, then puts the count and the database description in the status line. A bad
 * date or a read error shows a message and leaves the table as it was.
 */
#include "gui/supervisor/frmHistory.h"

#include <QDate>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "core/Error.h"
#include "core/app/Session.h"
#include "gui/kit/AppServices.h"
#include "gui/kit/ErrorMessage.h"
#include "gui/kit/MessageService.h"
#include "gui/kit/ScreenHelpers.h"

namespace olp::gui {

namespace {

const QString kCaption = QStringLiteral("History");

} // namespace

frmHistory::frmHistory(AppServices& services, QWidget* parent) : QDialog(parent), m_services(services)
{
    setObjectName(QStringLiteral("frmHistory"));
    setWindowTitle(kCaption);
    m_MsgPanel = makeStatusLine(this);

    m_txtId = new QLineEdit(this);
    m_txtId->setObjectName(QStringLiteral("txtId"));
    // The ID is capped at 11 characters, and the date at 10, which is the exact length of
    // yyyy-MM-dd.
    m_txtId->setMaxLength(11);
    m_txtSince = new QLineEdit(this);
    m_txtSince->setObjectName(QStringLiteral("txtSince"));
    m_txtSince->setPlaceholderText(QStringLiteral("YYYY-MM-DD"));
    m_txtSince->setMaxLength(10);
    m_cmdShow = new QPushButton(QStringLiteral("&Show"), this);
    m_cmdShow->setObjectName(QStringLiteral("cmdShow"));
    m_cmdShow->setDefault(true);
    m_cmdClose = new QPushButton(QStringLiteral("&Close"), this);
    m_cmdClose->setObjectName(QStringLiteral("cmdClose"));
    connect(m_cmdShow, &QPushButton::clicked, this, &frmHistory::refresh);
    connect(m_cmdClose, &QPushButton::clicked, this, &QDialog::accept);

    auto* filter = new QHBoxLayout;
    auto* idLabel = new QLabel(QStringLiteral("&ID Number:"), this);
    idLabel->setBuddy(m_txtId);
    auto* sinceLabel = new QLabel(QStringLiteral("Since &date:"), this);
    sinceLabel->setBuddy(m_txtSince);
    filter->addWidget(idLabel);
    filter->addWidget(m_txtId);
    filter->addWidget(sinceLabel);
    filter->addWidget(m_txtSince);
    filter->addWidget(m_cmdShow);
    filter->addStretch();

    // The header labels, the cells array in refresh and its loop bound of 7 must keep the same
    // length and order as these seven columns.
    m_table = new QTableWidget(0, 7, this);
    m_table->setObjectName(QStringLiteral("tblHistory"));
    m_table->setHorizontalHeaderLabels({QStringLiteral("When (UTC)"), QStringLiteral("Desk"), QStringLiteral("User"),
                                        QStringLiteral("Operation"), QStringLiteral("Record"), QStringLiteral("ID"),
                                        QStringLiteral("What changed")});
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->verticalHeader()->setVisible(false);
    m_table->setMinimumSize(900, 360);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_cmdClose);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(filter);
    layout->addWidget(m_table);
    layout->addLayout(buttons);
    layout->addWidget(m_MsgPanel);
    setTabOrder(m_txtId, m_txtSince);
    setTabOrder(m_txtSince, m_cmdShow);
    setTabOrder(m_cmdShow, m_table);
    setTabOrder(m_table, m_cmdClose);
    // Filling the table here means a read error shows its message box while the dialog is still
    // being built, before it is shown.
    refresh();
}

bool frmHistory::refresh()
{
    AuditFilter filter;
    // The ID is only trimmed, not checked; any text that remains goes into the filter, and an
    // empty field gives an empty string.
    filter.clientId = m_txtId->text().trimmed().toStdString();
    const QString since = m_txtSince->text().trimmed();
    // An empty date field leaves filter.since at its default value.
    if (!since.isEmpty()) {
        // Text that does not fit the format, or an impossible day such as 2026-02-30, gives an
        // invalid QDate and stops the refresh here.
        const QDate date = QDate::fromString(since, QStringLiteral("yyyy-MM-dd"));
        if (!date.isValid()) {
            m_services.messages.show(this, kCaption,
                                     QStringLiteral("\"%1\" is not a date. Type the date as year-month-day, for "
                                                    "example 2026-12-01, or leave it empty for every date.")
                                         .arg(since),
                                     MsgIcon::Information);
            m_txtSince->setFocus(Qt::OtherFocusReason);
            return false;
        }
        // The parsed date is written back in yyyy-MM-dd form, so the filter always receives one
        // fixed date format.
        filter.since = date.toString(QStringLiteral("yyyy-MM-dd")).toStdString();
    }
    // The entries are read into a local vector first, so if audit throws, the table keeps its old
    // rows.
    std::vector<AuditEntry> entries;
    try {
        entries = m_services.session.database.audit(filter);
    } catch (const Error& e) {
        m_services.messages.show(this, kCaption,
                                 QStringLiteral("The history could not be read.\n%1").arg(errorMessage(e)),
                                 MsgIcon::Critical);
        return false;
    }
    // Resizing drops any surplus rows from an earlier refresh; each remaining cell gets a new
    // item, and the table takes ownership of it.
    m_table->setRowCount(static_cast<int>(entries.size()));
    for (int r = 0; r < static_cast<int>(entries.size()); ++r) {
        const AuditEntry& e = entries[static_cast<std::size_t>(r)];
        const QString cells[] = {QString::fromStdString(e.at),
                                 QString::fromStdString(e.desk),
                                 QString::fromStdString(e.osUser),
                                 QString::fromStdString(e.operation),
                                 e.recordNumber > 0 ? QString::number(e.recordNumber) : QString(),
                                 QString::fromStdString(e.clientId),
                                 QString::fromStdString(e.details)};
        for (int c = 0; c < 7; ++c)
            m_table->setItem(r, c, new QTableWidgetItem(cells[c]));
    }
    m_table->resizeColumnsToContents();
    // The count comes from the entries read, so three entries read as "3 changes in " followed by
    // the database description.
    m_MsgPanel->setText(QStringLiteral("%1 changes in %2.")
                            .arg(entries.size())
                            .arg(QString::fromStdString(m_services.session.database.description())));
    return true;
}

} // namespace olp::gui
