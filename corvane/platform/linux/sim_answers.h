#pragma once
// The answers message boxes of the simulated system get: ui/answers.jsonl holds one
// {"text": part of the box's text, "answer": "IDNO"} a line, taken in order by the first
// box whose text contains it and which has that button; a box without one gets its
// first button. A folder picker whose title contains the text of a {"text": ...,
// "folder": "C:\\Drivers"} entry picks that folder; without one it is cancelled.

#include <string>
#include <string_view>

#include "platform/win_types.h"

namespace win::sim {

// IDOK, IDCANCEL, ... by name ("IDNO") or number ("7"); 0 when it is neither.
int MessageBoxAnswerNumber(std::string_view answer);
const char *MessageBoxAnswerName(int answer);
// The answer a box of this text and type gets, taking it from the queue.
int AnswerMessageBox(const std::string &root, const std::string &text, UINT type);
// Adds an answer at the end of the queue; false when it cannot be written.
bool QueueMessageBoxAnswer(const std::string &root, const std::string &text, int answer);
// The folder (UTF-8 Windows path) a picker of this title gets, taken from the queue;
// false when it is cancelled.
bool AnswerFolderPicker(const std::string &root, const std::string &title, std::string &folder);
bool QueueFolderAnswer(const std::string &root, const std::string &text, const std::string &folder);

}  // namespace win::sim
