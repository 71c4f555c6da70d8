// A sheet and its pages: a page that goes first leaves the sheet, which then never
// reaches it again (a wizard's pages are its own members, destroyed before its sheet).
#include "ui/framework/property_sheet.h"
#include "ui/framework/property_page.h"

#include <gtest/gtest.h>

#include <memory>

TEST(PropertySheet, APageThatGoesFirstLeavesTheSheet) {
  auto first = std::make_unique<CPropertyPage>(1);
  auto second = std::make_unique<CPropertyPage>(2);
  {
    CPropertySheet sheet(u"Sheet", nullptr, 0);
    sheet.AddPage(first.get());
    sheet.AddPage(second.get());
    ASSERT_EQ(sheet.GetPageCount(), 2);
    first.reset();
    EXPECT_EQ(sheet.GetPageCount(), 1);
    EXPECT_EQ(sheet.GetPage(0), second.get());
    EXPECT_EQ(second->GetSheet(), &sheet);
  }
  // The sheet went first: the page left knows it has none.
  EXPECT_EQ(second->GetSheet(), nullptr);
}
