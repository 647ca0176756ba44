// The menu-row convention shared by every menu-like screen: keys, colours, help texts.

#include <QDialog>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include "gui/kit/MenuRow.h"
#include "gui/kit/ScreenHelpers.h"

using namespace olp::gui;

namespace {

// A screen with a field, three menu buttons (the middle one can be disabled) and a status line.
struct RowScreen
{
    // The status label is made first because the row takes it at construction. The field is
    // created before the three addChoice calls, so under Qt's default creation-order tab chain it
    // comes ahead of the buttons. The arrow test relies on this when Up from the first button
    // lands on the field and Down from the last wraps round to it.
    RowScreen()
    {
        status = makeStatusLine();
        row = new MenuRow(status, &dialog);
        field = new QLineEdit(&dialog);
        auto* layout = new QVBoxLayout(&dialog);
        layout->addWidget(field);
        layout->addWidget(row->addChoice(QStringLiteral("First"), QStringLiteral("Help for first.")));
        layout->addWidget(row->addChoice(QStringLiteral("Second"), QStringLiteral("Help for second.")));
        layout->addWidget(row->addChoice(QStringLiteral("Third"), QStringLiteral("Help for third.")));
        layout->addWidget(status);
        dialog.show();
        dialog.activateWindow();
    }
    QPushButton* button(int i) const { return row->cmdMenuChoice(i); }
    // A button counts as lit only when its panel's Window colour is kHighlightColor and its own
    // font is bold. isPlain needs both the plain colour and a non-bold font, so a half-applied
    // state is neither lit nor plain.
    bool isLit(int i) const
    {
        return row->sspMenuChoice(i)->palette().color(QPalette::Window) == kHighlightColor && button(i)->font().bold();
    }
    bool isPlain(int i) const
    {
        return row->sspMenuChoice(i)->palette().color(QPalette::Window) == kPlainColor && !button(i)->font().bold();
    }

    QDialog dialog;
    QLabel* status;
    MenuRow* row;
    QLineEdit* field;
};

} // namespace

class TestMenuRow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { applyProgramLook(); }

    // Names carry the bare index: cmdMenuChoice0 to cmdMenuChoice2 for the buttons and
    // sspMenuChoice0 to sspMenuChoice2 for their panels. lastIndex is the highest index, 2 for
    // three choices.
    void namesFollowTheIndex()
    {
        RowScreen s;
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(s.button(i)->objectName(), QStringLiteral("cmdMenuChoice%1").arg(i));
            QCOMPARE(s.row->sspMenuChoice(i)->objectName(), QStringLiteral("sspMenuChoice%1").arg(i));
        }
        QCOMPARE(s.row->lastIndex(), 2);
    }

    void focusLightsOnePanelAndShowsItsHelp()
    {
        RowScreen s;
        QVERIFY(QTest::qWaitForWindowActive(&s.dialog));
        for (int i = 0; i < 3; ++i)
            QVERIFY(s.isPlain(i));
        s.button(1)->setFocus();
        // Focus alone lights the panel, shows the button's help and sets highlighted() to 1. Once
        // focus is in the field, highlighted() is -1.
        QTRY_VERIFY(s.isLit(1));
        QVERIFY(s.isPlain(0) && s.isPlain(2));
        QCOMPARE(s.status->text(), QStringLiteral("Help for second."));
        QCOMPARE(s.row->highlighted(), 1);

        // Leaving the row for a field resets every panel.
        s.field->setFocus();
        QTRY_VERIFY(s.isPlain(1));
        QCOMPARE(s.row->highlighted(), -1);
    }

    void arrowsMoveInTabOrderAndSkipDisabledButtons()
    {
        RowScreen s;
        QVERIFY(QTest::qWaitForWindowActive(&s.dialog));
        s.button(0)->setFocus();
        QTRY_VERIFY(s.button(0)->hasFocus());

        QTest::keyClick(s.button(0), Qt::Key_Down);
        QVERIFY(s.button(1)->hasFocus());
        QVERIFY(s.isLit(1) && s.isPlain(0));
        QCOMPARE(s.status->text(), QStringLiteral("Help for second."));

        QTest::keyClick(s.button(1), Qt::Key_Up);
        QVERIFY(s.button(0)->hasFocus());
        // Up from the first button goes to the previous control in tab order: the field.
        QTest::keyClick(s.button(0), Qt::Key_Up);
        QVERIFY(s.field->hasFocus());

        // A disabled button drops out of the focus chain, so Down from button 0 goes straight to
        // button 2.
        s.button(1)->setEnabled(false);
        s.button(0)->setFocus();
        QTest::keyClick(s.button(0), Qt::Key_Down);
        QVERIFY(s.button(2)->hasFocus());
        // Past the last control the tab order wraps round.
        QTest::keyClick(s.button(2), Qt::Key_Down);
        QVERIFY(s.field->hasFocus());
    }

    void arrowsStayPutWhereTheScreenKeepsThem()
    {
        RowScreen s;
        QVERIFY(QTest::qWaitForWindowActive(&s.dialog));
        // With arrowsMove off, none of the four arrow keys moves focus, clears the highlight or
        // emits chosen. Return still emits chosen, as the last two checks show.
        s.row->setArrowsMove(false);
        QSignalSpy chosen(s.row, &MenuRow::chosen);
        s.button(1)->setFocus();
        QTRY_VERIFY(s.button(1)->hasFocus());
        for (const Qt::Key key : {Qt::Key_Up, Qt::Key_Down, Qt::Key_Left, Qt::Key_Right}) {
            QTest::keyClick(s.button(1), key);
            QVERIFY(s.button(1)->hasFocus());
            QVERIFY(s.isLit(1));
        }
        QCOMPARE(chosen.count(), 0);
        QTest::keyClick(s.button(1), Qt::Key_Return);
        QCOMPARE(chosen.count(), 1);
    }

    void enterClicksAndOtherKeysAreDiscarded()
    {
        RowScreen s;
        QVERIFY(QTest::qWaitForWindowActive(&s.dialog));
        QSignalSpy chosen(s.row, &MenuRow::chosen);
        s.button(2)->setFocus();
        QTRY_VERIFY(s.button(2)->hasFocus());

        // Letters, a digit, a space, Escape and Left are all swallowed. No chosen is emitted,
        // focus stays on button 2, and Escape does not close the dialog.
        QTest::keyClicks(s.button(2), QStringLiteral("ab1 "));
        QTest::keyClick(s.button(2), Qt::Key_Escape);
        QTest::keyClick(s.button(2), Qt::Key_Left);
        QCOMPARE(chosen.count(), 0);
        QVERIFY(s.button(2)->hasFocus());
        QVERIFY(s.dialog.isVisible());

        QTest::keyClick(s.button(2), Qt::Key_Return);
        // Return and keypad Enter each emit chosen, giving two signals, and the first one carries
        // the focused index 2 as its argument.
        QTest::keyClick(s.button(2), Qt::Key_Enter, Qt::KeypadModifier);
        QCOMPARE(chosen.count(), 2);
        QCOMPARE(chosen.at(0).at(0).toInt(), 2);

        // The mouse works too.
        QTest::mouseClick(s.button(0), Qt::LeftButton);
        QCOMPARE(chosen.count(), 3);
        // The mouse click is the third emission and carries index 0.
        QCOMPARE(chosen.at(2).at(0).toInt(), 0);

        // A disabled button does nothing on Enter.
        s.button(2)->setEnabled(false);
        QTest::keyClick(s.button(2), Qt::Key_Return);
        QCOMPARE(chosen.count(), 3);
    }

    void spaceActsOnlyWhereTheScreenAllowsIt()
    {
        RowScreen s;
        QVERIFY(QTest::qWaitForWindowActive(&s.dialog));
        QSignalSpy chosen(s.row, &MenuRow::chosen);
        s.button(0)->setFocus();
        QTRY_VERIFY(s.button(0)->hasFocus());
        // Space is ignored by default and emits chosen only after setSpaceActivates(true).
        QTest::keyClick(s.button(0), Qt::Key_Space);
        QCOMPARE(chosen.count(), 0);
        s.row->setSpaceActivates(true);
        QTest::keyClick(s.button(0), Qt::Key_Space);
        QCOMPARE(chosen.count(), 1);
    }

    void panelsGoneBeforeTheRowAreLeftAlone()
    {
        // A screen being destroyed deletes its panels one by one while a button may still
        // hold the focus; the row must not paint the panels already gone.
        RowScreen s;
        QVERIFY(QTest::qWaitForWindowActive(&s.dialog));
        s.button(2)->setFocus();
        QTRY_VERIFY(s.isLit(2));
        // Deleting panel 0 takes button 0 with it, so cmdMenuChoice(0) then returns null. The row
        // must still light button 1 and clear it again without touching the deleted panels.
        delete s.row->sspMenuChoice(0);
        delete s.row->sspMenuChoice(2); // the focused button goes with its panel
        QVERIFY(s.row->cmdMenuChoice(0) == nullptr);
        s.button(1)->setFocus();
        QTRY_VERIFY(s.isLit(1));
        s.field->setFocus();
        QTRY_VERIFY(s.isPlain(1));
    }

    void highlightHelpersColourTheRow()
    {
        RowScreen s;
        // HighlightMenuChoice lights the given index and clears the others without any focus
        // change; ResetMenuHighlights makes every panel plain.
        s.row->HighlightMenuChoice(2);
        QVERIFY(s.isLit(2) && s.isPlain(0) && s.isPlain(1));
        s.row->HighlightMenuChoice(0);
        QVERIFY(s.isLit(0) && s.isPlain(2));
        s.row->ResetMenuHighlights();
        for (int i = 0; i < 3; ++i)
            QVERIFY(s.isPlain(i));
    }
};

QTEST_MAIN(TestMenuRow)
#include "TestMenuRow.moc"
