#include "link/image_payload.h"

#include "link/reply_body.h"

#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

namespace json_func {

using nlohmann::ordered_json;

ByteSlice payloadRange(const ordered_json &range, const ByteSlice &payload, const char *what) {
  auto offset = reply_body::numberAsInteger(reply_body::field(range, "offset"));
  auto size = reply_body::numberAsInteger(reply_body::field(range, "size"));
  if (!offset || !size) {
    throw std::invalid_argument(std::string(what) + ": offset or size missing");
  }
  auto slice = payload.slice(*offset, *size);
  if (!slice) {
    throw std::invalid_argument(std::string(what) + ": range " + std::to_string(*offset) + "+" +
                                std::to_string(*size) + " outside the " + std::to_string(payload.size()) +
                                "-byte payload");
  }
  return *slice;
}

LabelEditorImage decodeImageData(const ordered_json &reply, const ByteSlice &payload, bool isSource) {
  const auto &data = reply_body::field(reply, "data");
  if (isSource) {
    return LabelEditorImage{
        payloadRange(reply_body::field(data, "srcImage"), payload, "srcImage").toByteArray()};
  }
  payloadRange(reply_body::field(data, "frameImage"), payload, "frameImage");
  return LabelEditorImage{};
}

ParsedImageResult decodeImageDataNew(const ordered_json &reply, const ByteSlice &payload,
                                     const ByteSlice & /*rawPacket*/) {
  const auto &data = reply_body::field(reply, "data");
  for (const char *key : {"tmpimg", "printimg"}) {
    const auto &image = reply_body::field(data, key);
    auto size = reply_body::numberAsInteger(reply_body::field(image, "size"));
    if (image.is_object() && size && *size > 0) {
      payloadRange(image, payload, key);
    }
  }
  return ParsedImageResult{};
}

}  // namespace json_func
