#include "foundation/oevent_log.h"

#include <algorithm>

#include "foundation/oevent_log_base.h"

OEventLogTagList::~OEventLogTagList() {
  OScopedLock lock(lock_);
  tags_.clear();
}

void OEventLogTagList::Add(int number, const Source &source) {
  OScopedLock lock(lock_);
  {
    OScopedLock nested(lock_);
    auto it = std::find_if(tags_.begin(), tags_.end(), [number](const Tag &t) { return t.number == number; });
    if (it != tags_.end()) {
      tags_.erase(it);
    }
  }
  Source copy = source;
  OScopedLock again(lock_);
  tags_.push_back(Tag{number, std::move(copy)});
}

void OEventLogTagList::AppendFrom(OEventLogTagList &other) {
  OScopedLock mine(lock_);
  OScopedLock theirs(other.lock_);
  std::vector<Tag> copies = other.tags_;  // other may be this list
  tags_.insert(tags_.end(), copies.begin(), copies.end());
}

OString OEventLogTagList::Compose() {
  OString result;
  const char *separator = "";
  OScopedLock lock(lock_);
  std::stable_sort(tags_.begin(), tags_.end(),
                   [](const Tag &a, const Tag &b) { return a.number < b.number; });
  for (const Tag &tag : tags_) {
    OString text = tag.source ? tag.source() : OString();
    if (text.GetLength() == 0) {
      continue;
    }
    result += separator;
    result += text;
    separator = tag.number < 100 ? ": " : " - ";
  }
  return result;
}

OEventLog::OEventLog(const OString &source) : writer_(OEventLogBase::GetShared(source)) {}

OEventLog::~OEventLog() {
  writer_.reset();
}

bool OEventLog::IsEnabled(std::uint32_t mask) {
  return writer_ && writer_->IsEnabled(mask);
}

void OEventLog::Log(const OString &text, std::uint32_t mask) {
  if (!IsEnabled(mask)) {
    return;
  }
  LogUnmasked(text, mask);
}

void OEventLog::LogUnmasked(const OString &text, std::uint32_t mask) {
  if (!writer_) {
    return;
  }
  OEventLogTagList message;
  OString copy = text;
  message.Add(100, [copy] { return copy; });
  message.AppendFrom(tags_);
  OString composed = message.Compose();
  if (composed.GetLength() > 0) {
    writer_->Write(composed, mask);
  }
}
