/*
 * Runs the test on screen. The bank loads on the first show. After that the dialog switches
 * between an instructions box and the question-and-choices panels, which share one grid cell. Keys
 * reach the logic in two ways: through eventFilter on the text boxes and answer labels, and
 * through MenuRow's chosen and highlightChanged signals. Each answer goes to m_flow, whose Step
 * decides whether a section note, section instructions or the end follows. m_instructionsShowing,
 * m_ended and m_cursor gate the handlers. Finishing saves m_flow's responses into the current
 * record; an abort or a failed load stores nothing and rejects.
 */
#include "gui/onscreen/frmPresentQA.h"

#include <QEvent>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QShortcut>
#include <QTextDocument>
#include <QTextEdit>
#include <QVBoxLayout>
#include <algorithm>

#include "core/Error.h"
#include "core/testdef/LanguageTableCheck.h"
#include "core/testdef/QuestionBank.h"
#include "core/util/WavFile.h"
#include "gui/kit/AppServices.h"
#include "gui/kit/ErrorMessage.h"
#include "gui/kit/MenuRow.h"
#include "gui/kit/ScreenHelpers.h"
#include "gui/kit/SecretCodeGate.h"
#include "gui/kit/SoundPlayer.h"

namespace olp::gui {

namespace {

// Matches the five-slot arrays m_txtButtonText and m_choiceSounds. Slot indexes run 0-4, while the
// choice numbers handed to selectChoice run 1-5.
constexpr int kChoices = 5;

// The texts the client reads, in the two languages of the test.
struct ClientTexts
{
    QString caption;
    QString instructionsFrame;
    QString questionFrame;
    QString answerFrame;
    QString whenReady;
    QString answering;
    QString choiceWithSound;
    QString choiceWithoutSound;
    QString noteTitle;
    QString sectionDone;
    QString testDone;
};

// Returns one of two function-local statics, built once on the first call. Every language other
// than the one matched as Spanish gets the English texts.
const ClientTexts& textsFor(bool spanish)
{
    // Aggregate initialisation is positional, so these strings must stay in the order of
    // ClientTexts' fields.
    static const ClientTexts english{
        QStringLiteral("Question Presentation"),
        QStringLiteral("Instructions"),
        QStringLiteral("Question"),
        QStringLiteral("Choose Answer"),
        QStringLiteral("When ready press Enter to continue."),
        QStringLiteral("Use Up or Down arrow keys to highlight answer, then press Enter. Press F10 to go back to "
                       "previous question."),
        QStringLiteral("Press Enter to select this answer. Press Tab or Arrows to hear question again."),
        QStringLiteral("Press Enter to select this answer."),
        QStringLiteral("Presentation Note"),
        QStringLiteral("You have completed this part of the test. Press Enter to continue."),
        QStringLiteral("You have completed the test. Thank you for your participation.\n\nPress Enter to continue."),
    };
    // Both choice help texts are the same here, so the Spanish help never offers to replay the
    // question.
    static const ClientTexts spanishTexts{
        QStringLiteral("Presentación de preguntas"),
        QStringLiteral("Instrucciones"),
        QStringLiteral("Pregunta"),
        QStringLiteral("Escoja su respuesta"),
        QStringLiteral("Oprima la tecla «Enter» para seguir."),
        QStringLiteral("Oprima las teclas de flechas Hacia Arriba o Hacia Abajo para iluminar su respuesta. Luego "
                       "oprima la tecla «Enter». Oprima la tecla «F10» para ver la pregunta anterior."),
        QStringLiteral("Ilumine la respuesta que usted escoja y luego oprima la tecla «Enter»."),
        QStringLiteral("Ilumine la respuesta que usted escoja y luego oprima la tecla «Enter»."),
        QStringLiteral("Nota de Presentación"),
        QStringLiteral("Usted ha terminado esta parte de la prueba. Oprima la tecla «Enter» para seguir."),
        QStringLiteral("Usted ha terminado la prueba. Se le agradece su participación.\n\nOprima la tecla «Enter» "
                       "para terminar."),
    };
    return spanish ? spanishTexts : english;
}

bool isEnter(const QKeyEvent* key)
{
    return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
}

// Only the keypad flag is ignored. Enter on the numeric keypad counts as plain; Shift+Enter or
// Ctrl+Tab do not.
bool plain(const QKeyEvent* key)
{
    return (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

void setBoxColours(QTextEdit* box, const QColor& background, const QColor& text)
{
    QPalette pal = box->palette();
    pal.setColor(QPalette::Base, background);
    pal.setColor(QPalette::Text, text);
    box->setPalette(pal);
}

void setPixelSize(QWidget* widget, int pixels, bool bold)
{
    QFont font = widget->font();
    font.setPixelSize(pixels);
    font.setBold(bold);
    widget->setFont(font);
}

// The box is owned by parent. Callers decide whether it keeps its scroll bar and which events they
// filter on it.
QTextEdit* makeReadingBox(const QString& name, QWidget* parent)
{
    auto* box = new QTextEdit(parent);
    box->setObjectName(name);
    box->setReadOnly(true);
    // Read-only, yet it takes the keyboard: the keys of the test are handled on it.
    box->setTextInteractionFlags(Qt::NoTextInteraction);
    box->setFocusPolicy(Qt::StrongFocus);
    box->setContextMenuPolicy(Qt::NoContextMenu);
    box->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    box->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    return box;
}

} // namespace

frmPresentQA::frmPresentQA(AppServices& services, QWidget* parent)
    : QDialog(parent), m_services(services), m_language(QString::fromStdString(services.session.flow.language))
{
    setObjectName(QStringLiteral("frmPresentQA"));
    // Compared in upper case, so "spanish" or "Spanish" also select the Spanish texts.
    m_spanish = m_language.toUpper() == QStringLiteral("SPANISH");
    m_MsgPanel = makeStatusLine(this);

    m_fraInstructions = new CaptionPanel(QString(), this);
    m_fraInstructions->setObjectName(QStringLiteral("fraInstructions"));
    m_txtInstructions = makeReadingBox(QStringLiteral("txtInstructions"), m_fraInstructions);
    setBoxColours(m_txtInstructions, Qt::white, Qt::black);
    // The text is fitted to the box, so a scroll bar would only narrow it.
    m_txtInstructions->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_fraInstructions->contentLayout()->addWidget(m_txtInstructions);

    m_frQandA = new QWidget(this);
    m_frQandA->setObjectName(QStringLiteral("frQandA"));
    m_fraQuestions = new CaptionPanel(QString(), m_frQandA);
    m_fraQuestions->setObjectName(QStringLiteral("fraQuestions"));
    m_txtQuestion = makeReadingBox(QStringLiteral("txtQuestion"), m_fraQuestions);
    m_fraQuestions->contentLayout()->addWidget(m_txtQuestion);

    m_fraAnswer = new CaptionPanel(QString(), m_frQandA);
    m_fraAnswer->setObjectName(QStringLiteral("fraAnswer"));
    m_row = new MenuRow(m_MsgPanel, this);
    m_row->setSpaceActivates(true);
    for (int i = 0; i < kChoices; ++i) {
        // Choice captions are the numbers 1-5. The static_cast below relies on the panel that
        // addChoice returns having a QHBoxLayout.
        QFrame* panel = m_row->addChoice(QString::number(i + 1), QString());
        auto* text = new QLabel(panel);
        text->setObjectName(QStringLiteral("txtButtonText%1").arg(i));
        text->setWordWrap(true);
        text->setAutoFillBackground(true);
        text->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        text->setMargin(4);
        text->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        QPalette pal = text->palette();
        pal.setColor(QPalette::Window, Qt::white);
        pal.setColor(QPalette::WindowText, Qt::black);
        text->setPalette(pal);
        // Lets a mouse press on an answer's text choose it, as handled in eventFilter.
        text->installEventFilter(this);
        static_cast<QHBoxLayout*>(panel->layout())->addWidget(text, 1);
        panel->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
        m_fraAnswer->contentLayout()->addWidget(panel);
        m_txtButtonText[static_cast<std::size_t>(i)] = text;
    }
    // MenuRow reports 0-based indexes; selectChoice takes choice numbers 1-5.
    connect(m_row, &MenuRow::chosen, this, [this](int index) { selectChoice(index + 1); });
    // Installed after the row's own filter, so it sees the buttons' events first.
    for (int i = 0; i < kChoices; ++i)
        m_row->cmdMenuChoice(i)->installEventFilter(this);
    connect(m_row, &MenuRow::highlightChanged, this, &frmPresentQA::choiceHighlighted);

    auto* items = new QVBoxLayout(m_frQandA);
    items->setContentsMargins(0, 0, 0, 0);
    items->setSpacing(10);
    // Each panel keeps its place whatever the item, the choices from the top of theirs.
    m_fraAnswer->contentLayout()->addStretch(1);
    items->addWidget(m_fraQuestions, 2);
    items->addWidget(m_fraAnswer, 3);

    // The instructions lie over the item panels, in the same place; the stage keeps its
    // room while both are hidden behind a message.
    auto* stageArea = new QWidget(this);
    stageArea->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto* stage = new QGridLayout(stageArea);
    stage->setContentsMargins(0, 0, 0, 0);
    // Both panels sit in cell (0, 0). showItemPanels and m_fraInstructions->show()/hide() decide
    // which one is seen.
    stage->addWidget(m_frQandA, 0, 0);
    stage->addWidget(m_fraInstructions, 0, 0);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 12, 16, 8);
    layout->addWidget(stageArea, 1);
    layout->addSpacing(8);
    layout->addWidget(m_MsgPanel);

    // Tab order is instructions, question, then the five choice buttons. Hidden choices are passed
    // over by Qt's focus chain.
    std::vector<QWidget*> chain{m_txtInstructions, m_txtQuestion};
    for (int i = 0; i < kChoices; ++i)
        chain.push_back(m_row->cmdMenuChoice(i));
    setTabOrderChain(chain);
    m_txtInstructions->installEventFilter(this);
    // The viewport gets the filter as well, because only its Resize event brings the new text area
    // size that fitInstructions needs.
    m_txtInstructions->viewport()->installEventFilter(this);
    m_txtQuestion->installEventFilter(this);

    // The shortcut is window-wide; goBack itself ignores it while instructions show or after the
    // end.
    auto* back = new QShortcut(QKeySequence(Qt::Key_F10), this);
    connect(back, &QShortcut::activated, this, &frmPresentQA::goBack);
    // Ends at once with no confirmation and stores nothing, the same as a failed load.
    auto* abort = new QShortcut(QKeySequence(Qt::ALT | Qt::SHIFT | Qt::Key_F10), this);
    connect(abort, &QShortcut::activated, this, &frmPresentQA::abortTest);

    applyLanguageTexts();
    m_fraInstructions->hide();
    // The client sees nothing else of the program while the test runs.
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    // Sized to the primary screen's free area, then asked to maximise. With no primary screen only
    // the maximise request applies.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        resize(screen->availableGeometry().size());
    setWindowState(windowState() | Qt::WindowMaximized);
    // m_typeSize starts at 0, so this first call always sets every font.
    scaleType();
}

frmPresentQA::~frmPresentQA()
{
    // Hiding moves the focus; nothing may report to this screen while it is destroyed.
    m_row->disconnect(this);
    // The row's own filter is removed from its buttons too, so focus changes during teardown reach
    // neither the row nor this screen.
    for (int i = 0; i < kChoices; ++i)
        m_row->cmdMenuChoice(i)->removeEventFilter(m_row);
    for (QObject* watched :
         std::initializer_list<QObject*>{m_txtInstructions, m_txtInstructions->viewport(), m_txtQuestion})
        watched->removeEventFilter(this);
    for (QLabel* text : m_txtButtonText)
        text->removeEventFilter(this);
    for (int i = 0; i < kChoices; ++i)
        m_row->cmdMenuChoice(i)->removeEventFilter(this);
    // m_player is set only after a successful load. It belongs to AppServices, so it is stopped
    // and disconnected, not deleted.
    if (m_player) {
        m_player->disconnect(this);
        m_player->stop();
    }
}

void frmPresentQA::applyLanguageTexts()
{
    const ClientTexts& texts = textsFor(m_spanish);
    setWindowTitle(texts.caption);
    m_fraInstructions->setCaption(texts.instructionsFrame);
    m_fraQuestions->setCaption(texts.questionFrame);
    m_fraAnswer->setCaption(texts.answerFrame);
}

QString frmPresentQA::answeringHelp() const
{
    return textsFor(m_spanish).answering;
}

int frmPresentQA::itemOnDisplay() const
{
    // Reports 0 when the bank failed to load. Otherwise it gives the flow's current item number.
    return m_cursor ? m_flow.item() : 0;
}

int frmPresentQA::answerOf(int item) const
{
    return m_flow.answerOf(item);
}

void frmPresentQA::loadForm()
{
    m_loaded = true;
    const auto& paths = m_services.session.paths;
    // Any Error from opening the bank or from the language table check leaves m_cursor null. The
    // handlers treat a null cursor as nothing to present.
    try {
        m_cursor = std::make_unique<ItemCursor>(paths.questionBank, m_language.toStdString());
        const std::string problem = languageTableProblem(*m_cursor);
        if (!problem.empty())
            throw Error(problem);
    } catch (const Error& e) {
        m_cursor.reset();
        m_loadError = errorMessage(e);
        return;
    }

    // From here on sound and recordings exist only because the bank loaded.
    m_player = &m_services.soundPlayer();
    // Without an output device no recording is checked, and playSound returns at once for every
    // file.
    m_soundAvailable = m_player->hasOutput();
    connect(m_player, &SoundPlayer::failed, this, &frmPresentQA::soundFailed);
    m_soundFolder = soundFolder(paths.soundFolder, m_language.toStdString());
    m_instructions = BuildInstructions(m_language.toStdString());
    if (m_soundAvailable)
        checkRecordings();

    const ClientTexts& texts = textsFor(m_spanish);
    for (int i = 0; i < kChoices; ++i)
        m_row->setHelpText(i, m_soundAvailable ? texts.choiceWithSound : texts.choiceWithoutSound);

    // Fills the panels with the flow's first item behind the instructions. showItem shows the
    // panels, and the next lines hide them again.
    showItem(0);
    m_fraInstructions->show();
    m_instructionsShowing = true;
    showItemPanels(false);
}

// Recordings that are there but cannot be played are found before the client starts:
// staff hear of them once, and their texts are shown without sound.
void frmPresentQA::checkRecordings()
{
    std::vector<std::string> files;
    // The five instruction recordings, sections 0-4, are checked along with every item's question
    // and choices.
    for (int t = 0; t < 5; ++t)
        files.push_back(instructionSoundFile(m_soundFolder, t));
    for (m_cursor->moveFirst(); !m_cursor->atEnd(); m_cursor->moveNext()) {
        const QuestionItem& item = m_cursor->current();
        files.push_back(itemSoundFile(m_soundFolder, item));
        for (int n = 1; n <= item.choiceCount(); ++n)
            files.push_back(choiceSoundFile(m_soundFolder, item, n));
    }
    // The walk leaves the cursor at the end. showItem also rewinds it before use.
    m_cursor->moveFirst();
    std::sort(files.begin(), files.end());
    // Sorting and then unique removes duplicates. A recording shared by several items is checked
    // and counted once.
    files.erase(std::unique(files.begin(), files.end()), files.end());

    QStringList bad;
    for (const auto& file : files) {
        const QString path = QString::fromStdString(file);
        if (!QFileInfo::exists(path))
            continue; // a missing recording is simply not heard
        const std::string problem = wavProblem(file);
        if (problem.empty())
            continue;
        m_unplayable.insert(path);
        // At most five names are listed. For example, 8 bad files give a count of 8, five lines
        // and a trailing "...".
        if (bad.size() < 5)
            bad << QStringLiteral("%1: %2").arg(QFileInfo(path).fileName(), QString::fromStdString(problem));
    }
    if (m_unplayable.isEmpty())
        return;
    m_services.messages.show(
        this, QStringLiteral("Sound Error"),
        QStringLiteral("%1 recordings in %2 cannot be played, so their texts will be shown without sound:\n%3%4\n\n"
                       "Replace these files with valid WAV recordings when the test is over.")
            .arg(m_unplayable.size())
            .arg(QString::fromStdString(m_soundFolder), bad.join(QLatin1Char('\n')),
                 m_unplayable.size() > bad.size() ? QStringLiteral("\n...") : QString()),
        MsgIcon::Warning);
}

void frmPresentQA::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Only the first show loads; later shows, for example after a restore, change nothing.
    if (m_loaded)
        return;
    loadForm();
    if (!m_loadError.isEmpty()) {
        // Reported once the screen runs, then it closes as an abort would: nothing stored.
        QMetaObject::invokeMethod(
            this,
            [this] {
                m_services.messages.show(
                    this, windowTitle(),
                    QStringLiteral("The test cannot be presented.\n%1\n\nNo answers were stored.").arg(m_loadError),
                    MsgIcon::Critical);
                endWithoutStoring();
            },
            Qt::QueuedConnection);
        return;
    }
    activateForm();
}

void frmPresentQA::activateForm()
{
    applyLanguageTexts();
    m_row->ResetMenuHighlights();
    TestInstructions(0);
    playSound(instructionSoundFile(m_soundFolder, 0));
    // Set after the section 0 instructions. The client's first Enter then leads to section 1's
    // instructions, not straight to the first item.
    m_generalInstructions = true;
}

void frmPresentQA::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    scaleType();
}

// The type grows with the window: large enough to read at arm's length on any screen
// from 1024x768 up.
void frmPresentQA::scaleType()
{
    // For example, 1024x768 gives min(27, 25) = 25 px and 1920x1080 gives min(38, 48) = 38 px. The
    // result is held between 16 and 44.
    const int size = std::clamp(std::min(height() / 28, width() / 40), 16, 44);
    // An unchanged size skips the refit, so repeated resizes at one size cost nothing.
    if (size == m_typeSize)
        return;
    m_typeSize = size;
    setPixelSize(m_txtQuestion, size, false);
    for (int i = 0; i < kChoices; ++i) {
        auto* button = m_row->cmdMenuChoice(i);
        setPixelSize(button, size, button->font().bold());
        // For example, at 25 px the choice buttons are 75 px wide and at least 50 px high, and the
        // answer labels at least 62 px.
        button->setFixedWidth(size * 3);
        button->setMinimumHeight(size * 2);
        m_txtButtonText[static_cast<std::size_t>(i)]->setMinimumHeight(size * 5 / 2);
        setPixelSize(m_txtButtonText[static_cast<std::size_t>(i)], size,
                     m_txtButtonText[static_cast<std::size_t>(i)]->font().bold());
    }
    for (CaptionPanel* frame : {m_fraInstructions, m_fraQuestions, m_fraAnswer})
        setPixelSize(frame->captionLabel(), size * 3 / 4, frame->isHighlighted());
    setPixelSize(m_MsgPanel, size * 4 / 5, false);
    // The notes between sections and at the end are read by the client too, at arm's length.
    setStyleSheet(QStringLiteral("QMessageBox QLabel, QMessageBox QPushButton { font-size: %1px; }").arg(size));
    // Leaves room for two lines of help plus 12 px.
    m_MsgPanel->setMinimumHeight(QFontMetrics(m_MsgPanel->font()).height() * 2 + 12);
    fitInstructions();
}

// The instruction text in the largest type that shows it whole, so nothing needs scrolling.
void frmPresentQA::fitInstructions()
{
    QTextDocument* document = m_txtInstructions->document();
    const int height = m_txtInstructions->viewport()->height();
    int low = 14;
    // Searches from 14 px up to the window's type size. If even 14 px overflows, 14 is kept.
    int high = std::max(low, m_typeSize);
    if (!document->isEmpty() && height > 0) {
        // Wraps at the viewport's width, so the measured height matches what the box shows.
        document->setTextWidth(m_txtInstructions->viewport()->width());
        QFont font = m_txtInstructions->font();
        while (low < high) {
            // Rounds up so that low always moves. With low 14 and high 15, mid is 15, and the loop
            // ends either way.
            const int mid = (low + high + 1) / 2;
            font.setPixelSize(mid);
            document->setDefaultFont(font);
            if (document->size().height() <= height)
                low = mid;
            else
                high = mid - 1;
        }
    } else {
        // An empty text, or a viewport with no height yet, simply takes the full type size.
        low = high;
    }
    setPixelSize(m_txtInstructions, low, false);
    // The scroll bar is off, so the text is put back at its top.
    m_txtInstructions->verticalScrollBar()->setValue(0);
}

void frmPresentQA::TestInstructions(int Section)
{
    // Only sections 0-4 exist in the instruction texts; other numbers are ignored without a
    // message.
    if (Section < 0 || Section > 4)
        return;
    m_MsgPanel->setText(QStringLiteral("Read the instructions carefully, press the Enter key when done."));
    m_txtInstructions->clear();
    showItemPanels(false);
    m_fraInstructions->show();
    m_instructionsShowing = true;
    // Windows line ends are turned into plain newlines before display.
    m_txtInstructions->setPlainText(QString::fromStdString(m_instructions.text[static_cast<std::size_t>(Section)])
                                        .replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    fitInstructions();
    m_txtInstructions->setFocus(Qt::OtherFocusReason);
    // The box may have the focus already (one instruction follows another), or get it only
    // with the window: either way no focus event comes to show the client's own help.
    instructionsFocused();
}

void frmPresentQA::instructionsFocused()
{
    m_MsgPanel->setText(textsFor(m_spanish).whenReady);
    m_row->ResetMenuHighlights();
}

// Reached from Enter or Tab in the instruction box.
void frmPresentQA::instructionsDone()
{
    m_fraInstructions->hide();
    m_instructionsShowing = false;
    showItemPanels(true);
    if (m_generalInstructions) {
        m_generalInstructions = false;
        TestInstructions(1);
        // TestInstructions hides the item panels again, so the panels shown just above stay hidden
        // behind section 1's instructions.
        playSound(instructionSoundFile(m_soundFolder, 1));
        return;
    }
    // After any later instructions the already loaded item comes forward and the question gets the
    // focus.
    m_MsgPanel->setText(answeringHelp());
    focusQuestion();
}

void frmPresentQA::showItemPanels(bool on)
{
    m_frQandA->setVisible(on);
}

void frmPresentQA::showItem(int sectionInstructions)
{
    // Does nothing once the test has ended or when no bank is loaded.
    if (!m_cursor || m_ended)
        return;
    if (!m_instructionsShowing)
        showItemPanels(true);
    // The table was checked on loading: row n - 1 holds item n.
    m_cursor->moveFirst();
    // Walks from the first row to row item - 1. For item 3, that is moveFirst and then two
    // moveNext.
    for (int row = 1; row < m_flow.item(); ++row)
        m_cursor->moveNext();
    // An item number past the table's end keeps the previous display.
    if (!m_cursor->hasRow())
        return;
    // The section's instructions come first; the item is filled in behind them while they show.
    if (sectionInstructions != 0) {
        TestInstructions(sectionInstructions);
        playSound(instructionSoundFile(m_soundFolder, sectionInstructions));
    }

    const QuestionItem& item = m_cursor->current();
    m_txtQuestion->setPlainText(QString::number(item.ID) + QStringLiteral(". ") +
                                QString::fromStdString(item.TestQuestion));
    m_questionSound = itemSoundFile(m_soundFolder, item);
    for (int n = 1; n <= kChoices; ++n) {
        const std::string answer = item.answer(n);
        // Choices 1 and 2 always show. Choices 3-5 show only when they have text, and hidden ones
        // get no sound path, so playSound skips them.
        const bool present = n <= 2 || !answer.empty();
        m_row->sspMenuChoice(n - 1)->setVisible(present);
        m_txtButtonText[static_cast<std::size_t>(n - 1)]->setText(QString::fromStdString(answer));
        m_choiceSounds[static_cast<std::size_t>(n - 1)] = present ? choiceSoundFile(m_soundFolder, item, n) : "";
    }
    // A long question is shown from its beginning.
    m_txtQuestion->moveCursor(QTextCursor::Start);
}

void frmPresentQA::focusQuestion()
{
    // When the box already has the focus, or the window is inactive, no FocusIn will come, so the
    // question is highlighted and read here instead.
    if (m_txtQuestion->hasFocus() || !isActiveWindow())
        questionFocused();
    m_txtQuestion->setFocus(Qt::OtherFocusReason);
}

void frmPresentQA::questionFocused()
{
    // The question cannot take the focus over visible instructions, for example by a mouse click;
    // the focus goes back to them.
    if (m_instructionsShowing) {
        m_txtInstructions->setFocus(Qt::OtherFocusReason);
        return;
    }
    m_row->ResetMenuHighlights();
    setQuestionColours(true);
    m_MsgPanel->setText(answeringHelp());
    // Plays every time the question gains the focus. Tabbing back to it from a choice therefore
    // replays it, as the help text promises.
    playSound(m_questionSound);
}

void frmPresentQA::setQuestionColours(bool focused)
{
    // Focused: black text on the highlight colour. Unfocused: white text on the plain colour.
    if (focused)
        setBoxColours(m_txtQuestion, kHighlightColor, Qt::black);
    else
        setBoxColours(m_txtQuestion, kPlainColor, Qt::white);
}

void frmPresentQA::choiceHighlighted(int index)
{
    for (int i = 0; i < kChoices; ++i) {
        QLabel* text = m_txtButtonText[static_cast<std::size_t>(i)];
        QFont font = text->font();
        // The font is reset only on labels whose boldness changes.
        if (font.bold() != (i == index)) {
            font.setBold(i == index);
            text->setFont(font);
        }
    }
    // An index outside 0-4 only clears the bold and plays nothing.
    if (index >= 0 && index < kChoices)
        playSound(m_choiceSounds[static_cast<std::size_t>(index)]);
}

void frmPresentQA::selectChoice(int choice)
{
    // Answers count only while an item is on display and the test is running.
    if (m_instructionsShowing || m_ended || !m_cursor || !m_cursor->hasRow())
        return;
    // A hidden choice cannot be answered, for example a mouse press on choice 4 when the item has
    // three.
    if (choice < 1 || choice > kChoices || m_row->sspMenuChoice(choice - 1)->isHidden())
        return;
    const ClientTexts& texts = textsFor(m_spanish);
    // m_flow records the answer and moves on. Its Step says whether a section or the test ended,
    // and which section's instructions come next.
    const PresentationFlow::Step step = m_flow.answer(choice);
    if (step.sectionDone != 0) {
        if (m_player)
            m_player->stop();
        // The panels are hidden so the note is seen alone. After the modal note they return, and
        // the code falls through to show the next item.
        showItemPanels(false);
        m_services.messages.show(this, texts.noteTitle, texts.sectionDone, MsgIcon::Information);
        showItemPanels(true);
    } else if (step.testDone) {
        if (m_player)
            m_player->stop();
        showItemPanels(false);
        m_MsgPanel->clear();
        m_services.messages.show(this, texts.noteTitle, texts.testDone, MsgIcon::Information);
        // The return skips showItem: there is no next item after the test.
        finishTest();
        return;
    }
    showItem(step.sectionInstructions);
    // When section instructions opened, the focus stays on them.
    if (!m_instructionsShowing)
        focusQuestion();
}

void frmPresentQA::goBack()
{
    if (m_instructionsShowing || m_ended || !m_cursor)
        return;
    // Where the flow refuses to go back, the client hears a beep and the display stays.
    if (!m_flow.goBack()) {
        m_services.messages.beep();
        return;
    }
    // Passing 0 means going back never replays section instructions.
    showItem(0);
    focusQuestion();
}

void frmPresentQA::abortTest()
{
    if (m_ended)
        return;
    endWithoutStoring();
}

void frmPresentQA::endWithoutStoring()
{
    // Set first, so no handler reacts while the screen closes.
    m_ended = true;
    if (m_player)
        m_player->stop();
    auto& session = m_services.session;
    // In edit mode the record is left as it was; a new record is cleared and the current record
    // set to 1.
    if (!session.records.EditMode) {
        session.records.ClearCurrentRecord();
        session.records.setCurrentRecord(1);
    }
    // Tells the caller that the presentation did not complete.
    session.flow.continueFlag = false;
    // done() is called directly because reject() is overridden to do nothing.
    done(QDialog::Rejected);
}

void frmPresentQA::finishTest()
{
    showItemPanels(false);
    // Set before saving, so no key acts on the test while saves are retried.
    m_ended = true;
    // Repeats until a save succeeds, or until staff choose Cancel and pass the secret code. A
    // wrong code or OK tries again.
    for (;;) {
        if (saveResponses()) {
            m_services.session.flow.continueFlag = true;
            done(QDialog::Accepted);
            return;
        }
        // The client's answers are worth another try; only staff may give them up.
        const MsgAnswer answer = m_services.messages.show(
            this, windowTitle(),
            QStringLiteral("Ask the testing supervisor for help.\n\nOK tries to save the answers again. Cancel "
                           "ends the test without storing them; it asks for the secret code."),
            MsgIcon::Question, MsgButtons::OkCancel);
        if (answer == MsgAnswer::Cancel && secretCodeGate(m_services, this)) {
            endWithoutStoring();
            return;
        }
    }
}

bool frmPresentQA::saveResponses()
{
    RecordStore& store = m_services.session.records;
    ClientRecord& record = store.current();
    // A copy of the old responses is kept, so a failed save leaves the record as it was before.
    const auto before = record.Responses;
    record.Responses = m_flow.responses();
    try {
        store.SaveClientRecord(store.currentRecord());
        // Only a new record is committed; an edited one is just saved.
        if (!store.EditMode)
            store.CommitNewRecord();
        return true;
    } catch (const std::exception& e) {
        record.Responses = before;
        m_services.messages.show(this, windowTitle(),
                                 QStringLiteral("The answers could not be saved.\n%1").arg(errorMessage(e)),
                                 MsgIcon::Critical);
        return false;
    }
}

void frmPresentQA::playSound(const std::string& path)
{
    if (!m_soundAvailable || !m_player || path.empty())
        return;
    // Stops first, so a new highlight silences the previous recording even when the new file is
    // then skipped.
    m_player->stop();
    const QString file = QString::fromStdString(path);
    if (m_unplayable.contains(file) || !QFileInfo::exists(file))
        return;
    // Kept so soundFailed knows which file to mark as unplayable.
    m_lastPlayed = file;
    m_player->play(file);
}

void frmPresentQA::soundFailed(int number, const QString& description)
{
    // Each file fails once: afterwards its text is shown without sound.
    if (m_player)
        m_player->stop();
    // A failure before anything has played marks no file.
    if (!m_lastPlayed.isEmpty())
        m_unplayable.insert(m_lastPlayed);
    m_services.messages.show(this, QStringLiteral("Sound Error"),
                             QStringLiteral("Error %1:%2").arg(number).arg(description), MsgIcon::Critical);
}

void frmPresentQA::reject()
{
    // Neither Escape nor the window's close button ends the test.
}

bool frmPresentQA::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (watched == m_txtInstructions->viewport()) {
        if (type == QEvent::Resize) // the viewport has its new size by now; the box not yet
            fitInstructions();
    } else if (watched == m_txtInstructions) {
        if (type == QEvent::FocusIn) {
            instructionsFocused();
        } else if (type == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            // Only an unmodified, non-repeated Enter or Tab ends instructions, so holding Enter
            // cannot skip through one set after another.
            if ((isEnter(key) || key->key() == Qt::Key_Tab) && plain(key) && !key->isAutoRepeat())
                instructionsDone();
            // Every key is swallowed, so the client cannot scroll or Shift+Tab out of the
            // instructions.
            return true;
        }
    } else if (watched == m_txtQuestion) {
        if (type == QEvent::FocusIn) {
            questionFocused();
        } else if (type == QEvent::FocusOut) {
            setQuestionColours(false);
        } else if (type == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            // Down goes to the first choice, and Tab or Backtab move along the chain. All other
            // keys, including Up, are swallowed.
            if (plain(key) && key->key() == Qt::Key_Down)
                m_row->setFocusTo(0);
            else if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)
                moveFocusInTabOrder(m_txtQuestion, key->key() == Qt::Key_Tab);
            return true;
        }
    } else if (type == QEvent::MouseButtonDblClick) {
        // A double click is one answer: its second press would answer the next item,
        // which the client has not even seen.
        return true;
    } else if (type == QEvent::MouseButtonPress) {
        // Only presses on the answer labels select here. Presses on the buttons pass on to
        // MenuRow.
        for (int i = 0; i < kChoices; ++i) {
            if (watched == m_txtButtonText[static_cast<std::size_t>(i)]) {
                selectChoice(i + 1);
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace olp::gui
