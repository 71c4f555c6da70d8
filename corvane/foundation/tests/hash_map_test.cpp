// The text-keyed maps: CRC-32 key hashes, interpolated positions and the three columns.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/ohash_map.h"
#include "foundation/ostring_rep.h"
#include "sim_root.h"

namespace {

// Lists the keys in stored order, which is the order of their hashes and not that of insertion.
std::vector<std::string> Keys(const OStringMap<OString> &map) {
  std::vector<std::string> keys;
  for (int i = 0; i < map.Keys().GetSize(); ++i) {
    keys.emplace_back(map.Keys()[i].GetNarrow());
  }
  return keys;
}

// Computes a * b / c rounded to the nearest integer, with a half going up: 7 * 3 / 2 is 10.5 and
// gives 11. When a or b equals c, the result is simply the other factor. The product can exceed 32
// bits, as 0x80000000 * 2 does, and must not be cut off before the division.
TEST(MulDivRounded, RoundsAndTakesTheShortcuts) {
  const struct {
    std::uint32_t a, b, c, result;
  } cases[] = {
      {50, 100, 200, 25},
      {7, 3, 2, 11},
      {9, 4, 9, 4},
      {4, 9, 9, 4},
      {0xFFFFFFFFu, 10, 0xFFFFFFFFu, 10},
      {0x80000000u, 2, 0xFFFFFFFFu, 1},
      {0x12345678u, 0x1000u, 0xFFFFFFFFu, 0x123},
      {1, 1, 3, 0},
      {2, 1, 3, 1},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(MulDivRounded(c.a, c.b, c.c), c.result) << c.a << " " << c.b << " " << c.c;
  }
}

// The terminator is part of the sum, so an empty key hashes one zero byte instead of giving 0. A
// string without text hashes the same way and is thus the same key as "".
TEST(OStringMap, KeyHashIsTheCrcOfTheNarrowTextWithItsTerminator) {
  EXPECT_EQ(OStringMap<OString>::HashKey(OString("abc")), 0xA75D6850u);
  EXPECT_EQ(OStringMap<OString>::HashKey(OString("")), 0xD202EF8Du);
  EXPECT_EQ(OStringMap<OString>::HashKey(OString()), 0xD202EF8Du);
  EXPECT_EQ(OStringMap<OString>::HashKey(OString(u"abc")), 0xA75D6850u) << "wide keys hash their narrow text";
}

TEST(OStringMap, EntriesAreOrderedByHashLargestFirst) {
  // Inserts the two keys in both orders, since the position must depend on the hashes alone:
  // 0xD202EF8D comes before 0xA75D6850.
  for (bool abcFirst : {true, false}) {
    OStringMap<OString> map;
    EXPECT_EQ(map.Find(OString("abc")), -1);
    if (abcFirst) {
      map.SetAt(OString("abc"), OString("1"));
      EXPECT_EQ(map.Find(OString("abc")), 0);
      map.SetAt(OString(""), OString("2"));
    } else {
      map.SetAt(OString(""), OString("2"));
      map.SetAt(OString("abc"), OString("1"));
    }
    EXPECT_EQ(Keys(map), (std::vector<std::string>{"", "abc"}));
    EXPECT_EQ(map.Hashes()[0], 0xD202EF8Du);
    EXPECT_EQ(map.Hashes()[1], 0xA75D6850u);
  }
}

// Enough entries to exercise the search at many positions. A key placed out of order could be
// missed by a search that relies on the sorting.
TEST(OStringMap, ManyKeysStaySortedAndFindable) {
  OStringMap<OString> map;
  for (int i = 0; i < 300; ++i) {
    map.SetAt(OString("key") + OString(i), OString(i));
  }
  ASSERT_EQ(map.GetCount(), 300);
  for (int i = 1; i < map.GetCount(); ++i) {
    // Strictly greater, because equal hashes would share one entry and never stand side by side.
    ASSERT_GT(map.Hashes()[i - 1], map.Hashes()[i]);
  }
  for (int i = 0; i < 300; ++i) {
    const OString key = OString("key") + OString(i);
    const int index = map.Find(key);
    ASSERT_GE(index, 0) << i;
    EXPECT_EQ(map.Keys()[index], key);
    EXPECT_STREQ(map.Lookup(key, OString("none")).GetNarrow(), OString(i).GetNarrow());
  }
}

// The two spellings have different hashes and so get separate entries.
TEST(OStringMap, KeysAreCaseSensitive) {
  OStringMap<OString> map;
  map.SetAt(OString("Setup"), OString("a"));
  map.SetAt(OString("setup"), OString("b"));
  EXPECT_EQ(map.GetCount(), 2);
  EXPECT_STREQ(map.Lookup(OString("Setup"), OString()).GetNarrow(), "a");
}

// Setting an existing key replaces its value without adding an entry, and Lookup returns the
// caller's default for an absent key. Removal has to shorten keys, values and hashes together,
// because one index serves all three.
TEST(OStringMap, SetAtReplacesLookupDefaultsRemoveKeyCounts) {
  OStringMap<OString> map;
  map.SetAt(OString("k"), OString("old"));
  map.SetAt(OString("k"), OString("new"));
  EXPECT_EQ(map.GetCount(), 1);
  EXPECT_STREQ(map.Lookup(OString("k"), OString()).GetNarrow(), "new");
  EXPECT_STREQ(map.Lookup(OString("absent"), OString("default")).GetNarrow(), "default");
  EXPECT_EQ(map.RemoveKey(OString("absent")), -1);
  EXPECT_EQ(map.RemoveKey(OString("k")), 0);
  EXPECT_EQ(map.GetCount(), 0);
  EXPECT_EQ(map.Keys().GetSize(), 0);
  EXPECT_EQ(map.Values().GetSize(), 0);
  EXPECT_GT(map.Hashes().GetCapacity(), 0) << "the storage stays allocated";
}

// The hash is taken from the narrow text, where U+00E9 becomes the byte E9, so both forms of the
// key meet in one entry.
TEST(OStringMap, WideKeyIsFoundByTheEqualNarrowKey) {
  OStringMap<OString> map;
  map.SetAt(OString(u"Caf\u00E9"), OString("v"));
  EXPECT_GE(map.Find(OString("Caf\xE9")), 0);
}

// Entries are told apart by hash only and the key text is not compared. The second SetAt therefore
// overwrites the value under the first key, and both keys then find "2". Code using the map cannot
// rely on colliding keys staying separate.
TEST(OStringMap, HashCollisionSharesOneEntry) {
  // Two keys whose texts with their terminators have the same CRC-32.
  const OString first("k29685295");
  const OString twin("k32060020");
  ASSERT_EQ(OStringMap<OString>::HashKey(first), 0xC93A392Eu);
  ASSERT_EQ(OStringMap<OString>::HashKey(twin), 0xC93A392Eu);
  OStringMap<OString> map;
  map.SetAt(first, OString("1"));
  map.SetAt(twin, OString("2"));
  EXPECT_EQ(map.GetCount(), 1);
  EXPECT_STREQ(map.Keys()[0].GetNarrow(), "k29685295") << "the key stored first stays";
  EXPECT_STREQ(map.Lookup(first, OString()).GetNarrow(), "2");
  EXPECT_STREQ(map.Lookup(twin, OString()).GetNarrow(), "2");
  EXPECT_EQ(map.Find(twin), 0);
}

// With a single entry there is no range to interpolate in, so the new hash is placed by plain
// comparison: larger hashes go in front and smaller ones behind.
TEST(OStringMap, NewHashIsPlacedByOrderAroundOneEntry) {
  const OString largest("key09\xAB\xA4\xA4");
  ASSERT_EQ(OStringMap<OString>::HashKey(largest), 0xFFFFFFFFu);
  const OString middle("abc");  // 0xA75D6850
  const OString larger("");     // 0xD202EF8D
  const OString smaller("a");   // 0x3D3F4819
  for (const OString *added : {&larger, &smaller, &largest}) {
    OStringMap<OString> map;
    map.SetAt(middle, OString("m"));
    map.SetAt(*added, OString("x"));
    // Derives the expected side from the hashes, so the same checks serve all three added keys.
    const bool front = OStringMap<OString>::HashKey(*added) > OStringMap<OString>::HashKey(middle);
    EXPECT_EQ(map.Find(*added), front ? 0 : 1);
    EXPECT_EQ(map.Find(middle), front ? 1 : 0);
  }
  OStringMap<OString> map;
  map.SetAt(middle, OString());
  map.SetAt(larger, OString());
  map.SetAt(largest, OString());
  EXPECT_STREQ(map.Keys()[0].GetNarrow(), largest.GetNarrow()) << "the hash 0xFFFFFFFF goes to the front";
  // The stored hashes are now 0xFFFFFFFF, 0xD202EF8D and 0xA75D6850. Hash 0 belongs behind all of
  // them at 3, and a hash that is already present yields its own index, here 0 and 1.
  EXPECT_EQ(map.InsertionIndex(0), 3);
  EXPECT_EQ(map.InsertionIndex(0xFFFFFFFFu), 0);
  EXPECT_EQ(map.InsertionIndex(0xD202EF8Du), 1);
}

// Each entry holds one reference to its value: two entries and the local string make 3. Both
// RemoveKey and the map's destructor must release them.
TEST(OStringMap, ValuesAreReleasedOnRemovalAndDestruction) {
  const OString value("held value");
  {
    OStringMap<OString> map;
    map.SetAt(OString("a"), value);
    map.SetAt(OString("b"), value);
    EXPECT_EQ(value.Rep()->refCount.load(), 3u);
    map.RemoveKey(OString("a"));
    EXPECT_EQ(value.Rep()->refCount.load(), 2u);
  }
  EXPECT_EQ(value.Rep()->refCount.load(), 1u);
  auto shared = std::make_shared<int>(5);
  {
    // The same rule with a value type that counts its own owners: the map's copy makes 2, and
    // after the map is destroyed only the local pointer remains.
    OStringMap<std::shared_ptr<int>> writers;
    writers.SetAt(OString("source"), shared);
    EXPECT_EQ(shared.use_count(), 2);
    EXPECT_EQ(*writers.Lookup(OString("source"), nullptr), 5);
    EXPECT_EQ(writers.Lookup(OString("other"), nullptr), nullptr);
  }
  EXPECT_EQ(shared.use_count(), 1);
}

}  // namespace
