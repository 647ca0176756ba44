// The on-screen test: instructions and items in both languages, the keys, section and
// test ends, going back, aborting, what is stored, and the sound: what is played,
// missing and broken recordings, no audio output and player errors.

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <SQLiteCpp/SQLiteCpp.h>
#include <filesystem>

#include "OnScreenTestSupport.h"
#include "core/records/RecordFile.h"
#include "gui/kit/MenuRow.h"
#include "gui/kit/ScreenHelpers.h"
#include "gui/onscreen/frmPresentQA.h"

using namespace olp;
using namespace olp::gui;
using namespace olp::gui::test;

namespace {

// Status line expected while an item's question has the focus in English; checked right after the
// opening instructions are passed.
const QString kAnswering =
    QStringLiteral("Use Up or Down arrow keys to highlight answer, then press Enter. Press F10 to go back to "
                   "previous question.");
// The Spanish counterpart of kAnswering, chosen at the same point when the fixture language is
// Spanish.
const QString kAnsweringEs =
    QStringLiteral("Oprima las teclas de flechas Hacia Arriba o Hacia Abajo para iluminar su respuesta. "
                   "Luego oprima la tecla «Enter». Oprima la tecla «F10» para ver la pregunta anterior.");

// A program folder with recordings, a new client and a silent player; the screen in
// the language asked for.
struct Fixture
{
    // Recordings are written before the client is created. The player is installed before open(),
    // because the recording played on opening goes through it. rowsBefore and countBefore are
    // taken last, so each test compares against the state the screen starts from.
    explicit Fixture(const std::string& language = "English", bool recordings = true)
    {
        if (recordings)
            writeRecordings(*home.session);
        newClient(*home.session);
        home.session->flow.language = language;
        home.services->setSoundPlayer(player);
        rowsBefore = home.session->database.rowCount();
        countBefore = home.session->records.recordCount();
    }

    // The screen is sized and shown, then the test waits until it is the active window, because
    // key() sends every keystroke to whatever widget has the focus. If activation fails, a warning
    // is logged instead of failing the test.
    std::unique_ptr<frmPresentQA> open()
    {
        auto screen = std::make_unique<frmPresentQA>(*home.services);
        screen->showNormal();
        screen->resize(1024, 768);
        screen->show();
        QApplication::processEvents();
        if (screen->isVisible() && !QTest::qWaitForWindowActive(screen.get()))
            qWarning("the test window did not become active");
        return screen;
    }

    TestHome home;
    RecordingSoundPlayer player;
    // Database row count and record count before the screen runs, so tests can show that exactly
    // one client was added, or none.
    int rowsBefore = 0;
    int countBefore = 0;
};

// Thin wrapper over control<T>() that finds a named child control of the screen.
template <typename T> T* child(QWidget* screen, const QString& name)
{
    return control<T>(screen, name);
}

QTextEdit* question(QWidget* s)
{
    return child<QTextEdit>(s, QStringLiteral("txtQuestion"));
}
QTextEdit* instructions(QWidget* s)
{
    return child<QTextEdit>(s, QStringLiteral("txtInstructions"));
}
// Rows are zero-based: choice k of an item is cmdMenuChoice(k-1).
QPushButton* choiceButton(QWidget* s, int row)
{
    return child<QPushButton>(s, QStringLiteral("cmdMenuChoice%1").arg(row));
}
QString status(QWidget* s)
{
    return child<QLabel>(s, QStringLiteral("MsgPanel"))->text();
}
bool instructionsShowing(QWidget* s)
{
    return child<QWidget>(s, QStringLiteral("fraInstructions"))->isVisible();
}

// Keys go to the focused widget rather than to the screen, so focus moves made by the screen are
// exercised. If nothing has the focus, QVERIFY2 records a failure and returns from this helper
// only.
void key(int k, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QWidget* target = QApplication::focusWidget();
    QVERIFY2(target, "nothing has the focus");
    QTest::keyClick(target, Qt::Key(k), mods);
}

// From the general instructions to item 1.
void passOpeningInstructions(QWidget* s)
{
    // The first Enter moves from the text of instructions 0 to instructions 1, and the second
    // shows item 1 with the question focused.
    QVERIFY(instructions(s)->hasFocus());
    key(Qt::Key_Return);
    QVERIFY(instructions(s)->hasFocus());
    key(Qt::Key_Return);
    QVERIFY(question(s)->hasFocus());
}

// Highlights choice k of the item on display with Down and answers it with Enter; the
// instructions of a section that begins are passed with Enter as well.
void answer(frmPresentQA* s, int k)
{
    // From the question, the first Down reaches row 0, so k Downs reach row k-1. For example, k =
    // 2 takes two Downs and lands on cmdMenuChoice1.
    QVERIFY(question(s)->hasFocus());
    for (int i = 0; i < k; ++i)
        key(Qt::Key_Down);
    QVERIFY(choiceButton(s, k - 1)->hasFocus());
    key(Qt::Key_Return);
    // The visibility check matters after the last item, when the window has closed. Otherwise a
    // second Enter passes the next section's instructions.
    if (s->isVisible() && instructionsShowing(s))
        key(Qt::Key_Return);
}

// What the window system delivers for a double click: a click, then a double-click press
// and its release.
void doubleClick(QWidget* target)
{
    // Simulates the full event sequence, so a test can show that the second press does not also
    // answer the next item.
    QTest::mouseClick(target, Qt::LeftButton);
    QTest::mouseDClick(target, Qt::LeftButton);
    QTest::mouseRelease(target, Qt::LeftButton);
}

// The highest choice an item has, for answering every item with something different.
int choicesOf(int item)
{
    // Used with a modulus so the chosen answer always stays within the item's range.
    return TestSpec::choiceCountOfItem(item);
}

ClientRecord storedRecord(Session& session, int n)
{
    // The whole pretest file is read back. n is 1-based, and any n outside 1..size yields an empty
    // ClientRecord instead of an out-of-range index.
    const auto records = RecordFile(session.paths.pretestFile).readAll();
    return n >= 1 && n <= static_cast<int>(records.size()) ? records[static_cast<std::size_t>(n - 1)] : ClientRecord{};
}

} // namespace

class TestFrmPresentQA : public QObject
{
    Q_OBJECT

private slots:
    // Applies the program's look once for every test in this class.
    void initTestCase() { applyProgramLook(); }

    // Each row gives a language, the window caption expected in that language, and its "press
    // Enter" status text.
    void opensOnTheGeneralInstructions_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("whenReady");
        QTest::newRow("English") << "English"
                                 << "Question Presentation"
                                 << "When ready press Enter to continue.";
        QTest::newRow("Spanish") << "Spanish"
                                 << "Presentación de preguntas"
                                 << "Oprima la tecla «Enter» para seguir.";
    }
    void opensOnTheGeneralInstructions()
    {
        QFETCH(QString, language);
        QFETCH(QString, caption);
        QFETCH(QString, whenReady);
        Fixture f(language.toStdString());
        auto s = f.open();
        QCOMPARE(s->windowTitle(), caption);
        QVERIFY(instructionsShowing(s.get()));
        QVERIFY(!child<QWidget>(s.get(), QStringLiteral("frQandA"))->isVisible());
        const Instructions texts = BuildInstructions(language.toStdString());
        // The stored instruction text uses CRLF line ends, while QTextEdit's plain text uses LF,
        // so the expected text is converted before comparing.
        QCOMPARE(instructions(s.get())->toPlainText(),
                 QString::fromStdString(texts.text[0]).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
        QVERIFY(instructions(s.get())->hasFocus());
        QCOMPARE(status(s.get()), whenReady);
        QCOMPARE(f.player.playedNames(), QStringList{QStringLiteral("Inst0.wav")});
        // The opening recording comes from the sound folder of the chosen language.
        QVERIFY(f.player.played.first().endsWith(QStringLiteral("/OLPPrePost/sound/") + language +
                                                 QStringLiteral("/Inst0.wav")));

        // Keys other than Enter and Tab do nothing; F10 has no item to go back to.
        for (int k : {Qt::Key_Down, Qt::Key_Space, Qt::Key_A, Qt::Key_Escape, Qt::Key_F10})
            key(k);
        QVERIFY(instructionsShowing(s.get()));
        // Unlike F10 on item 1, which beeps, F10 while the instructions show makes no beep at all.
        QCOMPARE(f.home.messages.beeps, 0);
        QVERIFY(s->isVisible());

        key(Qt::Key_Tab); // Tab ends the instructions as Enter does
        QCOMPARE(instructions(s.get())->toPlainText(),
                 QString::fromStdString(texts.text[1]).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
        QCOMPARE(status(s.get()), whenReady);
        QCOMPARE(f.player.lastName(), QStringLiteral("Inst1.wav"));
        key(Qt::Key_Return);
        QVERIFY(!instructionsShowing(s.get()));
        QVERIFY(question(s.get())->hasFocus());
        // The second Enter leaves the instructions and shows item 1, numbered "1. ", with its
        // recording.
        QCOMPARE(s->itemOnDisplay(), 1);
        QVERIFY(question(s.get())->toPlainText().startsWith(QStringLiteral("1. ")));
        QCOMPARE(f.player.lastName(), QStringLiteral("Q001.wav"));
        QCOMPARE(status(s.get()), language == QStringLiteral("Spanish") ? kAnsweringEs : kAnswering);
        // While the question has the focus, its background uses the highlight colour and its text
        // is black.
        const QPalette lit = question(s.get())->palette();
        QCOMPARE(lit.color(QPalette::Base), kHighlightColor);
        QCOMPARE(lit.color(QPalette::Text), QColor(Qt::black));
    }

    void itemShowsItsNumberTextAndChoices()
    {
        Fixture f;
        auto s = f.open();
        passOpeningInstructions(s.get());
        // A cursor opened on the question bank independently gives the text item 1 should show.
        ItemCursor cursor(f.home.session->paths.questionBank, "English");
        const QuestionItem& first = cursor.current();
        QCOMPARE(question(s.get())->toPlainText(), QStringLiteral("1. ") + QString::fromStdString(first.TestQuestion));
        QCOMPARE(child<QLabel>(s.get(), QStringLiteral("txtButtonText0"))->text(), QStringLiteral("True"));
        QCOMPARE(child<QLabel>(s.get(), QStringLiteral("txtButtonText1"))->text(), QStringLiteral("False"));
        // A two-choice item hides rows 3 to 5; Down and Up move among what is shown.
        for (int row : {2, 3, 4})
            QVERIFY(!child<QWidget>(s.get(), QStringLiteral("sspMenuChoice%1").arg(row))->isVisible());
        key(Qt::Key_Down);
        QVERIFY(choiceButton(s.get(), 0)->hasFocus());
        QCOMPARE(f.player.lastName(), QStringLiteral("True.wav"));
        QVERIFY(child<QLabel>(s.get(), QStringLiteral("txtButtonText0"))->font().bold());
        // A focused choice is shown in bold with a highlighted panel, and its recording is played.
        QCOMPARE(child<QWidget>(s.get(), QStringLiteral("sspMenuChoice0"))->palette().color(QPalette::Window),
                 kHighlightColor);
        QCOMPARE(status(s.get()),
                 QStringLiteral("Press Enter to select this answer. Press Tab or Arrows to hear question again."));
        // Once a choice has the focus, the question returns to the plain colour.
        QCOMPARE(question(s.get())->palette().color(QPalette::Base), kPlainColor);
        key(Qt::Key_Down);
        QVERIFY(choiceButton(s.get(), 1)->hasFocus());
        QVERIFY(!child<QLabel>(s.get(), QStringLiteral("txtButtonText0"))->font().bold());
        QCOMPARE(f.player.lastName(), QStringLiteral("False.wav"));
        key(Qt::Key_Down); // past the last shown choice: back to the question, heard again
        QVERIFY(question(s.get())->hasFocus());
        QCOMPARE(f.player.lastName(), QStringLiteral("Q001.wav"));
        // Up from row 0 goes back to the question, which is the reverse of the first Down.
        key(Qt::Key_Down);
        key(Qt::Key_Up);
        QVERIFY(question(s.get())->hasFocus());
        // Tab cycles question, row 0, row 1, and then back to the question on a two-choice item.
        key(Qt::Key_Tab);
        QVERIFY(choiceButton(s.get(), 0)->hasFocus());
        key(Qt::Key_Tab);
        key(Qt::Key_Tab);
        QVERIFY(question(s.get())->hasFocus());
        // The question cannot be edited and letters do nothing.
        const QString text = question(s.get())->toPlainText();
        key(Qt::Key_X);
        key(Qt::Key_Backspace);
        QCOMPARE(question(s.get())->toPlainText(), text);
        QCOMPARE(s->itemOnDisplay(), 1);
    }

    void sectionBoundaries_data()
    {
        QTest::addColumn<int>("last");
        QTest::addColumn<int>("section");
        QTest::addColumn<int>("rowsShown");
        // Each row gives the last item of a section, the number of the next section's
        // instructions, and how many choice rows that section's first item shows.
        QTest::newRow("88/89") << 88 << 2 << 4;
        QTest::newRow("121/122") << 121 << 3 << 2;
        QTest::newRow("131/132") << 131 << 4 << 4;
    }
    void sectionBoundaries()
    {
        QFETCH(int, last);
        QFETCH(int, section);
        QFETCH(int, rowsShown);
        Fixture f;
        auto s = f.open();
        passOpeningInstructions(s.get());
        // Items 1 to last-1 are answered with choice 1, and answer() passes any section
        // instructions met on the way. For example, the 121 row crosses the 88/89 boundary first.
        for (int item = 1; item < last; ++item)
            answer(s.get(), 1);
        QCOMPARE(s->itemOnDisplay(), last);
        // Notes from earlier boundaries are cleared, so shown[0] is the note for this boundary.
        f.home.messages.clear();
        bool panelsHiddenDuringMessage = false;
        // Records whether the question panels are hidden at the moment the note appears, not after
        // it closes.
        f.home.messages.onShow = [&](const ShownMessage&) {
            panelsHiddenDuringMessage = !child<QWidget>(s.get(), QStringLiteral("frQandA"))->isVisible();
        };
        // The last item is answered by hand with choice 2, so the next section's instructions are
        // not passed automatically and can be inspected.
        key(Qt::Key_Down);
        key(Qt::Key_Down);
        key(Qt::Key_Return);
        QCOMPARE(f.home.messages.shown.size(), std::size_t(1));
        QCOMPARE(f.home.messages.shown[0].title, QStringLiteral("Presentation Note"));
        QCOMPARE(f.home.messages.shown[0].text,
                 QStringLiteral("You have completed this part of the test. Press Enter to continue."));
        QVERIFY(panelsHiddenDuringMessage);
        QCOMPARE(s->answerOf(last), 2);
        // The next section's instructions, with their recording, before its first item.
        QVERIFY(instructionsShowing(s.get()));
        QVERIFY(instructions(s.get())->hasFocus());
        QCOMPARE(instructions(s.get())->toPlainText(),
                 QString::fromStdString(BuildInstructions("English").text[static_cast<std::size_t>(section)])
                     .replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
        QCOMPARE(f.player.lastName(), QStringLiteral("Inst%1.wav").arg(section));
        key(Qt::Key_Return);
        QCOMPARE(s->itemOnDisplay(), last + 1);
        QVERIFY(question(s.get())->toPlainText().startsWith(QStringLiteral("%1. ").arg(last + 1)));
        QVERIFY(question(s.get())->hasFocus());
        // Only the first rowsShown rows of the five are visible. For example, item 122 shows 2
        // rows.
        for (int row = 0; row < 5; ++row)
            QCOMPARE(child<QWidget>(s.get(), QStringLiteral("sspMenuChoice%1").arg(row))->isVisible(), row < rowsShown);
        // Passing the section instructions adds no further message.
        QCOMPARE(f.home.messages.shown.size(), std::size_t(1));
    }

    void f10OnItemOneBeepsAndChangesNothing()
    {
        Fixture f;
        auto s = f.open();
        passOpeningInstructions(s.get());
        key(Qt::Key_F10);
        QCOMPARE(f.home.messages.beeps, 1);
        QCOMPARE(s->itemOnDisplay(), 1);
        key(Qt::Key_Down);
        key(Qt::Key_F10); // from a choice as well
        QCOMPARE(f.home.messages.beeps, 2);
        QCOMPARE(s->itemOnDisplay(), 1);
        // Up returns the focus to the question, which answer() requires before it starts pressing
        // Down.
        key(Qt::Key_Up);
        answer(s.get(), 2);
        QCOMPARE(s->itemOnDisplay(), 2);
        key(Qt::Key_F10);
        QCOMPARE(s->itemOnDisplay(), 1);
        QVERIFY(question(s.get())->hasFocus());
        QCOMPARE(f.player.lastName(), QStringLiteral("Q001.wav"));
        key(Qt::Key_F10);
        QCOMPARE(f.home.messages.beeps, 3);
        QCOMPARE(s->itemOnDisplay(), 1);
        QCOMPARE(s->answerOf(1), 2); // the earlier answer stays until replaced
        answer(s.get(), 1);
        QCOMPARE(s->itemOnDisplay(), 2);
        QCOMPARE(s->answerOf(1), 1);
    }

    void f10OnItem89GoesBackWithoutSectionTexts()
    {
        Fixture f;
        auto s = f.open();
        passOpeningInstructions(s.get());
        for (int item = 1; item <= 88; ++item)
            answer(s.get(), 2);
        QCOMPARE(s->itemOnDisplay(), 89);
        f.home.messages.clear();
        // Only plays made after this point are checked, so earlier instruction recordings do not
        // count.
        const int playsBefore = f.player.played.size();
        key(Qt::Key_F10);
        QCOMPARE(s->itemOnDisplay(), 88);
        QVERIFY(!instructionsShowing(s.get()));
        QVERIFY(f.home.messages.shown.empty());
        // Going back from a section's first item shows item 88 directly: no note, no instructions
        // and no Inst2.wav.
        QVERIFY(!f.player.playedNames().mid(playsBefore).contains(QStringLiteral("Inst2.wav")));
        QCOMPARE(f.player.lastName(), QStringLiteral("Q088.wav"));
        QCOMPARE(s->answerOf(88), 2);
        // Answering 88 again: the section message and the section 2 instructions again.
        answer(s.get(), 1);
        QCOMPARE(f.home.messages.shown.size(), std::size_t(1));
        QCOMPARE(f.home.messages.shown[0].title, QStringLiteral("Presentation Note"));
        QCOMPARE(f.player.playedNames().mid(playsBefore).count(QStringLiteral("Inst2.wav")), 1);
        QCOMPARE(s->itemOnDisplay(), 89);
        QCOMPARE(s->answerOf(88), 1);
    }

    void wholeTestStoresTheLastChoices()
    {
        Fixture f;
        auto s = f.open();
        passOpeningInstructions(s.get());
        std::string expected;
        for (int item = 1; item <= 147; ++item) {
            // Varies answers across items. For example, item 1 has two choices, so (1*7)%2 + 1 =
            // 2; an item with four choices at item 5 gives (35%4) + 1 = 4.
            const int k = (item * 7) % choicesOf(item) + 1;
            answer(s.get(), k);
            expected += static_cast<char>('0' + k);
            // Right after item 40 is answered, the display is on item 41, so F10 returns to 40.
            if (item == 40) {
                // Back to 40 and a different answer; the last choice counts.
                key(Qt::Key_F10);
                QCOMPARE(s->itemOnDisplay(), 40);
                // Any answer other than k proves that the later choice replaces the earlier one.
                const int changed = k == 1 ? 2 : 1;
                answer(s.get(), changed);
                expected.back() = static_cast<char>('0' + changed);
            }
        }
        // After item 147 the dialog closes as accepted, and the continue flag is set for the next
        // step.
        QVERIFY(!s->isVisible());
        QCOMPARE(s->result(), int(QDialog::Accepted));
        QVERIFY(f.home.session->flow.continueFlag);
        const auto& end = f.home.messages.shown.back();
        QCOMPARE(end.title, QStringLiteral("Presentation Note"));
        QCOMPARE(end.text, QStringLiteral("You have completed the test. Thank you for your participation.\n\n"
                                          "Press Enter to continue."));
        // The status line is empty once the test has ended.
        QCOMPARE(status(s.get()), QString());

        Session& session = *f.home.session;
        QCOMPARE(session.records.recordCount(), f.countBefore + 1);
        // The newest record is the last one in the pretest file.
        const ClientRecord stored = storedRecord(session, session.records.recordCount());
        QCOMPARE(QString::fromStdString(stored.Responses.str()), QString::fromStdString(expected));
        QCOMPARE(QString::fromStdString(stored.Name.str()).trimmed(), QStringLiteral("ONSCREEN, OLIVIA"));
        // The same responses must also appear in the database row of the fixture client.
        const auto row = session.database.findFirstBySSN("123-45-6789");
        QVERIFY(row.has_value());
        QCOMPARE(QString::fromStdString(row->record.Responses.str()), QString::fromStdString(expected));
        QCOMPARE(session.database.rowCount(), f.rowsBefore + 1);
    }

    void spanishTestSpeaksSpanishThroughout()
    {
        Fixture f("Spanish");
        auto s = f.open();
        passOpeningInstructions(s.get());
        QCOMPARE(child<QLabel>(s.get(), QStringLiteral("txtButtonText0"))->text(), QStringLiteral("Cierto"));
        key(Qt::Key_Down);
        QCOMPARE(status(s.get()),
                 QStringLiteral("Ilumine la respuesta que usted escoja y luego oprima la tecla «Enter»."));
        QVERIFY(f.player.played.last().endsWith(QStringLiteral("/sound/Spanish/True.wav")));
        // Back to the question, so answer() can start from it.
        key(Qt::Key_Up);
        for (int item = 1; item <= 147; ++item)
            answer(s.get(), 1);
        QVERIFY(!s->isVisible());
        QStringList titles, texts;
        for (const auto& m : f.home.messages.shown) {
            titles << m.title;
            texts << m.text;
        }
        // Four notes share the Spanish title: three section boundaries (after 88, 121 and 131) and
        // the end of the test.
        QCOMPARE(titles, QStringList(4, QStringLiteral("Nota de Presentación")));
        QCOMPARE(texts.first(),
                 QStringLiteral("Usted ha terminado esta parte de la prueba. Oprima la tecla «Enter» para seguir."));
        QCOMPARE(texts.last(), QStringLiteral("Usted ha terminado la prueba. Se le agradece su participación.\n\n"
                                              "Oprima la tecla «Enter» para terminar."));
        QCOMPARE(f.home.session->records.recordCount(), f.countBefore + 1);
    }

    void abortLeavesNoTrace_data()
    {
        QTest::addColumn<bool>("onInstructions");
        QTest::newRow("during the items") << false;
        QTest::newRow("during instructions") << true;
    }
    void abortLeavesNoTrace()
    {
        QFETCH(bool, onInstructions);
        Fixture f;
        // The pretest file is read before the screen opens, so the test can show that aborting
        // leaves it unchanged byte for byte.
        const auto fileBefore = RecordFile(f.home.session->paths.pretestFile).readAll();
        auto s = f.open();
        if (!onInstructions) {
            passOpeningInstructions(s.get());
            for (int item = 1; item <= 20; ++item)
                answer(s.get(), 1);
            // The Down leaves the focus on a choice, so the abort is tested from a choice as well
            // as from the instructions.
            key(Qt::Key_Down);
        }
        // Alt+Shift+F10 aborts the test. The dialog closes as rejected and the continue flag stays
        // cleared.
        key(Qt::Key_F10, Qt::AltModifier | Qt::ShiftModifier);
        QVERIFY(!s->isVisible());
        QCOMPARE(s->result(), int(QDialog::Rejected));
        Session& session = *f.home.session;
        QVERIFY(!session.flow.continueFlag);
        QCOMPARE(session.records.recordCount(), f.countBefore);
        // The current record is 1, and the entry one past the last stored record has a blank name
        // and blank responses: no partial client is kept.
        QCOMPARE(session.records.currentRecord(), 1);
        QCOMPARE(QString::fromStdString(session.records.entry(f.countBefore + 1).Name.str()).trimmed(), QString());
        QCOMPARE(QString::fromStdString(session.records.entry(f.countBefore + 1).Responses.str()).trimmed(), QString());
        QCOMPARE(RecordFile(session.paths.pretestFile).readAll(), fileBefore);
        QCOMPARE(session.database.countRows(), f.rowsBefore);
        // Nothing is left playing once the screen has closed.
        QVERIFY(f.player.playing.isEmpty());
    }

    void clientCannotCloseTheWindow()
    {
        Fixture f;
        auto s = f.open();
        passOpeningInstructions(s.get());
        // Neither Escape nor a close request hides the window, and no record is written.
        key(Qt::Key_Escape);
        QVERIFY(s->isVisible());
        s->close();
        QVERIFY(s->isVisible());
        QCOMPARE(f.home.session->records.recordCount(), f.countBefore);
    }

    void mouseClickOnAChoiceSelectsIt()
    {
        Fixture f;
        auto s = f.open();
        passOpeningInstructions(s.get());
        // Clicking a choice's label answers the item just as the button does.
        QTest::mouseClick(child<QLabel>(s.get(), QStringLiteral("txtButtonText1")), Qt::LeftButton);
        QCOMPARE(s->answerOf(1), 2);
        QCOMPARE(s->itemOnDisplay(), 2);
        QTest::mouseClick(choiceButton(s.get(), 0), Qt::LeftButton);
        QCOMPARE(s->answerOf(2), 1);
        QCOMPARE(s->itemOnDisplay(), 3);
        // Keys are sent straight to the widgets here, not through the focus. Space on a focused
        // choice button selects it.
        QTest::keyClick(question(s.get()), Qt::Key_Down);
        QTest::keyClick(choiceButton(s.get(), 0), Qt::Key_Space);
        QCOMPARE(s->answerOf(3), 1);
    }

    void aDoubleClickIsOneAnswer()
    {
        Fixture f;
        auto s = f.open();
        passOpeningInstructions(s.get());
        doubleClick(choiceButton(s.get(), 1));
        QCOMPARE(s->answerOf(1), 2);
        // An item that has not been answered reports 0.
        QCOMPARE(s->answerOf(2), 0);
        QCOMPARE(s->itemOnDisplay(), 2);
        doubleClick(child<QLabel>(s.get(), QStringLiteral("txtButtonText0")));
        QCOMPARE(s->answerOf(2), 1);
        QCOMPARE(s->answerOf(3), 0);
        QCOMPARE(s->itemOnDisplay(), 3);
    }

    void withoutAudioOutputTheTestIsSilent_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("help");
        QTest::newRow("English") << "English"
                                 << "Press Enter to select this answer.";
        QTest::newRow("Spanish") << "Spanish"
                                 << "Ilumine la respuesta que usted escoja y luego oprima la tecla «Enter».";
    }
    void withoutAudioOutputTheTestIsSilent()
    {
        QFETCH(QString, language);
        QFETCH(QString, help);
        Fixture f(language.toStdString());
        // Audio output is switched off before the screen opens, so the screen starts without
        // sound.
        f.player.output = false;
        auto s = f.open();
        QVERIFY(!s->soundAvailable());
        passOpeningInstructions(s.get());
        key(Qt::Key_Down);
        // Without sound, the English help drops the part about hearing the question again (compare
        // the help shown while sound is on). The Spanish help is the same in both cases.
        QCOMPARE(status(s.get()), help);
        key(Qt::Key_Return);
        QCOMPARE(s->itemOnDisplay(), 2);
        QVERIFY(f.player.played.isEmpty());
        QVERIFY(f.home.messages.shown.empty());
    }

    void missingRecordingsAreSkippedSilently()
    {
        Fixture f;
        // The recordings are removed before the screen opens, so the screen meets missing files
        // from its start.
        std::filesystem::remove(f.home.session->paths.soundFolder + "/OLPPrePost/sound/English/Q002.wav");
        std::filesystem::remove(f.home.session->paths.soundFolder + "/OLPPrePost/sound/English/Inst1.wav");
        auto s = f.open();
        passOpeningInstructions(s.get());
        answer(s.get(), 1);
        QCOMPARE(s->itemOnDisplay(), 2);
        QVERIFY(!f.player.playedNames().contains(QStringLiteral("Q002.wav")));
        QVERIFY(!f.player.playedNames().contains(QStringLiteral("Inst1.wav")));
        QVERIFY(f.home.messages.shown.empty());
        QVERIFY(question(s.get())->toPlainText().startsWith(QStringLiteral("2. ")));
    }

    void brokenRecordingIsReportedBeforeTheTestAndNeverPlayed()
    {
        Fixture f;
        // The temporary stream writes text into True.wav and is closed at the end of the
        // statement, before the screen opens.
        std::ofstream(f.home.session->paths.soundFolder + "/OLPPrePost/sound/English/True.wav", std::ios::binary)
            << "this is no recording";
        auto s = f.open();
        QCOMPARE(f.home.messages.shown.size(), std::size_t(1));
        QCOMPARE(f.home.messages.shown[0].title, QStringLiteral("Sound Error"));
        // The broken recording is reported in one message as the screen opens, before any
        // instructions are passed.
        QVERIFY(f.home.messages.shown[0].text.startsWith(QStringLiteral("1 recordings in ")));
        QVERIFY(f.home.messages.shown[0].text.contains(QStringLiteral("True.wav: it is not a WAV file")));
        passOpeningInstructions(s.get());
        key(Qt::Key_Down);
        QVERIFY(choiceButton(s.get(), 0)->hasFocus());
        // The second Down plays False.wav, and True.wav is skipped without a second report.
        key(Qt::Key_Down);
        QCOMPARE(f.player.lastName(), QStringLiteral("False.wav"));
        QVERIFY(!f.player.playedNames().contains(QStringLiteral("True.wav")));
    }

    void playerErrorIsShownOnceAndTheTestGoesOn()
    {
        Fixture f;
        auto s = f.open();
        passOpeningInstructions(s.get());
        key(Qt::Key_Down);
        QCOMPARE(f.player.lastName(), QStringLiteral("True.wav"));
        // A player error with code 7 is shown as "Error 7:" followed by its text, with a critical
        // icon.
        f.player.fail(7, QStringLiteral("The device is busy."));
        QCOMPARE(f.home.messages.shown.size(), std::size_t(1));
        QCOMPARE(f.home.messages.shown[0].title, QStringLiteral("Sound Error"));
        QCOMPARE(f.home.messages.shown[0].text, QStringLiteral("Error 7:The device is busy."));
        QCOMPARE(f.home.messages.shown[0].icon, MsgIcon::Critical);
        key(Qt::Key_Return);
        QCOMPARE(s->itemOnDisplay(), 2);
        key(Qt::Key_Down); // item 2's first choice reads the same file: not played again
        QVERIFY(choiceButton(s.get(), 0)->hasFocus());
        QCOMPARE(f.player.playedNames().count(QStringLiteral("True.wav")), 1);
        QCOMPARE(f.home.messages.shown.size(), std::size_t(1));
    }

    void soundOfEachControlCutsThePrevious()
    {
        Fixture f;
        auto s = f.open();
        passOpeningInstructions(s.get());
        // Stop count before the two Downs. Each control that takes the focus stops the previous
        // sound before playing its own.
        const int stops = f.player.stops;
        key(Qt::Key_Down);
        key(Qt::Key_Down);
        QVERIFY(f.player.stops >= stops + 2);
        // The file playing now is the one for the last control focused.
        QCOMPARE(f.player.playing.section(QLatin1Char('/'), -1), QStringLiteral("False.wav"));
    }

    void tableThatCannotBePresentedStoresNothing_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("says");
        // Each row gives a change made to the question bank and a fragment of the message the
        // screen must show for it.
        QTest::newRow("missing row") << "DELETE FROM English WHERE ID = 60"
                                     << "item ID 61 where item 60 belongs";
        QTest::newRow("item without choices") << "UPDATE English SET ANSWER1 = NULL, ANSWER2 = NULL WHERE ID = 3"
                                              << "no choice 1 for item 3";
        QTest::newRow("missing field") << "ALTER TABLE English DROP COLUMN ChoiceAudio3"
                                       << "has no field ChoiceAudio3";
        QTest::newRow("no table") << "DROP TABLE English"
                                  << "has no table \"English\"";
    }
    void tableThatCannotBePresentedStoresNothing()
    {
        QFETCH(QString, sql);
        QFETCH(QString, says);
        Fixture f;
        {
            SQLite::Database db(f.home.session->paths.questionBank, SQLite::OPEN_READWRITE);
            db.exec(sql.toStdString());
        }
        auto s = f.open();
        // QTRY_VERIFY keeps the event loop running until the screen closes by itself after its
        // message.
        QTRY_VERIFY(!s->isVisible());
        QCOMPARE(f.home.messages.shown.size(), std::size_t(1));
        QVERIFY(f.home.messages.shown[0].text.startsWith(QStringLiteral("The test cannot be presented.")));
        QVERIFY2(f.home.messages.shown[0].text.contains(says), qPrintable(f.home.messages.shown[0].text));
        QVERIFY(!f.home.session->flow.continueFlag);
        QCOMPARE(f.home.session->records.recordCount(), f.countBefore);
        QCOMPARE(f.home.session->database.countRows(), f.rowsBefore);
        QVERIFY(f.player.played.isEmpty());
    }

    void failedSaveKeepsTheAnswersUntilStaffDecide()
    {
        Fixture f;
        Session& session = *f.home.session;
        const std::string goodFile = session.paths.pretestFile;
        // The record file is placed in a folder that does not exist, so the first save fails.
        session.records.setRecordFile(f.home.path(QStringLiteral("no-such-folder/OLPPRE.DAT")).toStdString());
        auto s = f.open();
        passOpeningInstructions(s.get());
        for (int item = 1; item < 147; ++item)
            answer(s.get(), 1);
        // First save fails; OK tries again, which succeeds once the file can be written.
        f.home.messages.answers = {MsgAnswer::Ok, MsgAnswer::Ok, MsgAnswer::Ok};
        // When the retry prompt with OK and Cancel appears, the good file is restored, so the
        // retry after OK succeeds.
        f.home.messages.onShow = [&](const ShownMessage& m) {
            if (m.buttons == MsgButtons::OkCancel)
                session.records.setRecordFile(goodFile);
        };
        answer(s.get(), 2);
        QVERIFY(!s->isVisible());
        QVERIFY(session.flow.continueFlag);
        QStringList shown;
        for (const auto& m : f.home.messages.shown)
            shown << m.text.section(QLatin1Char('\n'), 0, 0);
        // Only the first line of each message is compared: the end note, the save failure, and the
        // request for help.
        QCOMPARE(shown.mid(shown.size() - 3),
                 (QStringList{QStringLiteral("You have completed the test. Thank you for your "
                                             "participation."),
                              QStringLiteral("The answers could not be saved."),
                              QStringLiteral("Ask the testing supervisor for help.")}));
        QCOMPARE(session.records.recordCount(), f.countBefore + 1);
        // 146 answers of choice 1 followed by choice 2 on item 147.
        QCOMPARE(storedRecord(session, f.countBefore + 1).Responses.str(), std::string(146, '1') + "2");
    }

    void failedSaveGivenUpOnlyWithTheSecretCode()
    {
        Fixture f;
        Session& session = *f.home.session;
        session.records.setRecordFile(f.home.path(QStringLiteral("no-such-folder/OLPPRE.DAT")).toStdString());
        auto s = f.open();
        passOpeningInstructions(s.get());
        for (int item = 1; item <= 146; ++item)
            answer(s.get(), 1);
        // Cancel, a wrong code refused (tries again, fails), Cancel, the right code.
        f.home.messages.answers = {MsgAnswer::Ok, MsgAnswer::Ok, MsgAnswer::Cancel,
                                   MsgAnswer::Ok, MsgAnswer::Ok, MsgAnswer::Cancel};
        // Each pair answers one code prompt, in order. Three prompts are expected before the save
        // is given up.
        f.home.opener->inputs = {{QStringLiteral("X"), false}, {QString(), true}, {QStringLiteral("k"), false}};
        answer(s.get(), 1);
        QVERIFY(!s->isVisible());
        QVERIFY(!session.flow.continueFlag);
        QCOMPARE(session.records.recordCount(), f.countBefore);
        QCOMPARE(f.home.opener->inputRequests.size(), std::size_t(3));
        // When the save is given up, no record and no database row are added, and the continue
        // flag stays cleared.
        QCOMPARE(session.database.countRows(), f.rowsBefore);
    }

    void typeScalesWithTheWindow()
    {
        Fixture f;
        auto s = f.open();
        passOpeningInstructions(s.get());
        s->resize(1024, 768);
        QApplication::processEvents();
        // Baseline font size at 1024x768. It must be at least 24 pixels and grow with a larger
        // window.
        const int small = question(s.get())->font().pixelSize();
        QVERIFY2(small >= 24, qPrintable(QString::number(small)));
        s->resize(1600, 1200);
        QApplication::processEvents();
        QVERIFY(question(s.get())->font().pixelSize() > small);
        s->resize(1024, 768);
        QApplication::processEvents();
        // Everything of an item fits at 1024x768: the longest choices are readable whole.
        QCOMPARE(question(s.get())->font().pixelSize(), small);
        // Rows 0 and 1 are the two choices of item 1. Their panels must end inside the window.
        for (int row = 0; row < 2; ++row) {
            QWidget* panel = child<QWidget>(s.get(), QStringLiteral("sspMenuChoice%1").arg(row));
            QVERIFY(panel->geometry().bottom() <= s->height());
        }
    }
};

QTEST_MAIN(TestFrmPresentQA)
#include "TestFrmPresentQA.moc"
