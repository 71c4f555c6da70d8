#pragma once

#include <QString>

#include <map>
#include <optional>

// The generation of the representative barcode verification: one started under an
// older generation is stale.
class PreviewBarcodeVerificationGate {
 public:
  int begin() { return ++_generation; }
  void invalidate() { ++_generation; }
  int generation() const { return _generation; }

 private:
  int _generation = 0;
};

// Reviewed reports per preview page (from 1), valid for one prepared-print fingerprint.
template <class Review>
class PreviewBarcodeReviewCache {
 public:
  std::optional<Review> read(int page) const {
    const auto found = _reviews.find(page);
    return found == _reviews.end() ? std::nullopt : std::optional<Review>(found->second);
  }
  void store(int page, Review review) { _reviews.insert_or_assign(page, std::move(review)); }
  // Another fingerprint empties the reviews; the same one keeps them.
  void resetForFingerprint(const QString &fingerprint) {
    if (_fingerprint == fingerprint)
      return;
    _fingerprint = fingerprint;
    _reviews.clear();
  }
  void clear() {
    _fingerprint.reset();
    _reviews.clear();
  }
  const std::optional<QString> &fingerprint() const { return _fingerprint; }
  bool empty() const { return _reviews.empty(); }

 private:
  std::optional<QString> _fingerprint;
  std::map<int, Review> _reviews;
};

// Whether the out-of-label warning was shown in the present print attempt.
class PreviewBoundsWarningGate {
 public:
  void beginPrintAttempt() { warned = false; }
  bool warned = false;
};
