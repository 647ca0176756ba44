#include "gui/onscreen/frmSelectLanguage.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/Error.h"
#include "core/testdef/QuestionBank.h"
#include "gui/kit/AppServices.h"
#include "gui/kit/ErrorMessage.h"
#include "gui/kit/MenuRow.h"
#include "gui/kit/ScreenHelpers.h"

namespace olp::gui {

frmSelectLanguage::frmSelectLanguage(AppServices& services, QWidget* parent) : QDialog(parent), m_services(services)
{
    setObjectName(QStringLiteral("frmSelectLanguage"));
    setWindowTitle(QStringLiteral("Select Presentation Language"));
    m_status = makeStatusLine(this);

    m_frame = new CaptionPanel(QStringLiteral("Select Language to Present"), this);
    m_frame->setObjectName(QStringLiteral("fraSelectLanguage"));
    m_row = new MenuRow(m_status, this);
    m_row->setSpaceActivates(true);
    for (int i = 0; i < kLanguageButtons; ++i) {
        m_frame->contentLayout()->addWidget(m_row->addChoice(QString(), QString()));
        m_row->sspMenuChoice(i)->hide();
    }
    m_frame->contentLayout()->addWidget(
        m_row->addChoice(QStringLiteral("Cancel Presentation"), QStringLiteral("Cancel presentation")));
    QFont large = font();
    large.setPointSize(large.pointSize() * 3 / 2);
    for (int i = 0; i <= m_row->lastIndex(); ++i) {
        m_row->cmdMenuChoice(i)->setFont(large);
        m_row->cmdMenuChoice(i)->setMinimumSize(320, 44);
    }
    connect(m_row, &MenuRow::chosen, this, &frmSelectLanguage::choose);
    connect(m_row, &MenuRow::highlightChanged, this, [this](int i) { m_frame->setHighlighted(i >= 0); });
    for (int i = 0; i < m_row->lastIndex(); ++i)
        setTabOrder(m_row->cmdMenuChoice(i), m_row->cmdMenuChoice(i + 1));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 8);
    layout->addWidget(m_frame, 0, Qt::AlignHCenter);
    layout->addSpacing(12);
    layout->addWidget(m_status);
    m_status->setMinimumWidth(420);
}

frmSelectLanguage::~frmSelectLanguage()
{
    // A button losing the focus as it is destroyed must not repaint panels already gone.
    for (int i = 0; i <= m_row->lastIndex(); ++i)
        m_row->cmdMenuChoice(i)->removeEventFilter(m_row);
}

int frmSelectLanguage::LanguageCount()
{
    m_counted = true;
    std::vector<std::string> languages;
    try {
        languages = languageList(m_services.session.paths.questionBank);
    } catch (const Error& e) {
        m_services.messages.show(this, windowTitle(), errorMessage(e), MsgIcon::Critical);
        return 0;
    }
    int shown = 0;
    for (const auto& language : languages) {
        if (shown == kLanguageButtons)
            break;
        const QString caption = QString::fromStdString(language);
        m_row->cmdMenuChoice(shown)->setText(caption);
        m_row->setHelpText(shown, QStringLiteral("Present in ") + caption);
        m_row->sspMenuChoice(shown)->show();
        ++shown;
    }
    return shown;
}

void frmSelectLanguage::showEvent(QShowEvent* event)
{
    if (!m_counted && LanguageCount() == 0) {
        // Nothing to choose from: the bank's fault was shown, and the presentation cannot run.
        QDialog::showEvent(event);
        QMetaObject::invokeMethod(
            this, [this] { choose(kCancel); }, Qt::QueuedConnection);
        return;
    }
    QDialog::showEvent(event);
    adjustSize();
    CenterForm(this);
    m_row->setFocusTo(m_row->sspMenuChoice(0)->isHidden() ? kCancel : 0);
}

void frmSelectLanguage::choose(int index)
{
    auto& session = m_services.session;
    if (index >= 0 && index < kLanguageButtons) {
        session.flow.language = m_row->cmdMenuChoice(index)->text().toStdString();
        session.flow.continueFlag = true;
        accept();
        return;
    }
    session.flow.continueFlag = false;
    if (!session.records.EditMode) {
        session.records.ClearCurrentRecord();
        session.records.setCurrentRecord(1);
    }
    QDialog::reject();
}

void frmSelectLanguage::reject()
{
    choose(kCancel);
}

} // namespace olp::gui
