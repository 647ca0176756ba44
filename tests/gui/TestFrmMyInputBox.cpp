// The input box: refusals of an empty value, its keys, and what the caller reads back.

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "GuiTestSupport.h"
#include "gui/kit/MenuRow.h"
#include "gui/kit/ScreenHelpers.h"
#include "gui/kit/frmMyInputBox.h"

using namespace olp::gui;
using namespace olp::gui::test;

class TestFrmMyInputBox : public QObject
{
    Q_OBJECT

private slots:
    // Every test runs under the program's look, which is applied once before the first test.
    void initTestCase() { applyProgramLook(); }

    // There is one row per input kind, and the refusal message names data or password according to
    // setPasswordInput.
    void emptyValueIsRefusedWithItsMessage_data()
    {
        QTest::addColumn<bool>("password");
        QTest::addColumn<QString>("message");
        QTest::newRow("data") << false << "Please enter the required data.";
        QTest::newRow("password") << true << "Please enter the required password.";
    }
    void emptyValueIsRefusedWithItsMessage()
    {
        QFETCH(bool, password);
        QFETCH(QString, message);
        TestHome home;
        // TestHome supplies the services the box is built on and records each message the box
        // shows, so the checks read from home.messages.
        frmMyInputBox box(*home.services);
        box.setPasswordInput(password);
        box.show();
        QVERIFY(QTest::qWaitForWindowActive(&box));

        // Choice 0 acts as OK here. With nothing typed it must raise exactly one message, with the
        // Question icon, and leave the box open.
        menuChoice(&box, 0)->click();
        QCOMPARE(home.messages.shown.size(), std::size_t(1));
        QCOMPARE(home.messages.shown[0].title, QStringLiteral("Input required"));
        QCOMPARE(home.messages.shown[0].text, message);
        QCOMPARE(home.messages.shown[0].icon, MsgIcon::Question);
        QVERIFY(box.isVisible());
        // QTRY_VERIFY keeps polling until the field holds focus again after the message, instead
        // of checking only once.
        QTRY_VERIFY(control<QLineEdit>(&box, QStringLiteral("txtInput"))->hasFocus());
        QVERIFY(box.InputValue().isEmpty());
    }

    void enterMovesToOkWhichAcceptsTheText()
    {
        TestHome home;
        frmMyInputBox box(*home.services);
        box.setInputLength(8);
        box.setHelpMessage(QStringLiteral("Type it."));
        box.show();
        QVERIFY(QTest::qWaitForWindowActive(&box));
        // The field holds focus once the box is active, so the keys typed next go straight into
        // it.
        QTRY_VERIFY(control<QLineEdit>(&box, QStringLiteral("txtInput"))->hasFocus());

        QTest::keyClicks(control<QLineEdit>(&box, QStringLiteral("txtInput")), QStringLiteral("abcdefghij"));
        QCOMPARE(control<QLineEdit>(&box, QStringLiteral("txtInput"))->text(),
                 QStringLiteral("abcdefgh")); // InputLength caps the field
        // Return in the field only moves focus to choice 0, and the box stays open until Return is
        // pressed there.
        QTest::keyClick(control<QLineEdit>(&box, QStringLiteral("txtInput")), Qt::Key_Return);
        QVERIFY(box.isVisible());
        QVERIFY(menuChoice(&box, 0)->hasFocus());
        QTest::keyClick(menuChoice(&box, 0), Qt::Key_Return);
        QVERIFY(!box.isVisible());
        QCOMPARE(box.result(), int(QDialog::Accepted));
        QCOMPARE(box.InputValue(), QStringLiteral("abcdefgh"));
        QVERIFY(!box.Cancelled());
        // A non-empty value is accepted without any message.
        QVERIFY(home.messages.shown.empty());
    }

    void cancelInputAndEscapeBothCancel_data()
    {
        QTest::addColumn<bool>("byEscape");
        QTest::newRow("Cancel Input") << false;
        QTest::newRow("Escape in the field") << true;
    }
    // Both paths must set Cancelled and drop the typed "x", so InputValue reads back empty.
    void cancelInputAndEscapeBothCancel()
    {
        QFETCH(bool, byEscape);
        TestHome home;
        frmMyInputBox box(*home.services);
        box.show();
        QVERIFY(QTest::qWaitForWindowActive(&box));
        // Cancelled starts false before any key is pressed.
        QVERIFY(!box.Cancelled());
        QTest::keyClicks(control<QLineEdit>(&box, QStringLiteral("txtInput")), QStringLiteral("x"));
        if (byEscape)
            QTest::keyClick(control<QLineEdit>(&box, QStringLiteral("txtInput")), Qt::Key_Escape);
        else
            QTest::keyClick(menuChoice(&box, 1), Qt::Key_Return);
        QVERIFY(!box.isVisible());
        QVERIFY(box.Cancelled());
        QVERIFY(box.InputValue().isEmpty());
    }

    void passwordInputShowsAsterisks()
    {
        TestHome home;
        frmMyInputBox box(*home.services);
        // The echo mode follows setPasswordInput in both directions, and it takes effect before
        // the box is ever shown.
        box.setPasswordInput(true);
        QCOMPARE(control<QLineEdit>(&box, QStringLiteral("txtInput"))->echoMode(), QLineEdit::Password);
        box.setPasswordInput(false);
        QCOMPARE(control<QLineEdit>(&box, QStringLiteral("txtInput"))->echoMode(), QLineEdit::Normal);
    }
};

QTEST_MAIN(TestFrmMyInputBox)
#include "TestFrmMyInputBox.moc"
