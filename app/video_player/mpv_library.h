#pragma once

#include <QString>

#include <cstddef>
#include <cstdint>

// The few functions of libmpv's client and render interfaces the video player calls,
// declared here and resolved by name from the shared library at run time, so building
// needs no mpv headers and a machine without libmpv still runs (the player then
// reports the library as unavailable).
namespace mpv_library {

struct Handle;         // mpv_handle
struct RenderContext;  // mpv_render_context

// mpv_event_id values used here.
enum EventId : int {
  EventNone = 0,
  EventShutdown = 1,
  EventLogMessage = 2,
  EventCommandReply = 5,
  EventStartFile = 6,
  EventEndFile = 7,
  EventFileLoaded = 8,
  EventVideoReconfig = 17,
  EventPropertyChange = 22,
};

// mpv_end_file_reason
enum EndFileReason : int { EndEof = 0, EndStop = 2, EndQuit = 3, EndError = 4, EndRedirect = 5 };

// mpv_format values used here.
enum Format : int { FormatNone = 0, FormatString = 1, FormatFlag = 3, FormatInt64 = 4, FormatDouble = 5 };

// mpv_render_param_type values used here.
enum RenderParamType : int {
  RenderParamInvalid = 0,
  RenderParamApiType = 1,
  RenderParamSwSize = 17,     // int[2]
  RenderParamSwFormat = 18,   // char*
  RenderParamSwStride = 19,   // size_t*
  RenderParamSwPointer = 20,  // void*
};

constexpr std::uint64_t RenderUpdateFrame = 1;  // MPV_RENDER_UPDATE_FRAME

struct Event {
  int eventId;
  int error;
  std::uint64_t replyUserdata;
  void *data;
};

struct LogMessage {
  const char *prefix;
  const char *level;
  const char *text;
  int logLevel;
};

struct EndFile {
  int reason;
  int error;
  std::int64_t playlistEntryId;
  std::int64_t playlistInsertId;
  int playlistInsertNumEntries;
};

struct Property {
  const char *name;
  int format;
  void *data;
};

struct RenderParam {
  int type;
  void *data;
};

using WakeupCallback = void (*)(void *);
using RenderUpdateCallback = void (*)(void *);

// The resolved entry points; every pointer is set when available() is true.
struct Api {
  Handle *(*create)();
  int (*initialize)(Handle *);
  void (*terminateDestroy)(Handle *);
  int (*setOptionString)(Handle *, const char *, const char *);
  int (*setPropertyString)(Handle *, const char *, const char *);
  int (*getProperty)(Handle *, const char *, int, void *);
  int (*command)(Handle *, const char **);
  int (*commandAsync)(Handle *, std::uint64_t, const char **);
  int (*observeProperty)(Handle *, std::uint64_t, const char *, int);
  int (*requestLogMessages)(Handle *, const char *);
  Event *(*waitEvent)(Handle *, double);
  void (*setWakeupCallback)(Handle *, WakeupCallback, void *);
  const char *(*errorString)(int);
  void (*free)(void *);
  int (*renderContextCreate)(RenderContext **, Handle *, RenderParam *);
  void (*renderContextSetUpdateCallback)(RenderContext *, RenderUpdateCallback, void *);
  std::uint64_t (*renderContextUpdate)(RenderContext *);
  int (*renderContextRender)(RenderContext *, RenderParam *);
  void (*renderContextFree)(RenderContext *);
};

// The library loaded once ("mpv", version 2) with all its functions, or null when it
// or one of the functions is missing; loadError() then says why.
const Api *api();
QString loadError();

// Test seam: while it lives, api() gives these functions (every one set) instead of
// the library's, so a test can put mpv in a state it does not reach on demand.
class ScopedApi {
 public:
  explicit ScopedApi(const Api &functions);
  ~ScopedApi();
  ScopedApi(const ScopedApi &) = delete;
  ScopedApi &operator=(const ScopedApi &) = delete;

 private:
  Api _functions;
  const Api *_previous;
};

}  // namespace mpv_library
