// The simulated window area driven as a user would: the test dialog of
// data/ui_test_dialog.rc, compiled into the program's resource library.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <atomic>
#include <filesystem>
#include <mutex>
#include <nlohmann/json.hpp>
#include <thread>

#include "foundation/tests/test_paths.h"
#include "platform/linux/sim_ui.h"
#include "platform/linux/sim_user_internal.h"
#include "platform/tests/sim_fixture.h"

namespace win::sim::testing {
namespace {

// What the test dialog's procedure saw, in order.
struct UiEvent {
  // One record per message. The fields from item on are filled only for WM_NOTIFY, and item and
  // the three state fields only for the two item-change codes; otherwise they keep these defaults.
  UINT message = 0;
  WPARAM wParam = 0;
  // The thread that ran the procedure, so that a test can prove on which thread a message was
  // handled and not just that it was.
  DWORD thread = 0;
  int item = -1;
  UINT code = 0;
  UINT oldState = 0;
  UINT newState = 0;
  UINT changed = 0;
};

// Guards uiEvents, which the dialog procedure fills on the thread that owns the dialog while the
// test may read from another. SetUp empties the list, so counts start from zero in each test.
std::mutex uiEventsMutex;
std::vector<UiEvent> uiEvents;
// SetUp does not reset this one: a test that sets a row puts -1 back itself, or the refusal would
// carry over into later tests.
int uiRefusedRow = -1;  // the row whose changes the test dialog refuses

// Records first and answers afterwards, so a refused change still shows up in uiEvents. As in any
// dialog procedure, the return value only says whether the message was handled; the result the
// sender gets goes through DWLP_MSGRESULT.
INT_PTR CORVANE_CALLBACK UiTestDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  UiEvent event;
  event.message = message;
  event.wParam = wParam;
  event.thread = win::kernel().GetCurrentThreadId();
  if (message == WM_NOTIFY) {
    const auto *header = reinterpret_cast<const NMHDR *>(lParam);
    event.code = header->code;
    if (header->code == LVN_ITEMCHANGED || header->code == LVN_ITEMCHANGING) {
      // NMLISTVIEW begins with an NMHDR, so the same lParam may be read as the larger struct once
      // the code shows it is a list view's notice.
      const auto *change = reinterpret_cast<const NMLISTVIEW *>(lParam);
      event.item = change->iItem;
      event.oldState = change->uOldState;
      event.newState = change->uNewState;
      event.changed = change->uChanged;
    }
  }
  // Other messages, such as WM_INITDIALOG, are left out, which lets the tests compare exact
  // counts.
  if (message == WM_COMMAND || message == WM_NOTIFY || message == WM_TIMER || message >= WM_APP) {
    std::lock_guard<std::mutex> lock(uiEventsMutex);
    uiEvents.push_back(event);
  }
  // The answer is derived from wParam so that a sender can tell a handled message from a failed
  // send: wParam 4 gives 40, while a send that fails gives 0.
  if (message >= WM_APP) {
    win::user().SetWindowLongPtrW(dialog, DWLP_MSGRESULT, static_cast<LONG_PTR>(wParam * 10));
    return TRUE;
  }
  // A TRUE result to LVN_ITEMCHANGING forbids the change. The result has to be stored before
  // returning TRUE, since the return value alone does not reach the list view.
  if (message == WM_NOTIFY && event.code == LVN_ITEMCHANGING && event.item == uiRefusedRow) {
    win::user().SetWindowLongPtrW(dialog, DWLP_MSGRESULT, TRUE);
    return TRUE;
  }
  return message == WM_INITDIALOG ? TRUE : FALSE;
}

// Gives back a copy taken under the lock, so the caller can walk it while messages still arrive.
// The code is compared for WM_NOTIFY only; for other messages it is ignored.
std::vector<UiEvent> UiEventsOf(UINT message, UINT code = 0) {
  std::lock_guard<std::mutex> lock(uiEventsMutex);
  std::vector<UiEvent> out;
  for (const auto &e : uiEvents) {
    if (e.message == message && (message != WM_NOTIFY || e.code == code)) {
      out.push_back(e);
    }
  }
  return out;
}

class SimUserTest : public SimFixture {
 protected:
  void SetUp() override {
    // An empty path means that no library was built. The check comes before the base SetUp and the
    // copy below, which needs the file; GTEST_SKIP leaves SetUp here.
    if (!*corvane_test::UiTestDialogLibrary()) {
      GTEST_SKIP() << "no resource compiler for the test dialog in this build";
    }
    SimFixture::SetUp();
    {
      std::lock_guard<std::mutex> lock(uiEventsMutex);
      uiEvents.clear();
    }
    // Time stands still until a test advances this clock, so timers and timeouts do not depend on
    // how fast the machine runs.
    clock_ = std::make_shared<ManualClock>();
    system_->SetClock(clock_);
    // A program built for Linux, with its resources in the library beside it.
    system_->SetProgramPath(u"C:\\Corvane\\Corvane.exe");
    // HostPath turns the simulated path into the real one. The folder must exist before the two
    // files can be written into it.
    std::string folder = system_->HostPath(u"C:\\Corvane");
    std::filesystem::create_directories(folder);
    std::ofstream(folder + "/Corvane.exe") << "#!/bin/sh\n";
    std::filesystem::copy_file(corvane_test::UiTestDialogLibrary(), folder + "/Corvane.rsrc.dll");
  }

  // Finds the template, loads it and creates a modeless dialog from it, which returns at once;
  // queued messages then need Pump. The dialog belongs to the thread that calls this, which the
  // tests with several threads rely on. The checks do not stop the test, so a failure here can
  // hand back null.
  HWND OpenDialog(WORD id = 101) {
    HMODULE program = win::modules().GetModuleHandleW(nullptr);
    HRSRC resource = win::modules().FindResourceW(program, MAKEINTRESOURCEW(id), RT_DIALOG);
    EXPECT_NE(resource, nullptr);
    const void *dialogTemplate = win::modules().LockResource(win::modules().LoadResource(program, resource));
    HWND dialog =
        win::user().CreateDialogIndirectParamW(program, dialogTemplate, nullptr, UiTestDialogProc, 0);
    EXPECT_NE(dialog, nullptr);
    return dialog;
  }

  // Empties the calling thread's queue and returns without waiting. Looking for messages is also
  // what lets a send from another thread run, which SendDuringWait needs.
  void Pump() {
    MSG msg;
    while (win::user().PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      win::user().DispatchMessageW(&msg);
    }
  }

  std::u16string TextOf(HWND dialog, int id) {
    // Zeroed, so the text reads as empty if the call writes nothing; at most 255 characters fit.
    WCHAR buffer[256] = {};
    win::user().GetDlgItemTextW(dialog, id, buffer, 256);
    return buffer;
  }

  std::shared_ptr<ManualClock> clock_;
};

TEST_F(SimUserTest, DialogOfTheProgramsResourcesHasEveryControlWithItsPixelRectangle) {
  HWND dialog = OpenDialog();
  ASSERT_TRUE(win::user().IsWindowVisible(dialog));
  // Pixels of the dialog units for "MS Shell Dlg" 8 pt: x * 6 / 4, y * 13 / 8, rounded;
  // relative to the client area.
  struct Expected {
    int id;
    const char16_t *className;
    const char16_t *text;
    RECT rect;
  } expected[] = {
      {1000, u"Static", u"Name:", {11, 11, 71, 24}},
      {1001, u"Edit", u"", {75, 8, 225, 31}},
      {1010, u"Button", u"Network", {11, 41, 101, 57}},
      {1021, u"Button", u"Blue", {120, 60, 195, 76}},
      {1040, u"SysListView32", u"", {11, 101, 290, 182}},
      {1050, u"msctls_progress32", u"", {11, 192, 290, 208}},
      {1, u"Button", u"OK", {135, 218, 210, 241}},
      {2, u"Button", u"Cancel", {215, 218, 290, 241}},
  };
  for (const auto &e : expected) {
    SCOPED_TRACE(e.id);
    HWND item = win::user().GetDlgItem(dialog, e.id);
    ASSERT_NE(item, nullptr);
    WCHAR name[64] = {};
    win::user().GetClassNameW(item, name, 64);
    EXPECT_EQ(std::u16string(name), e.className);
    EXPECT_EQ(TextOf(dialog, e.id), e.text);
    RECT r;
    ASSERT_TRUE(win::user().GetWindowRect(item, &r));
    // ScreenToClient converts one point, so the two corners are converted separately. This takes
    // the dialog's place on the screen out of the comparison.
    POINT topLeft{r.left, r.top}, bottomRight{r.right, r.bottom};
    win::user().ScreenToClient(dialog, &topLeft);
    win::user().ScreenToClient(dialog, &bottomRight);
    EXPECT_EQ(topLeft.x, e.rect.left);
    EXPECT_EQ(topLeft.y, e.rect.top);
    EXPECT_EQ(bottomRight.x, e.rect.right);
    EXPECT_EQ(bottomRight.y, e.rect.bottom);
  }
  RECT client;
  // The same scale applies to the whole client area: 200 units across give 200 * 6 / 4 = 300, and
  // 155 down give 251.875, rounded to 252.
  win::user().GetClientRect(dialog, &client);
  EXPECT_EQ(client.right, 300);
  EXPECT_EQ(client.bottom, 252);
  // One average character is 4 by 8 dialog units, so this rectangle yields the base units of the
  // font themselves: 4 * 6 / 4 = 6 and 8 * 13 / 8 = 13.
  RECT units{0, 0, 4, 8};
  win::user().MapDialogRect(dialog, &units);
  EXPECT_EQ(units.right, 6);
  EXPECT_EQ(units.bottom, 13);
  EXPECT_EQ(win::user().GetDlgItem(dialog, 4242), nullptr);

  // The dump lists every control with its id and text.
  auto dump = nlohmann::json::parse(Ui(*system_).Dump());
  ASSERT_EQ(dump["windows"].size(), 1u);
  const auto &children = dump["windows"][0]["children"];
  // The table above samples eight controls; the dump has to hold all thirteen. The size is
  // asserted before the children are read by index.
  ASSERT_EQ(children.size(), 13u);
  EXPECT_EQ(children[0]["id"], 1000);
  EXPECT_EQ(children[0]["text"], "Name:");
  EXPECT_EQ(children[11]["text"], "OK");
}

TEST_F(SimUserTest, ResourcesAreFoundByNumberOrNameOfAnyCase) {
  HMODULE program = win::modules().GetModuleHandleW(nullptr);
  for (LPCWSTR type : {u"BINARYDATA", u"BinaryData"}) {
    HRSRC resource = win::modules().FindResourceW(program, MAKEINTRESOURCEW(200), type);
    ASSERT_NE(resource, nullptr);
    // Five characters of "ZT410" and the closing zero, which is what allows the data to be
    // compared as a C string below.
    ASSERT_EQ(win::modules().SizeofResource(program, resource), 6u);
    EXPECT_STREQ(static_cast<const char *>(
                     win::modules().LockResource(win::modules().LoadResource(program, resource))),
                 "ZT410");
  }
  // A name of the form "#200" means the number 200, so it finds the same resource as
  // MAKEINTRESOURCEW(200).
  EXPECT_NE(win::modules().FindResourceW(program, u"#200", u"BINARYDATA"), nullptr);
  // The two failures are told apart: here the type exists but has no such entry, while below the
  // type itself is missing. The error is read right after each failed call, before another call
  // can replace it.
  EXPECT_EQ(win::modules().FindResourceW(program, MAKEINTRESOURCEW(201), u"BINARYDATA"), nullptr);
  EXPECT_EQ(win::kernel().GetLastError(), ERROR_RESOURCE_NAME_NOT_FOUND);
  EXPECT_EQ(win::modules().FindResourceW(program, MAKEINTRESOURCEW(200), u"OTHERDATA"), nullptr);
  EXPECT_EQ(win::kernel().GetLastError(), ERROR_RESOURCE_TYPE_NOT_FOUND);
}

TEST_F(SimUserTest, BitmapsAndIconsOfTheResourcesKnowTheirSize) {
  HMODULE program = win::modules().GetModuleHandleW(nullptr);
  HBITMAP bitmap = win::user().LoadBitmapW(program, MAKEINTRESOURCEW(144));
  ASSERT_NE(bitmap, nullptr);
  BITMAP info;
  // GetObjectW returns the number of bytes it wrote, hence the comparison with the struct's size;
  // for a handle of the wrong kind, like the icon below, it returns 0.
  ASSERT_EQ(win::user().GetObjectW(bitmap, sizeof info, &info), static_cast<int>(sizeof info));
  EXPECT_EQ(info.bmWidth, 6);
  EXPECT_EQ(info.bmHeight, 4);
  EXPECT_EQ(info.bmBitsPixel, 24);
  HICON icon = win::user().LoadIconW(program, MAKEINTRESOURCEW(1));
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(win::user().GetObjectW(icon, sizeof info, &info), 0) << "an icon is no bitmap";
  EXPECT_TRUE(win::user().DestroyIcon(icon));
  EXPECT_EQ(win::user().LoadBitmapW(program, MAKEINTRESOURCEW(145)), nullptr);
  EXPECT_EQ(win::kernel().GetLastError(), ERROR_RESOURCE_NAME_NOT_FOUND);
  // Resource 1 does exist, as the icon loaded above shows, so the failure comes from 7, which is
  // none of the image types.
  EXPECT_EQ(win::user().LoadImageW(program, MAKEINTRESOURCEW(1), 7, 0, 0, 0), nullptr);
  EXPECT_TRUE(win::user().DeleteObject(bitmap));
}

TEST_F(SimUserTest, ATemplateCutShortAnywhereIsRefused) {
  HMODULE program = win::modules().GetModuleHandleW(nullptr);
  HRSRC resource = win::modules().FindResourceW(program, MAKEINTRESOURCEW(101), RT_DIALOG);
  ASSERT_NE(resource, nullptr);
  const auto *data =
      static_cast<const BYTE *>(win::modules().LockResource(win::modules().LoadResource(program, resource)));
  DWORD size = win::modules().SizeofResource(program, resource);
  DialogTemplate whole;
  // The whole template must parse first; otherwise the refusals below would prove nothing.
  ASSERT_TRUE(ParseDialogTemplate(data, size, whole));
  EXPECT_EQ(whole.text, u"Window area test");
  EXPECT_EQ(whole.face, u"MS Shell Dlg");
  EXPECT_EQ(whole.items.size(), 13u);
  // Every cut up to the last item's extra-data count fails (padding after it may go).
  for (DWORD cut = 0; cut + 2 < size; ++cut) {
    // A fresh result for each cut, so nothing parsed in an earlier round is left in it.
    DialogTemplate part;
    EXPECT_FALSE(ParseDialogTemplate(data, cut, part)) << cut;
  }
}

TEST_F(SimUserTest, RadioButtonsClearTheirOwnGroupOnlyAndEveryClickIsTold) {
  HWND dialog = OpenDialog();
  Ui ui(*system_);
  // Starts the colours with 1020 checked, which is why red is 1 in the first steps. Set by the
  // program, this sends no WM_COMMAND: the count of clicks below equals the number of steps.
  win::user().CheckRadioButton(dialog, 1020, 1021, 1020);
  // Each step: the control clicked, then the check of every radio button and the box.
  struct Step {
    // The steps build on one another. Clicking 1011 leaves red alone, as 1020 and 1021 form a
    // group of their own; 1021 clears red but keeps Bluetooth; 1030 is a check box, so its second
    // click clears it again.
    int click;
    UINT network, usb, bluetooth, red, blue, keep;
  } steps[] = {
      {1011, 0, 1, 0, 1, 0, 0}, {1012, 0, 0, 1, 1, 0, 0}, {1021, 0, 0, 1, 0, 1, 0},
      {1030, 0, 0, 1, 0, 1, 1}, {1030, 0, 0, 1, 0, 1, 0}, {1010, 1, 0, 0, 0, 1, 0},
  };
  for (const auto &s : steps) {
    SCOPED_TRACE(s.click);
    ASSERT_TRUE(ui.Click(s.click));
    EXPECT_EQ(win::user().IsDlgButtonChecked(dialog, 1010), s.network);
    EXPECT_EQ(win::user().IsDlgButtonChecked(dialog, 1011), s.usb);
    EXPECT_EQ(win::user().IsDlgButtonChecked(dialog, 1012), s.bluetooth);
    EXPECT_EQ(win::user().IsDlgButtonChecked(dialog, 1020), s.red);
    EXPECT_EQ(win::user().IsDlgButtonChecked(dialog, 1021), s.blue);
    EXPECT_EQ(win::user().IsDlgButtonChecked(dialog, 1030), s.keep);
  }
  auto clicks = UiEventsOf(WM_COMMAND);
  // An assertion, because the loop uses the same index for both lists.
  ASSERT_EQ(clicks.size(), std::size(steps));
  for (std::size_t i = 0; i < clicks.size(); ++i) {
    // The low word of wParam is the control's id and the high word the notification code.
    EXPECT_EQ(clicks[i].wParam, MAKEWPARAM(static_cast<WORD>(steps[i].click), BN_CLICKED));
  }
  // A disabled or hidden button cannot be clicked by a user.
  win::user().EnableWindow(win::user().GetDlgItem(dialog, 1011), FALSE);
  EXPECT_FALSE(ui.Click(1011));
  win::user().ShowWindow(win::user().GetDlgItem(dialog, 1012), SW_HIDE);
  EXPECT_FALSE(ui.Click(1012));
  EXPECT_EQ(UiEventsOf(WM_COMMAND).size(), std::size(steps));
  // The last step left 1010 checked, and the two refused clicks have neither moved the check nor
  // added an event.
  EXPECT_EQ(win::user().IsDlgButtonChecked(dialog, 1010), BST_CHECKED);
}

TEST_F(SimUserTest, TypingTellsEveryChangeAndKeepsToTheLimit) {
  HWND dialog = OpenDialog();
  Ui ui(*system_);
  struct Case {
    int id;
    UINT limit;
    const char16_t *typed;
    const char16_t *text;
    std::size_t changes;
  } cases[] = {
      {1001, 0, u"ZT410", u"ZT410", 5},
      {1001, 3, u"ABCDE", u"ABC", 3},  // the first key replaces the old text
      {1031, 0, u"typed", u"", 0},     // read-only
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(std::string(c.typed, c.typed + std::char_traits<char16_t>::length(c.typed)));
    // A limit of 0 in the table means that no limit is sent, so the control keeps the one it has.
    if (c.limit) {
      win::user().SendMessageW(win::user().GetDlgItem(dialog, c.id), EM_LIMITTEXT, c.limit, 0);
    }
    {
      // Cleared after the limit is set and just before typing, so the count belongs to this case
      // alone.
      std::lock_guard<std::mutex> lock(uiEventsMutex);
      uiEvents.clear();
    }
    // True says that the keys went to an edit control, not that they changed it: the read-only one
    // returns true as well and keeps its empty text.
    EXPECT_TRUE(ui.Type(c.id, c.typed));
    EXPECT_EQ(TextOf(dialog, c.id), c.text);
    auto changes = UiEventsOf(WM_COMMAND);
    EXPECT_EQ(changes.size(), c.changes);
    for (const auto &change : changes) {
      EXPECT_EQ(change.wParam, MAKEWPARAM(static_cast<WORD>(c.id), EN_CHANGE));
    }
  }
  EXPECT_FALSE(ui.Type(1000, u"static")) << "no edit control";
}

class SimUserListTest : public SimUserTest {
 protected:
  // Sets list_, which RowText and the tests use, so it has to run before them. The rows are
  // inserted in the order 0, 1, 2 and are neither sorted nor checked.
  void FillList(HWND dialog) {
    list_ = win::user().GetDlgItem(dialog, 1040);
    // With a mask of 0 in wParam, the styles in lParam are taken as they stand. The check boxes
    // give each row the state image that the tests read.
    win::user().SendMessageW(list_, LVM_SETEXTENDEDLISTVIEWSTYLE, 0,
                             LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT);
    const char16_t *headers[] = {u"Model", u"Port"};
    for (int i = 0; i < 2; ++i) {
      LVCOLUMNW column;
      column.mask = LVCF_TEXT | LVCF_WIDTH;
      column.cx = 50;
      column.pszText = const_cast<LPWSTR>(headers[i]);
      win::user().SendMessageW(list_, LVM_INSERTCOLUMNW, static_cast<WPARAM>(i),
                               reinterpret_cast<LPARAM>(&column));
    }
    const char16_t *rows[][2] = {{u"ZT410", u"USB001"}, {u"GK420", u"LPT1:"}, {u"ZD621", u"IP_10.0.0.7"}};
    for (int i = 0; i < 3; ++i) {
      LVITEMW item;
      item.mask = LVIF_TEXT | LVIF_PARAM;
      item.iItem = i;
      // A mark that belongs to the row rather than to its place: ZD621 gets 102 and can be
      // recognised by it after sorting.
      item.lParam = 100 + i;
      item.pszText = const_cast<LPWSTR>(rows[i][0]);
      // The insert returns the place the row really got, and the second column's text is set there
      // instead of at the place asked for.
      int at = static_cast<int>(
          win::user().SendMessageW(list_, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)));
      item.iSubItem = 1;
      item.pszText = const_cast<LPWSTR>(rows[i][1]);
      win::user().SendMessageW(list_, LVM_SETITEMTEXTW, static_cast<WPARAM>(at),
                               reinterpret_cast<LPARAM>(&item));
    }
  }

  // Reads one cell of the list that FillList stored; the zeroed buffer makes an empty cell come
  // back as an empty string.
  std::u16string RowText(int row, int column = 0) {
    WCHAR buffer[64] = {};
    LVITEMW item;
    item.iSubItem = column;
    item.pszText = buffer;
    item.cchTextMax = 64;
    win::user().SendMessageW(list_, LVM_GETITEMTEXTW, static_cast<WPARAM>(row),
                             reinterpret_cast<LPARAM>(&item));
    return buffer;
  }

  HWND list_ = nullptr;
};

TEST_F(SimUserListTest, CheckBoxClicksAreToldWithTheOldAndNewStateImage) {
  HWND dialog = OpenDialog();
  FillList(dialog);
  Ui ui(*system_);
  for (int row = 0; row < 3; ++row) {
    // The state image index sits in bits 12 to 15: index 1, unchecked, is 0x1000 and index 2,
    // checked, is 0x2000.
    EXPECT_EQ(win::user().SendMessageW(list_, LVM_GETITEMSTATE, row, LVIS_STATEIMAGEMASK), 0x1000);
  }
  ASSERT_TRUE(ui.ToggleRowCheck(1040, 1));
  ASSERT_TRUE(ui.ToggleRowCheck(1040, 1));
  auto changes = UiEventsOf(WM_NOTIFY, LVN_ITEMCHANGED);
  ASSERT_EQ(changes.size(), 2u);
  EXPECT_EQ(changes[0].item, 1);
  EXPECT_EQ(changes[0].changed, LVIF_STATE);
  EXPECT_EQ(changes[0].oldState, 0x1000u);
  EXPECT_EQ(changes[0].newState, 0x2000u);
  EXPECT_EQ(changes[1].oldState, 0x2000u);
  EXPECT_EQ(changes[1].newState, 0x1000u);
  EXPECT_EQ(UiEventsOf(WM_NOTIFY, NM_CLICK).size(), 2u);

  // A row picked is selected alone; the previous one is told it lost the selection.
  ASSERT_TRUE(ui.SelectRow(1040, 0));
  ASSERT_TRUE(ui.SelectRow(1040, 2));
  // A start of -1 searches from the first row. Starting at 2 looks only at rows after it, so -1
  // there means that no later row is selected.
  EXPECT_EQ(win::user().SendMessageW(list_, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED), 2);
  EXPECT_EQ(win::user().SendMessageW(list_, LVM_GETNEXTITEM, 2, LVNI_SELECTED), -1);
  changes = UiEventsOf(WM_NOTIFY, LVN_ITEMCHANGED);
  // Two from the check box, one for selecting row 0, and two for moving on to row 2: 2 + 1 + 2 =
  // 5.
  ASSERT_EQ(changes.size(), 5u);
  EXPECT_EQ(changes[2].item, 0);
  EXPECT_EQ(changes[2].newState & LVIS_SELECTED, LVIS_SELECTED);
  EXPECT_EQ(changes[3].item, 0);  // row 0 loses the selection first, then row 2 gains it
  EXPECT_EQ(changes[3].newState & LVIS_SELECTED, 0u);
  EXPECT_EQ(changes[4].item, 2);
  EXPECT_EQ(changes[4].newState & LVIS_SELECTED, LVIS_SELECTED);
  ASSERT_TRUE(ui.ActivateRow(1040, 2));
  EXPECT_EQ(UiEventsOf(WM_NOTIFY, LVN_ITEMACTIVATE).size(), 1u);
  // The rows are 0 to 2, so 3 is the first one past the end.
  EXPECT_FALSE(ui.ToggleRowCheck(1040, 3)) << "no such row";
}

TEST_F(SimUserListTest, TheParentIsAskedBeforeAChangeAndCanRefuseIt) {
  HWND dialog = OpenDialog();
  FillList(dialog);
  Ui ui(*system_);
  uiRefusedRow = 1;
  // The click itself succeeds although the parent refuses its effect, so the return value says
  // nothing about the new state.
  ASSERT_TRUE(ui.ToggleRowCheck(1040, 1));
  ASSERT_TRUE(ui.ToggleRowCheck(1040, 0));
  uiRefusedRow = -1;
  // Refused: the row keeps its state and nothing is told as changed.
  EXPECT_EQ(win::user().SendMessageW(list_, LVM_GETITEMSTATE, 1, LVIS_STATEIMAGEMASK), 0x1000);
  EXPECT_EQ(win::user().SendMessageW(list_, LVM_GETITEMSTATE, 0, LVIS_STATEIMAGEMASK), 0x2000);
  // The question carries the state proposed, not the one reached: even for the refused row
  // newState is 0x2000.
  for (const UiEvent &e : UiEventsOf(WM_NOTIFY, LVN_ITEMCHANGING)) {
    EXPECT_EQ(e.oldState, 0x1000u);
    EXPECT_EQ(e.newState, 0x2000u);
  }
  // UiEventsOf picks out one code at a time and would lose the order between the two, so the list
  // is walked here directly.
  std::vector<std::pair<UINT, int>> told;
  {
    std::lock_guard<std::mutex> lock(uiEventsMutex);
    for (const auto &e : uiEvents) {
      if (e.message == WM_NOTIFY && (e.code == LVN_ITEMCHANGING || e.code == LVN_ITEMCHANGED)) {
        told.emplace_back(e.code, e.item);
      }
    }
  }
  const std::vector<std::pair<UINT, int>> expected{
      {LVN_ITEMCHANGING, 1}, {LVN_ITEMCHANGING, 0}, {LVN_ITEMCHANGED, 0}};
  EXPECT_EQ(expected, told);
  // Set by the program, a change is asked about as well.
  uiRefusedRow = 2;
  LVITEMW item;
  // The mask limits the change to the state image bits. Index 2 would check row 2, but the
  // procedure refuses and it stays at 0x1000.
  item.stateMask = LVIS_STATEIMAGEMASK;
  item.state = INDEXTOSTATEIMAGEMASK(2);
  win::user().SendMessageW(list_, LVM_SETITEMSTATE, 2, reinterpret_cast<LPARAM>(&item));
  uiRefusedRow = -1;
  EXPECT_EQ(win::user().SendMessageW(list_, LVM_GETITEMSTATE, 2, LVIS_STATEIMAGEMASK), 0x1000);
}

TEST_F(SimUserListTest, TheFocusIsEachThreadsOwnAndGoesOnlyToItsWindows) {
  HWND dialog = OpenDialog();
  FillList(dialog);
  EXPECT_EQ(nullptr, win::user().GetFocus());
  // SetFocus returns the window that had the focus before: none at first, then the list when the
  // dialog takes it.
  EXPECT_EQ(nullptr, win::user().SetFocus(list_));
  EXPECT_EQ(list_, win::user().GetFocus());
  EXPECT_EQ(list_, win::user().SetFocus(dialog));
  // The other thread starts with no focus and cannot give it to a window it does not own. It is
  // joined before the next check, which shows that its attempt left this thread's focus alone.
  std::thread([&] {
    EXPECT_EQ(nullptr, win::user().GetFocus());
    EXPECT_EQ(nullptr, win::user().SetFocus(list_));
  }).join();
  EXPECT_EQ(dialog, win::user().GetFocus());
  // The window dump shows which control has it.
  win::user().SetFocus(list_);
  EXPECT_NE(std::string::npos, Ui(*system_).Dump().find("\"focused\": true")) << Ui(*system_).Dump();
  // The list has the focus and goes with its parent, so the thread is left with none.
  win::user().DestroyWindow(dialog);
  EXPECT_EQ(nullptr, win::user().GetFocus());
}

// The compare callback gets a single value from its caller, and that one carries the direction;
// the list it reads from is therefore passed here and must be set before sorting.
HWND uiSortedList = nullptr;
// With LVM_SORTITEMSEX a and b are row indexes, not the rows' lParam, so the texts have to be
// fetched from the list. The message's wParam arrives as descending: 0 keeps the order and 1 turns
// its sign round.
int CORVANE_CALLBACK UiCompareModels(LPARAM a, LPARAM b, LPARAM descending) {
  auto text = [](LPARAM row) {
    WCHAR buffer[64] = {};
    LVITEMW item;
    item.pszText = buffer;
    item.cchTextMax = 64;
    win::user().SendMessageW(uiSortedList, LVM_GETITEMTEXTW, static_cast<WPARAM>(row),
                             reinterpret_cast<LPARAM>(&item));
    return std::u16string(buffer);
  };
  int order = text(a).compare(text(b));
  return descending ? -order : order;
}

TEST_F(SimUserListTest, SortingWithACallbackOrdersTheRowsWithTheirStateAndData) {
  HWND dialog = OpenDialog();
  FillList(dialog);
  uiSortedList = list_;
  Ui ui(*system_);
  ASSERT_TRUE(ui.ToggleRowCheck(1040, 2));  // ZD621 checked
  ASSERT_TRUE(
      win::user().SendMessageW(list_, LVM_SORTITEMSEX, 0, reinterpret_cast<LPARAM>(&UiCompareModels)));
  // G comes before Z, and D before T, which gives GK420, ZD621, ZT410. ZD621 moves from row 2 to
  // row 1 and must bring its port, its check and its 102 along.
  EXPECT_EQ(RowText(0), u"GK420");
  EXPECT_EQ(RowText(1), u"ZD621");
  EXPECT_EQ(RowText(2), u"ZT410");
  EXPECT_EQ(RowText(1, 1), u"IP_10.0.0.7");
  EXPECT_EQ(win::user().SendMessageW(list_, LVM_GETITEMSTATE, 1, LVIS_STATEIMAGEMASK), 0x2000);
  LVITEMW item;
  item.mask = LVIF_PARAM;
  item.iItem = 1;
  win::user().SendMessageW(list_, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item));
  EXPECT_EQ(item.lParam, 102);
  ASSERT_TRUE(
      win::user().SendMessageW(list_, LVM_SORTITEMSEX, 1, reinterpret_cast<LPARAM>(&UiCompareModels)));
  EXPECT_EQ(RowText(0), u"ZT410");
  EXPECT_EQ(RowText(2), u"GK420");
}

TEST_F(SimUserListTest, ColumnsSizeToTheirTextsAndTheLastFillsTheControl) {
  HWND dialog = OpenDialog();
  FillList(dialog);
  // Widths of the dialog font: "ZT410" 6+6+6+6+6, "GK420" 7+6+6+6+6, "ZD621" 6+7+6+6+6,
  // plus the check box (16) and the margin (12).
  win::user().SendMessageW(list_, LVM_SETCOLUMNWIDTH, 0, LVSCW_AUTOSIZE);
  // The widest text counts: GK420 and ZD621 are both 31 wide and ZT410 is 30, so the column is 59.
  EXPECT_EQ(win::user().SendMessageW(list_, LVM_GETCOLUMNWIDTH, 0, 0), 31 + 16 + 12);
  // "IP_10.0.0.7": 4+6+6+6+6+3+6+3+6+3+6 = 55.
  win::user().SendMessageW(list_, LVM_SETCOLUMNWIDTH, 1, LVSCW_AUTOSIZE);
  // The check box takes up room in the first column only, so 16 is not added here: 55 + 12 = 67.
  EXPECT_EQ(win::user().SendMessageW(list_, LVM_GETCOLUMNWIDTH, 1, 0), 55 + 12);
  RECT client;
  win::user().GetClientRect(list_, &client);
  // On the last column this fills what the others leave, so the result depends on column 0 having
  // been set to 59 above.
  win::user().SendMessageW(list_, LVM_SETCOLUMNWIDTH, 1, LVSCW_AUTOSIZE_USEHEADER);
  EXPECT_EQ(win::user().SendMessageW(list_, LVM_GETCOLUMNWIDTH, 1, 0), client.right - (31 + 16 + 12));
  win::user().SendMessageW(list_, LVM_DELETEALLITEMS, 0, 0);
  EXPECT_EQ(win::user().SendMessageW(list_, LVM_GETITEMCOUNT, 0, 0), 0);
}

TEST_F(SimUserTest, TextIsMeasuredWithTheWidthsOfTheTwoFonts) {
  HWND dialog = OpenDialog();
  HDC dc = win::user().GetDC(dialog);
  HFONT verdana = win::user().CreateFontW(-16, 0, 0, 0, FW_BOLD, 0, 0, 0, 0, 0, 0, 0, 0, u"Verdana");
  struct Case {
    HFONT font;
    const char16_t *text;
    LONG cx, cy;
  } cases[] = {
      {nullptr, u"ZT410", 30, 13}, {nullptr, u"", 0, 13},     {nullptr, u"Ill", 8, 13},
      {verdana, u"ZT410", 55, 16}, {verdana, u"Ill", 18, 16},
  };
  for (const auto &c : cases) {
    // The old font is kept and put back after measuring, so cases with a null font see the default
    // one, and verdana is no longer selected when it is deleted at the end.
    HGDIOBJ previous = c.font ? win::user().SelectObject(dc, c.font) : nullptr;
    SIZE size;
    ASSERT_TRUE(win::user().GetTextExtentPoint32W(
        dc, c.text, static_cast<int>(std::char_traits<char16_t>::length(c.text)), &size));
    EXPECT_EQ(size.cx, c.cx);
    EXPECT_EQ(size.cy, c.cy);
    if (previous) {
      win::user().SelectObject(dc, previous);
    }
  }
  SIZE size;
  EXPECT_FALSE(win::user().GetTextExtentPoint32W(dc, nullptr, 3, &size));
  win::user().ReleaseDC(dialog, dc);
  win::user().DeleteObject(verdana);
}

TEST_F(SimUserTest, ProgressBarStepsAndStartsAgainPastTheEnd) {
  HWND dialog = OpenDialog();
  HWND bar = win::user().GetDlgItem(dialog, 1050);
  win::user().SendMessageW(bar, PBM_SETRANGE32, 0, 100);
  win::user().SendMessageW(bar, PBM_SETSTEP, 40, 0);
  // The third step would reach 80 + 40 = 120; past the end at 100 the bar starts again and keeps
  // the rest, 20.
  int positions[] = {40, 80, 20};
  for (int expected : positions) {
    win::user().SendMessageW(bar, PBM_STEPIT, 0, 0);
    EXPECT_EQ(win::user().SendMessageW(bar, PBM_GETPOS, 0, 0), expected);
  }
}

TEST_F(SimUserTest, ListBoxEntriesKeepTheirDataAndAPickIsToldOnce) {
  HWND page = OpenDialog(102);
  HWND box = win::user().GetDlgItem(page, 1060);
  ASSERT_NE(box, nullptr);
  EXPECT_FALSE(win::user().IsWindowVisible(page)) << "a child dialog without WS_VISIBLE stays hidden";
  win::user().ShowWindow(page, SW_SHOW);
  for (const char16_t *text : {u"Driver files", u"Port monitor", u"Shortcuts"}) {
    win::user().SendMessageW(box, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
  }
  // Inserted at 1, it pushes the later entries down: Driver files, Certificates, Port monitor,
  // Shortcuts. The data is set after this, so Port monitor at index 2 gets 12.
  EXPECT_EQ(win::user().SendMessageW(box, LB_INSERTSTRING, 1, reinterpret_cast<LPARAM>(u"Certificates")), 1);
  for (int i = 0; i < 4; ++i) {
    win::user().SendMessageW(box, LB_SETITEMDATA, static_cast<WPARAM>(i), 10 + i);
  }
  Ui ui(*system_);
  ASSERT_TRUE(ui.SelectRow(1060, 2));
  ASSERT_TRUE(ui.SelectRow(1060, 2));  // the same entry again: no change to tell
  ASSERT_TRUE(ui.ActivateRow(1060, 2));
  auto told = UiEventsOf(WM_COMMAND);
  // Three actions but two messages: the first pick and the double click.
  ASSERT_EQ(told.size(), 2u);
  EXPECT_EQ(told[0].wParam, MAKEWPARAM(1060, LBN_SELCHANGE));
  EXPECT_EQ(told[1].wParam, MAKEWPARAM(1060, LBN_DBLCLK));
  WCHAR text[32] = {};
  // LB_GETTEXT returns the length without the closing zero, and "Port monitor" has 12 characters.
  EXPECT_EQ(win::user().SendMessageW(box, LB_GETTEXT, 2, reinterpret_cast<LPARAM>(text)), 12);
  EXPECT_EQ(std::u16string(text), u"Port monitor");
  EXPECT_EQ(win::user().SendMessageW(box, LB_GETITEMDATA, 2, 0), 12);
  // Deleting an entry before the selection moves it; deleting the selection clears it.
  win::user().SendMessageW(box, LB_DELETESTRING, 0, 0);
  EXPECT_EQ(win::user().SendMessageW(box, LB_GETCURSEL, 0, 0), 1);
  win::user().SendMessageW(box, LB_DELETESTRING, 1, 0);
  EXPECT_EQ(win::user().SendMessageW(box, LB_GETCURSEL, 0, 0), LB_ERR);
  EXPECT_EQ(win::user().SendMessageW(box, LB_GETCOUNT, 0, 0), 2);
  EXPECT_EQ(win::user().SendMessageW(box, LB_GETTEXT, 5, reinterpret_cast<LPARAM>(text)), LB_ERR);
}

TEST_F(SimUserTest, MessageBoxesAndNotifyMessagesReachTheProgramsWindows) {
  HWND dialog = OpenDialog();
  win::systemInfo().MessageBoxW(dialog, u"Remove the old driver?", u"Corvane", 4);
  auto box = nlohmann::json::parse(ReadHost(root_ + "/ui/messagebox.log"));
  EXPECT_EQ(box["owner"], "Window area test");
  EXPECT_EQ(box["text"], "Remove the old driver?");
  // On the window's own thread the message runs at once; from a worker it is queued.
  ASSERT_TRUE(win::systemInfo().SendNotifyMessageW(dialog, WM_APP + 7, 1, 0));
  EXPECT_EQ(UiEventsOf(WM_APP + 7).size(), 1u);
  std::thread worker([&] { win::systemInfo().SendNotifyMessageW(dialog, WM_APP + 7, 2, 0); });
  // The join comes back although nobody has pumped yet: SendNotifyMessageW does not wait for a
  // window of another thread. The count therefore stays at 1 until Pump runs.
  worker.join();
  EXPECT_EQ(UiEventsOf(WM_APP + 7).size(), 1u);
  Pump();
  ASSERT_EQ(UiEventsOf(WM_APP + 7).size(), 2u);
  EXPECT_EQ(UiEventsOf(WM_APP + 7)[1].wParam, 2u);
  EXPECT_EQ(ReadHost(root_ + "/ui/messages.log"), "") << "only broadcasts are recorded";
  ASSERT_TRUE(win::systemInfo().SendNotifyMessageW(HWND_BROADCAST, 0x001A, 0, 0));
  EXPECT_NE(ReadHost(root_ + "/ui/messages.log"), "");
}

TEST_F(SimUserTest, MessagesPostedByAWorkerAreHandledOnTheUiThreadInOrder) {
  HWND dialog = OpenDialog();
  const DWORD uiThread = win::kernel().GetCurrentThreadId();
  std::thread worker([&] {
    for (WPARAM i = 1; i <= 5; ++i) {
      win::user().PostMessageW(dialog, WM_APP + 1, i, 0);
    }
    // Posted last by the same thread, this marks the end: when the loop below meets it, the five
    // messages before it have been handled.
    win::user().PostMessageW(dialog, WM_APP + 2, 0, 0);
  });
  MSG msg;
  // GetMessageW waits for the next message, so the loop needs no join first and works however
  // slowly the worker posts.
  while (win::user().GetMessageW(&msg, nullptr, 0, 0) > 0) {
    win::user().DispatchMessageW(&msg);
    if (msg.message == WM_APP + 2) {
      break;
    }
  }
  worker.join();
  auto handled = UiEventsOf(WM_APP + 1);
  ASSERT_EQ(handled.size(), 5u);
  for (std::size_t i = 0; i < handled.size(); ++i) {
    EXPECT_EQ(handled[i].wParam, i + 1);
    EXPECT_EQ(handled[i].thread, uiThread);
  }
}

TEST_F(SimUserTest, ASendToAWindowWhoseThreadHasEndedFailsInsteadOfWaiting) {
  HWND dialog = nullptr;
  // OpenDialog runs inside this thread, which makes the thread, not the test, the owner of the
  // window.
  std::thread maker([&] { dialog = OpenDialog(); });
  maker.join();
  // The thread is gone without destroying its dialog: the send cannot be answered.
  EXPECT_EQ(win::user().SendMessageW(dialog, WM_APP + 1, 7, 0), 0);
  EXPECT_EQ(win::kernel().GetLastError(), 1400u);
  EXPECT_FALSE(win::user().IsWindow(dialog));
  EXPECT_TRUE(UiEventsOf(WM_APP + 1).empty());
}

TEST_F(SimUserTest, ATimerOf250MsFiresFourTimesASecondOfThePlatformClock) {
  HWND dialog = OpenDialog();
  ASSERT_EQ(win::user().SetTimer(dialog, 7, 250, nullptr), 7u);
  // Twenty steps of 50 ms are 1000 ms, so a period of 250 ms ends at every fifth step. Pumping
  // after each step collects a tick before the next one is due; a single jump would yield just
  // one.
  for (int i = 0; i < 20; ++i) {
    clock_->Advance(50);
    Pump();
  }
  EXPECT_EQ(UiEventsOf(WM_TIMER).size(), 4u);
  // However long nobody asked, one WM_TIMER is waiting, not one per period.
  clock_->Advance(5000);
  Pump();
  EXPECT_EQ(UiEventsOf(WM_TIMER).size(), 5u);
  ASSERT_TRUE(win::user().KillTimer(dialog, 7));
  clock_->Advance(1000);
  Pump();
  EXPECT_EQ(UiEventsOf(WM_TIMER).size(), 5u);
  for (const auto &tick : UiEventsOf(WM_TIMER)) {
    EXPECT_EQ(tick.wParam, 7u);
  }
}

// A worker sends to the dialog while the UI thread waits: in a kernel wait the send is
// reported after 2 s of the platform clock; in a wait that handles messages it runs.
class SimUserSendTest : public SimUserTest {
 protected:
  // Runs wait on the UI thread while a worker sends WM_APP + 3 (wParam 4) and another
  // thread moves the clock; the result the worker got.
  LRESULT SendDuringWait(const std::function<void()> &wait) {
    HWND dialog = OpenDialog();
    std::atomic<bool> sending{false}, waited{false};
    LRESULT result = 0;
    std::thread worker([&] {
      sending = true;
      result = win::user().SendMessageW(dialog, WM_APP + 3, 4, 0);
    });
    std::thread time([&] {
      // Holds the clock until the worker is about to send, so the time that wait lets pass is not
      // used up beforehand.
      while (!sending) {
        std::this_thread::yield();
      }
      while (!waited) {
        // Each step is 100 ms on the platform clock for about 2 ms of real time: 2 s take 20 steps
        // and a 10 s timeout takes 100.
        clock_->Advance(100);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
      }
    });
    wait();
    // The order of these steps matters. The clock thread ends only once waited is set, so that
    // precedes its join. Pump precedes the worker's join because the worker may still be inside
    // SendMessageW, waiting for this thread; joining it first would block both. Only after that
    // join may result be read.
    waited = true;
    time.join();
    Pump();
    worker.join();
    return result;
  }

  std::string DeadlockLog() { return ReadHost(root_ + "/ui/deadlock.log"); }
};

TEST_F(SimUserSendTest, ASendToAThreadInAKernelWaitIsReported) {
  // A mutex another thread holds: the UI thread's wait for it times out.
  std::atomic<bool> held{false}, release{false};
  std::thread holder([&] {
    // Created as owned, under a name. The test waits for held before it opens the same name, so
    // the holder is sure to be the owner and the wait cannot succeed.
    HANDLE mutex = win::kernel().CreateMutexW(nullptr, TRUE, u"UiTestHeld");
    held = true;
    while (!release) {
      std::this_thread::yield();
    }
    win::kernel().CloseHandle(mutex);
  });
  while (!held) {
    std::this_thread::yield();
  }
  LRESULT result = SendDuringWait([&] {
    HANDLE mutex = win::kernel().CreateMutexW(nullptr, FALSE, u"UiTestHeld");
    // The timeout runs on the platform clock, which the other thread moves, and is well beyond the
    // 2 s after which a send is reported.
    EXPECT_EQ(win::kernel().WaitForSingleObject(mutex, 10000), WAIT_TIMEOUT);
    win::kernel().CloseHandle(mutex);
  });
  // Released only after the wait has returned; earlier, the wait could get the mutex instead of
  // timing out.
  release = true;
  holder.join();
  EXPECT_EQ(result, 40) << "the send still runs once the UI thread pumps";
  auto log = DeadlockLog();
  ASSERT_FALSE(log.empty());
  // Each report is one line of JSON, so the first line is cut off and parsed by itself.
  auto report = nlohmann::json::parse(log.substr(0, log.find('\n')));
  EXPECT_EQ(report["message"], WM_APP + 3);
  EXPECT_GE(report["waitedMs"].get<int>(), 2000);
}

TEST_F(SimUserSendTest, ASendToAThreadWaitingForMessagesRunsAndIsNotReported) {
  LRESULT result = SendDuringWait([&] {
    // Handles the sent message inside the wait; then times out on the clock.
    win::user().MsgWaitForMultipleObjects(0, nullptr, FALSE, 3000, QS_ALLINPUT);
    // The first wait may return before the worker's message has arrived, so it is repeated until
    // the procedure has recorded it.
    while (UiEventsOf(WM_APP + 3).empty()) {
      win::user().MsgWaitForMultipleObjects(0, nullptr, FALSE, 3000, QS_ALLINPUT);
    }
  });
  EXPECT_EQ(result, 40);
  EXPECT_EQ(DeadlockLog(), "");
  ASSERT_EQ(UiEventsOf(WM_APP + 3).size(), 1u);
}

}  // namespace
}  // namespace win::sim::testing

namespace win::sim::testing {
namespace {

// Another process's dialog, reached through its socket as winsim ui reaches it.
TEST_F(SimUserTest, ARunningProgramsDialogIsDumpedAndDrivenThroughItsSocket) {
  std::string folder = system_->HostPath(u"C:\\Program Files (x86)\\Tavrine\\Corvane");
  std::filesystem::create_directories(folder);
  std::filesystem::copy_file(corvane_test::UiTestDialogLibrary(), folder + "/Corvane.rsrc.dll");
  std::string program = corvane_test::TestHelperProgram();
  std::string command = "dialog";
  char *argv[] = {program.data(), command.data(), nullptr};
  // The helper gets the test's own root, so both work in the same simulated system and the request
  // finds the helper's socket. This is the helper's whole environment.
  std::string env = "CORVANE_SYSROOT=" + root_;
  char *envp[] = {env.data(), nullptr};
  pid_t pid = 0;
  ASSERT_EQ(0, ::posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, envp));
  // A helper left running by a failed check is ended with the test.
  struct HelperGuard {
    // A reference, so the guard sees the value at the end of the test: setting pid to 0 once the
    // helper has been collected keeps it from killing anything.
    pid_t &pid;
    ~HelperGuard() {
      if (pid > 0) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
      }
    }
  } guard{pid};
  // The socket comes with the first window, the controls a moment later: the dialog is
  // ready when it shows.
  std::string answer, error;
  for (;;) {
    if (SendUiRequest(root_, static_cast<DWORD>(pid), "dump", answer, error)) {
      auto windows = nlohmann::json::parse(answer)["windows"];
      if (!windows.empty() && windows[0]["visible"] == true) {
        break;
      }
    }
    // With WNOHANG waitpid returns 0 while the helper runs and its pid once it has ended, so a
    // helper that fails at the start ends the loop instead of keeping it waiting for ever.
    ASSERT_NE(::waitpid(pid, nullptr, WNOHANG), pid) << "the helper ended without a window";
    std::this_thread::yield();
  }
  auto dump = nlohmann::json::parse(answer);
  const auto &controls = dump["windows"][0]["children"];
  ASSERT_EQ(controls.size(), 13u);
  EXPECT_EQ(controls[1]["id"], 1001);
  EXPECT_EQ(controls[1]["class"], "Edit");

  // The text is everything after the id, its space included: the field must end up with "ZT410 A1"
  // and not just "ZT410".
  ASSERT_TRUE(SendUiRequest(root_, static_cast<DWORD>(pid), "type 1001 ZT410 A1", answer, error));
  EXPECT_EQ(answer, "ok\n");
  ASSERT_TRUE(SendUiRequest(root_, static_cast<DWORD>(pid), "dump", answer, error));
  EXPECT_EQ(nlohmann::json::parse(answer)["windows"][0]["children"][1]["text"], "ZT410 A1");
  // True means that an answer came. A request that the program could not carry out is told in the
  // answer's text, which is why the prefix is checked too.
  ASSERT_TRUE(SendUiRequest(root_, static_cast<DWORD>(pid), "click 4242", answer, error));
  EXPECT_EQ(answer.rfind("error:", 0), 0u);
  ASSERT_TRUE(SendUiRequest(root_, static_cast<DWORD>(pid), "frobnicate", answer, error));
  EXPECT_EQ(answer.rfind("error: unknown request", 0), 0u);
  // Cancel ends the helper's message loop.
  ASSERT_TRUE(SendUiRequest(root_, static_cast<DWORD>(pid), "click 2", answer, error));
  EXPECT_EQ(answer, "ok\n");
  int status = 0;
  // Waits for the helper to end by itself; the exit status then shows that it left its loop
  // normally and was not killed.
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  pid = 0;
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_FALSE(SendUiRequest(root_, static_cast<DWORD>(pid), "dump", answer, error));
}

}  // namespace
}  // namespace win::sim::testing
