#pragma once

#include "link/byte_slice.h"

#include <QByteArray>

#include "core/json_fwd.h"

// An image a reply carried (empty until one is cut from a payload).
struct LabelEditorImage {
  QByteArray bytes;

  friend bool operator==(const LabelEditorImage &, const LabelEditorImage &) = default;
};

// What a decoded label-picture reply yields: a marker that the picture arrived whole.
struct ParsedImageResult {
  friend bool operator==(const ParsedImageResult &, const ParsedImageResult &) = default;
};

// Decoders of the image parts of a reply. Every range a reply names ("offset" and
// "size", counted from the start of its data area) is checked against the payload
// before a byte is read; a range that does not fit throws std::invalid_argument.
namespace json_func {

// isSource: the image is data.srcImage of the payload; otherwise data.frameImage is
// checked and the image stays empty.
LabelEditorImage decodeImageData(const nlohmann::ordered_json &reply, const ByteSlice &payload,
                                 bool isSource);
// Checks data.tmpimg and data.printimg (each where present with a size above 0).
ParsedImageResult decodeImageDataNew(const nlohmann::ordered_json &reply, const ByteSlice &payload,
                                     const ByteSlice &rawPacket);

// The slice a {"offset", "size"} map names. Both must be non-negative numbers
// (a fraction is cut off) and the range must lie inside the payload; otherwise
// throws std::invalid_argument naming what.
ByteSlice payloadRange(const nlohmann::ordered_json &range, const ByteSlice &payload, const char *what);

}  // namespace json_func
