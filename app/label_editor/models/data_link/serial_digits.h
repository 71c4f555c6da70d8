#pragma once

#include <QString>

#include <cstdint>
#include <vector>

// Non-negative integers of any size held as digits of one base (most significant
// first, no leading zeros; zero is the empty list), with what the serial link counts
// with: reading and writing in a character set, adding a signed 64-bit amount,
// adding, subtracting and comparing.
class SerialDigits {
 public:
  // Zero in the base; the base must be at least 1.
  explicit SerialDigits(uint32_t base);

  // The text read in the set, each character's digit being its first position there.
  // Throws std::invalid_argument for a character outside the set or an empty set.
  static SerialDigits read(const QString &text, const QString &set);
  // The value of a signed amount's magnitude. Throws std::domain_error in base 1,
  // where a non-zero value has no digits.
  static SerialDigits fromMagnitude(uint64_t magnitude, uint32_t base);

  bool isZero() const { return _digits.empty(); }
  uint32_t base() const { return _base; }
  const std::vector<uint32_t> &digits() const { return _digits; }

  // -1, 0 or 1. Both values must be of one base.
  static int compare(const SerialDigits &a, const SerialDigits &b);
  static SerialDigits add(const SerialDigits &a, const SerialDigits &b);
  // a - b for a >= b; throws std::domain_error otherwise.
  static SerialDigits subtract(const SerialDigits &a, const SerialDigits &b);
  // The value plus k, stopping at zero.
  SerialDigits plusClamped(int64_t k) const;

  // The digits written with the set's characters, most significant first; zero gives
  // the empty text.
  QString write(const QString &set) const;

 private:
  void trim();

  uint32_t _base;
  std::vector<uint32_t> _digits;
};
