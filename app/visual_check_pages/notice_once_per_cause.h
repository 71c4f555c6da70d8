#pragma once

#include <QString>

#include <optional>

// A warning that the line would raise for every label (a missing image folder, no usable
// OCR result) is shown once for its cause: the same cause again stays silent, so the
// operator can still reach the controls; a new cause, or the same one after it cleared,
// is shown again.
class NoticeOncePerCause {
 public:
  // True when this cause has not been told since it last cleared; it is then marked told.
  bool shouldShow(const QString &cause) {
    if (_told && *_told == cause)
      return false;
    _told = cause;
    return true;
  }
  // The cause is gone (the folder exists again, a result came): it is told again next time.
  void clear() { _told.reset(); }

 private:
  std::optional<QString> _told;
};
