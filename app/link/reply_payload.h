#pragma once

#include "link/byte_slice.h"
#include "link/reply_records.h"
#include "link/sdk_reply_parse.h"
#include "link/sdk_reply_value.h"

#include "core/json_fwd.h"

// What the body of a data reply decodes to anywhere (no global state touched).
struct _PurePayloadDecode {
  SdkPayloadDisposition disposition = SdkPayloadDisposition::decoded;
  SdkReplyValue data;
};

namespace sdk_func {

// Decodes a reply body by its "retCmd": the value the command's caller receives,
// or mainMustFinish for replies that write global state or files. payload is the
// frame's data area, frame the whole reply. Throws std::invalid_argument when a
// range the body names lies outside the payload.
_PurePayloadDecode _decodeRetCmdPayloadPure(const nlohmann::ordered_json &json, const ByteSlice &payload,
                                            const ByteSlice &frame);

// True for the commands whose replies only the main thread may finish.
bool isMainOnlyRetCmd(const std::string &retCmd);

// Whose reply rules the decoder follows on the calling thread. The USB command path
// reads a few replies its own way: the label picture by its frame image, and the
// replies it finishes itself ("setProperty", "user") without the general lines.
enum class ReplyRules { general, usb };
ReplyRules currentReplyRules();

// Sets the rules of the calling thread for its lifetime (the decoder runs on other
// threads too, which keep theirs).
class ScopedReplyRules {
 public:
  explicit ScopedReplyRules(ReplyRules rules);
  ~ScopedReplyRules();
  ScopedReplyRules(const ScopedReplyRules &) = delete;
  ScopedReplyRules &operator=(const ScopedReplyRules &) = delete;

 private:
  ReplyRules _previous;
};

}  // namespace sdk_func

namespace json_func {

// The passthrough body and the binary slice its "data" announces ("offset", "size").
VisualPassthroughReply decodeVisualPassthroughReply(const nlohmann::ordered_json &json,
                                                    const ByteSlice &payload);
OcrPayloadResult decodeOcrPayload(const nlohmann::ordered_json &json, const ByteSlice &payload);

}  // namespace json_func
