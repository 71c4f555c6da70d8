// The renderer paints the window area's test dialog as the dump describes it.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <QColor>
#include <QImage>
#include <filesystem>
#include <fstream>

#include "foundation/tests/test_paths.h"
#include "platform/linux/sim_system.h"
#include "platform/linux/sim_ui.h"
#include "tools/sim_render/sim_render.h"

namespace {

// Claims WM_INITDIALOG and leaves all other messages to the dialog's default handling.
win::INT_PTR RenderTestDialogProc(win::HWND, win::UINT message, win::WPARAM, win::LPARAM) {
  return message == win::WM_INITDIALOG ? 1 : 0;
}

// Gives each test a simulated machine in its own temporary folder, with a program whose resources
// come from the test dialog library. The system and the folder are torn down in the reverse order
// of SetUp.
class SimRenderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // An array and not a literal pointer, because mkdtemp writes the final name into it.
    char pattern[] = "/tmp/corvane-render-XXXXXX";
    root_ = ::mkdtemp(pattern);
    system_ = win::sim::SimSystem::Create(root_, win::sim::MachineDescription{});
    scope_ = std::make_unique<win::ScopedSystem>(system_);
    system_->SetProgramPath(u"C:\\Corvane\\Corvane.exe");
    std::string folder = system_->HostPath(u"C:\\Corvane");
    std::filesystem::create_directories(folder);
    // A stand-alone script serves as the program file; the dialog and the icon are in the library
    // copied beside it.
    std::ofstream(folder + "/Corvane.exe") << "#!/bin/sh\n";
    std::filesystem::copy_file(corvane_test::UiTestDialogLibrary(), folder + "/Corvane.rsrc.dll");
  }
  void TearDown() override {
    // The scope goes before the system it was made from, and the folder last, when neither object
    // is left to use it.
    scope_.reset();
    system_.reset();
    std::filesystem::remove_all(root_);
  }

  // Where a picture goes: CORVANE_SCREENSHOT_DIR when set (to look at), else the root.
  std::string PicturePath(const std::string &name) {
    const char *dir = std::getenv("CORVANE_SCREENSHOT_DIR");
    // An empty variable counts as unset. Pictures in the root vanish with it in TearDown; those in
    // the named folder stay.
    return (dir && *dir ? std::string(dir) : root_) + "/" + name;
  }

  std::string root_;
  std::shared_ptr<win::sim::SimSystem> system_;
  std::unique_ptr<win::ScopedSystem> scope_;
};

// Drives the dialog through window messages, renders its dump and samples a few pixels. Exact text
// pixels are not compared, since they depend on the fonts installed.
TEST_F(SimRenderTest, TheTestDialogIsPaintedWithItsControlsState) {
  auto &user = win::user();
  win::HMODULE program = win::modules().GetModuleHandleW(nullptr);
  win::HRSRC resource = win::modules().FindResourceW(program, win::MAKEINTRESOURCEW(101), win::RT_DIALOG);
  ASSERT_NE(resource, nullptr);
  win::HWND dialog = user.CreateDialogIndirectParamW(
      program, win::modules().LockResource(win::modules().LoadResource(program, resource)), nullptr,
      RenderTestDialogProc, 0);
  ASSERT_NE(dialog, nullptr);
  win::sim::Ui ui(*system_);
  // Control state is set before Dump is called, since the picture shows what the dump holds at
  // that moment.
  ui.Type(1001, u"ZT410");
  ui.Click(1011);
  ui.Click(1020);
  ui.Check(1030);
  win::HWND list = user.GetDlgItem(dialog, 1040);
  user.SendMessageW(list, win::LVM_SETEXTENDEDLISTVIEWSTYLE, 0,
                    win::LVS_EX_CHECKBOXES | win::LVS_EX_FULLROWSELECT);
  const char16_t *headers[] = {u"Model", u"Port"};
  for (int i = 0; i < 2; ++i) {
    win::LVCOLUMNW column;
    // The mask tells the list which fields of the structure are filled in.
    column.mask = win::LVCF_TEXT | win::LVCF_WIDTH;
    column.cx = i == 0 ? 120 : 150;
    column.pszText = const_cast<win::LPWSTR>(headers[i]);
    user.SendMessageW(list, win::LVM_INSERTCOLUMNW, i, reinterpret_cast<win::LPARAM>(&column));
  }
  const char16_t *rows[][2] = {{u"ZT410", u"USB001"}, {u"ZD621", u"IP_10.0.0.7"}};
  for (int i = 0; i < 2; ++i) {
    win::LVITEMW item;
    item.mask = win::LVIF_TEXT;
    item.iItem = i;
    item.pszText = const_cast<win::LPWSTR>(rows[i][0]);
    user.SendMessageW(list, win::LVM_INSERTITEMW, 0, reinterpret_cast<win::LPARAM>(&item));
    // The row was inserted with its first text; the second column is a subitem and needs a message
    // of its own.
    item.iSubItem = 1;
    item.pszText = const_cast<win::LPWSTR>(rows[i][1]);
    user.SendMessageW(list, win::LVM_SETITEMTEXTW, i, reinterpret_cast<win::LPARAM>(&item));
  }
  // Different rows are checked and selected, so the highlight looked for below belongs to the
  // second row alone.
  ui.ToggleRowCheck(1040, 0);
  ui.SelectRow(1040, 1);
  win::HWND bar = user.GetDlgItem(dialog, 1050);
  user.SendMessageW(bar, win::PBM_SETRANGE32, 0, 100);
  // 60 of 0 to 100, which the pixel checks below rely on.
  user.SendMessageW(bar, win::PBM_SETPOS, 60, 0);

  // The label shows the program's icon instead (an icon static).
  win::HWND label = user.GetDlgItem(dialog, 1000);
  // The call replaces the whole style, so WS_CHILD and WS_VISIBLE have to be given again along
  // with SS_ICON.
  user.SetWindowLongPtrW(label, win::GWL_STYLE, win::WS_CHILD | win::WS_VISIBLE | win::SS_ICON);
  user.SendMessageW(label, win::STM_SETIMAGE, win::IMAGE_ICON,
                    reinterpret_cast<win::LPARAM>(user.LoadIconW(program, win::MAKEINTRESOURCEW(1))));

  const std::string path = PicturePath("ui_test_dialog.png");
  std::string error;
  ASSERT_TRUE(corvane_render::RenderWindowToPng(ui.Dump(), 0, path, &error)) << error;
  QImage image(QString::fromStdString(path));
  ASSERT_EQ(image.width(), 306);
  ASSERT_EQ(image.height(), 281);
  // Client origin (3, 26). The progress bar (11..290, 192..208) is filled to 60 %.
  EXPECT_EQ(image.pixelColor(3 + 40, 26 + 200), QColor(0x06, 0xB0, 0x25));
  // At 60 % the fill is 166 pixels and ends near x 177, so 40 lies inside it and 250 well beyond.
  EXPECT_NE(image.pixelColor(3 + 250, 26 + 200), QColor(0x06, 0xB0, 0x25));
  // The selected second row of the list is highlighted; the face is the button face.
  EXPECT_EQ(image.pixelColor(3 + 200, 26 + 101 + 2 + 21 + 17 + 8), QColor(0x00, 0x78, 0xD7));
  EXPECT_EQ(image.pixelColor(3 + 2, 26 + 2), QColor(0xF0, 0xF0, 0xF0));
  // The icon (16 x 16, all blue) where the label was (11, 11).
  EXPECT_EQ(image.pixelColor(3 + 11 + 8, 26 + 11 + 8), QColor(0x00, 0x00, 0xFF));

  // "{}" is valid JSON but has no "windows"; index 1 is one past the single window of the dump.
  EXPECT_FALSE(corvane_render::RenderWindowToPng("{}", 0, path, &error));
  EXPECT_FALSE(corvane_render::RenderWindowToPng(ui.Dump(), 1, path, &error));
}

}  // namespace
