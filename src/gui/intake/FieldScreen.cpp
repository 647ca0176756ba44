/*
 * Provides the shared frame of the intake entry screens: a titled group box of labelled fields in
 * a grid, an Information OK and Cancel Input menu row, and a status line for help. A screen calls
 * buildFrame, then addField once per field, then addButtons. Until the menu exists the event
 * filter passes everything through. Afterwards, a field's focus-in highlights its label and shows
 * its help, its focus-out calls leaveField, Enter calls enterPressed, and typed characters go to
 * characterTyped. Activation waits until the screen is shown.
 */
#include "gui/intake/FieldScreen.h"

#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <optional>

#include "core/app/Session.h"
#include "gui/kit/AppServices.h"
#include "gui/kit/MenuRow.h"
#include "gui/kit/ScreenHelpers.h"

namespace olp::gui {

namespace {

// The character a key press types into a field, as the typing rules see it:
// Backspace counts as a character, Enter, Tab, Delete and the cursor keys do not.
std::optional<QChar> typedCharacter(const QKeyEvent* event)
{
    // Backspace is returned as '\b' so the typing rules can act on it. Enter, Tab and Delete give
    // nothing and stay with the field or the dialog.
    switch (event->key()) {
    case Qt::Key_Backspace:
        return QChar(u'\b');
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Delete:
        return std::nullopt;
    default:
        break;
    }
    const QString text = event->text();
    // Keys with no text, such as function keys, and the DEL character are not typed characters.
    if (text.isEmpty() || text.at(0) == QChar(0x7f))
        return std::nullopt;
    return text.at(0);
}

} // namespace

FieldScreen::FieldScreen(AppServices& services, QWidget* parent)
    : QDialog(parent), m_services(services), m_session(services.session)
{
}

bool FieldScreen::EditMode() const
{
    return m_session.records.EditMode;
}

bool FieldScreen::ScanEditMode() const
{
    return m_session.records.ScanEditMode;
}

void FieldScreen::buildFrame(const QString& screenName, const QString& title, const QString& frameName)
{
    setObjectName(screenName);
    setWindowTitle(title);
    setModal(true);
    resize(720, 520);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    m_frameHost = new QWidget(this);
    m_frameHost->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // The host's resize events are watched so the frame is placed again each time the window
    // changes size.
    m_frameHost->installEventFilter(this);
    outer->addWidget(m_frameHost, 1);
    m_MsgPanel = makeStatusLine(this);
    outer->addWidget(m_MsgPanel);

    m_frame = new QGroupBox(m_frameHost);
    m_frame->setObjectName(frameName);
    // The frame's title follows the flow's mode: Posttest in posttest mode, Pretest otherwise.
    m_frame->setTitle(m_session.flow.mode == Mode::Posttest ? QStringLiteral("Posttest") : QStringLiteral("Pretest"));
    m_frameLayout = new QVBoxLayout(m_frame);
    m_frameLayout->setContentsMargins(24, 20, 24, 16);
    m_frameLayout->setSpacing(14);
}

void FieldScreen::addField(QWidget* field, const QString& name, const QString& label, const QString& help,
                           Qt::Alignment labelAlignment)
{
    // The grid is made on the first field, so it goes below anything already in the frame layout.
    if (!m_grid) {
        m_grid = new QGridLayout;
        m_grid->setHorizontalSpacing(14);
        m_grid->setVerticalSpacing(10);
        m_frameLayout->addLayout(m_grid);
    }
    // The grid row, the index into m_fields and the index into m_help are the same; e.g. the third
    // field added is row 2, with its label named fieldLabelName(2).
    const int index = static_cast<int>(m_fields.size());
    auto* text = new QLabel(label);
    text->setObjectName(fieldLabelName(index));
    text->setBuddy(field);
    field->setObjectName(name);
    // Filtering each field here is how its focus and key events reach enterField, leaveField and
    // keyInField.
    field->installEventFilter(this);
    m_grid->addWidget(text, index, 0, labelAlignment);
    m_grid->addWidget(field, index, 1, Qt::AlignLeft);
    m_fields.push_back(field);
    m_help.push_back(help);
}

QString FieldScreen::okHelp()
{
    return QStringLiteral("If information is correct press Enter or press Tab to change an entry.");
}

void FieldScreen::addButtons()
{
    m_menu = new MenuRow(m_MsgPanel, this);
    m_menu->setSpaceActivates(true);
    m_menu->setArrowsMove(false);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(16);
    m_menu->addChoices(buttons, {{QStringLiteral("Information OK"), okHelp()},
                                 {QStringLiteral("Cancel Input"),
                                  QStringLiteral("Cancel information input and return to Main Menu.")}});
    m_frameLayout->addLayout(buttons);
    // Installed after the row's own filter, so it sees the focus leaving first.
    m_menu->cmdMenuChoice(0)->installEventFilter(this);
    connect(m_menu, &MenuRow::chosen, this, [this](int index) {
        if (index == 0)
            informationOk();
        else
            cancelInput();
    });

    // Tab order runs through the fields in the order they were added, then Information OK, then
    // Cancel Input.
    std::vector<QWidget*> chain = m_fields;
    chain.push_back(m_menu->cmdMenuChoice(0));
    chain.push_back(m_menu->cmdMenuChoice(1));
    setTabOrderChain(chain);

    m_frame->adjustSize();
}

void FieldScreen::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Show events sent by the window system are skipped, so centring and activation happen only on
    // a show the program asks for.
    if (event->spontaneous())
        return;
    CenterForm(this);
    // Activation may show message boxes; they wait until the screen is on view.
    QTimer::singleShot(0, this, &FieldScreen::activate);
}

void FieldScreen::activate()
{
    placeMainFrame(m_frame);
    m_menu->ResetMenuHighlights();
    activateScreen();
}

void FieldScreen::focusAtOpening()
{
    // When editing a record, or an edited scan, focus starts on Information OK with no label
    // highlighted; otherwise it starts on the first field.
    if (EditMode() || ScanEditMode()) {
        HighlightFieldLabel(this, -1);
        m_menu->setFocusTo(0);
    } else {
        field(0)->setFocus(Qt::OtherFocusReason);
    }
}

void FieldScreen::keyPressEvent(QKeyEvent* event)
{
    // Escape does not close these screens, and Enter belongs to the fields and buttons.
    switch (event->key()) {
    case Qt::Key_Escape:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        event->accept();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

void FieldScreen::reject()
{
    // The window's close button: the same as "Cancel Input".
    cancelInput();
}

int FieldScreen::fieldIndex(const QObject* object) const
{
    // A linear search over the fields; any other object, such as a menu button, gives -1.
    for (std::size_t i = 0; i < m_fields.size(); ++i) {
        if (m_fields[i] == object)
            return static_cast<int>(i);
    }
    return -1;
}

bool FieldScreen::eventFilter(QObject* watched, QEvent* event)
{
    // Events that arrive before addButtons, e.g. focus changes while fields are added, go to
    // QDialog untouched.
    if (!m_menu) // still being built
        return QDialog::eventFilter(watched, event);
    if (watched == m_frameHost && event->type() == QEvent::Resize) {
        placeMainFrame(m_frame);
        // False lets the host still handle its own resize.
        return false;
    }
    if (watched == m_menu->cmdMenuChoice(0) && event->type() == QEvent::FocusOut) {
        okButtonLostFocus();
        return false;
    }
    const int index = fieldIndex(watched);
    if (index < 0)
        return QDialog::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::FocusIn:
        enterField(index);
        break;
    case QEvent::FocusOut: {
        // A message box, a drop-down's list or a context menu taking the focus is not
        // leaving the field.
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
            HighlightFieldLabel(this, -1);
            leaveField(index);
        }
        break;
    }
    case QEvent::KeyPress:
        // When keyInField returns true the key is consumed, and the field never sees it.
        return keyInField(index, static_cast<QKeyEvent*>(event));
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}

void FieldScreen::enterField(int index)
{
    SelectAllText(field(index));
    HighlightFieldLabel(this, index);
    m_MsgPanel->setText(m_help[static_cast<std::size_t>(index)]);
}

bool FieldScreen::keyInField(int index, QKeyEvent* event)
{
    // The keypad modifier is ignored so the keypad's Enter counts the same as Return.
    const auto mods = event->modifiers() & ~Qt::KeypadModifier;
    // Enter with no other modifier is always consumed here and handed to enterPressed.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && mods == Qt::NoModifier) {
        enterPressed(index);
        return true;
    }
    // Shortcut keys (copy, paste, undo) keep their usual meaning; pasted text meets the
    // fields' validators.
    if (mods & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    const auto typed = typedCharacter(event);
    // Keys that type nothing go on to the field; for a typed character, characterTyped decides
    // whether it is consumed.
    return typed && characterTyped(index, *typed);
}

void FieldScreen::moveOn(int index)
{
    // Disabled fields are skipped, and past the last enabled field focus moves to Information OK.
    // E.g. from field 1, with field 2 disabled, focus goes to field 3.
    for (int next = index + 1; next < static_cast<int>(m_fields.size()); ++next) {
        if (field(next)->isEnabled()) {
            field(next)->setFocus(Qt::TabFocusReason);
            return;
        }
    }
    m_menu->setFocusTo(0);
}

void FieldScreen::refuseField(int index, const QString& title, const QString& text)
{
    // Beeps and shows a critical message, then puts focus back on the refused field with its text
    // selected, ready to be typed again.
    m_services.messages.beep();
    m_services.messages.show(this, title, text, MsgIcon::Critical, MsgButtons::Ok);
    field(index)->setFocus(Qt::OtherFocusReason);
    SelectAllText(field(index));
}

} // namespace olp::gui
