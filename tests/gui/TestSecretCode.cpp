// The secret-code gate: either case accepted, retries without limit, cancel refuses.

#include <QTest>

#include "GuiTestSupport.h"
#include "gui/kit/SecretCodeGate.h"

using namespace olp::gui;
using namespace olp::gui::test;

class TestSecretCode : public QObject
{
    Q_OBJECT

private slots:
    void askRunsTheInputBoxAsAPasswordPrompt()
    {
        TestHome home;
        // inputs is the queue of answers the fake opener returns, one per prompt; {"k", false}
        // means k was typed and the box was not cancelled.
        home.opener->inputs.push_back({QStringLiteral("k"), false});
        QVERIFY(secretCodeGate(*home.services, nullptr));
        QCOMPARE(home.opener->inputRequests.size(), std::size_t(1));
        const InputBoxRequest& r = home.opener->inputRequests[0];
        QCOMPARE(r.caption, QStringLiteral("Secret Code"));
        QCOMPARE(
            r.helpMessage,
            QStringLiteral("Enter the Secret Code to continue.  For security, asterisks (*) will show as you type."));
        // The prompt is limited to 8 characters and masks what is typed; a right first answer
        // shows no message.
        QCOMPARE(r.inputLength, 8);
        QVERIFY(r.passwordInput);
        QVERIFY(home.messages.shown.empty());
    }

    void answers_data()
    {
        // Each row scripts the answers in order; refusals is how many error boxes must appear.
        QTest::addColumn<QString>("storedCode"); // empty: the default
        QTest::addColumn<QStringList>("typed");  // "<cancel>" cancels the prompt
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<int>("refusals");
        // With no stored code, both k and K pass at once.
        QTest::newRow("default code, lower case")
            << QStringLiteral("") << QStringList{QStringLiteral("k")} << true << 0;
        QTest::newRow("default code, upper case")
            << QStringLiteral("") << QStringList{QStringLiteral("K")} << true << 0;
        // Each wrong answer shows one refusal and prompts again, so three prompts give two
        // refusals.
        QTest::newRow("wrong twice, then right")
            << QStringLiteral("") << QStringList{QStringLiteral("x"), QStringLiteral("kk"), QStringLiteral("K")} << true
            << 2;
        // Cancelling returns false without a refusal message.
        QTest::newRow("cancelled at once")
            << QStringLiteral("") << QStringList{QStringLiteral("<cancel>")} << false << 0;
        QTest::newRow("wrong, then cancelled")
            << QStringLiteral("") << QStringList{QStringLiteral("1"), QStringLiteral("<cancel>")} << false << 1;
        // With 7 stored, K is refused, so a stored code replaces the default.
        QTest::newRow("own code from the settings")
            << QStringLiteral("7") << QStringList{QStringLiteral("K"), QStringLiteral("7")} << true << 1;
        QTest::newRow("own letter code typed in lower case")
            << QStringLiteral("q") << QStringList{QStringLiteral("q")} << true << 0;
        // The prompt takes eight characters, so a longer code is what fits in it.
        QTest::newRow("code longer than the prompt")
            << QStringLiteral("Passcode1") << QStringList{QStringLiteral("passcode")} << true << 0;
    }
    void answers()
    {
        QFETCH(QString, storedCode);
        QFETCH(QStringList, typed);
        QFETCH(bool, accepted);
        QFETCH(int, refusals);
        TestHome home;
        // An empty storedCode writes nothing, leaving the default in force.
        if (!storedCode.isEmpty())
            home.session->settings.write("Settings", "SecretCode", storedCode.toStdString());
        // "<cancel>" becomes a cancelled result with empty text; anything else is typed text.
        for (const QString& t : typed)
            home.opener->inputs.push_back(t == QStringLiteral("<cancel>") ? InputBoxResult{QString(), true}
                                                                          : InputBoxResult{t, false});

        QCOMPARE(secretCodeGate(*home.services, nullptr), accepted);
        // One request per scripted answer: the gate stops at acceptance or cancel, and each row
        // ends on one of these.
        QCOMPARE(home.opener->inputRequests.size(), std::size_t(typed.size()));
        QCOMPARE(int(home.messages.shown.size()), refusals);
        // Every refusal uses the same title, text and critical icon.
        for (const ShownMessage& m : home.messages.shown) {
            QCOMPARE(m.title, QStringLiteral("Secret Code"));
            QCOMPARE(m.text, QStringLiteral("Incorrect Secret Code.  Please try again."));
            QCOMPARE(m.icon, MsgIcon::Critical);
        }
    }
};

// QTEST_MAIN creates the application and runs each private slot as a test.
QTEST_MAIN(TestSecretCode)
#include "TestSecretCode.moc"
