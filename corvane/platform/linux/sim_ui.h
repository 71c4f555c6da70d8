#pragma once
// The test driver of the simulated window area: finds windows and acts on them as a
// user would (a click, typing, a check, a row picked, a wizard button pressed), and
// dumps the window tree as JSON. Every action reaches the window on its own thread.

#include <string>

#include "platform/win_user.h"

namespace win::sim {

class SimSystem;
class SimUser;

class Ui {
 public:
  // Throws std::logic_error when the system has no simulated window area.
  explicit Ui(SimSystem &system);

  // The first visible window with the id (or text) anywhere in the tree, else the first
  // hidden one; null when there is none.
  HWND Find(int id);
  HWND FindText(std::u16string_view text);

  // False when there is no such window, or it is hidden or disabled (a user cannot
  // reach it) or of another kind.
  bool Click(int id);
  // Replaces the text of an edit control, one character at a time.
  bool Type(int id, std::u16string_view text);
  // Clicks a check box or radio button until it shows the state asked for.
  bool Check(int id, bool on = true);
  // A list view's row clicked on its label (selected alone), on its check box, or
  // double-clicked.
  bool SelectRow(int id, int row);
  bool ToggleRowCheck(int id, int row);
  bool ActivateRow(int id, int row);
  // A wizard button of the topmost sheet: "back", "next", "finish" or "cancel".
  bool Press(std::string_view button);
  void SetKeyDown(int virtualKey, bool down);

  // {"windows": [...]} with each window's class, id, text, pixel rectangle (screen),
  // visible, enabled, style, and its control state; children nested.
  std::string Dump();

 private:
  bool Usable(HWND window);
  SimUser &user_;
};

// A process with windows answers requests on the socket ui/windows/<pid>.sock of its
// system: "dump", "click ID", "type ID TEXT", "check ID", "uncheck ID", "select ID ROW",
// "toggle ID ROW", "activate ID ROW", "press back|next|finish|cancel", "key shift down|up".
// The answer is the dump, "ok", or "error: ..." (one line).
std::string UiSocketPath(const std::string &root, DWORD pid);
std::string AnswerUiRequest(SimSystem &system, const std::string &request);
// Sends one request to the process pid of the system under root; false with the reason
// when no process answers there.
bool SendUiRequest(const std::string &root, DWORD pid, const std::string &request, std::string &answer,
                   std::string &error);

}  // namespace win::sim
