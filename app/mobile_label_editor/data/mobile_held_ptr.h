#pragma once

#include <memory>
#include <type_traits>
#include <vector>

// A shared pointer whose pointee is as const as its holder: read through a const shape
// (or a const list, or a const shared variable) it is a shared_ptr<const T>, so a reader
// cannot change a held source in place; only whoever holds the list writable can.
// A holder's list is copied by value into snapshots and undo steps, so this stays a
// copyable pointer (std::experimental::propagate_const is move-only).
// Every held object is made writable (it is built only from a shared_ptr<T>, never from a
// shared_ptr<const T>), so handing it back writable to a writable holder is sound.
template <typename T>
class MobileHeldPtr : public std::shared_ptr<const T> {
  using Base = std::shared_ptr<const T>;

 public:
  MobileHeldPtr() = default;
  MobileHeldPtr(std::nullptr_t) {}
  // A copy out of a const holder is as const as the holder: `auto p = constShape.dataLinkers[0]`
  // does not build (it would hand out a writable pointer to the held source); name it as
  // a pointer to const, or copy it on purpose with a direct initialisation.
  MobileHeldPtr(MobileHeldPtr &) = default;
  explicit MobileHeldPtr(const MobileHeldPtr &) = default;
  MobileHeldPtr(MobileHeldPtr &&) = default;
  MobileHeldPtr &operator=(const MobileHeldPtr &) = default;
  MobileHeldPtr &operator=(MobileHeldPtr &&) = default;
  template <typename U>
  requires(!std::is_const_v<U> && std::is_convertible_v<U *, T *>) MobileHeldPtr(std::shared_ptr<U> held)
      : Base(std::move(held)) {}

  // The reads, const whoever holds the pointer.
  using Base::get;
  using Base::operator*;
  using Base::operator->;
  const Base &asConst() const { return *this; }

  // The writes, only through a writable holder.
  T *get() { return const_cast<T *>(Base::get()); }
  T &operator*() { return *get(); }
  T *operator->() { return get(); }
  std::shared_ptr<T> writable() { return std::const_pointer_cast<T>(asConst()); }
  operator std::shared_ptr<T>() { return writable(); }
};

// The same pointer cast as a held pointer's holder allows: writable from a writable
// holder, const from a const one.
template <typename To, typename T>
std::shared_ptr<To> heldCast(MobileHeldPtr<T> &held) {
  return std::dynamic_pointer_cast<To>(held.writable());
}
template <typename To, typename T>
std::shared_ptr<const To> heldCast(const MobileHeldPtr<T> &held) {
  return std::dynamic_pointer_cast<const To>(held.asConst());
}

// A list of held pointers, copied under the same rule: a copy of a const list is made on
// purpose (`MobileHeldList<T> copy(constList)`), never by `auto copy = constList`.
template <typename T>
class MobileHeldList : public std::vector<MobileHeldPtr<T>> {
  using Base = std::vector<MobileHeldPtr<T>>;

 public:
  using Base::Base;
  MobileHeldList() = default;
  MobileHeldList(MobileHeldList &) = default;
  explicit MobileHeldList(const MobileHeldList &) = default;
  MobileHeldList(MobileHeldList &&) = default;
  MobileHeldList &operator=(const MobileHeldList &) = default;
  MobileHeldList &operator=(MobileHeldList &&) = default;
};
