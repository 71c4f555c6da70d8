// A source held by a shape, the RFID holder or the shared-variable list is changed only by
// whoever holds it writable. The compiler is the guard; these checks keep the guard itself
// from being loosened (a copy constructor made implicit again, a list type made a plain
// vector, an accessor made writable).
#include "mobile_label_editor/codes_and_data/mobile_label_codes_and_data.h"
#include "mobile_label_editor/data/mobile_data_linker.h"
#include "mobile_label_editor/mobile_shape.h"

#include <gtest/gtest.h>

#include <type_traits>
#include <utility>

namespace {

template <typename Ref>
constexpr bool isConstTarget = std::is_const_v<std::remove_reference_t<Ref>>;

using ConstShape = const MobileShape &;
using ConstCodes = const MobileLabelCodesAndData &;

// Read through a const holder, a source is const.
static_assert(isConstTarget<decltype(*std::declval<ConstShape>().dataLinkers[0])>);
static_assert(isConstTarget<decltype(*std::declval<ConstCodes>().rfidDataLinkers()[0])>);
static_assert(isConstTarget<decltype(*std::declval<ConstCodes>().sharedLinkers()[0])>);
static_assert(isConstTarget<decltype(std::declval<MobileLabelCodesAndData &>().sharedLinkers())>);
static_assert(isConstTarget<decltype(std::declval<MobileLabelCodesAndData &>().rfidDataLinkers())>);

// `auto p = constShape.dataLinkers[0]` and `auto list = constShape.dataLinkers` would hand
// out writable pointers to the held sources: neither is an implicit copy.
static_assert(!std::is_convertible_v<const MobileHeldLinkerPtr &, MobileHeldLinkerPtr>);
static_assert(!std::is_convertible_v<const MobileDataLinkerList &, MobileDataLinkerList>);
static_assert(!std::is_convertible_v<const MobileSharedLinkerList &, MobileSharedLinkerList>);
// Read as const pointers they copy freely.
static_assert(std::is_convertible_v<const MobileHeldLinkerPtr &, MobileConstDataLinkerPtr>);
// A writable holder's copies stay implicit: lists go by value into undo steps.
static_assert(std::is_convertible_v<MobileHeldLinkerPtr &, MobileHeldLinkerPtr>);
static_assert(std::is_convertible_v<MobileDataLinkerList &, MobileDataLinkerList>);
// A shape copied out of a const shape would carry its sources writable the same way.
static_assert(!std::is_convertible_v<const MobileShape &, MobileShape>);
static_assert(std::is_convertible_v<MobileShape &, MobileShape>);
static_assert(std::is_copy_constructible_v<MobileShape>);

}  // namespace

TEST(MobileHeldSources, ACopyOfAWritableListSharesItsSourcesAndAConstReadSeesTheirChange) {
  MobileDataLinkerList held{MobileHeldLinkerPtr(std::make_shared<MobileConstLinker>(QStringLiteral("A")))};
  MobileDataLinkerList copy = held;
  ASSERT_EQ(copy.size(), 1u);
  EXPECT_EQ(copy[0].get(), held[0].get());
  const MobileDataLinkerList &reader = held;
  heldCast<MobileConstLinker>(copy[0])->constData = QStringLiteral("B");
  EXPECT_EQ(heldCast<MobileConstLinker>(reader[0])->constData, QStringLiteral("B"));
}
