// The class library's list control on a wizard page: columns, rows with data, check
// boxes the user ticks, sorting by a callback.
#include "ui/framework/list_ctrl.h"
#include "ui/framework/tests/wizard_fixture.h"

namespace wizard_test {
namespace {

constexpr int kList = 1302;

// The sheet's thread fills and sorts out this page's notifications while the test's thread reads
// it, so the tick counter is atomic. The page borrows template 303, whose control 1302 becomes the
// list.
class ListPage : public TestPage {
 public:
  explicit ListPage(TestWizardState &state) : TestPage(303, state, u"Printers", u"Choose the printers.") {}
  CListCtrl list;
  std::atomic<int> checkChanges{0};

 protected:
  win::BOOL OnInitDialog() override {
    BindControl(kList, list);
    list.SetExtendedStyle(win::LVS_EX_CHECKBOXES | win::LVS_EX_FULLROWSELECT);
    list.InsertColumn(0, u"Printer", 150);
    list.InsertColumn(1, u"Port", 100);
    const char16_t *rows[][2] = {{u"ZT410", u"USB001"}, {u"GK420", u"LPT1:"}, {u"ZD621", u"IP_10.0.0.7"}};
    for (int i = 0; i < 3; ++i) {
      // Row data is 100 plus the insertion index (ZT410 100, GK420 101, ZD621 102), so a row can
      // still be recognised once sorting has moved it.
      int at = list.InsertItem(i, rows[i][0], 100 + i);
      list.SetItemText(at, 1, rows[i][1]);
      list.SetCheck(at, false);
    }
    list.SetColumnWidth(1, win::LVSCW_AUTOSIZE_USEHEADER);
    // The base counts and logs the initialisation, so it has to be called here as well.
    return TestPage::OnInitDialog();
  }
  bool OnNotify(int id, const win::NMHDR &header, win::LRESULT &result) override {
    if (id == kList && header.code == win::LVN_ITEMCHANGED) {
      const auto &change = reinterpret_cast<const win::NMLISTVIEW &>(header);
      // Selection and focus raise the same notification, so only a change in the state image bits
      // counts. Unticked is image 1 (0x1000) and ticked is image 2 (0x2000): their XOR, 0x3000,
      // survives the mask, while a mere selection leaves 0.
      if ((change.uChanged & win::LVIF_STATE) &&
          ((change.uOldState ^ change.uNewState) & win::LVIS_STATEIMAGEMASK)) {
        ++checkChanges;
      }
      result = 0;
      return true;
    }
    return false;
  }
};

// Orders rows by their printer name (the callback gets row indexes).
int CORVANE_CALLBACK ByName(win::LPARAM a, win::LPARAM b, win::LPARAM list) {
  // SortItemsEx passes current row indexes, not row data, so the texts can be read straight from
  // the control, whose pointer travels as the third argument. The sign of compare gives the order.
  auto *control = reinterpret_cast<CListCtrl *>(list);
  return control->GetItemText(static_cast<int>(a), 0).compare(control->GetItemText(static_cast<int>(b), 0));
}

using ListCtrlTest = WizardFixture;

TEST_F(ListCtrlTest, RowsKeepTheirDataTheUsersTicksAndTheirPlaceAfterSorting) {
  ListPage page(state_);
  Run({&welcome_, &page});
  ASSERT_TRUE(WaitFor([&] { return Shows(1100); }));
  ASSERT_TRUE(PressSoon("next"));
  ASSERT_TRUE(WaitFor([&] { return Shows(kList); }));
  // Filling the list can raise state changes of its own, so the user's tick is measured from this
  // count.
  const int before = page.checkChanges;

  ASSERT_TRUE(ui_->ToggleRowCheck(kList, 1));
  EXPECT_EQ(page.checkChanges, before + 1);
  EXPECT_TRUE(page.list.GetCheck(1));
  EXPECT_FALSE(page.list.GetCheck(0));
  ASSERT_TRUE(ui_->SelectRow(kList, 2));
  // Starting at -1 makes the search include row 0.
  EXPECT_EQ(page.list.GetNextItem(-1, win::LVNI_SELECTED), 2);

  // Old rows 1, 2, 0 become rows 0, 1, 2. The tick made on row 1 is then expected at row 0, and
  // the selection made on row 2 at row 1.
  ASSERT_TRUE(page.list.SortItemsEx(&ByName, reinterpret_cast<win::LPARAM>(&page.list)));
  struct Row {
    const char16_t *name, *port;
    win::LPARAM data;
    bool checked;
  } expected[] = {{u"GK420", u"LPT1:", 101, true},
                  {u"ZD621", u"IP_10.0.0.7", 102, false},
                  {u"ZT410", u"USB001", 100, false}};
  ASSERT_EQ(page.list.GetItemCount(), 3);
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(page.list.GetItemText(i, 0), expected[i].name);
    EXPECT_EQ(page.list.GetItemText(i, 1), expected[i].port);
    EXPECT_EQ(page.list.GetItemData(i), expected[i].data);
    EXPECT_EQ(page.list.GetCheck(i), expected[i].checked);
  }
  // The selection went with its row.
  EXPECT_EQ(page.list.GetNextItem(-1, win::LVNI_SELECTED), 1);
  // The port column fills what the first leaves.
  EXPECT_EQ(page.list.GetColumnWidth(0), 150);
  // 100 is the width the column was inserted with, so a greater one shows that the autosize took
  // effect.
  EXPECT_GT(page.list.GetColumnWidth(1), 100);

  ASSERT_TRUE(page.list.DeleteAllItems());
  EXPECT_EQ(page.list.GetItemCount(), 0);
}

}  // namespace
}  // namespace wizard_test
