// A modal dialog of the class library with a check list: sorted entries with ticks,
// entries the user cannot tick, the owner blocked while it is up.
#include <QImage>

#include "tools/sim_render/sim_render.h"
#include "ui/framework/check_list_box.h"
#include "ui/framework/owner_draw_static.h"
#include "ui/framework/tests/wizard_fixture.h"

namespace wizard_test {
namespace {

constexpr int kChooseButton = 1601;
constexpr int kCheckList = 1701;

// A picture that draws itself: counts its paintings.
class CountingPicture : public COwnerDrawStatic {
 public:
  std::atomic<int> paintings{0};
  std::atomic<int> width{0};

 protected:
  void Paint(win::HDC dc, const win::RECT &rect) override {
    if (dc) {
      ++paintings;
      width = rect.right - rect.left;
    }
  }
};

class ChooseDialog : public CDialog {
 public:
  ChooseDialog() : CDialog(306) {}
  CCheckListBox list;
  CountingPicture picture;
  std::atomic<int> changes{0};
  std::vector<int> ticksAtOk;

 protected:
  win::BOOL OnInitDialog() override {
    BindControl(kCheckList, list);
    BindControl(1702, picture);
    for (const char16_t *name : {u"Zebra ZT410", u"alpha label", u"Mango"}) {
      list.AddString(name);
    }
    // Sorted: alpha label, Mango, Zebra ZT410.
    list.SetCheck(2, 1);
    list.SetCheck(1, 1);
    list.Enable(1, false);  // still used by something not chosen
    return win::TRUE;
  }
  bool OnCommand(int id, win::WORD code, win::HWND control) override {
    if (id == kCheckList && code == CCheckListBox::CLBN_CHKCHANGE) {
      ++changes;
      return true;
    }
    return CDialog::OnCommand(id, code, control);
  }
  void OnOK() override {
    for (int i = 0; i < list.GetCount(); ++i) {
      ticksAtOk.push_back(list.GetCheck(i));
    }
    CDialog::OnOK();
  }
};

class OwnerDialog : public CDialog {
 public:
  OwnerDialog() : CDialog(305) {}
  ChooseDialog choose;
  std::atomic<win::INT_PTR> chosen{-2};

 protected:
  bool OnCommand(int id, win::WORD code, win::HWND control) override {
    if (id == kChooseButton && code == win::BN_CLICKED) {
      chosen = choose.DoModal(GetSafeHwnd());
      return true;
    }
    return CDialog::OnCommand(id, code, control);
  }
};

using CheckListTest = WizardFixture;

TEST_F(CheckListTest, ModalDialogWithACheckListOfEntriesTheUserMayOrMayNotTick) {
  OwnerDialog owner;
  std::atomic<bool> ownerClosed{false};
  std::thread uiThread([&] {
    ASSERT_TRUE(owner.Create(nullptr));
    win::MSG msg;
    while (owner.GetSafeHwnd() && win::user().IsWindowVisible(owner.GetSafeHwnd()) &&
           win::user().GetMessageW(&msg, nullptr, 0, 0) > 0) {
      win::user().DispatchMessageW(&msg);
    }
    owner.DestroyWindow();
    ownerClosed = true;
  });
  ASSERT_TRUE(WaitFor([&] { return Shows(kChooseButton); }));
  // A click that opens a modal dialog returns once the dialog is up.
  ASSERT_TRUE(ui_->Click(kChooseButton));
  ASSERT_TRUE(WaitFor([&] { return Shows(kCheckList); }));
  // The owner takes no input meanwhile.
  EXPECT_FALSE(ui_->Click(kChooseButton));

  auto list = Dumped(kCheckList);
  ASSERT_EQ(list["entries"].size(), 3u);
  EXPECT_EQ(list["entries"][0]["text"], "alpha label");
  EXPECT_EQ(list["entries"][2]["text"], "Zebra ZT410");
  struct Drawn {
    bool checked, inactive, grey;
  } before[] = {{false, false, false}, {true, true, true}, {true, false, false}};
  for (std::size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const auto &d = list["drawn"][i];
    EXPECT_EQ(d["checkBox"], true);
    EXPECT_EQ(d["checked"], before[i].checked);
    EXPECT_EQ(d["inactive"], before[i].inactive);
    EXPECT_EQ(d["grey"], before[i].grey);
  }
  // A self-drawn static paints when asked to, at its own size.
  owner.choose.picture.Invalidate();
  EXPECT_EQ(owner.choose.picture.paintings, 1);
  EXPECT_EQ(owner.choose.picture.width, 30);

  std::string picture = PicturePath("check_list.png");
  ASSERT_TRUE(corvane_render::RenderWindowToPng(ui_->Dump(), 1, picture));
  EXPECT_FALSE(QImage(QString::fromStdString(picture)).isNull());

  // A click on a check box toggles an enabled entry and tells the dialog; the disabled
  // entry keeps its tick; a click on the text only selects.
  ASSERT_TRUE(ui_->ToggleRowCheck(kCheckList, 0));
  ASSERT_TRUE(ui_->ToggleRowCheck(kCheckList, 1));
  ASSERT_TRUE(ui_->ToggleRowCheck(kCheckList, 2));
  EXPECT_EQ(owner.choose.changes, 2);
  list = Dumped(kCheckList);
  EXPECT_EQ(list["drawn"][0]["checked"], true);
  EXPECT_EQ(list["drawn"][1]["checked"], true);
  EXPECT_EQ(list["drawn"][2]["checked"], false);
  EXPECT_EQ(list["current"], 2);

  ASSERT_TRUE(ui_->Click(win::IDOK));
  ASSERT_TRUE(WaitFor([&] { return owner.chosen != -2; }));
  EXPECT_EQ(owner.chosen, win::IDOK);
  EXPECT_EQ(owner.choose.ticksAtOk, (std::vector<int>{1, 1, 0}));
  EXPECT_FALSE(Shows(kCheckList));
  // The owner takes input again.
  EXPECT_TRUE(Usable(kChooseButton));
  // The owner's loop ends when it is hidden.
  win::user().ShowWindow(owner.GetSafeHwnd(), win::SW_HIDE);
  win::user().PostMessageW(owner.GetSafeHwnd(), 0, 0, 0);
  uiThread.join();
  EXPECT_TRUE(ownerClosed);
}

}  // namespace
}  // namespace wizard_test
