// The real message boxes, driven by keys as a user would.

#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include "gui/kit/MessageService.h"

using namespace olp::gui;

namespace {

// Presses `key` on the message box once it is up, and keeps the box's title and width.
struct KeyOnBox
{
    explicit KeyOnBox(Qt::Key key)
    {
        // A zero-delay timer runs press once the event loop turns, which is after show has put the
        // box up. The box's own loop must still process events for this to happen.
        QTimer::singleShot(0, [this, key] { press(key); });
    }
    void press(Qt::Key key)
    {
        // If no modal QMessageBox is active yet, press schedules itself again every 10 ms until
        // one is. The object stays alive as a local in the test for as long as show runs.
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) {
            QTimer::singleShot(10, [this, key] { press(key); });
            return;
        }
        width = box->width();
        QTest::keyClick(box, key);
    }
    int width = 0;
};

} // namespace

class TestMessageService : public QObject
{
    Q_OBJECT

private slots:
    void enterTakesTheDefaultButton_data()
    {
        QTest::addColumn<MsgButtons>("buttons");
        QTest::addColumn<MsgAnswer>("answer");
        // Return takes the default button: Yes for YesNo, No for YesNoDefaultNo, Ok for OkCancel.
        QTest::newRow("yes-no") << MsgButtons::YesNo << MsgAnswer::Yes;
        QTest::newRow("yes-no, no by default") << MsgButtons::YesNoDefaultNo << MsgAnswer::No;
        QTest::newRow("ok-cancel") << MsgButtons::OkCancel << MsgAnswer::Ok;
    }
    void enterTakesTheDefaultButton()
    {
        QFETCH(MsgButtons, buttons);
        QFETCH(MsgAnswer, answer);
        BoxMessageService messages;
        KeyOnBox enter(Qt::Key_Return);
        // KeyOnBox is built before show so its timer is queued when the box starts. show returns
        // only after the key has closed the box.
        QCOMPARE(
            messages.show(nullptr, QStringLiteral("WARNING!"), QStringLiteral("Sure?"), MsgIcon::Critical, buttons),
            answer);
    }
};

QTEST_MAIN(TestMessageService)
#include "TestMessageService.moc"
