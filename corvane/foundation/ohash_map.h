#pragma once
// OHashMap / OStringMap: maps from text keys to values kept as parallel columns (hash,
// value, key) ordered by the key's CRC-32 from the largest down. A lookup guesses the
// hash's position by interpolation and walks to it; no hash is stored twice.

#include <cstdint>
#include <memory>
#include <type_traits>
#include <utility>

#include "foundation/crc32.h"
#include "foundation/obase_array.h"
#include "foundation/ostring.h"
#include "foundation/ostring_array.h"

// a × b / c rounded, in unsigned 32-bit arithmetic.
inline std::uint32_t MulDivRounded(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
  if (a == c) {
    return b;
  }
  if (b == c) {
    return a;
  }
  const std::uint64_t product = std::uint64_t(a) * b;
  const auto high = static_cast<std::uint32_t>(product >> 32);
  const auto low = static_cast<std::uint32_t>(product);
  return (high % c) * (0xFFFFFFFFu / c) + static_cast<std::uint32_t>(low + c / 2) / c;
}

template <class T>
class OHashMap {
 public:
  OHashMap() = default;
  // Values are released with the map (the columns themselves hold them bitwise).
  virtual ~OHashMap() {
    if constexpr (!std::is_trivially_destructible_v<T>) {
      std::destroy_n(values_.GetData(), values_.GetSize());
    }
  }
  OHashMap(const OHashMap &) = delete;
  OHashMap &operator=(const OHashMap &) = delete;

  int GetCount() const { return hashes_.GetSize(); }
  const OTypedArray<std::uint32_t> &Hashes() const { return hashes_; }
  const OTypedArray<T> &Values() const { return values_; }
  T &ValueAt(int index) { return values_[index]; }

  // The first position whose hash is not greater than hash (the entry count when every
  // stored hash is greater).
  int InsertionIndex(std::uint32_t hash) const {
    const int n = hashes_.GetSize();
    int s = static_cast<int>(MulDivRounded(hash, static_cast<std::uint32_t>(n), 0xFFFFFFFFu));
    if (s > n - 1) {
      s = n - 1;
    }
    if (s < 0) {
      s = 0;
    }
    while (s >= 0 && s < n && hashes_[s] <= hash) {
      --s;
    }
    while (s >= 0 && s < n && hashes_[s] > hash) {
      ++s;
    }
    return s < 0 ? 0 : s > n ? n : s;
  }

 protected:
  OTypedArray<T> values_;
  OTypedArray<std::uint32_t> hashes_;
};

template <class T>
class OStringMap : public OHashMap<T> {
 public:
  const OStringArray &Keys() const { return keys_; }

  // The CRC-32 of the key's narrow text with its terminating zero.
  static std::uint32_t HashKey(const OString &key) {
    const char *text = key.GetNarrow();
    std::size_t length = 0;
    while (text[length] != 0) {
      ++length;
    }
    return Crc32Update(text, length + 1, 0);
  }

  int Find(const OString &key) const {
    const std::uint32_t h = HashKey(key);
    const int n = this->hashes_.GetSize();
    OTypedArray<int> candidates;
    for (int i = this->InsertionIndex(h); i < n && this->hashes_[i] == h; ++i) {
      candidates.Add(i);
    }
    if (candidates.GetSize() == 1) {
      return candidates[0];
    }
    for (int c = 0; c < candidates.GetSize(); ++c) {
      if (keys_[candidates[c]].Compare(key) == 0) {
        return candidates[c];
      }
    }
    return -1;
  }

  T Lookup(const OString &key, T defaultValue) const {
    const int i = Find(key);
    if (i < 0) {
      return defaultValue;
    }
    return this->values_[i];
  }

  void SetAt(const OString &key, const T &value) {
    const int i = Find(key);
    if (i >= 0) {
      this->values_[i] = value;
      return;
    }
    const std::uint32_t h = HashKey(key);
    const int p = this->InsertionIndex(h);
    const int n = this->hashes_.GetSize();
    // All three columns grow, or none does.
    this->hashes_.InsertAt(p, 1);
    if (this->hashes_.GetSize() != n + 1) {
      return;
    }
    this->values_.InsertAt(p, 1, value);
    if (this->values_.GetSize() != n + 1) {
      this->hashes_.RemoveAt(p);
      return;
    }
    this->hashes_[p] = h;
    keys_.InsertAt(p, key, 1);
  }

  // The number of entries left, or -1 when the key is absent.
  int RemoveKey(const OString &key) {
    const int i = Find(key);
    if (i < 0) {
      return -1;
    }
    keys_.RemoveAt(i);
    this->hashes_.RemoveAt(i);
    if constexpr (!std::is_trivially_destructible_v<T>) {
      std::destroy_at(this->values_.GetData() + i);
    }
    this->values_.RemoveAt(i);
    return this->hashes_.GetSize();
  }

 private:
  OStringArray keys_;
};
