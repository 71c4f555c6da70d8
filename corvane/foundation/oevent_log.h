#pragma once
// OEventLog: the object the installer's code writes its diagnostics through. Each
// message carries a mask word naming its class and is composed from numbered tags (the
// message is tag 100; a log may add tags of its own, such as its context as tag 25).

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "foundation/olock.h"
#include "foundation/ostring.h"

class OEventLogBase;

// The tags of a log or of one message: numbers with a text source called at every
// composition.
class OEventLogTagList {
 public:
  using Source = std::function<OString()>;

  OEventLogTagList() = default;
  ~OEventLogTagList();
  OEventLogTagList(const OEventLogTagList &) = delete;
  OEventLogTagList &operator=(const OEventLogTagList &) = delete;

  // Stores a copy of source under number, replacing an earlier tag of that number.
  void Add(int number, const Source &source);
  // Appends copies of all of other's tags after the present ones (no replacing).
  void AppendFrom(OEventLogTagList &other);
  // The texts in ascending tag order (stable), joined by ": " after tags below 100 and
  // " - " after the others; empty texts are skipped.
  OString Compose();

 private:
  struct Tag {
    int number;
    Source source;
  };
  std::vector<Tag> tags_;
  OCriticalSection lock_;
};

class OEventLog {
 public:
  static constexpr std::uint32_t kError = 0x80000000;
  static constexpr std::uint32_t kWarning = 0x40000000;
  static constexpr std::uint32_t kInfo = 0x20000000;
  static constexpr std::uint32_t kDetailInfo = 0x10000000;

  explicit OEventLog(const OString &source);
  virtual ~OEventLog();
  OEventLog(const OEventLog &) = delete;
  OEventLog &operator=(const OEventLog &) = delete;

  bool IsEnabled(std::uint32_t mask);
  void Log(const OString &text, std::uint32_t mask);
  // Writes whatever the mask setting says: for the few lines a user must find even with
  // logging turned down (a failure nobody saw in a box).
  void LogUnmasked(const OString &text, std::uint32_t mask);
  void LogWarning(const OString &text) { Log(text, kWarning); }
  void LogError(const OString &text) { Log(text, kError); }

  OEventLogTagList &Tags() { return tags_; }
  const std::shared_ptr<OEventLogBase> &Writer() const { return writer_; }

 protected:
  OEventLogTagList tags_;

 private:
  std::shared_ptr<OEventLogBase> writer_;
};
