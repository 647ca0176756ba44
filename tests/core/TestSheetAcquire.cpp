// Which scanner a page comes from: none, one, or the one chosen among several.

#include <gtest/gtest.h>

#include "sheet/Scanner.h"

namespace olp::test {
namespace {

// Scanners of the test's choosing; each device's page is one pixel of its own shade.
class FakeScanner : public sheet::Scanner
{
public:
    explicit FakeScanner(std::vector<std::string> names)
    {
        for (auto& name : names)
            m_devices.push_back({name, "Maker", "Model " + name});
    }
    std::vector<sheet::ScannerDevice> devices() override { return m_devices; }
    scan::RgbImage acquirePage(const std::string& deviceName, const std::function<bool()>&) override
    {
        acquiredFrom.push_back(deviceName);
        scan::RgbImage page(1, 1);
        page.rgb[0] = static_cast<std::uint8_t>(deviceName.size());
        return page;
    }

    std::vector<std::string> acquiredFrom;

private:
    std::vector<sheet::ScannerDevice> m_devices;
};

struct Case
{
    const char* what;
    std::vector<std::string> devices;
    int choice;               // what the user picks when asked; -1 cancels
    bool asked;               // whether the user is asked at all
    int error;                // the error number, 0 for a page
    std::string acquiredFrom; // the device the page came from
};

class AcquireSheet : public ::testing::TestWithParam<Case>
{
};

TEST_P(AcquireSheet, TakesThePageFromTheRightScanner)
{
    const Case& c = GetParam();
    FakeScanner scanner(c.devices);
    bool asked = false;
    const sheet::ScannerChoice choose = [&](const std::vector<sheet::ScannerDevice>& offered) {
        asked = true;
        EXPECT_EQ(offered.size(), c.devices.size());
        return c.choice;
    };
    try {
        const scan::RgbImage page = sheet::acquireSheet(scanner, choose);
        EXPECT_EQ(c.error, 0) << c.what;
        EXPECT_EQ(page.rgb.at(0), c.acquiredFrom.size()) << c.what;
        EXPECT_EQ(scanner.acquiredFrom, std::vector<std::string>{c.acquiredFrom}) << c.what;
    } catch (const sheet::AcquireError& e) {
        EXPECT_EQ(e.number(), c.error) << c.what;
        EXPECT_TRUE(scanner.acquiredFrom.empty()) << c.what;
        if (c.error == sheet::AcquireErrors::kNoDataSource) {
            EXPECT_EQ(e.text(), "Twain no Data Source");
            EXPECT_NE(e.advice().find("No scanner was found"), std::string::npos);
            // The advice names the button that is there.
            EXPECT_NE(e.advice().find("\"Read Image File\""), std::string::npos);
        }
    }
    EXPECT_EQ(asked, c.asked) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Scanners, AcquireSheet,
    ::testing::Values(Case{"no scanner", {}, 0, false, sheet::AcquireErrors::kNoDataSource, ""},
                      Case{"one scanner, no question", {"pnm:0"}, -1, false, 0, "pnm:0"},
                      Case{"the second of two", {"a:0", "bb:1"}, 1, true, 0, "bb:1"},
                      Case{"the first of three", {"a:0", "bb:1", "ccc:2"}, 0, true, 0, "a:0"},
                      Case{"cancelled", {"a:0", "bb:1"}, -1, true, sheet::AcquireErrors::kCancelled, ""},
                      Case{"out of range", {"a:0", "bb:1"}, 2, true, sheet::AcquireErrors::kCancelled, ""}));

TEST(AcquireSheetWithoutChooser, SeveralScannersAndNobodyToAskCancel)
{
    FakeScanner scanner({"a:0", "bb:1"});
    try {
        sheet::acquireSheet(scanner, {});
        ADD_FAILURE() << "a page without a choice";
    } catch (const sheet::AcquireError& e) {
        EXPECT_EQ(e.number(), sheet::AcquireErrors::kCancelled);
    }
}

} // namespace
} // namespace olp::test
