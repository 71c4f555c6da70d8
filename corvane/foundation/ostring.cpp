// The representation of OString: life cycle, forms, views and code pages.

#include "foundation/ostring.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <thread>

#include "foundation/encodings.h"
#include "foundation/ostring_internal.h"
#include "foundation/ostring_rep.h"
#include "platform/win_system.h"

namespace {

const char kEmptyNarrow[1] = {0};
const char16_t kEmptyWide[1] = {0};

// Never less than one wide unit, so that a terminator always fits.
void *HeapAlloc(std::size_t bytes) {
  void *block = std::malloc(std::max<std::size_t>(bytes, sizeof(char16_t)));
  if (block == nullptr) {
    throw std::bad_alloc();
  }
  return block;
}

// Holds a rep's fill lock for a scope.
class FillGuard {
 public:
  explicit FillGuard(const OStringRep *rep) : rep_(rep) {
    if (rep_ != nullptr) {
      rep_->fillLock.Lock();
    }
  }
  ~FillGuard() {
    if (rep_ != nullptr) {
      rep_->fillLock.Unlock();
    }
  }
  FillGuard(const FillGuard &) = delete;
  FillGuard &operator=(const FillGuard &) = delete;

 private:
  const OStringRep *rep_;
};

// Digits of a number from the least significant end, then the sign.
std::string DecimalText(std::uint64_t magnitude, bool negative) {
  char digits[24];
  int n = 0;
  do {
    digits[n++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  std::string text;
  if (negative) {
    text.push_back('-');
  }
  while (n > 0) {
    text.push_back(digits[--n]);
  }
  return text;
}

}  // namespace

namespace ostring_internal {

bool IsWideCodePage(std::int32_t codePage) {
  if (codePage == kCodePageAnsi) {
    codePage = static_cast<std::int32_t>(win::systemInfo().GetACP());
  }
  switch (codePage) {
    case kCodePageUtf8:
    case 932:
    case 936:
    case 949:
    case 950:
    case 1361:
    case 54936:
      return true;
    default:
      return false;
  }
}

const char *EmptyNarrow() {
  return kEmptyNarrow;
}
const char16_t *EmptyWide() {
  return kEmptyWide;
}

std::size_t WideLen(const char16_t *text) {
  std::size_t n = 0;
  if (text != nullptr) {
    while (text[n] != 0) {
      ++n;
    }
  }
  return n;
}

}  // namespace ostring_internal

using ostring_internal::WideLen;

// ---------------------------------------------------------------------------------
// OStringFillLock

void OStringFillLock::Lock() const {
  while (flag_.test_and_set(std::memory_order_acquire)) {
    std::this_thread::yield();
  }
}

void OStringFillLock::Unlock() const {
  flag_.clear(std::memory_order_release);
}

// ---------------------------------------------------------------------------------
// OStringRep

std::uint32_t OStringRep::NarrowBytes() const {
  return capacity * (codePage == kCodePageUtf8 ? 4 : 2);
}

void OStringRep::Reserve(std::uint32_t n, bool keep) {
  if (n + 1 <= capacity) {
    if (!keep) {
      EmptyNarrow();
      EmptyWide();
    }
    return;
  }
  const std::uint32_t newCapacity = (n + 32) & ~std::uint32_t(31);
  if (!keep) {
    std::free(narrowText);
    std::free(wideText);
    narrowText = nullptr;
    wideText = nullptr;
    capacity = newCapacity;
    return;
  }
  const bool narrowUtf8 = codePage == kCodePageUtf8;
  char *newNarrow = nullptr;
  char16_t *newWide = nullptr;
  if (HasNarrow()) {
    newNarrow = static_cast<char *>(HeapAlloc(std::size_t(newCapacity) * (narrowUtf8 ? 4 : 2)));
    std::strcpy(newNarrow, narrowText);
  }
  if (HasWide()) {
    try {
      newWide = static_cast<char16_t *>(HeapAlloc(std::size_t(newCapacity) * sizeof(char16_t)));
    } catch (...) {
      std::free(newNarrow);
      throw;
    }
    std::memcpy(newWide, wideText, (WideLen(wideText) + 1) * sizeof(char16_t));
  }
  std::free(narrowText);
  std::free(wideText);
  narrowText = newNarrow;
  wideText = newWide;
  capacity = newCapacity;
}

void OStringRep::AllocNarrow() {
  if (narrowText == nullptr) {
    narrowText = static_cast<char *>(HeapAlloc(NarrowBytes()));
    narrowText[0] = 0;
  }
}

void OStringRep::AllocWide() {
  if (wideText == nullptr) {
    wideText = static_cast<char16_t *>(HeapAlloc(std::size_t(capacity) * sizeof(char16_t)));
    wideText[0] = 0;
  }
}

void OStringRep::WidenNarrow() {
  if (capacity == 0) {
    return;
  }
  AllocWide();
  const char *narrow = narrowText != nullptr ? narrowText : kEmptyNarrow;
  if (codePage == kCodePageBytes) {
    std::uint32_t i = 0;
    for (; i + 1 < capacity && narrow[i] != 0; ++i) {
      wideText[i] = static_cast<unsigned char>(narrow[i]);
    }
    wideText[i] = 0;
    return;
  }
  if (codePage == kCodePageUtf8) {
    OBuffer<unsigned char> source;
    const std::size_t bytes = std::strlen(narrow);
    source.ResizeOrThrow(static_cast<std::uint32_t>(bytes + 1));
    std::memcpy(source.Data(), narrow, bytes + 1);
    OBuffer<char16_t> target;
    Utf8ToWide(source, target);
    const std::uint32_t units = std::min<std::uint32_t>(target.Count() - 1, capacity - 1);
    std::memcpy(wideText, target.Data(), units * sizeof(char16_t));
    wideText[units] = 0;
    return;
  }
  const int written = win::text().MultiByteToWideChar(static_cast<win::UINT>(codePage), 0, narrow, -1,
                                                      wideText, static_cast<int>(capacity));
  if (written <= 0) {
    // A refused conversion must not leave an unterminated text behind.
    wideText[capacity - 1] = 0;
  }
}

void OStringRep::NarrowWide() {
  if (capacity == 0) {
    return;
  }
  AllocNarrow();
  const char16_t *wide = wideText != nullptr ? wideText : kEmptyWide;
  const std::uint32_t bytes = NarrowBytes();
  if (codePage == kCodePageBytes) {
    std::uint32_t i = 0;
    for (; i + 1 < bytes; ++i) {
      narrowText[i] = static_cast<char>(wide[i] & 0xFF);
      if ((wide[i] & 0xFF) == 0) {
        return;
      }
    }
    narrowText[i] = 0;
    return;
  }
  if (codePage == kCodePageUtf8) {
    const std::size_t units = WideLen(wide);
    OBuffer<char16_t> source;
    source.ResizeOrThrow(static_cast<std::uint32_t>(units + 1));
    std::memcpy(source.Data(), wide, (units + 1) * sizeof(char16_t));
    OBuffer<unsigned char> target;
    WideToUtf8(source, target);
    const std::uint32_t n = std::min<std::uint32_t>(target.Count() - 1, bytes - 1);
    std::memcpy(narrowText, target.Data(), n);
    narrowText[n] = 0;
    return;
  }
  const int written = win::text().WideCharToMultiByte(static_cast<win::UINT>(codePage), 0, wide, -1,
                                                      narrowText, static_cast<int>(bytes), nullptr, nullptr);
  if (written <= 0) {
    narrowText[bytes - 1] = 0;
  }
}

void OStringRep::Free(OStringRep *rep) {
  std::free(rep->narrowText);
  std::free(rep->wideText);
  delete rep;
}

// ---------------------------------------------------------------------------------
// Construction, assignment, destruction

OString::OString(const OString &other) noexcept : rep_(other.rep_) {
  if (rep_ != nullptr) {
    rep_->refCount.fetch_add(1, std::memory_order_relaxed);
  }
}

OString::OString(OString &&other) noexcept : rep_(std::exchange(other.rep_, nullptr)) {}

OString::OString(const char *text) : rep_(new OStringRep) {
  *this = text;
}

OString::OString(const char16_t *text) : rep_(new OStringRep) {
  *this = text;
}

OString::OString(char c) : rep_(new OStringRep) {
  const char text[2] = {c, 0};
  *this = text;
}

OString::OString(char16_t c) : rep_(new OStringRep) {
  const char16_t text[2] = {c, 0};
  *this = text;
}

OString::OString(unsigned value) : OString(DecimalText(value, false).c_str()) {}

OString::OString(int value)
    : OString(DecimalText(value < 0 ? 0 - static_cast<std::uint64_t>(static_cast<std::int64_t>(value))
                                    : static_cast<std::uint64_t>(value),
                          value < 0)
                  .c_str()) {}

OString::OString(std::uint64_t value) : OString(DecimalText(value, false).c_str()) {}

OString::~OString() {
  Release();
}

void OString::Release() {
  if (rep_ != nullptr) {
    if (rep_->refCount.fetch_sub(1, std::memory_order_acq_rel) == 1) {
      OStringRep::Free(rep_);
    }
    rep_ = nullptr;
  }
}

OString &OString::operator=(const OString &other) {
  if (this != &other && rep_ != other.rep_) {
    OStringRep *shared = other.rep_;
    if (shared != nullptr) {
      shared->refCount.fetch_add(1, std::memory_order_relaxed);
    }
    Release();
    rep_ = shared;
  }
  return *this;
}

OString &OString::operator=(OString &&other) noexcept {
  if (this != &other) {
    Release();
    rep_ = std::exchange(other.rep_, nullptr);
  }
  return *this;
}

OString &OString::operator=(const char *text) {
  WriteNarrow(text == nullptr ? std::string_view() : std::string_view(text));
  return *this;
}

OString &OString::operator=(const char16_t *text) {
  WriteWide(text == nullptr ? std::u16string_view() : std::u16string_view(text, WideLen(text)));
  return *this;
}

void OString::SetNarrow(const char *text, unsigned n) {
  std::size_t length = 0;
  while (length < n && text != nullptr && text[length] != 0) {
    ++length;
  }
  // The terminator goes after position n even when the text ended sooner.
  std::string copy(text == nullptr ? "" : text, length);
  copy.resize(n, '\0');
  MakeUnique();
  rep_->Reserve(n, false);
  rep_->AllocNarrow();
  std::memcpy(rep_->narrowText, copy.data(), n);
  rep_->narrowText[n] = 0;
}

void OString::SetWide(const char16_t *text, unsigned n) {
  std::size_t length = 0;
  while (length < n && text != nullptr && text[length] != 0) {
    ++length;
  }
  std::u16string copy(text == nullptr ? u"" : text, length);
  copy.resize(n, u'\0');
  MakeUnique();
  rep_->Reserve(n, false);
  rep_->AllocWide();
  std::memcpy(rep_->wideText, copy.data(), n * sizeof(char16_t));
  rep_->wideText[n] = 0;
}

// The text is copied before the rep is touched, so a string may be given (part of) its
// own text.
void OString::WriteNarrow(std::string_view text) {
  const std::string copy(text);
  MakeUnique();
  if (copy.empty()) {
    rep_->Reserve(0, false);
    return;
  }
  rep_->Reserve(static_cast<std::uint32_t>(copy.size()), false);
  rep_->AllocNarrow();
  std::memcpy(rep_->narrowText, copy.c_str(), copy.size() + 1);
}

void OString::WriteWide(std::u16string_view text) {
  const std::u16string copy(text);
  MakeUnique();
  if (copy.empty()) {
    rep_->Reserve(0, false);
    return;
  }
  rep_->Reserve(static_cast<std::uint32_t>(copy.size()), false);
  rep_->AllocWide();
  std::memcpy(rep_->wideText, copy.c_str(), (copy.size() + 1) * sizeof(char16_t));
}

// ---------------------------------------------------------------------------------
// Views and queries

void OString::EnsureWide() const {
  if (!rep_->HasWide() && rep_->HasNarrow()) {
    rep_->WidenNarrow();
  }
}

void OString::EnsureNarrow() const {
  if (!rep_->HasNarrow() && rep_->HasWide()) {
    rep_->NarrowWide();
  }
}

const char *OString::GetNarrow() const {
  if (rep_ == nullptr) {
    return kEmptyNarrow;
  }
  FillGuard guard(rep_);
  EnsureNarrow();
  return rep_->HasNarrow() ? rep_->narrowText : kEmptyNarrow;
}

const char16_t *OString::GetWide() const {
  if (rep_ == nullptr) {
    return kEmptyWide;
  }
  FillGuard guard(rep_);
  EnsureWide();
  return rep_->HasWide() ? rep_->wideText : kEmptyWide;
}

int OString::GetLength() const {
  if (rep_ == nullptr) {
    return 0;
  }
  bool wide = false;
  std::int32_t codePage = 0;
  {
    FillGuard guard(rep_);
    if (rep_->HasWide()) {
      return static_cast<int>(WideLen(rep_->wideText));
    }
    codePage = rep_->codePage;
  }
  wide = ostring_internal::IsWideCodePage(codePage);
  if (wide) {
    return static_cast<int>(WideLen(GetWide()));
  }
  return static_cast<int>(std::strlen(GetNarrow()));
}

bool OString::HasNarrowText() const {
  if (rep_ == nullptr) {
    return false;
  }
  FillGuard guard(rep_);
  return rep_->HasNarrow();
}

bool OString::HasWideText() const {
  if (rep_ == nullptr) {
    return false;
  }
  FillGuard guard(rep_);
  return rep_->HasWide();
}

bool OString::IsEmptyText() const {
  if (rep_ == nullptr) {
    return true;
  }
  FillGuard guard(rep_);
  return !rep_->HasWide() && !rep_->HasNarrow();
}

bool OString::PrefersWide() const {
  if (rep_ == nullptr) {
    return false;
  }
  std::int32_t codePage = 0;
  {
    FillGuard guard(rep_);
    if (rep_->HasWide()) {
      return true;
    }
    codePage = rep_->codePage;
  }
  return ostring_internal::IsWideCodePage(codePage);
}

bool OString::NeedsWide(const OString &other) const {
  return PrefersWide() || other.PrefersWide() || GetCodePage() != other.GetCodePage();
}

int OString::GetCodePage() const {
  return rep_ == nullptr ? 0 : rep_->codePage;
}

// ---------------------------------------------------------------------------------
// Buffers for writing and the internal operations

char16_t *OString::GetWideBuffer(int n) {
  MakeUnique();
  rep_->Reserve(static_cast<std::uint32_t>(n < 0 ? 0 : n), false);
  rep_->AllocWide();
  rep_->EmptyNarrow();
  return rep_->wideText;
}

char *OString::GetNarrowBuffer(int n) {
  MakeUnique();
  rep_->Reserve(static_cast<std::uint32_t>(n < 0 ? 0 : n), false);
  rep_->AllocNarrow();
  rep_->EmptyWide();
  return rep_->narrowText;
}

void OString::MakeUnique() {
  if (rep_ == nullptr) {
    rep_ = new OStringRep;
    return;
  }
  if (rep_->refCount.load(std::memory_order_acquire) == 1) {
    return;
  }
  auto *copy = new OStringRep;
  copy->capacity = rep_->capacity;
  copy->codePage = rep_->codePage;
  try {
    FillGuard guard(rep_);
    if (rep_->narrowText != nullptr) {
      copy->AllocNarrow();
      std::strcpy(copy->narrowText, rep_->narrowText);
    }
    if (rep_->wideText != nullptr) {
      copy->AllocWide();
      std::memcpy(copy->wideText, rep_->wideText, (WideLen(rep_->wideText) + 1) * sizeof(char16_t));
    }
  } catch (...) {
    OStringRep::Free(copy);
    throw;
  }
  Release();
  rep_ = copy;
}

void OString::SetCodePage(int codePage) {
  MakeUnique();
  if (codePage == rep_->codePage) {
    return;
  }
  if (rep_->narrowText != nullptr) {
    if (rep_->HasNarrow() && !rep_->HasWide()) {
      rep_->WidenNarrow();
    }
    std::free(rep_->narrowText);
    rep_->narrowText = nullptr;
  }
  rep_->codePage = codePage;
}
