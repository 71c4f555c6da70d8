#pragma once
// One argument of OString::Format, with its kind, so that each directive can check that
// it was given something it can show.

#include <cstdint>
#include <type_traits>

class OString;

class OFormatArg {
 public:
  enum class Kind { None, Signed, Unsigned, Narrow, Wide, String, Pointer };

  OFormatArg() = default;
  template <class T>
  requires(std::is_integral_v<T> && !std::is_same_v<T, bool> && !std::is_same_v<T, char> &&
           !std::is_same_v<T, char16_t>) OFormatArg(T value)  // NOLINT(google-explicit-constructor)
      : kind_(std::is_signed_v<T> ? Kind::Signed : Kind::Unsigned),
        bits_(sizeof(T) > 4 ? 64 : 32),
        integer_(static_cast<std::uint64_t>(static_cast<std::int64_t>(value))) {
    if constexpr (!std::is_signed_v<T>) {
      integer_ = static_cast<std::uint64_t>(value);
    }
  }
  OFormatArg(bool value) : kind_(Kind::Signed), integer_(value ? 1 : 0) {}  // NOLINT
  // Characters print with %c / %C; as numbers they count as unsigned.
  OFormatArg(char value) : kind_(Kind::Unsigned), integer_(static_cast<unsigned char>(value)) {}  // NOLINT
  OFormatArg(char16_t value) : kind_(Kind::Unsigned), integer_(value) {}                          // NOLINT
  OFormatArg(const char *text) : kind_(Kind::Narrow), pointer_(text) {}                           // NOLINT
  OFormatArg(char *text) : kind_(Kind::Narrow), pointer_(text) {}                                 // NOLINT
  OFormatArg(const char16_t *text) : kind_(Kind::Wide), pointer_(text) {}                         // NOLINT
  OFormatArg(char16_t *text) : kind_(Kind::Wide), pointer_(text) {}                               // NOLINT
  OFormatArg(const OString &text) : kind_(Kind::String), pointer_(&text) {}                       // NOLINT
  template <std::size_t N>
  OFormatArg(const char (&text)[N]) : kind_(Kind::Narrow), pointer_(text) {}  // NOLINT
  template <std::size_t N>
  OFormatArg(const char16_t (&text)[N]) : kind_(Kind::Wide), pointer_(text) {}  // NOLINT
  template <class T>
  requires(!std::is_same_v<std::remove_cv_t<T>, char> && !std::is_same_v<std::remove_cv_t<T>, char16_t>)
      OFormatArg(T *pointer)
      : kind_(Kind::Pointer), pointer_(pointer) {}  // NOLINT

  Kind kind() const { return kind_; }
  int bits() const { return bits_; }
  std::uint64_t integer() const { return integer_; }
  const void *pointer() const { return pointer_; }

 private:
  Kind kind_ = Kind::None;
  int bits_ = 32;
  std::uint64_t integer_ = 0;
  const void *pointer_ = nullptr;
};
