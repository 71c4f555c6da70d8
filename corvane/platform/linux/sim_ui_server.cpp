// The window area's socket: each process with windows answers the test driver's
// requests at ui/windows/<pid>.sock, one request line per connection.
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <sstream>
#include <thread>

#include "platform/linux/sim_ui.h"
#include "platform/linux/sim_user_internal.h"

namespace win::sim {
namespace {

// Carries text requests over a Unix socket to the process that owns the windows, and brings the
// answers back. SendUiRequest connects, writes one line and reads until the other end closes; on
// the serving side, the thread of UiServer accepts one client at a time, reads its line and hands
// it to AnswerUiRequest, which turns the words into calls on Ui or SimUser. Both ends build the
// address from UiSocketPath, and a path that does not fit into sun_path with its terminating zero
// is refused. SimUser owns the server and holds at most one.
bool SocketAddress(const std::string &path, sockaddr_un &address) {
  std::memset(&address, 0, sizeof address);
  address.sun_family = AF_UNIX;
  if (path.size() + 1 > sizeof address.sun_path) {
    return false;  // the root's path is too long for a socket name
  }
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  return true;
}

// Reads up to the first newline (or the end), at most limit bytes.
bool ReadLine(int fd, std::string &line, std::size_t limit) {
  char c = 0;
  while (line.size() < limit) {
    ssize_t n = ::read(fd, &c, 1);
    if (n <= 0) {
      // The end of the stream also ends a line, provided that at least one byte came before it.
      return !line.empty();
    }
    if (c == '\n') {
      return true;
    }
    line.push_back(c);
  }
  // The limit was reached before a newline was read. With 65536 as limit, the longest line
  // accepted together with its newline has 65535 bytes.
  return false;
}

// A write may take only part of the text, so it goes on from where the last one stopped. On an
// error the rest is dropped and the caller is not told.
void WriteAll(int fd, const std::string &text) {
  std::size_t at = 0;
  while (at < text.size()) {
    ssize_t n = ::write(fd, text.data() + at, text.size() - at);
    if (n <= 0) {
      return;
    }
    at += static_cast<std::size_t>(n);
  }
}

constexpr std::size_t kRequestLimit = 64 * 1024;

}  // namespace

std::string UiSocketPath(const std::string &root, DWORD pid) {
  return root + "/ui/windows/" + std::to_string(pid) + ".sock";
}

// Matches the command word, then reads the arguments it needs. A known command whose numbers do
// not parse, such as "click abc", matches no branch and ends in the unknown request error at the
// bottom.
std::string AnswerUiRequest(SimSystem &system, const std::string &request) {
  Ui ui(system);
  std::istringstream words(request);
  std::string command;
  words >> command;
  // Each call consumes the next word of the stream, so the id must be read before the row; the &&
  // chains below keep that order.
  auto number = [&](int &value) { return static_cast<bool>(words >> value); };
  auto result = [](bool ok) { return std::string(ok ? "ok\n" : "error: no such control, or not usable\n"); };
  int id = 0, row = 0;
  if (command == "dump") {
    return ui.Dump();
  }
  if (command == "click" && number(id)) {
    return result(ui.Click(id));
  }
  if ((command == "check" || command == "uncheck") && number(id)) {
    return result(ui.Check(id, command == "check"));
  }
  if (command == "type" && number(id)) {
    std::string text;
    // Takes the rest of the line with its spaces, then drops only the one that separates it from
    // the id: "type 7  ab" with two spaces types " ab". With no text left, the edit control is
    // emptied.
    std::getline(words, text);
    if (!text.empty() && text[0] == ' ') {
      text.erase(0, 1);
    }
    return result(ui.Type(id, Utf8ToUtf16(text)));
  }
  if ((command == "select" || command == "toggle" || command == "activate") && number(id) && number(row)) {
    return result(command == "select"   ? ui.SelectRow(id, row)
                  : command == "toggle" ? ui.ToggleRowCheck(id, row)
                                        : ui.ActivateRow(id, row));
  }
  if (command == "press") {
    std::string button;
    words >> button;
    return result(ui.Press(button));
  }
  if (command == "send" || command == "post" || command == "iswindow") {
    // A message from another process of the system to a window of this one (numbers
    // only; the answer is the result).
    unsigned long long window = 0, message = 0, wParam = 0;
    long long lParam = 0;
    // All four numbers are required, for "iswindow" as well, although it uses only the first.
    if (!(words >> window >> message >> wParam >> lParam)) {
      return "error: send WINDOW MESSAGE WPARAM LPARAM\n";
    }
    auto *user = dynamic_cast<SimUser *>(&system.user());
    auto handle = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(window));
    // The handle is a number from outside, so it must belong to a window of this process before a
    // message goes to it.
    if (!user || !user->IsLocalWindow(handle)) {
      return command == "iswindow" ? "0\n" : "error: no such window\n";
    }
    if (command == "iswindow") {
      return "1\n";
    }
    // Only messages whose parameters are numbers cross: the program's own (WM_APP and up)
    // and a few of the system's. Any other would hand this process a foreign pointer.
    const bool numbersOnly =
        (message >= WM_APP && message < 0xC000) || message == 0 || message == WM_CLOSE ||
        (message == WM_COMMAND &&
         (lParam == 0 || user->IsLocalWindow(reinterpret_cast<HWND>(static_cast<std::intptr_t>(lParam)))));
    // WM_APP + 1 passes, for example, while WM_SETTEXT is turned down because its lParam is a
    // pointer. WM_COMMAND passes only if its lParam is zero or a window of this process.
    if (!numbersOnly) {
      return "error: message " + std::to_string(message) + " does not cross processes\n";
    }
    // "post" answers at once with the result of queuing, whereas "send" waits for the window's own
    // result.
    if (command == "post") {
      return std::to_string(user->PostMessageW(handle, static_cast<UINT>(message),
                                               static_cast<WPARAM>(wParam), static_cast<LPARAM>(lParam))) +
             "\n";
    }
    return std::to_string(user->SendMessageW(handle, static_cast<UINT>(message), static_cast<WPARAM>(wParam),
                                             static_cast<LPARAM>(lParam))) +
           "\n";
  }
  if (command == "key") {
    std::string key, state;
    words >> key >> state;
    // Shift is the only key known here; other keys or states fall through to the error below.
    if (key == "shift" && (state == "down" || state == "up")) {
      ui.SetKeyDown(VK_SHIFT, state == "down");
      return "ok\n";
    }
  }
  return "error: unknown request: " + request + "\n";
}

bool SendUiRequest(const std::string &root, DWORD pid, const std::string &request, std::string &answer,
                   std::string &error) {
  sockaddr_un address;
  const std::string path = UiSocketPath(root, pid);
  if (!SocketAddress(path, address)) {
    error = "socket path too long: " + path;
    return false;
  }
  int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  // Connecting fails when no process listens at the path. The descriptor may be -1 at this point,
  // so it is closed only if it was opened.
  if (fd < 0 || ::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0) {
    error = "no window area answers at " + path;
    if (fd >= 0) {
      ::close(fd);
    }
    return false;
  }
  // ReadLine on the other side stops at this newline, which is why a request cannot contain one
  // itself.
  WriteAll(fd, request + "\n");
  ::shutdown(fd, SHUT_WR);
  answer.clear();
  char buffer[4096];
  // The answer carries no length; the server closing the connection marks its end.
  for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) {
    answer.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return true;
}

// Listens in a thread of its own; a request's actions reach the windows on their own
// threads through SendMessageW.
class UiServer {
 public:
  // A failure on the way leaves fd_ at -1 and starts no thread, without an exception, and the
  // process runs on with no socket. A socket file left at the path is removed first, since bind
  // refuses an existing name. The mode is set before listen because no client can connect until
  // then.
  UiServer(SimSystem &system, std::string path) : system_(system), path_(std::move(path)) {
    sockaddr_un address;
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path_).parent_path(), ec);
    if (!SocketAddress(path_, address)) {
      return;
    }
    ::unlink(path_.c_str());
    fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // Only the user who runs the system may drive its windows.
    if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 ||
        ::chmod(path_.c_str(), 0600) != 0 || ::listen(fd_, 4) != 0) {
      if (fd_ >= 0) {
        ::close(fd_);
      }
      fd_ = -1;
      return;
    }
    // Started last, since Serve reads fd_ without a lock.
    thread_ = std::thread([this] { Serve(); });
  }
  // The order matters: the flag ends the loop, join waits for a request still being answered, and
  // only then is the descriptor closed, so Serve never polls a closed one.
  ~UiServer() {
    stop_ = true;
    if (thread_.joinable()) {
      thread_.join();
    }
    if (fd_ >= 0) {
      ::close(fd_);
      ::unlink(path_.c_str());
    }
  }

 private:
  void Serve() {
    while (!stop_) {
      // Waits at most 50 ms at a time, so that stop_ is noticed even when no client comes.
      pollfd p{fd_, POLLIN, 0};
      if (::poll(&p, 1, 50) <= 0) {
        continue;
      }
      int client = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
      if (client < 0) {
        continue;
      }
      std::string request;
      std::string answer = ReadLine(client, request, kRequestLimit)
                               ? AnswerUiRequest(system_, request)
                               : std::string("error: request too long\n");
      WriteAll(client, answer);
      ::close(client);
    }
  }

  SimSystem &system_;
  std::string path_;
  int fd_ = -1;
  // Written by the destroying thread while Serve reads it, hence atomic.
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

// Does nothing while a server exists, or when the context's system is not a SimSystem. The process
// id in the path keeps the processes of one root apart.
void SimUser::StartServer() {
  auto *system = dynamic_cast<SimSystem *>(ctx_.system);
  if (system && !server_) {
    server_ = std::make_unique<UiServer>(*system, UiSocketPath(ctx_.root, static_cast<DWORD>(::getpid())));
  }
}

// Destroying the server blocks until its thread has ended. Calling this without a server has no
// effect, and StartServer can create a new one afterwards.
void SimUser::StopServer() {
  server_.reset();
}

}  // namespace win::sim
