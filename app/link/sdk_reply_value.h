#pragma once

#include "link/image_payload.h"
#include "link/reply_records.h"

#include <QMetaType>
#include <QString>

#include <nlohmann/json.hpp>

#include <variant>

// What a printer command yields once its reply has been checked: null, a bool, an
// integer (a status byte, or -1 for "send the command again"), a JSON value from the
// reply body (map, list, text or number), or one of the reply records. Callers tell
// the outcomes apart by type, as the command's reply defines them.
class SdkReplyValue {
 public:
  using Variant = std::variant<std::monostate, bool, qint64, nlohmann::ordered_json, VisualPassthroughReply,
                               OcrPayloadResult, PrinterErrorResponse, ParsedImageResult, LabelEditorImage>;

  SdkReplyValue() = default;
  SdkReplyValue(bool value) : _value(value) {}
  // A text literal would otherwise become a bool.
  SdkReplyValue(const char *) = delete;
  SdkReplyValue(int value) : _value(qint64(value)) {}
  SdkReplyValue(qint64 value) : _value(value) {}
  // A JSON null becomes the null value, so "no data" has one form only.
  SdkReplyValue(nlohmann::ordered_json value);
  SdkReplyValue(VisualPassthroughReply value) : _value(std::move(value)) {}
  SdkReplyValue(OcrPayloadResult value) : _value(value) {}
  SdkReplyValue(PrinterErrorResponse value) : _value(value) {}
  SdkReplyValue(ParsedImageResult value) : _value(value) {}
  SdkReplyValue(LabelEditorImage value) : _value(std::move(value)) {}

  static SdkReplyValue resend() { return SdkReplyValue(qint64(-1)); }

  template <class T>
  bool is() const {
    return std::holds_alternative<T>(_value);
  }
  template <class T>
  const T *get() const {
    return std::get_if<T>(&_value);
  }

  bool isNull() const { return is<std::monostate>(); }
  bool isTrue() const { return is<bool>() && *get<bool>(); }
  bool isFalse() const { return is<bool>() && !*get<bool>(); }
  // The integer -1 that asks the sender to send the same command again.
  bool isResend() const { return is<qint64>() && *get<qint64>() == -1; }

  // A short text of the value for logs and test output: "null", "true", "3",
  // the JSON text, or the record's name.
  QString describe() const;

  const Variant &variant() const { return _value; }

  friend bool operator==(const SdkReplyValue &, const SdkReplyValue &) = default;

 private:
  Variant _value;
};

Q_DECLARE_METATYPE(SdkReplyValue)
