#pragma once
// The answers message boxes of the simulated system get: ui/answers.jsonl holds one
// {"text": part of the box's text, "answer": "IDNO"} a line, taken in order by the first
// box whose text contains it and which has that button; a box without one gets its
// first button.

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

}  // namespace win::sim
