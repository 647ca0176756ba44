#pragma once

#include <optional>
#include <string>

#include "core/records/ClientRecord.h"
#include "core/scan/SheetReader.h"
#include "gui/kit/MenuPanel.h"

namespace olp::gui {

class AppServices;

// "Scan Answer Sheet": reads a client's completed answer sheet from the scanner or from
// an image file, then hands the values to client information, court history and grid
// entry for review. Also prints blank sheets. The outcome is the continue flag: true
// when the client's answers were saved.
class frmScanSheet : public MenuDialog
{
    Q_OBJECT

public:
    enum Choice
    {
        ScanWithScanner = 0,
        ReadImageFile = 1,
        PrintBlankSheet = 2,
        CancelScan = 3
    };

    explicit frmScanSheet(AppServices& services, QWidget* parent = nullptr);

    // The close button and Escape cancel the scan.
    void reject() override;

protected:
    void choose(int index) override;

private:
    // One scan, steps in order; a step that ends the scan returns nothing.
    void runScan(bool fromScanner);
    std::optional<scan::RgbImage> obtainPage(bool fromScanner, const QString& name);
    std::optional<scan::SheetReading> readPage(const scan::RgbImage& page);
    void reviewReading(const QString& name, const scan::SheetReading& reading);
    void printBlankSheet();
    void finish();

    AppServices& m_services;
};

} // namespace olp::gui
