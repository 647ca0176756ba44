// Field-screen helpers and the busy pointer.

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include "gui/kit/MenuRow.h"
#include "gui/kit/ScreenHelpers.h"

using namespace olp::gui;

class TestScreenHelpers : public QObject
{
    Q_OBJECT

private slots:
    void highlightFieldLabelMakesOnlyThatLabelBold()
    {
        QWidget screen;
        auto* layout = new QVBoxLayout(&screen);
        std::vector<QLabel*> labels;
        for (int i = 0; i < 3; ++i) {
            labels.push_back(new QLabel(QStringLiteral("Label %1").arg(i)));
            // fieldLabelName(i) gives the name HighlightFieldLabel looks for. The extra bold label
            // has no such name, so it shows that other labels keep their fonts.
            labels.back()->setObjectName(fieldLabelName(i));
            layout->addWidget(labels.back());
        }
        auto* other = new QLabel(QStringLiteral("Caption"));
        layout->addWidget(other);
        QFont bold = other->font();
        bold.setBold(true);
        other->setFont(bold);

        // Only the label at the given index turns bold and the previous one is cleared; -1 clears
        // every field label.
        HighlightFieldLabel(&screen, 1);
        QVERIFY(!labels[0]->font().bold() && labels[1]->font().bold() && !labels[2]->font().bold());
        HighlightFieldLabel(&screen, 2);
        QVERIFY(!labels[1]->font().bold() && labels[2]->font().bold());
        HighlightFieldLabel(&screen, -1);
        QVERIFY(!labels[2]->font().bold());
        QVERIFY(other->font().bold()); // labels that are not lblInfo are left alone
    }

    void selectAllTextSelectsTheWholeField()
    {
        QLineEdit edit(QStringLiteral("12/31/1999"));
        // With the cursor in the middle, SelectAllText still selects the whole text.
        edit.setCursorPosition(3);
        SelectAllText(&edit);
        QCOMPARE(edit.selectedText(), QStringLiteral("12/31/1999"));
    }

    void busyAndReadyNestSafely()
    {
        // Two ShowBusy calls and one ShowReady leave no override cursor, so ShowReady clears the
        // busy pointer however many times ShowBusy ran. BusyPointer sets the pointer for its own
        // scope.
        ShowBusy();
        ShowBusy();
        QVERIFY(QApplication::overrideCursor());
        QCOMPARE(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        ShowReady();
        QVERIFY(!QApplication::overrideCursor());
        {
            BusyPointer busy;
            QVERIFY(QApplication::overrideCursor());
        }
        QVERIFY(!QApplication::overrideCursor());
    }

    void captionPanelColoursFollowTheFocusState()
    {
        // A new panel is plain with a normal caption. setHighlighted(true) switches to the
        // highlight colour and a bold caption drawn in black.
        CaptionPanel panel(QStringLiteral("Client List"));
        QCOMPARE(panel.palette().color(QPalette::Window), kPlainColor);
        QVERIFY(!panel.captionLabel()->font().bold());
        panel.setHighlighted(true);
        QCOMPARE(panel.palette().color(QPalette::Window), kHighlightColor);
        QVERIFY(panel.captionLabel()->font().bold());
        QCOMPARE(panel.captionLabel()->palette().color(QPalette::WindowText), QColor(Qt::black));
    }
};

QTEST_MAIN(TestScreenHelpers)
#include "TestScreenHelpers.moc"
