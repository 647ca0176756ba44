// The menu panel and the menu screen built on it: what the menu-like screens share.

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include "GuiTestSupport.h"
#include "gui/kit/MenuPanel.h"

using namespace olp::gui;
using namespace olp::gui::test;

namespace {

// The three captions and help texts. The tests compare each button's text, each row help text and
// the status line against these entries by index.
const std::vector<MenuChoice> kChoices{{QStringLiteral("First"), QStringLiteral("Help for first.")},
                                       {QStringLiteral("Second"), QStringLiteral("Help for second.")},
                                       {QStringLiteral("Third"), QStringLiteral("Help for third.")}};

// A menu screen that records its choices and can open on any of them.
class ChoiceScreen : public MenuDialog
{
public:
    // Sets the object name, title, panel caption and panel object name that the first test reads
    // back. initial is the index this screen reports as its initial choice, 0 unless given.
    explicit ChoiceScreen(int initial = 0)
        : MenuDialog(QStringLiteral("frmChoice"), QStringLiteral("Choose"), QStringLiteral("Choose One"),
                     QStringLiteral("fraChoice"), nullptr),
          m_initial(initial)
    {
        // 250 and 400 are only lower bounds. The first test checks them with >= against each
        // button's minimum width and the status panel's minimum width.
        panel()->addChoices(kChoices, 250);
        setStatusWidth(400);
    }

    // Indices passed to choose, in the order they arrived. After Enter on the first button and a
    // click on the third, this holds {0, 2}.
    std::vector<int> chosen;

protected:
    // Records the index only, so a test can see which choices ran and in what order.
    void choose(int index) override { chosen.push_back(index); }
    int initialChoice() const override { return m_initial; }

private:
    int m_initial;
};

// Shorthand so the tests can write button(screen, i). The first test checks that the result is
// non-null before it reads the text.
QPushButton* button(const QWidget& screen, int index)
{
    return menuChoice(&screen, index);
}

} // namespace

class TestMenuPanel : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { applyProgramLook(); }

    void choicesAreBuiltInOrderWithTheirWidthAndHelp()
    {
        ChoiceScreen screen;
        QCOMPARE(screen.objectName(), QStringLiteral("frmChoice"));
        QCOMPARE(screen.windowTitle(), QStringLiteral("Choose"));
        // The panel is found by its object name, fraChoice, as given to the constructor.
        auto* panel = control<CaptionPanel>(&screen, QStringLiteral("fraChoice"));
        QVERIFY(panel);
        QCOMPARE(panel->caption(), QStringLiteral("Choose One"));
        for (int i = 0; i < 3; ++i) {
            QVERIFY(button(screen, i));
            QCOMPARE(button(screen, i)->text(), kChoices[std::size_t(i)].caption);
            QVERIFY(button(screen, i)->minimumWidth() >= 250);
            QCOMPARE(screen.menuRow()->helpText(i), kChoices[std::size_t(i)].help);
        }
        QVERIFY(msgPanel(&screen)->minimumWidth() >= 400);
    }

    // Two rows, index 0 and the last index 2, so opening on a choice other than the first is
    // covered too.
    void opensOnItsInitialChoiceWithThePanelLit_data()
    {
        QTest::addColumn<int>("initial");
        QTest::newRow("first") << 0;
        QTest::newRow("last") << 2;
    }
    void opensOnItsInitialChoiceWithThePanelLit()
    {
        QFETCH(int, initial);
        ChoiceScreen screen(initial);
        screen.show();
        QVERIFY(QTest::qWaitForWindowActive(&screen));
        // QTRY_VERIFY keeps processing events until the initial button holds focus. Its help text
        // then fills the status panel and lights the caption panel.
        QTRY_VERIFY(button(screen, initial)->hasFocus());
        QCOMPARE(msgPanel(&screen)->text(), kChoices[std::size_t(initial)].help);
        auto* panel = control<CaptionPanel>(&screen, QStringLiteral("fraChoice"));
        QVERIFY(panel->isHighlighted());
    }

    void tabAndArrowsWalkTheChoicesInOrder()
    {
        ChoiceScreen screen;
        screen.show();
        QVERIFY(QTest::qWaitForWindowActive(&screen));
        QTRY_VERIFY(button(screen, 0)->hasFocus());
        // Tab and Down each move one button forward and Up moves one back. The status line follows
        // with the focused button's help, here the third's.
        QTest::keyClick(button(screen, 0), Qt::Key_Tab);
        QVERIFY(button(screen, 1)->hasFocus());
        QTest::keyClick(button(screen, 1), Qt::Key_Down);
        QVERIFY(button(screen, 2)->hasFocus());
        QCOMPARE(msgPanel(&screen)->text(), QStringLiteral("Help for third."));
        QTest::keyClick(button(screen, 2), Qt::Key_Up);
        QVERIFY(button(screen, 1)->hasFocus());
    }

    void enterAndClickRunTheChoice()
    {
        ChoiceScreen screen;
        screen.show();
        QVERIFY(QTest::qWaitForWindowActive(&screen));
        QTRY_VERIFY(button(screen, 0)->hasFocus());
        // Return on the focused first button and a click on the third both reach choose, in that
        // order, giving 0 then 2.
        QTest::keyClick(button(screen, 0), Qt::Key_Return);
        button(screen, 2)->click();
        QCOMPARE(screen.chosen, (std::vector<int>{0, 2}));
    }

    void aRowChainsAfterTheWidgetBeforeIt()
    {
        QDialog dialog;
        auto* layout = new QVBoxLayout(&dialog);
        // A null first argument gives the row no status label for help texts; this test only looks
        // at tab order and widths.
        auto* row = new MenuRow(nullptr, &dialog);
        row->addChoices(layout, kChoices);
        // Made after the buttons, so only the chain puts the buttons between them.
        auto* before = new QLineEdit(&dialog);
        auto* after = new QLineEdit(&dialog);
        layout->addWidget(before);
        layout->addWidget(after);
        // After this call Tab runs before, button 0, button 1, button 2, after, as the key clicks
        // below check one step at a time.
        row->chainTabOrder(before);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        before->setFocus();
        QTest::keyClick(before, Qt::Key_Tab);
        QVERIFY(row->cmdMenuChoice(0)->hasFocus());
        QTest::keyClick(row->cmdMenuChoice(0), Qt::Key_Tab);
        QVERIFY(row->cmdMenuChoice(1)->hasFocus());
        QTest::keyClick(row->cmdMenuChoice(1), Qt::Key_Tab);
        // There is no check between these two clicks. The final check that after holds focus shows
        // the Tab from button 2 went on to it.
        QTest::keyClick(row->cmdMenuChoice(2), Qt::Key_Tab);
        QVERIFY(after->hasFocus());

        // The new width reaches every button from 0 through lastIndex, which is 2 for three
        // choices.
        row->setMinimumButtonWidth(180);
        for (int i = 0; i <= row->lastIndex(); ++i)
            QCOMPARE(row->cmdMenuChoice(i)->minimumWidth(), 180);
    }
};

// QTEST_MAIN supplies main with the application object that widgets need. The .moc include is
// required because the Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(TestMenuPanel)
#include "TestMenuPanel.moc"
