#pragma once
// OStringArray: a growable array of OString that holds a reference to each element, with
// splitting, sorting and the Windows multi-string form (texts closed by a zero, then an
// empty text).

#include "foundation/obuffer.h"
#include "foundation/ostring.h"

class OStringArray {
 public:
  OStringArray() = default;
  virtual ~OStringArray();
  OStringArray(const OStringArray &) = delete;
  OStringArray &operator=(const OStringArray &) = delete;

  int GetSize() const { return size_; }
  int GetCapacity() const { return capacity_; }
  OString *GetData() { return storage_; }
  const OString *GetData() const { return storage_; }
  OString &operator[](int index) { return storage_[index]; }
  const OString &operator[](int index) const { return storage_[index]; }

  // Shrinking releases the dropped elements; growing adds empty strings.
  void SetSize(int count, int growBy = -1);
  void RemoveAll() { SetSize(0); }
  // Returns the index of the new element.
  int Add(const OString &text);
  // Returns the size before the call.
  int Append(const OStringArray &other);
  void InsertAt(int index, const OString &text, int count = 1);
  // Releases the element and moves the ones behind it down.
  void RemoveAt(int index);
  // Ascending by OString::Compare.
  void Sort();
  // Replaces the contents with the pieces of text between occurrences of separator.
  void Split(const OString &text, const char16_t *separator);
  int ToMultiString(OBuffer<char16_t> &out) const;
  void FromMultiString(const OBuffer<char16_t> &in);

 private:
  // Moves the elements into a new block of at least count slots; false when refused.
  bool Grow(int count);

  OString *storage_ = nullptr;
  int size_ = 0;
  int capacity_ = 0;
  int growBy_ = 0;
};
