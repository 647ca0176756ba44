// Acquisition through SANE itself: the pnm test backend hands a rendered, filled sheet
// to our scanner layer, which must cope with a device that has no area or mode options.

#include <gtest/gtest.h>

#include <cstdlib>

#include "SheetFiller.h"
#include "TempFolder.h"
#include "sheet/SaneScanner.h"

// SANE unloads its backends when it exits; the pnm backend keeps a buffer in a static
// of its own, which the leak check then counts as lost. Backends stay loaded here.
extern "C" int dlclose(void*)
{
    return 0;
}

namespace olp::test {
namespace {

// SANE reads its backend list from SANE_CONFIG_DIR the first time it starts in a
// process and keeps that folder, so each process gets one folder for good.
void useSaneBackends(const std::string& backends)
{
    static TempFolder folder;
    static const bool once = [&] {
        folder.write("dll.conf", backends);
        ::setenv("SANE_CONFIG_DIR", folder.path().c_str(), 1);
        return true;
    }();
    (void)once;
}

class SaneAcquire : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ensureGuiApplication();
        std::mt19937 rng(5);
        values = randomValues(rng);
        Degradation how = realisticDegradation(rng);
        ppm = dir.file("sheet.ppm");
        ASSERT_TRUE(fillSheet(sampleScanItems(), values.marks(), how, 5, sheetCodes())
                        .save(QString::fromStdString(ppm), "PPM"));
    }

    // The pnm device set up for the sheet and pointed at the file; skips where SANE or
    // its pnm backend is not installed.
    bool openPnm(sheet::SaneSession& session, std::unique_ptr<sheet::SaneDevice>& device)
    {
        const auto devices = session.devices();
        if (devices.empty())
            return false;
        device = std::make_unique<sheet::SaneDevice>(session, "pnm:0");
        device->setUpForSheet();
        EXPECT_TRUE(device->setOption("filename", ppm));
        return true;
    }

    std::string readValues(const scan::RgbImage& page)
    {
        auto items = sampleScanItems();
        const auto r = scan::readSheet(scan::PrepareImage(page), items);
        return r.ID + " " + r.Age + " " + r.FirstConviction + " " + r.codes[0] + r.codes[1] + r.codes[2] + r.codes[3] +
               " " + r.arrests[0] + r.arrests[1] + r.arrests[2] + r.arrests[3] + r.arrests[4] + " " + r.Responses;
    }

    std::string expected() const
    {
        return values.id() + " " + values.age + " " + values.firstConviction + " " + values.codes + " " +
               values.arrests + " " + values.responses;
    }

    TempFolder dir;
    std::string ppm;
    SheetValues values;
};

TEST_F(SaneAcquire, ReadsTheSheetThePnmBackendSends)
{
    useSaneBackends("pnm\n");
    sheet::SaneSession session;
    std::unique_ptr<sheet::SaneDevice> device;
    if (!openPnm(session, device))
        GTEST_SKIP() << "SANE's pnm test backend is not installed (package libsane1)";
    // The device has no mode or area options; the resolution it offers includes 100.
    EXPECT_EQ(device->numberOption("tl-x", -1), -1);
    EXPECT_EQ(device->numberOption("resolution", 0), 100);

    const scan::RgbImage page = device->acquirePage();
    EXPECT_EQ(page.width, 850);
    EXPECT_EQ(page.height, 1400);
    EXPECT_EQ(readValues(page), expected());

    // The same page sent as three colour planes, one frame each.
    ASSERT_TRUE(device->setOption("three-pass", "yes"));
    EXPECT_EQ(readValues(device->acquirePage()), expected());
}

TEST_F(SaneAcquire, ReportsTheDevicesStatusAndCancellation)
{
    useSaneBackends("pnm\n");
    sheet::SaneSession session;
    std::unique_ptr<sheet::SaneDevice> device;
    if (!openPnm(session, device))
        GTEST_SKIP() << "SANE's pnm test backend is not installed (package libsane1)";

    ASSERT_TRUE(device->setOption("status-jammed", "yes"));
    try {
        device->acquirePage();
        ADD_FAILURE() << "a jammed feeder gave a page";
    } catch (const sheet::AcquireError& e) {
        EXPECT_EQ(e.text(), "Document feeder jammed");
        EXPECT_EQ(e.number(), 6); // SANE_STATUS_JAMMED: no entry of the table fits
    }
    ASSERT_TRUE(device->setOption("status-jammed", "no"));

    try {
        device->acquirePage([] { return false; });
        ADD_FAILURE() << "a cancelled scan gave a page";
    } catch (const sheet::AcquireError& e) {
        EXPECT_EQ(e.number(), sheet::AcquireErrors::kCancelled);
        EXPECT_EQ(e.text(), "Twain operation was cancelled");
    }
    // The device is usable again after both.
    EXPECT_EQ(readValues(device->acquirePage()), expected());
}

// Without backends: a process of its own, since the backends of this one are fixed.
void acquireFromNoScanner()
{
    useSaneBackends("# no backends\n");
    try {
        sheet::SaneScanner scanner;
        sheet::acquireSheet(scanner, {});
    } catch (const sheet::AcquireError& e) {
        const bool right = e.number() == sheet::AcquireErrors::kNoDataSource && e.text() == "Twain no Data Source" &&
                           e.advice().find("No scanner was found") != std::string::npos;
        std::_Exit(right ? 0 : 1);
    }
    std::_Exit(2);
}

TEST(SaneWithoutScanner, SaysSoWhenNoScannerIsFound)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(acquireFromNoScanner(), ::testing::ExitedWithCode(0), "");
}

} // namespace
} // namespace olp::test
