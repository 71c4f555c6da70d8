/*
 * Answers message boxes and folder pickers of the simulated system from a queue file, so that they
 * need no user. Each line of ui/answers.jsonl is a JSON object with a text to look for and either
 * an answer or a folder. The Queue functions append entries; AnswerMessageBox and
 * AnswerFolderPicker take out the first one that fits. Both sides hold the same file lock while
 * they work on the queue, which lets several processes share it.
 */
#include "platform/linux/sim_answers.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <vector>

#include "platform/linux/sim_internal.h"
#include "platform/win_system_info.h"

namespace win::sim {
namespace {

using Json = nlohmann::ordered_json;

const struct {
  int number;
  const char *name;
} kAnswerNames[] = {{IDOK, "IDOK"},       {IDCANCEL, "IDCANCEL"},     {IDABORT, "IDABORT"},
                    {IDRETRY, "IDRETRY"}, {IDIGNORE, "IDIGNORE"},     {IDYES, "IDYES"},
                    {IDNO, "IDNO"},       {IDTRYAGAIN, "IDTRYAGAIN"}, {IDCONTINUE, "IDCONTINUE"}};

// The buttons of each box type, the first one first.
std::vector<int> Buttons(UINT type) {
  // The mask drops the icon and default-button flags, so those have no effect on the answer.
  switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL:
      return {IDOK, IDCANCEL};
    case MB_ABORTRETRYIGNORE:
      return {IDABORT, IDRETRY, IDIGNORE};
    case MB_YESNOCANCEL:
      return {IDYES, IDNO, IDCANCEL};
    case MB_YESNO:
      return {IDYES, IDNO};
    case MB_RETRYCANCEL:
      return {IDRETRY, IDCANCEL};
    case MB_CANCELTRYCONTINUE:
      return {IDCANCEL, IDTRYAGAIN, IDCONTINUE};
    default:
      return {IDOK};
  }
}

// Holds the queue's lock file for a scope, shared with every process of the system.
class QueueLock {
 public:
  // Waits until any other holder lets go. The lock is on a file of its own because WriteQueue
  // replaces the queue file by renaming, and a lock on that file would stay with the old one.
  explicit QueueLock(const std::string &root) {
    MakeDirs(root + "/ui");
    fd_ = ::open((root + "/ui/answers.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd_ >= 0) {
      ::flock(fd_, LOCK_EX);
    }
  }
  ~QueueLock() {
    if (fd_ >= 0) {
      ::flock(fd_, LOCK_UN);
      ::close(fd_);
    }
  }
  QueueLock(const QueueLock &) = delete;
  QueueLock &operator=(const QueueLock &) = delete;

 private:
  int fd_ = -1;
};

bool WriteQueue(const std::string &path, const std::string &text) {
  // The temporary file is in the same folder so that the rename replaces the queue in one step;
  // the process number keeps processes from sharing a name.
  std::string temp = path + ".tmp" + std::to_string(::getpid());
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out << text;
    // Flushed before the check so that a failed write, such as on a full disk, is seen before the
    // old queue is replaced.
    out.flush();
    if (!out) {
      std::remove(temp.c_str());
      return false;
    }
  }
  if (std::rename(temp.c_str(), path.c_str()) != 0) {
    std::remove(temp.c_str());
    return false;
  }
  return true;
}

}  // namespace

// Takes the name or the decimal number, so 'IDYES' and '6' both give IDYES. 0 means unknown and is
// no button of any box.
int MessageBoxAnswerNumber(std::string_view answer) {
  for (const auto &known : kAnswerNames) {
    if (answer == known.name || answer == std::to_string(known.number)) {
      return known.number;
    }
  }
  return 0;
}

const char *MessageBoxAnswerName(int answer) {
  for (const auto &known : kAnswerNames) {
    if (known.number == answer) {
      return known.name;
    }
  }
  return "";
}

namespace {

// Takes the first entry of the queue that fits out of it; false when none does. Lines
// that are no answers are left where they are.
bool TakeAnswer(const std::string &root, const std::function<bool(const Json &)> &fits, Json &taken) {
  std::string path = root + "/ui/answers.jsonl";
  QueueLock lock(root);
  std::ifstream in(path, std::ios::binary);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty()) {
      lines.push_back(line);
    }
  }
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // With exceptions off, a line that is not JSON gives a discarded value, which the object check
    // below turns away.
    Json entry = Json::parse(lines[i], nullptr, false);
    // fits runs last, so it can rely on the entry having a text that is a string.
    if (!entry.is_object() || !entry.contains("text") || !entry["text"].is_string() || !fits(entry)) {
      continue;
    }
    // The queue is written back without the taken line, so each entry answers once. The others
    // keep their order.
    std::ostringstream rest;
    for (std::size_t k = 0; k < lines.size(); ++k) {
      if (k != i) {
        rest << lines[k] << "\n";
      }
    }
    WriteQueue(path, rest.str());
    taken = entry;
    return true;
  }
  return false;
}

bool QueueAnswer(const std::string &root, const Json &entry) {
  QueueLock lock(root);
  // An entry has to stay on one line: dump without indentation adds no line breaks and escapes
  // those within strings. Bytes that are not valid UTF-8 are replaced instead of raising an
  // exception.
  return AppendShared(root + "/ui/answers.jsonl",
                      entry.dump(-1, ' ', false, Json::error_handler_t::replace) + "\n");
}

}  // namespace

int AnswerMessageBox(const std::string &root, const std::string &text, UINT type) {
  std::vector<int> buttons = Buttons(type);
  // Gives 0 for an entry without a usable answer. Folder entries end up here too, so a message box
  // never takes one.
  auto answerOf = [](const Json &entry) {
    if (!entry.contains("answer")) {
      return 0;
    }
    const Json &answer = entry["answer"];
    return answer.is_number_integer() ? answer.get<int>()
           : answer.is_string()       ? MessageBoxAnswerNumber(answer.get<std::string>())
                                      : 0;
  };
  Json taken;
  bool found = TakeAnswer(
      root,
      [&](const Json &entry) {
        int answer = answerOf(entry);
        // The answer must be a button this box has, and the entry's text need only be part of the
        // box's text. An IDYES entry is thus passed over by an OK box and waits for a later one.
        return std::find(buttons.begin(), buttons.end(), answer) != buttons.end() &&
               text.find(entry["text"].get<std::string>()) != std::string::npos;
      },
      taken);
  // With no fitting entry the first button is pressed: IDYES for MB_YESNO, IDCANCEL for
  // MB_CANCELTRYCONTINUE.
  return found ? answerOf(taken) : buttons.front();
}

bool AnswerFolderPicker(const std::string &root, const std::string &title, std::string &folder) {
  Json taken;
  bool found = TakeAnswer(
      root,
      [&](const Json &entry) {
        return entry.contains("folder") && entry["folder"].is_string() &&
               title.find(entry["text"].get<std::string>()) != std::string::npos;
      },
      taken);
  // A taken entry with an empty folder gives false just as no entry does, but it is used up.
  folder = found ? taken["folder"].get<std::string>() : std::string();
  return !folder.empty();
}

bool QueueFolderAnswer(const std::string &root, const std::string &text, const std::string &folder) {
  Json entry;
  entry["text"] = text;
  entry["folder"] = folder;
  return QueueAnswer(root, entry);
}

bool QueueMessageBoxAnswer(const std::string &root, const std::string &text, int answer) {
  // A number outside the table has no name and is refused before anything is written.
  if (!*MessageBoxAnswerName(answer)) {
    return false;
  }
  Json entry;
  entry["text"] = text;
  entry["answer"] = MessageBoxAnswerName(answer);
  return QueueAnswer(root, entry);
}

}  // namespace win::sim
