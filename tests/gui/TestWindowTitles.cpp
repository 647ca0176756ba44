// The program's name after each window's title, where the title bar has room for it.

#include <QApplication>
#include <QDialog>
#include <QTest>
#include <QWindow>

#include "gui/kit/WindowTitles.h"

using namespace olp::gui;

namespace {

// The name every expected combined title ends with, after an em dash.
const QString kProgram = QStringLiteral("OLP Pre-Post Inventory");

} // namespace

class TestWindowTitles : public QObject
{
    Q_OBJECT

private slots:
    // Rows give a window's own title, its width in pixels and the title expected in the title bar.
    // At 1000 pixels the two names are joined, while a 240-pixel "Secret Code" dialog keeps only
    // its own title. A title equal to the program name is not doubled, and an empty title shows
    // just the program name.
    void titleFor_data()
    {
        QTest::addColumn<QString>("own");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("shown");
        const QString both = QStringLiteral("Supervisor Options \u2014 ") + kProgram;
        QTest::newRow("room for both") << "Supervisor Options" << 1000 << both;
        QTest::newRow("a small dialog keeps its own title") << "Secret Code" << 240 << "Secret Code";
        QTest::newRow("the main window is named once") << kProgram << 1000 << kProgram;
        QTest::newRow("no title of its own") << QString() << 200 << kProgram;
    }
    void titleFor()
    {
        QFETCH(QString, own);
        QFETCH(int, width);
        QFETCH(QString, shown);
        QCOMPARE(ProgramNameInTitles::titleFor(own, kProgram, width, QFontMetrics(QApplication::font())), shown);
    }

    // The filter is installed on the whole application so it sees the dialog's resize and title
    // changes. The platform window's title changes, while the widget's windowTitle keeps the own
    // title. QTRY is used after the resize because the change arrives through events. The filter
    // is removed at the end so later code is unaffected.
    void windowsFollowTheirWidthAndTitle()
    {
        ProgramNameInTitles titles(kProgram);
        qApp->installEventFilter(&titles);
        QDialog dialog;
        dialog.setWindowTitle(QStringLiteral("Select Presentation Language"));
        dialog.resize(260, 120);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QCOMPARE(dialog.windowHandle()->title(), QStringLiteral("Select Presentation Language"));
        dialog.resize(1000, 120);
        QTRY_COMPARE(dialog.windowHandle()->title(), QStringLiteral("Select Presentation Language \u2014 ") + kProgram);
        dialog.setWindowTitle(QStringLiteral("Secret Code"));
        QCOMPARE(dialog.windowHandle()->title(), QStringLiteral("Secret Code \u2014 ") + kProgram);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Secret Code"));
        qApp->removeEventFilter(&titles);
    }
};

QTEST_MAIN(TestWindowTitles)
#include "TestWindowTitles.moc"
