// The event log of the simulated system: each event is one JSON line appended to
// eventlog/<Log>.log, so concurrent writers of several processes never mix records.
#include <unistd.h>

#include <cstdio>

#include <nlohmann/json.hpp>

#include "platform/linux/sim_internal.h"
#include "platform/win_strings.h"

namespace win::sim {
namespace {

constexpr DWORD RPC_S_INVALID_BOUND = 1734;
constexpr DWORD RPC_S_SERVER_UNAVAILABLE = 1722;
// Counted in UTF-16 units for each string alone, not for all strings together.
constexpr std::size_t kMaxInsertionChars = 31839;

// What an event source handle stands for: just the name. The log it belongs to is looked up at
// each report.
class EventSource : public KernelObject {
 public:
  std::u16string name;
};

class SimEventLog : public IEventLog {
 public:
  explicit SimEventLog(SimContext &ctx) : ctx_(ctx) {
    MakeDirs(ctx_.root + "/eventlog");
    MakeDirs(ctx_.root + "/debug");
  }

  HANDLE RegisterEventSourceW(LPCWSTR server, LPCWSTR sourceName) override {
    std::u16string host = server ? server : u"";
    // Both \\NAME and NAME are accepted. A null or empty server, or one of nothing but
    // backslashes, means this machine.
    while (!host.empty() && host[0] == u'\\') {
      host.erase(0, 1);
    }
    if (!host.empty() && FoldCase(host) != FoldCase(FromUtf8(ctx_.machine.computerName))) {
      LastError() = RPC_S_SERVER_UNAVAILABLE;
      return nullptr;
    }
    if (!sourceName || !*sourceName) {
      LastError() = ERROR_INVALID_PARAMETER;
      return nullptr;
    }
    auto source = std::make_shared<EventSource>();
    source->name = sourceName;
    LastError() = ERROR_SUCCESS;
    return ctx_.handles.Add(source);
  }

  BOOL DeregisterEventSource(HANDLE eventSource) override {
    // Checked by type first, so a handle of another kind is refused and stays open.
    if (!ctx_.handles.GetAs<EventSource>(eventSource)) {
      return Fail(ERROR_INVALID_HANDLE);
    }
    ctx_.handles.Remove(eventSource);
    return TRUE;
  }

  // Builds the whole record in memory and appends it in one call at the end, so a refused string
  // or argument leaves nothing in the log.
  BOOL ReportEventW(HANDLE eventSource, WORD type, WORD category, DWORD eventId, const void *userSid,
                    WORD stringCount, DWORD dataSize, LPCWSTR *strings, const void *data) override {
    auto source = ctx_.handles.GetAs<EventSource>(eventSource);
    if (!source) {
      return Fail(ERROR_INVALID_HANDLE);
    }
    if ((stringCount && !strings) || (dataSize && !data)) {
      return Fail(ERROR_INVALID_PARAMETER);
    }
    nlohmann::ordered_json record;
    FILETIME now;
    ctx_.Clock().GetSystemTimeAsFileTime(&now);
    SYSTEMTIME st;
    FileTimeToSystemTime(&now, &st);
    char stamp[64];
    std::snprintf(stamp, sizeof stamp, "%04u-%02u-%02uT%02u:%02u:%02u.%03uZ", st.wYear, st.wMonth, st.wDay,
                  st.wHour, st.wMinute, st.wSecond, st.wMilliseconds);
    record["time"] = stamp;
    record["computer"] = ctx_.machine.computerName;
    record["source"] = Utf16ToUtf8(source->name);
    record["type"] = type;
    record["category"] = category;
    record["id"] = eventId;
    // Only whether a SID was given is kept: the text "sid" or a JSON null.
    record["user"] = userSid ? nlohmann::ordered_json("sid") : nlohmann::ordered_json();
    nlohmann::ordered_json texts = nlohmann::ordered_json::array();
    for (WORD i = 0; i < stringCount; ++i) {
      std::size_t n = WideLength(strings[i]);
      if (n > kMaxInsertionChars) {
        return Fail(RPC_S_INVALID_BOUND);
      }
      texts.push_back(Utf16ToUtf8(std::u16string_view(strings[i] ? strings[i] : u"", n)));
    }
    record["strings"] = texts;
    static const char *digits = "0123456789abcdef";
    std::string hex;
    for (DWORD i = 0; i < dataSize; ++i) {
      BYTE b = static_cast<const BYTE *>(data)[i];
      // High half first: the byte 0x4F becomes "4f".
      hex.push_back(digits[b >> 4]);
      hex.push_back(digits[b & 15]);
    }
    record["data"] = hex;
    record["pid"] = ::getpid();
    // An indent of -1 puts the record on one line, and line breaks inside strings are escaped, so
    // one line is one event. The replace handler puts a substitute character for invalid UTF-8,
    // where dump would otherwise throw.
    std::string line = record.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
    if (!AppendShared(ctx_.root + "/eventlog/" + LogOf(source->name) + ".log", line)) {
      return Fail(ERROR_WRITE_FAULT);
    }
    return TRUE;
  }

  void OutputDebugStringW(LPCWSTR text) override {
    // The text goes in as given, with no line break added. The result is dropped because the
    // function has no way to report it.
    AppendShared(ctx_.root + "/debug/output.log", ToUtf8(text));
  }

 private:
  // The log a source is registered in: System when its key is there, else Application.
  std::string LogOf(const std::u16string &source) {
    // The key is opened only to see whether it exists and is closed at once; any failure to open
    // it leads to Application. Since this runs for each event, a source registered later under
    // System changes logs from its next event on.
    IRegistry &reg = ctx_.system->registry();
    HKEY key = nullptr;
    std::u16string path = u"SYSTEM\\CurrentControlSet\\Services\\EventLog\\System\\" + source;
    if (reg.RegOpenKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_READ, &key) == ERROR_SUCCESS) {
      reg.RegCloseKey(key);
      return "System";
    }
    return "Application";
  }

  SimContext &ctx_;
};

}  // namespace

// The log keeps a reference to ctx, which must outlive it.
std::unique_ptr<IEventLog> MakeEventLog(SimContext &ctx) {
  return std::make_unique<SimEventLog>(ctx);
}

}  // namespace win::sim
