#pragma once

#include <QtGlobal>

#include <utility>

namespace core {

// A value that counts its changes: it is read as a const value, and every change goes
// through assignment or edit(), which move revision(). What is derived from the value
// can so be kept until the value changes, with no change signal to forget.
template <class T>
class Revised {
 public:
  Revised() = default;

  Revised &operator=(T value) {
    _value = std::move(value);
    ++_revision;
    return *this;
  }

  const T &value() const { return _value; }
  operator const T &() const { return _value; }  // NOLINT: read wherever a T is read
  const T *operator->() const { return &_value; }

  // The value for one change in hand; a reference kept beyond it would change the value
  // unseen, so take it again for the next change.
  T &edit() {
    ++_revision;
    return _value;
  }

  // Moves on every assignment and edit().
  quint64 revision() const { return _revision; }

  // The reads a list's users make directly.
  auto begin() const { return _value.begin(); }
  auto end() const { return _value.end(); }
  auto size() const { return _value.size(); }
  bool isEmpty() const { return _value.isEmpty(); }
  bool empty() const { return _value.empty(); }
  decltype(auto) at(qsizetype i) const { return _value.at(i); }
  decltype(auto) first() const { return _value.first(); }
  decltype(auto) front() const { return _value.front(); }
  decltype(auto) last() const { return _value.last(); }
  decltype(auto) operator[](qsizetype i) const { return _value[i]; }

  friend bool operator==(const Revised &a, const T &b) { return a._value == b; }

 private:
  T _value{};
  quint64 _revision = 0;
};

}  // namespace core
