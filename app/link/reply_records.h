#pragma once

#include "link/byte_slice.h"

#include <QString>

#include <nlohmann/json.hpp>

// The answer to a visual-check passthrough command: its body and the binary slice
// the body announced (a view into the reply, not a copy).
struct VisualPassthroughReply {
  nlohmann::ordered_json json = nlohmann::ordered_json::object();
  ByteSlice payload;
  // The announced slice lay beyond the reply; payload is then empty.
  bool truncated = false;

  // The body's "data" map; an empty map when it is absent or no map.
  nlohmann::ordered_json data() const;
  // The body's "retCode" when it is an integer, else -1.
  qint64 retCode() const;
  // "data"."status" when it is a number (truncated to an integer), else -1.
  qint64 status() const;

  friend bool operator==(const VisualPassthroughReply &, const VisualPassthroughReply &) = default;
};

// The answer to an OCR image or OCR result command; callers only tell it apart
// from false and null.
struct OcrPayloadResult {
  friend bool operator==(const OcrPayloadResult &, const OcrPayloadResult &) = default;
};

// A picture command the printer refused, with its code.
struct PrinterErrorResponse {
  qint64 retCode = -1;

  // "PrinterErrorResponse(retCode=500)"
  QString toString() const;

  friend bool operator==(const PrinterErrorResponse &, const PrinterErrorResponse &) = default;
};
