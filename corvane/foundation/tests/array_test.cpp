// The growable arrays: growth rule, size changes, insertion and the string array.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/obase_array.h"
#include "foundation/ostring_array.h"
#include "foundation/ostring_rep.h"
#include "sim_root.h"

namespace {

// Copies the narrow text of each element into a vector, so one EXPECT_EQ can compare the whole
// array and print both sides when it fails.
std::vector<std::string> Texts(const OStringArray &array) {
  std::vector<std::string> texts;
  for (int i = 0; i < array.GetSize(); ++i) {
    texts.emplace_back(array[i].GetNarrow());
  }
  return texts;
}

// The buffer holds exactly the given units and no added terminator, so the multi-string tests
// decide themselves which zeros the reader sees.
OBuffer<char16_t> Units(const std::u16string &units) {
  OBuffer<char16_t> buffer(static_cast<std::uint32_t>(units.size()));
  std::copy(units.begin(), units.end(), buffer.Data());
  return buffer;
}

// The first allocation is exact. After that the automatic step is an eighth of the size, but at
// least 4: 37 / 8 gives 4 and leads to 41, 41 / 8 gives 5 and leads to 46, and 91 / 8 gives 11 and
// leads to 102. The final loop checks that the elements survive the moves.
TEST(OBaseArray, AutomaticGrowthSteps) {
  OTypedArray<int> array;
  std::vector<int> capacities;
  for (int i = 0; i < 100; ++i) {
    const int before = array.GetCapacity();
    array.Add(i);
    if (array.GetCapacity() != before) {
      capacities.push_back(array.GetCapacity());
    }
  }
  EXPECT_EQ(capacities,
            (std::vector<int>{1, 5, 9, 13, 17, 21, 25, 29, 33, 37, 41, 46, 51, 57, 64, 72, 81, 91, 102}));
  for (int i = 0; i < 100; ++i) {
    ASSERT_EQ(array[i], i);
  }
}

// An eighth of 9000 would be 1125, so the ceiling of 1024 decides and the capacity becomes 10024.
TEST(OBaseArray, StepCeilingIs1024) {
  OTypedArray<unsigned char> array;
  array.SetSize(9000);
  array.SetSize(9001);
  EXPECT_EQ(array.GetCapacity(), 9000 + 1024);
}

// The second argument of SetSize sets the growth step. With 16 the capacity goes 1, 17, 33, 49.
TEST(OBaseArray, FixedGrowthStepAndBackToAutomatic) {
  OTypedArray<int> array;
  array.SetSize(1, 16);
  EXPECT_EQ(array.GetCapacity(), 1);
  for (int expected : {17, 33, 49}) {
    // Fills the array to the brim, so that the single Add after the loop has to grow it by exactly
    // one step.
    while (array.GetSize() < array.GetCapacity()) {
      array.Add(0);
    }
    array.Add(0);
    EXPECT_EQ(array.GetCapacity(), expected);
  }
  array.SetSize(array.GetCapacity());
  // A step of 0 switches back to automatic growth and already counts for this call: 49 / 8 gives
  // 6, so the capacity becomes 55 and not 65.
  array.SetSize(array.GetCapacity() + 1, 0);
  EXPECT_EQ(array.GetCapacity(), 49 + 6) << "automatic step: size / 8";
}

// Size 0 gives the block back instead of keeping it for reuse. The next SetSize therefore counts
// as a first allocation, which takes exactly 3 slots, all zero, without a growth step.
TEST(OBaseArray, SizeZeroFreesAndTheNextAllocationIsExact) {
  OTypedArray<int> array;
  for (int i = 0; i < 10; ++i) {
    array.Add(i + 1);
  }
  array.SetSize(0);
  EXPECT_EQ(array.GetData(), nullptr);
  EXPECT_EQ(array.GetCapacity(), 0);
  array.SetSize(3);
  EXPECT_EQ(array.GetCapacity(), 3);
  EXPECT_EQ(array[0], 0);
  EXPECT_EQ(array[1], 0);
  EXPECT_EQ(array[2], 0);
}

// Shrinking to 1 leaves the block in place with old sevens behind the new end. Growing again must
// clear those slots, otherwise the earlier values would reappear.
TEST(OBaseArray, GrowingWithinTheCapacityZeroFillsAgain) {
  OTypedArray<int> array;
  array.SetSize(4);
  for (int i = 0; i < 4; ++i) {
    array[i] = 7;
  }
  array.SetSize(1);
  array.SetSize(4);
  EXPECT_EQ(array[0], 7);
  EXPECT_EQ(array[1], 0);
  EXPECT_EQ(array[3], 0);
}

TEST(OBaseArray, InsertAtOpensZeroSlots) {
  OTypedArray<int> beyond;
  beyond.SetSize(3);
  for (int i = 0; i < 3; ++i) {
    beyond[i] = i + 1;
  }
  // An index past the end first extends the array to that index and then adds the count: 7 + 2
  // gives size 9. The gap at 3 to 6 is zeroed just like the two inserted slots.
  beyond.InsertAt(7, 2);
  ASSERT_EQ(beyond.GetSize(), 9);
  for (int i = 3; i < 9; ++i) {
    EXPECT_EQ(beyond[i], 0) << i;
  }
  OTypedArray<int> inside;
  for (int v : {10, 20, 30}) {
    inside.Add(v);
  }
  // Inside the array the tail moves up instead, here 20 and 30 by two places, and the slots it
  // leaves are zeroed. The five elements just fill the capacity of 5 reached by the second Add.
  inside.InsertAt(1, 2);
  EXPECT_EQ(std::vector<int>(inside.GetData(), inside.GetData() + inside.GetSize()),
            (std::vector<int>{10, 0, 0, 20, 30}));
  inside.RemoveAt(1);
  EXPECT_EQ(std::vector<int>(inside.GetData(), inside.GetData() + inside.GetSize()),
            (std::vector<int>{10, 0, 20, 30}));
  EXPECT_EQ(inside.GetCapacity(), 5) << "removal keeps the storage";
}

// The typed array copies values with their references, so three inserted elements and the local
// string make a count of 4.
TEST(OTypedArray, InsertAtWithValueHoldsOneReferenceEach) {
  const OString value("shared");
  {
    OTypedArray<OString> array;
    array.InsertAt(0, 3, value);
    EXPECT_EQ(value.Rep()->refCount.load(), 4u);
    EXPECT_STREQ(array[2].GetNarrow(), "shared");
    // The array does not release its elements; the owner does.
    for (int i = 0; i < array.GetSize(); ++i) {
      // Assigning an empty string drops the reference this element holds. Without the loop the
      // count would still be 4 after the array is gone.
      array[i] = OString();
    }
  }
  EXPECT_EQ(value.Rep()->refCount.load(), 1u);
}

// Counts its destructions through a pointer to the test's counter, which has to outlive the
// objects.
struct Counted {
  explicit Counted(int *deleted) : deleted_(deleted) {}
  ~Counted() { ++*deleted_; }
  int *deleted_;
};

TEST(OPointerArray, DeleteAllDeletesEveryObject) {
  int deleted = 0;
  OPointerArray<Counted *> array;
  array.Add(new Counted(&deleted));
  array.Add(nullptr);
  array.Add(new Counted(&deleted));
  // The size stays the same, so this call only sets the growth step to 7. DeleteAll must keep that
  // step although it frees the storage.
  array.SetSize(array.GetSize(), 7);
  // Deletes the objects behind the pointers as well as the slots. The null entry in the middle
  // does no harm and is not counted.
  array.DeleteAll();
  EXPECT_EQ(deleted, 2);
  EXPECT_EQ(array.GetSize(), 0);
  EXPECT_EQ(array.GetCapacity(), 0);
  EXPECT_EQ(array.GetGrowBy(), 7);
}

// Unlike OTypedArray<OString>, this array manages the references of its elements: shrinking from 5
// to 2 takes the count from 6 to 3, and size 0 leaves only the local string. Slots added later are
// empty strings with a null Rep.
TEST(OStringArray, ShrinkReleasesAndGrowAddsEmptyStrings) {
  const OString held("held");
  OStringArray array;
  for (int i = 0; i < 5; ++i) {
    array.Add(held);
  }
  EXPECT_EQ(held.Rep()->refCount.load(), 6u);
  array.SetSize(2);
  EXPECT_EQ(held.Rep()->refCount.load(), 3u);
  array.SetSize(5);
  EXPECT_EQ(Texts(array), (std::vector<std::string>{"held", "held", "", "", ""}));
  EXPECT_EQ(array[4].Rep(), nullptr);
  array.SetSize(0);
  EXPECT_EQ(held.Rep()->refCount.load(), 1u);
}

TEST(OStringArray, AddingAnElementOfTheSameArrayAcrossGrowth) {
  OStringArray array;
  array.Add(OString("first"));
  for (int i = 0; i < 20; ++i) {
    // The argument refers to a slot of the array's own storage, which growth may move. Add has to
    // secure the text before the old block goes away. In the end all 21 elements share one
    // representation, hence the count of 21.
    array.Add(array[0]);
  }
  EXPECT_EQ(array.GetSize(), 21);
  EXPECT_STREQ(array[20].GetNarrow(), "first");
  EXPECT_EQ(array[0].Rep()->refCount.load(), 21u);
}

TEST(OStringArray, AddAppendInsert) {
  OStringArray array;
  EXPECT_EQ(array.Add(OString("a")), 0);
  EXPECT_EQ(array.Add(OString("b")), 1);
  array.InsertAt(1, OString("x"), 2);
  EXPECT_EQ(Texts(array), (std::vector<std::string>{"a", "x", "x", "b"}));
  // Index 6 lies beyond the size of 4, so slots 4 and 5 are filled with empty strings before "y"
  // lands at 6.
  array.InsertAt(6, OString("y"));
  EXPECT_EQ(Texts(array), (std::vector<std::string>{"a", "x", "x", "b", "", "", "y"}));
  array.InsertAt(9, OString("z"), 0);
  EXPECT_EQ(array.GetSize(), 9) << "a count of 0 still extends to the index";
  OStringArray other;
  other.Add(OString("p"));
  other.Add(OString("q"));
  // Append returns the index of the first appended element, which is the size before the call.
  EXPECT_EQ(array.Append(other), 9);
  EXPECT_EQ(array.GetSize(), 11);
  EXPECT_STREQ(array[10].GetNarrow(), "q");
  // Appending an array to itself must copy only the two elements it had at the start, although its
  // size changes during the call.
  EXPECT_EQ(other.Append(other), 2);
  EXPECT_EQ(Texts(other), (std::vector<std::string>{"p", "q", "p", "q"}));
  other.RemoveAt(1);
  EXPECT_EQ(Texts(other), (std::vector<std::string>{"p", "p", "q"}));
}

// Each separator ends a piece, so one at the start, at the end or next to another yields an empty
// piece. A null or empty separator leaves the text whole, and an empty text yields no pieces at
// all.
TEST(OStringArray, SplitKeepsEmptyPieces) {
  const struct {
    const char *text;
    const char16_t *separator;
    std::vector<std::string> pieces;
  } cases[] = {
      {"a;b;;c;", u";", {"a", "b", "", "c", ""}},
      {"abc", u"", {"abc"}},
      {"abc", nullptr, {"abc"}},
      {"", u";", {}},
      {"a--b", u"--", {"a", "b"}},
      {";a", u";", {"", "a"}},
      {"DRIVER:ZXPPrinter.dll", u":", {"DRIVER", "ZXPPrinter.dll"}},
  };
  for (const auto &c : cases) {
    OStringArray array;
    // Gives Split something to discard: the expected pieces do not contain this element.
    array.Add(OString("old content"));
    array.Split(OString(c.text), c.separator);
    EXPECT_EQ(Texts(array), c.pieces) << c.text;
  }
}

TEST(OStringArray, SplitOfItsOwnElement) {
  OStringArray array;
  array.Add(OString("x,y"));
  // Split replaces the content of the array that owns its source text, so the text must stay alive
  // until it has been cut.
  array.Split(array[0], u",");
  EXPECT_EQ(Texts(array), (std::vector<std::string>{"x", "y"}));
}

TEST(OStringArray, MultiStrings) {
  OStringArray array;
  array.Add(OString("x"));
  array.Add(OString(""));
  array.Add(OString(u"yz"));
  OBuffer<char16_t> out;
  // Each text is written with its terminator and one more zero closes the list: 2 units for "x", 3
  // for "yz" and 1 at the end make 6. The empty element is skipped, because its lone zero would
  // read as the end of the list.
  EXPECT_EQ(array.ToMultiString(out), 6);
  EXPECT_EQ(std::u16string(out.Data(), out.Count()), std::u16string(u"x\0yz\0\0", 6));
  OStringArray empty;
  // An empty array still writes the closing zero, and the buffer's earlier content is replaced.
  EXPECT_EQ(empty.ToMultiString(out), 1);
  EXPECT_EQ(out.Count(), 1u);
  EXPECT_EQ(out.Data()[0], 0);

  OStringArray read;
  read.Add(OString("kept"));
  // Reading appends to what the array already holds. The explicit length of 6 keeps the zeros that
  // would otherwise cut the literal short.
  read.FromMultiString(Units(std::u16string(u"ab\0c\0\0", 6)));
  EXPECT_EQ(Texts(read), (std::vector<std::string>{"kept", "ab", "c"}));
  OStringArray none;
  // A zero at the start of a text closes the list, so the "x" behind it is not read.
  none.FromMultiString(Units(std::u16string(u"\0x\0\0", 4)));
  EXPECT_EQ(none.GetSize(), 0);
  none.FromMultiString(Units(u""));
  EXPECT_EQ(none.GetSize(), 0);
  OStringArray unclosed;
  unclosed.FromMultiString(Units(u"ab"));
  EXPECT_EQ(Texts(unclosed), (std::vector<std::string>{"ab"})) << "read no further than the count";
}

TEST(OStringArray, SortIsCaseSensitiveWithSignedBytes) {
  OStringArray array;
  for (const char *text : {"b", "B", "a"}) {
    array.Add(OString(text));
  }
  array.Sort();
  EXPECT_EQ(Texts(array), (std::vector<std::string>{"B", "a", "b"}));
  OStringArray high;
  // As a signed byte 0xE9 is -23, which sorts before 'A' with 65. An unsigned comparison would put
  // this text last.
  for (const char *text : {"zeta", "\xE9t\xE9", "Alpha"}) {
    high.Add(OString(text));
  }
  high.Sort();
  EXPECT_EQ(Texts(high), (std::vector<std::string>{"\xE9t\xE9", "Alpha", "zeta"}));
}

}  // namespace
