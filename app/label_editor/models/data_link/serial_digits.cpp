#include "label_editor/models/data_link/serial_digits.h"

#include <algorithm>
#include <stdexcept>

SerialDigits::SerialDigits(uint32_t base) : _base(base) {
  if (base < 1)
    throw std::invalid_argument("a base of 0");
}

void SerialDigits::trim() {
  const auto first = std::find_if(_digits.begin(), _digits.end(), [](uint32_t d) { return d != 0; });
  _digits.erase(_digits.begin(), first);
}

SerialDigits SerialDigits::read(const QString &text, const QString &set) {
  if (set.isEmpty())
    throw std::invalid_argument("an empty character set");
  SerialDigits value(uint32_t(set.size()));
  value._digits.reserve(size_t(text.size()));
  for (const QChar c : text) {
    const qsizetype position = set.indexOf(c);
    if (position < 0)
      throw std::invalid_argument("a character outside the set");
    value._digits.push_back(uint32_t(position));
  }
  value.trim();
  return value;
}

SerialDigits SerialDigits::fromMagnitude(uint64_t magnitude, uint32_t base) {
  SerialDigits value(base);
  if (magnitude == 0)
    return value;
  if (base < 2)
    throw std::domain_error("a non-zero value has no digits in base 1");
  while (magnitude > 0) {
    value._digits.push_back(uint32_t(magnitude % base));
    magnitude /= base;
  }
  std::reverse(value._digits.begin(), value._digits.end());
  return value;
}

int SerialDigits::compare(const SerialDigits &a, const SerialDigits &b) {
  if (a._digits.size() != b._digits.size())
    return a._digits.size() < b._digits.size() ? -1 : 1;
  for (size_t i = 0; i < a._digits.size(); ++i)
    if (a._digits[i] != b._digits[i])
      return a._digits[i] < b._digits[i] ? -1 : 1;
  return 0;
}

SerialDigits SerialDigits::add(const SerialDigits &a, const SerialDigits &b) {
  SerialDigits sum(a._base);
  const size_t n = std::max(a._digits.size(), b._digits.size());
  sum._digits.assign(n + 1, 0);
  uint64_t carry = 0;
  for (size_t i = 0; i < n; ++i) {
    const uint64_t da = i < a._digits.size() ? a._digits[a._digits.size() - 1 - i] : 0;
    const uint64_t db = i < b._digits.size() ? b._digits[b._digits.size() - 1 - i] : 0;
    const uint64_t t = da + db + carry;
    sum._digits[n - i] = uint32_t(t % a._base);
    carry = t / a._base;
  }
  sum._digits[0] = uint32_t(carry);
  sum.trim();
  return sum;
}

SerialDigits SerialDigits::subtract(const SerialDigits &a, const SerialDigits &b) {
  if (compare(a, b) < 0)
    throw std::domain_error("a negative difference");
  SerialDigits difference(a._base);
  difference._digits = a._digits;
  int64_t borrow = 0;
  for (size_t i = 0; i < a._digits.size(); ++i) {
    const size_t at = a._digits.size() - 1 - i;
    int64_t t = int64_t(a._digits[at]) - borrow -
                (i < b._digits.size() ? int64_t(b._digits[b._digits.size() - 1 - i]) : 0);
    borrow = 0;
    if (t < 0) {
      t += a._base;
      borrow = 1;
    }
    difference._digits[at] = uint32_t(t);
  }
  difference.trim();
  return difference;
}

SerialDigits SerialDigits::plusClamped(int64_t k) const {
  if (k == 0)
    return *this;
  // The magnitude of INT64_MIN does not fit an int64_t; it does fit the unsigned type.
  const uint64_t magnitude = k < 0 ? uint64_t(0) - uint64_t(k) : uint64_t(k);
  const SerialDigits amount = fromMagnitude(magnitude, _base);
  if (k > 0)
    return add(*this, amount);
  if (compare(*this, amount) <= 0)
    return SerialDigits(_base);
  return subtract(*this, amount);
}

QString SerialDigits::write(const QString &set) const {
  QString text;
  text.reserve(qsizetype(_digits.size()));
  for (const uint32_t d : _digits)
    text.append(set.at(qsizetype(d)));
  return text;
}
