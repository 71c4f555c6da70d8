#pragma once
// The simulated window area: windows of this process in a tree, one message queue per
// thread, the controls' own behaviour and the text measures of the two fonts.
//
// A window belongs to the thread that made it. SendMessageW from that thread runs the
// window's procedure at once; from another thread the message waits in the owner's
// queue until the owner gets or peeks messages (or waits in MsgWaitForMultipleObjects),
// and the sender blocks meanwhile, handling messages sent to itself. A send that has
// waited 2 s of the platform clock on a thread inside a kernel wait is written to
// ui/deadlock.log. A send to a window whose thread has ended fails.
//
// Windows live in the process's arena of handles (sim_user_handles.h): a handle that is
// not this process's but lies in another process's arena reaches that process over its
// socket (numbers only in wParam and lParam). The test driver's input is posted to the
// window's thread, as a user's is, so that a click which opens a modal dialog returns.

#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/linux/sim_internal.h"
#include "platform/linux/sim_user_handles.h"
#include "platform/win_user.h"

namespace win {

struct ListViewColumn {
  std::u16string text;
  int width = 0;
};
struct ListViewRow {
  std::vector<std::u16string> texts;  // one per column
  UINT state = 0;
  LPARAM param = 0;
};
// What the owner of an owner-drawn list box drew for an entry at its last WM_DRAWITEM.
struct DrawnEntry {
  bool checkBox = false;  // DrawFrameControl with a check box
  bool checked = false;
  bool inactive = false;  // the check box greyed
  bool grey = false;      // the text in COLOR_GRAYTEXT
  std::u16string text;
};

namespace sim {
class SimUser;
struct SheetState;
}  // namespace sim

// A window of the simulated system. Positions are pixels in the parent's client area.
struct WindowObject {
  sim::SimUser *user = nullptr;
  HWND owner = nullptr;  // a popup's owner (a top window)
  DWORD thread = 0;
  HWND parent = nullptr;
  std::vector<HWND> children;  // in creation (tab) order
  std::u16string className;    // "#32770" for dialogs
  std::u16string text;
  DWORD style = 0;
  DWORD exStyle = 0;
  int id = 0;
  RECT rect;
  RECT client;         // the client area's size (left and top 0)
  POINT clientOffset;  // where the client area starts inside rect (frame and caption)
  DLGPROC dialogProc = nullptr;
  WNDPROC subclass = nullptr;              // GWLP_WNDPROC set by the program
  std::shared_ptr<sim::SheetState> sheet;  // a property sheet's own state
  // A page of a sheet: 1 interior (under the header band), 2 exterior (the watermark
  // painted at its left).
  int sheetPage = 0;
  HBITMAP watermark = nullptr;
  LONG_PTR userData = 0;
  LONG_PTR msgResult = 0;  // DWLP_MSGRESULT
  INT_PTR dialogResult = 0;
  bool ended = false;
  HFONT font = nullptr;
  // Controls.
  UINT check = BST_UNCHECKED;
  UINT limit = 0x7FFFFFFE;
  bool selectAll = false;  // typing replaces the whole text
  int rangeMin = 0, rangeMax = 100, position = 0, step = 10;
  DWORD listStyle = 0;  // extended list-view style
  std::vector<ListViewColumn> columns;
  std::vector<ListViewRow> rows;
  int topRow = 0;
  int current = -1;  // a list box's selected entry
  int itemHeight = 13;
  int horizontalExtent = 0;
  std::vector<DrawnEntry> drawn;  // an owner-drawn list box's entries as last drawn
  LPARAM image = 0;               // a static's icon or bitmap
  // What a static that draws itself last drew with DrawImage: the picture's bytes and
  // the frame that was active (for dumps and pictures).
  std::vector<BYTE> drawnPicture;
  UINT drawnFrame = 0;
};

// A property sheet page made by CreatePropertySheetPageW; the texts it points to are
// copied, its window made on its first showing.
struct PropSheetPageObject {
  PROPSHEETPAGEW desc{};
  std::u16string title, headerTitle, headerSubTitle;
  HWND window = nullptr;
};

struct GdiObject {
  bool isDc = false;
  bool isBitmap = false;
  bool isIcon = false;
  LONG imageWidth = 0;  // bitmaps and icons
  LONG imageHeight = 0;
  WORD bitsPerPixel = 0;
  std::vector<BYTE> image;  // a bitmap's DIB (header, colours, pixels) for the renderer
  HWND window = nullptr;    // DCs
  HFONT selected = nullptr;
  int drawItem = -1;  // the entry an owner-drawn list box's DC draws
  COLORREF textColor = 0;
  std::u16string face;  // fonts
  int height = 13;      // pixels, the cell height
  int weight = FW_NORMAL;
};

namespace sim {

constexpr DWORD kDeadlockReportMs = 2000;
// The test driver's click on a list-view row (wParam the row, lParam where): a message
// of the system's own range that no program sends.
constexpr UINT kSimUserClickRow = 0x03F0;
constexpr LPARAM kClickRow = 0;
constexpr LPARAM kClickCheckBox = 1;
constexpr LPARAM kClickActivate = 2;
// Input of the test driver posted to a window's thread (lParam: the SimInput).
constexpr UINT kSimUserInput = 0x03F1;

struct SimInput {
  UINT message = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
  LRESULT result = 0;
  bool done = false;
};

struct SentMessage {
  HWND window = nullptr;
  UINT message = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
  LRESULT result = 0;
  bool done = false;
  DWORD sender = 0;
};

struct ThreadQueue {
  std::deque<MSG> posted;
  std::deque<std::shared_ptr<SentMessage>> sent;
  bool quit = false;
  int quitCode = 0;
  HWND focus = nullptr;  // the thread's window with the keyboard focus
  std::condition_variable changed;
};

// A property sheet's state, used on the sheet's own thread only.
struct SheetState {
  DWORD flags = 0;
  std::vector<HPROPSHEETPAGE> pages;
  int current = -1;
  bool ended = false;
  INT_PTR result = 0;
  HBITMAP watermark = nullptr;
  HBITMAP header = nullptr;
  HWND back = nullptr, next = nullptr, finish = nullptr, cancel = nullptr;
  HWND band = nullptr, title = nullptr, subtitle = nullptr, picture = nullptr, headerLine = nullptr;
  RECT interior;  // where interior and exterior pages go
  RECT exterior;
  HFONT titleFont = nullptr;
};

struct WindowTimer {
  UINT elapse = 0;
  ULONGLONG due = 0;
  TIMERPROC proc = nullptr;
};

class UiServer;

// Windows come from the process's arena of handles (or the heap when it has none).
struct WindowDelete {
  WindowArena *arena = nullptr;
  void operator()(WindowObject *window) const;
};

class SimUser : public IUser {
 public:
  explicit SimUser(SimContext &ctx);
  ~SimUser() override;

  HWND CreateDialogIndirectParamW(HMODULE instance, const void *dialogTemplate, HWND parent, DLGPROC proc,
                                  LPARAM param) override;
  BOOL DestroyWindow(HWND window) override;
  BOOL EndDialog(HWND dialog, INT_PTR result) override;
  INT_PTR DialogBoxIndirectParamW(HMODULE instance, const void *dialogTemplate, HWND owner, DLGPROC proc,
                                  LPARAM param) override;
  LRESULT CallWindowProcW(WNDPROC previous, HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
  BOOL IsDialogMessageW(HWND dialog, MSG *message) override;
  BOOL TranslateMessage(const MSG *message) override;
  HPROPSHEETPAGE CreatePropertySheetPageW(const PROPSHEETPAGEW *page) override;
  BOOL DestroyPropertySheetPage(HPROPSHEETPAGE page) override;
  INT_PTR PropertySheetW(const PROPSHEETHEADERW *header) override;
  BOOL IsWindow(HWND window) override;
  HWND GetParent(HWND window) override;
  HWND GetDlgItem(HWND dialog, int id) override;
  int GetDlgCtrlID(HWND window) override;
  int GetClassNameW(HWND window, LPWSTR buffer, int bufferChars) override;
  BOOL SetWindowTextW(HWND window, LPCWSTR text) override;
  int GetWindowTextW(HWND window, LPWSTR buffer, int bufferChars) override;
  int GetWindowTextLengthW(HWND window) override;
  BOOL SetDlgItemTextW(HWND dialog, int id, LPCWSTR text) override;
  UINT GetDlgItemTextW(HWND dialog, int id, LPWSTR buffer, int bufferChars) override;
  LONG_PTR GetWindowLongPtrW(HWND window, int index) override;
  LONG_PTR SetWindowLongPtrW(HWND window, int index, LONG_PTR value) override;

  LRESULT SendMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
  BOOL PostMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
  BOOL PostThreadMessageW(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam) override;
  void PostQuitMessage(int exitCode) override;
  BOOL GetMessageW(MSG *message, HWND window, UINT filterMin, UINT filterMax) override;
  BOOL PeekMessageW(MSG *message, HWND window, UINT filterMin, UINT filterMax, UINT remove) override;
  LRESULT DispatchMessageW(const MSG *message) override;
  DWORD MsgWaitForMultipleObjects(DWORD count, const HANDLE *handles, BOOL waitAll, DWORD milliseconds,
                                  DWORD wakeMask) override;

  BOOL ShowWindow(HWND window, int command) override;
  BOOL EnableWindow(HWND window, BOOL enable) override;
  BOOL IsWindowVisible(HWND window) override;
  BOOL IsWindowEnabled(HWND window) override;
  HWND SetFocus(HWND window) override;
  HWND GetFocus() override;
  // Whether the window has the focus of the thread it belongs to.
  bool HasFocus(HWND window);
  BOOL SetWindowPos(HWND window, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) override;
  BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint) override;
  BOOL GetWindowRect(HWND window, RECT *rect) override;
  BOOL GetClientRect(HWND window, RECT *rect) override;
  BOOL ScreenToClient(HWND window, POINT *point) override;
  BOOL MapDialogRect(HWND dialog, RECT *rect) override;
  BOOL InvalidateRect(HWND window, const RECT *rect, BOOL erase) override;
  BOOL EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM param) override;

  BOOL CheckDlgButton(HWND dialog, int id, UINT check) override;
  UINT IsDlgButtonChecked(HWND dialog, int id) override;
  BOOL CheckRadioButton(HWND dialog, int first, int last, int check) override;

  DWORD GetSysColor(int index) override;
  UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT elapse, TIMERPROC proc) override;
  BOOL KillTimer(HWND window, UINT_PTR id) override;
  short GetKeyState(int virtualKey) override;

  HDC GetDC(HWND window) override;
  int ReleaseDC(HWND window, HDC dc) override;
  HFONT CreateFontW(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                    DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision,
                    DWORD quality, DWORD pitchAndFamily, LPCWSTR face) override;
  HGDIOBJ SelectObject(HDC dc, HGDIOBJ object) override;
  BOOL DeleteObject(HGDIOBJ object) override;
  BOOL GetTextExtentPoint32W(HDC dc, LPCWSTR text, int length, SIZE *size) override;
  HBRUSH GetSysColorBrush(int index) override;
  int FillRect(HDC dc, const RECT *rect, HBRUSH brush) override;
  BOOL DrawFrameControl(HDC dc, RECT *rect, UINT type, UINT state) override;
  int DrawTextW(HDC dc, LPCWSTR text, int length, RECT *rect, UINT format) override;
  COLORREF SetTextColor(HDC dc, COLORREF color) override;
  COLORREF SetBkColor(HDC dc, COLORREF color) override;
  int SetBkMode(HDC dc, int mode) override;
  HBITMAP LoadBitmapW(HMODULE module, LPCWSTR name) override;
  HANDLE LoadImageW(HMODULE module, LPCWSTR name, UINT type, int cx, int cy, UINT flags) override;
  HICON LoadIconW(HMODULE module, LPCWSTR name) override;
  BOOL DestroyIcon(HICON icon) override;
  int GetObjectW(HGDIOBJ object, int size, void *out) override;

  // For the test driver: the windows at the top of the tree, in creation order; the
  // state of a key as the user holds it.
  std::vector<HWND> TopWindows();
  bool IsLocalWindow(HWND window) {
    std::lock_guard<std::mutex> lock(mutex_);
    return Alive(window);
  }
  void SetKeyDown(int virtualKey, bool down);
  // Input of the test driver, as a user's comes: through the owning thread's queue, so
  // that a modal loop (a dialog a click opens) takes it like any other message. Returns
  // the window's answer once handled, or 0 as soon as the input has opened a modal loop
  // on that thread (the dialog is then up and waits for the user).
  LRESULT Input(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  // The dialog font every dialog and its controls use.
  HFONT DialogFont() { return dialogFont_; }
  // A window's state under the area's lock (copy), for dumps and the renderer.
  bool Snapshot(HWND window, WindowObject &out);
  std::mutex &Mutex() { return mutex_; }

  // Made by the dialog and control code.
  HWND MakeWindow(HWND parent, std::u16string className, std::u16string text, DWORD style, DWORD exStyle,
                  int id, RECT rect);
  // A control's own answer to a message (sim_user_controls.cpp); handled false: not its.
  LRESULT ControlMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, bool &handled);
  // The window's procedure as the system has it, before any subclass.
  LRESULT DeliverBuiltIn(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  // A bitmap's DIB and size under the lock, for dumps; false when it is no bitmap.
  bool BitmapOf(HGDIOBJ object, std::vector<BYTE> &dib, LONG &width, LONG &height);
  // An owner-drawn list box drawn by its owner, entry by entry (WM_DRAWITEM), as Windows
  // paints it after a change; the drawing is kept for dumps.
  void RepaintOwnerDrawn(HWND listBox);
  // Keeps on the DC's window the picture drawn into it (DrawImage of the image area).
  void NoteDrawnPicture(HDC dc, const std::vector<BYTE> &picture, UINT frame);
  // Sends a notification from a control to its parent (WM_COMMAND or WM_NOTIFY).
  void NotifyCommand(HWND control, WORD code);
  LRESULT NotifyParent(HWND control, NMHDR &header);

 private:
  bool Alive(HWND window);           // caller holds mutex_
  ThreadQueue &Queue(DWORD thread);  // caller holds mutex_
  DWORD ThisThread();
  LRESULT Deliver(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  // Runs the messages sent to this thread by others; true when there was one.
  bool RunSentMessages();
  // Takes the next posted message or due timer of this thread that fits the filter.
  bool TakeMessage(MSG *message, HWND window, UINT filterMin, UINT filterMax, bool remove);
  void ReportDeadlock(const SentMessage &sent, DWORD owner, ULONGLONG waited);
  void Destroy(HWND window);  // caller holds no lock
  // Forgets the windows of a thread that has ended.
  void DropWindowsOf(DWORD thread);
  // A window of another process of the system: the process, 0 when it is none.
  DWORD RemoteOwner(HWND window);
  // Sends ("send") or posts ("post") a message to another process's window through its
  // socket; false when that process does not answer.
  bool RemoteMessage(DWORD pid, const char *how, HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                     LRESULT &result);
  // Pumps this thread's messages until done() (checked under no lock) or WM_QUIT, which
  // stays in the queue for the loop outside; false on WM_QUIT.
  bool ModalLoop(const std::function<bool()> &done);

  // The property sheet (sim_user_sheet.cpp).
  HWND MakeSheet(const PROPSHEETHEADERW &header);
  LRESULT SheetMessage(HWND sheet, UINT message, WPARAM wParam, LPARAM lParam, bool &handled);
  LRESULT NotifyPage(HWND sheet, HPROPSHEETPAGE page, UINT code);
  bool EnsurePageWindow(HWND sheet, HPROPSHEETPAGE page);
  bool SelectPage(HWND sheet, int index, int direction, bool leave);
  void PressSheetButton(HWND sheet, int id);
  void SetWizardButtons(HWND sheet, DWORD flags);
  void ShowHeaderOf(HWND sheet, HPROPSHEETPAGE page);
  bool RemoveSheetPage(HWND sheet, int index);

  // The socket of the test driver, from the first window on (sim_ui_server.cpp).
  void StartServer();
  void StopServer();

  SimContext &ctx_;
  std::unique_ptr<UiServer> server_;  // guarded by serverMutex_
  std::mutex serverMutex_;
  std::mutex mutex_;
  WindowArena arena_;  // outlives the windows
  std::map<HWND, std::unique_ptr<WindowObject, WindowDelete>> windows_;
  std::vector<HWND> top_;
  std::map<DWORD, ThreadQueue> queues_;
  std::map<std::pair<HWND, UINT_PTR>, WindowTimer> timers_;
  std::map<int, bool> keys_;
  std::vector<std::unique_ptr<GdiObject>> gdi_;
  std::vector<std::unique_ptr<PropSheetPageObject>> pages_;
  HFONT dialogFont_ = nullptr;
  std::map<int, HBRUSH> brushes_;
  std::map<DWORD, int> modalDepth_;                // modal loops running on each thread
  std::vector<std::shared_ptr<SimInput>> inputs_;  // posted and not yet handled
};

// The per-character widths of the dialog font ("MS Shell Dlg" 8 pt, cell 13 px) and of
// 12-point bold Verdana (cell 16 px); other heights scale them.
int CharWidth(const GdiObject &font, char16_t c);
SIZE TextExtent(const GdiObject &font, std::u16string_view text);

// A DLGTEMPLATEEX read out (sim_user_dialog.cpp); false for a template that is none
// or is cut short.
struct DialogItemTemplate {
  DWORD style = 0, exStyle = 0;
  short x = 0, y = 0, cx = 0, cy = 0;
  int id = 0;
  std::u16string className;
  std::u16string text;
};
struct DialogTemplate {
  DWORD style = 0, exStyle = 0;
  short x = 0, y = 0, cx = 0, cy = 0;
  std::u16string text;
  std::u16string face;
  WORD pointSize = 8;
  std::vector<DialogItemTemplate> items;
};
bool ParseDialogTemplate(const BYTE *data, std::size_t size, DialogTemplate &out);
// Dialog units to pixels for the dialog font (base units 6 x 13), rounded as MulDiv does.
RECT DialogUnitsToPixels(const RECT &units);

}  // namespace sim
}  // namespace win
