#pragma once
// The shared representation behind an OString: a narrow and a wide buffer holding the
// same text, a capacity and the code page of the narrow form.

#include <atomic>
#include <cstdint>

// Guards the filling of a missing form in a rep that several strings share, so that
// copies of one string can be read on different threads at once.
class OStringFillLock {
 public:
  void Lock() const;
  void Unlock() const;

 private:
  mutable std::atomic_flag flag_;
};

struct OStringRep {
  std::atomic<std::uint32_t> refCount{1};
  char *narrowText = nullptr;
  char16_t *wideText = nullptr;
  std::uint32_t capacity = 0;
  std::int32_t codePage = 0;
  OStringFillLock fillLock;

  // Bytes of the narrow buffer for the current capacity and code page.
  std::uint32_t NarrowBytes() const;
  void Reserve(std::uint32_t n, bool keep);
  void AllocNarrow();
  void AllocWide();
  // Converts the narrow text into the wide buffer by the code page.
  void WidenNarrow();
  // Converts the wide text into the narrow buffer by the code page.
  void NarrowWide();
  bool HasNarrow() const { return narrowText != nullptr && narrowText[0] != 0; }
  bool HasWide() const { return wideText != nullptr && wideText[0] != 0; }
  void EmptyNarrow() {
    if (narrowText != nullptr) {
      narrowText[0] = 0;
    }
  }
  void EmptyWide() {
    if (wideText != nullptr) {
      wideText[0] = 0;
    }
  }
  static void Free(OStringRep *rep);
};

// Code pages with a meaning of their own.
constexpr std::int32_t kCodePageAnsi = 0;
constexpr std::int32_t kCodePageUtf8 = 1208;
constexpr std::int32_t kCodePageBytes = 64999;
