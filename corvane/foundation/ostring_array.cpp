/*
 * Holds OString elements in raw memory in which just the first size_ slots are constructed; slots
 * from there up to capacity_ are unconstructed bytes. Add, Append and InsertAt enlarge the array
 * through SetSize, which builds empty strings in the new slots, and then assign over them. Split
 * and FromMultiString produce their pieces one at a time through Add. Code that changes size_ has
 * to construct or destroy the matching slots in the same step, since the block is freed without
 * running destructors.
 */
#include "foundation/ostring_array.h"

#include <memory>
#include <new>
#include <utility>

#include "foundation/obase_array.h"
#include "foundation/ostring_internal.h"

namespace {

OString *AllocateSlots(int count) {
  return static_cast<OString *>(::operator new(sizeof(OString) * static_cast<std::size_t>(count)));
}

void FreeSlots(OString *slots) {
  ::operator delete(slots);
}

}  // namespace

OStringArray::~OStringArray() {
  std::destroy_n(storage_, size_);
  FreeSlots(storage_);
}

// The capacity comes from GrowthCapacity, which weighs count against the present size, capacity
// and growBy_. size_ stays as it was, so SetSize still has to construct the new slots.
bool OStringArray::Grow(int count) {
  const int capacity = OBaseArray<sizeof(OString)>::GrowthCapacity(count, size_, capacity_, growBy_);
  OString *block = AllocateSlots(capacity);
  for (int i = 0; i < size_; ++i) {
    // The references move with the element pointers.
    std::construct_at(block + i, std::move(storage_[i]));
    // A moved-from string is still a live object, and FreeSlots runs no destructors, so it is
    // ended here.
    std::destroy_at(storage_ + i);
  }
  FreeSlots(storage_);
  storage_ = block;
  capacity_ = capacity;
  return true;
}

// A growBy of -1 keeps the present step. Any other value is stored even when a negative count then
// leaves the contents alone.
void OStringArray::SetSize(int count, int growBy) {
  if (growBy != -1) {
    growBy_ = growBy;
  }
  if (count < 0) {
    return;
  }
  if (count == 0) {
    std::destroy_n(storage_, size_);
    FreeSlots(storage_);
    storage_ = nullptr;
    size_ = 0;
    capacity_ = 0;
    return;
  }
  // The first block has exactly count slots; the growth step plays a part only when an existing
  // block becomes too small.
  if (storage_ == nullptr) {
    storage_ = AllocateSlots(count);
    capacity_ = count;
  } else if (count > capacity_) {
    Grow(count);
  }
  if (count < size_) {
    std::destroy(storage_ + count, storage_ + size_);
  } else {
    for (int i = size_; i < count; ++i) {
      std::construct_at(storage_ + i);
    }
  }
  size_ = count;
}

int OStringArray::Add(const OString &text) {
  // Our own reference first: text may be an element of this array, moved by the growth.
  const OString copy(text);
  const int index = size_;
  SetSize(index + 1);
  storage_[index] = copy;
  return index;
}

int OStringArray::Append(const OStringArray &other) {
  const int old = size_;
  // Read before SetSize, which changes other.size_ too when the array is appended to itself.
  const int added = other.size_;
  SetSize(old + added);
  // Appending the array to itself copies the elements it had before the call.
  for (int i = 0; i < added; ++i) {
    storage_[old + i] = other.storage_[i];
  }
  return old;
}

void OStringArray::InsertAt(int index, const OString &text, int count) {
  if (index < 0 || count < 0) {
    return;
  }
  const OString copy(text);
  // Inserting behind the end fills the gap with empty strings: index 5 and count 2 on three
  // elements give size 7, with slots 3 and 4 empty.
  if (index >= size_) {
    SetSize(index + count);
  } else if (count > 0) {
    const int old = size_;
    SetSize(old + count);
    // Runs from the back so that no element is overwritten before it has moved.
    for (int i = old - 1; i >= index; --i) {
      storage_[i + count] = std::move(storage_[i]);
    }
  }
  for (int i = index; i < index + count; ++i) {
    storage_[i] = copy;
  }
}

void OStringArray::RemoveAt(int index) {
  if (index < 0 || index >= size_) {
    return;
  }
  for (int i = index; i + 1 < size_; ++i) {
    storage_[i] = std::move(storage_[i + 1]);
  }
  std::destroy_at(storage_ + size_ - 1);
  --size_;
}

void OStringArray::Sort() {
  for (int p = 0; p + 1 < size_; ++p) {
    for (int q = p + 1; q < size_; ++q) {
      if (storage_[p].Compare(storage_[q]) > 0) {
        std::swap(storage_[p], storage_[q]);
      }
    }
  }
}

// Empty pieces are kept: "a,,b" split at "," gives "a", "" and "b", and "a," gives "a" and "".
void OStringArray::Split(const OString &text, const char16_t *separator) {
  const OString source(text);  // text may be an element of this array
  SetSize(0);
  if (!source.HasNarrowText() && !source.HasWideText()) {
    return;
  }
  const int separatorLength = static_cast<int>(ostring_internal::WideLen(separator));
  if (separatorLength == 0) {
    Add(source);
    return;
  }
  int position = 0;
  for (;;) {
    const int found = source.Find(separator, position);
    if (found < 0) {
      Add(source.Mid(position));
      return;
    }
    Add(source.Mid(position, found - position));
    position = found + separatorLength;
  }
}

// Empty elements are skipped because an empty text would end the list early. "ab", "" and "c" give
// six units: a, b, 0, c, 0, 0. The returned count includes the closing zero, so an empty array
// gives 1.
int OStringArray::ToMultiString(OBuffer<char16_t> &out) const {
  OTypedArray<char16_t> text;
  for (int i = 0; i < size_; ++i) {
    const char16_t *wide = storage_[i].GetWide();
    if (wide[0] == 0) {
      continue;
    }
    for (; *wide != 0; ++wide) {
      text.Add(*wide);
    }
    text.Add(u'\0');
  }
  text.Add(u'\0');
  const int count = text.GetSize();
  out.ResizeOrThrow(static_cast<std::uint32_t>(count));
  std::copy(text.GetData(), text.GetData() + count, out.Data());
  return count;
}

// The texts are added behind the elements already present; nothing is cleared first.
void OStringArray::FromMultiString(const OBuffer<char16_t> &in) {
  const std::uint32_t count = in.Count();
  const char16_t *data = in.Data();
  std::uint32_t position = 0;
  while (position < count && data[position] != 0) {
    std::uint32_t end = position;
    while (end < count && data[end] != 0) {
      ++end;
    }
    // A last text without its zero within the count is taken as far as the count goes.
    OString element;
    element.SetWide(data + position, end - position);
    Add(element);
    position = end + 1;
  }
}
