/*
 * Supplies the system's ways to get an answer sheet: SANE scanners through sheet::acquireSheet,
 * the file dialog for an image file, and the print dialog for a blank legal-size sheet.
 * acquireSheet gets a chooser, which asks the user only when it is called with the scanner list,
 * and a callback that keeps events running while the page comes in.
 */
#include "gui/scan/SystemSheetSource.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QStringList>
#include <QTimer>

#include "gui/kit/ScreenHelpers.h"
#include "sheet/SaneScanner.h"

namespace olp::gui {

namespace {

// Runs a dialog with the keyboard on it, also where no window manager hands it over.
int execActive(QDialog& dialog)
{
    // A zero-delay timer fires once exec() is running its loop, so raising and activating happen
    // after the dialog is on screen.
    QTimer::singleShot(0, &dialog, [&dialog] {
        dialog.raise();
        dialog.activateWindow();
    });
    return dialog.exec();
}

// The scanner the user picks from a list of several; -1 when cancelled.
int chooseScanner(QWidget* parent, const std::vector<sheet::ScannerDevice>& devices)
{
    // The chooser runs inside acquirePage's BusyPointer, so ShowReady and ShowBusy bracket the
    // dialog the user answers.
    ShowReady();
    QStringList labels;
    for (const auto& d : devices)
        labels << QString::fromStdString(d.label());
    QInputDialog dialog(parent);
    dialog.setWindowTitle(QStringLiteral("Choose Scanner"));
    dialog.setLabelText(QStringLiteral("Scanner:"));
    dialog.setComboBoxItems(labels);
    dialog.setComboBoxEditable(false);
    const bool chosen = execActive(dialog) == QDialog::Accepted;
    ShowBusy();
    // Returns the position of the chosen label, or -1 on cancel. indexOf also gives -1 for text
    // that is not in the list.
    return chosen ? static_cast<int>(labels.indexOf(dialog.textValue())) : -1;
}

} // namespace

scan::RgbImage SystemSheetSource::acquirePage(QWidget* parent)
{
    // The busy pointer lasts for the whole acquisition, including device listing and scanning.
    sheet::SaneScanner scanner;
    BusyPointer busy;
    // The screens stay painted while the page comes in.
    return sheet::acquireSheet(
        scanner, [parent](const std::vector<sheet::ScannerDevice>& devices) { return chooseScanner(parent, devices); },
        [] {
            QApplication::processEvents();
            return true;
        });
}

QString SystemSheetSource::imageFileName(QWidget* parent)
{
    QFileDialog dialog(parent, QStringLiteral("Answer Sheet Image"), QString(),
                       QStringLiteral("Images (*.png *.jpg *.jpeg *.tif *.tiff *.bmp);;All files (*)"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // An empty string means the user cancelled or picked nothing.
    if (execActive(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().front();
}

std::unique_ptr<QPrinter> SystemSheetSource::printer(QWidget* parent)
{
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    // Legal size is set before the dialog opens, so the dialog starts from it. Null on cancel; the
    // caller owns the printer.
    printer->setPageSize(QPageSize(QPageSize::Legal));
    QPrintDialog dialog(printer.get(), parent);
    dialog.setWindowTitle(QStringLiteral("Print Blank Answer Sheet"));
    if (execActive(dialog) != QDialog::Accepted)
        return nullptr;
    return printer;
}

} // namespace olp::gui
