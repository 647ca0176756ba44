/*
 * Tests the print-selected screen. Each test builds a SupervisorHome holding a given number of
 * clients and wraps a frmPrintSelected in a Screen. It then drives the screen's list and menu
 * buttons and checks what home records as printed or saved, the current record, the continue flag
 * and any temporary copies left behind.
 */
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include "SupervisorTestSupport.h"
#include "gui/kit/ScreenHelpers.h"
#include "gui/supervisor/frmPrintSelected.h"

using namespace olp;
using namespace olp::gui;
using namespace olp::gui::test;

namespace {

// Finds the list and the four menu buttons once. The buttons are kept in row order so a
// frmPrintSelected::Command value indexes them directly.
struct Screen
{
    explicit Screen(AppServices& services) : form(services)
    {
        list = control<QListWidget>(&form, QStringLiteral("lbNameDisplay"));
        for (int i = 0; i < 4; ++i)
            buttons.push_back(menuChoice(&form, i));
    }
    // at() throws for a command outside the four rows found.
    QPushButton* button(frmPrintSelected::Command command) const { return buttons.at(command); }

    frmPrintSelected form;
    QListWidget* list;
    std::vector<QPushButton*> buttons;
};

} // namespace

class TestFrmPrintSelected : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { applyProgramLook(); }

    void listsEveryClientByNumber()
    {
        SupervisorHome home(3);
        Screen s(*home.services);
        QVERIFY(s.list);
        QCOMPARE(s.form.windowTitle(), QStringLiteral("Print Selected Reports"));
        QCOMPARE(s.list->count(), 3);
        // Each entry is the client's number, a dash and the name, padded to 27 characters.
        QCOMPARE(s.list->item(2)->text(), QStringLiteral("3-CLIENT THREE").leftJustified(27));
        QCOMPARE(s.button(frmPrintSelected::PrintSelected)->text(), QStringLiteral("Print Selected"));
        QCOMPARE(s.button(frmPrintSelected::SelectAll)->text(), QStringLiteral("Select All"));
        QCOMPARE(s.button(frmPrintSelected::ReturnToMainMenu)->text(), QStringLiteral("Return to Main Menu"));
        // Printing waits for a current entry.
        QVERIFY(!s.button(frmPrintSelected::PrintSelected)->isEnabled());
        s.list->setCurrentRow(1);
        QVERIFY(s.button(frmPrintSelected::PrintSelected)->isEnabled());
    }

    void printsTheSelectedClientsInListOrder()
    {
        SupervisorHome home(5);
        Screen s(*home.services);
        s.form.show();
        // Rows 4 and 1 are selected in that order, but the names are printed in list order, row 1
        // before row 4.
        for (int row : {4, 1}) {
            s.list->setCurrentRow(row);
            s.list->item(row)->setSelected(true);
        }
        s.button(frmPrintSelected::PrintSelected)->click();

        QCOMPARE(home.printedNames(5), QStringList({QStringLiteral("CLIENT TWO"), QStringLiteral("CLIENT FIVE")}));
        QCOMPARE(home.session->records.currentRecord(), 5);
        QVERIFY(tempCopies(home).isEmpty());
        QVERIFY(!s.form.isVisible());
        QVERIFY(home.session->flow.continueFlag);
    }

    void selectAllThenSaveAsOnePdf()
    {
        SupervisorHome home(2);
        home.output.savedFile = home.path(QStringLiteral("selected.pdf"));
        Screen s(*home.services);
        s.form.show();
        s.button(frmPrintSelected::SelectAll)->click();
        QCOMPARE(s.list->selectedItems().size(), 2);
        s.button(frmPrintSelected::SaveSelectedPdf)->click();
        QVERIFY(pdfPageCount(home.output.savedFile) > 1);
        QVERIFY(!home.output.progressWhileAsking);
        QVERIFY(home.output.reportsAtPrint.isEmpty());
        QCOMPARE(home.session->records.currentRecord(), 2);
        QVERIFY(tempCopies(home).isEmpty());
    }

    void nothingSelectedIsExplained()
    {
        SupervisorHome home(2);
        Screen s(*home.services);
        s.form.show();
        // NoUpdate makes row 0 current without selecting it. This enables Print Selected while the
        // selection stays empty.
        s.list->setCurrentRow(0, QItemSelectionModel::NoUpdate);
        s.button(frmPrintSelected::PrintSelected)->click();
        QCOMPARE(home.messages.shown.size(), std::size_t(1));
        QVERIFY(home.messages.lastText().contains(QStringLiteral("No client is selected")));
        QVERIFY(s.form.isVisible());
        QVERIFY(home.output.reportsAtPrint.isEmpty());
    }

    void returnPrintsNothing()
    {
        SupervisorHome home(2);
        Screen s(*home.services);
        s.form.show();
        s.button(frmPrintSelected::SelectAll)->click();
        s.button(frmPrintSelected::ReturnToMainMenu)->click();
        QVERIFY(!s.form.isVisible());
        QVERIFY(!home.session->flow.continueFlag);
        QVERIFY(home.output.reportsAtPrint.isEmpty());
        // Returning leaves the current record at 1 and the continue flag cleared, and nothing is
        // printed.
        QCOMPARE(home.session->records.currentRecord(), 1);
    }
};

QTEST_MAIN(TestFrmPrintSelected)
#include "TestFrmPrintSelected.moc"
