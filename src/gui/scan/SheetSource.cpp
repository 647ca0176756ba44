/*
 * Supplies the real sources of answer sheets: a SANE scanner, an image file picked in a file
 * dialog, and a printer for a blank sheet chosen in a print dialog. acquirePage lists the scanners
 * under a busy pointer and fails with an AcquireError when there are none. With several scanners
 * it asks which to use, then sets the device up and takes the page while events keep running.
 * sheetSourceOf returns the services' own sheet source when one is set, else one static system
 * source.
 */
#include "gui/scan/SheetSource.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QStringList>
#include <QTimer>

#include "gui/kit/AppServices.h"
#include "gui/kit/ScreenHelpers.h"
#include "sheet/SaneScanner.h"

namespace olp::gui {

namespace {

// Runs a dialog with the keyboard on it, also where no window manager hands it over.
int execActive(QDialog& dialog)
{
    // A zero-delay timer fires only once exec() is running its loop, so raising and activating
    // happen after the dialog is on screen.
    QTimer::singleShot(0, &dialog, [&dialog] {
        dialog.raise();
        dialog.activateWindow();
    });
    return dialog.exec();
}

} // namespace

scan::RgbImage SystemSheetSource::acquirePage(QWidget* parent)
{
    sheet::SaneSession session;
    std::vector<sheet::ScannerDevice> devices;
    {
        BusyPointer busy;
        devices = session.devices();
    }
    // No device is an AcquireError with the no-data-source number and advice for the user, which
    // frmScanSheet shows beneath the error.
    if (devices.empty())
        throw sheet::AcquireError(sheet::AcquireErrors::kNoDataSource,
                                  sheet::AcquireErrors::tableText(sheet::AcquireErrors::kNoDataSource),
                                  "No scanner was found. Check that the scanner is switched on and connected, or "
                                  "choose \"Read Image File\" for a sheet scanned elsewhere.");
    // With one device it is used without asking.
    std::string name = devices.front().name;
    if (devices.size() > 1) {
        QStringList labels;
        for (const auto& d : devices)
            labels << QString::fromStdString(d.label());
        QInputDialog dialog(parent);
        dialog.setWindowTitle(QStringLiteral("Choose Scanner"));
        dialog.setLabelText(QStringLiteral("Scanner:"));
        dialog.setComboBoxItems(labels);
        dialog.setComboBoxEditable(false);
        const bool chosen = execActive(dialog) == QDialog::Accepted;
        const QString label = dialog.textValue();
        // Cancelling, or a label that is not in the list, ends the scan as a kCancelled
        // AcquireError.
        if (!chosen || !labels.contains(label))
            throw sheet::AcquireError(sheet::AcquireErrors::kCancelled,
                                      sheet::AcquireErrors::tableText(sheet::AcquireErrors::kCancelled));
        // The label is mapped back to its device by position. If two devices share a label, the
        // first of them is taken.
        name = devices[static_cast<std::size_t>(labels.indexOf(label))].name;
    }
    BusyPointer busy;
    sheet::SaneDevice device(session, name);
    // The device is set up for an answer sheet before the page is acquired.
    device.setUpForSheet();
    // The screens stay painted while the page comes in.
    return device.acquirePage([] {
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

SheetSource& sheetSourceOf(AppServices& services)
{
    // Built on first call and shared by every caller that has no sheet source of its own.
    static SystemSheetSource system;
    return services.sheetSource ? *services.sheetSource : system;
}

} // namespace olp::gui
