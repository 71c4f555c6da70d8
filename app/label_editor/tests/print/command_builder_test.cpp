// The label command builder: header, row starts, element order and page advance,
// print lines, and the refusal of a job without columns.
#include "support/print_support.h"

#include "core/manual_clock.h"
#include "label_editor/services/print_command_service.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <vector>

namespace {

// An element that answers with a line naming itself, its column and page.
class BuilderElement : public ElementCommandSource {
 public:
  explicit BuilderElement(QByteArray id, bool visible = true) : id(std::move(id)), visible(visible) {}
  bool isVisible() const override { return visible; }
  int pageIndex() const override { return page; }
  void updatePageIndex(int p) override { page = p; }
  int printColumnIndex() const override { return column; }
  void setPrintColumnIndex(int c) override { column = c; }
  int printElementIndex() const override { return index; }
  void setPrintElementIndex(int i) override { index = i; }
  QCoro::Task<QByteArray> generateCommand() override {
    co_return id + ":c" + QByteArray::number(column) + ":i" + QByteArray::number(index) + ":p" +
        QByteArray::number(page) + "\r\n";
  }

  // Public so that tests can read what the builder set. Column and index start at -1, a value the
  // builder does not assign in these tests, so an untouched element can be told from one placed in
  // column 0.
  QByteArray id;
  bool visible;
  int page = 0;
  int column = -1;
  int index = -1;
};

class CommandBuilder : public ::testing::Test {
 protected:
  // Label numbers n start at 1. The elements are passed as raw pointers and stay owned by the
  // test, which reads their page and column afterwards.
  QByteArray build(int n, std::vector<ElementCommandSource *> elements, int dpi = 203) {
    return finishOnClock(clock, PrintCommandService::buildLabelCommand(dpi, std::move(elements), context, n));
  }
  // The amount counts records, not labels: with several columns a job runs to amount * copies
  // labels, with one column to amount, as the copies then go into the print line.
  PrintJobContext context{.columns = 1,
                          .amount = 2,
                          .copies = 3,
                          .mediaType = 0,
                          .printDirection = 0,
                          .paperWidth = 50,
                          .labelHeight = 30,
                          .rowGap = 2,
                          .speed = 4,
                          .darkness = 10,
                          .printMode = 0,
                          .legacyPrinter = false};
  core::ManualClock clock;
  // Declared after the clock it refers to, so it is destroyed first.
  core::ScopedClock scoped{clock};
};

// Header for the default context at 203 dpi, sizes rounded up to dots: 50 mm is 399.6, so q400; 30
// mm is 239.8 and the 2 mm gap 15.98, so Q240,16.
const QByteArray kHeader203 = "N\r\nI8,U,001\r\nq400\r\nQ240,16\r\nS4\r\nH10.0\r\nZB\r\nR0,0\r\n";

TEST_F(CommandBuilder, OneColumnEachLabelCarriesItsCopiesAndAdvancesThePage) {
  BuilderElement a("A");
  const QByteArray first = build(1, {&a});
  EXPECT_EQ(first, kHeader203 + "A:c0:i0:p0\r\nW1,3\r\n");
  EXPECT_EQ(a.page, 1);
  const QByteArray second = build(2, {&a});
  // Only the job's first label carries the full header; later ones start with the bare N line.
  EXPECT_EQ(second, "N\r\nA:c0:i0:p1\r\nW1,3\r\n");
  EXPECT_EQ(a.page, 2);
}

TEST_F(CommandBuilder, TwoColumnsJoinCopiesSideBySide) {
  context.columns = 2;
  context.amount = 2;
  context.copies = 2;
  BuilderElement a("A");
  std::vector<QByteArray> labels;
  std::vector<int> pages;
  // Two records of two copies make four labels. The odd ones open a row and have no print line;
  // the even ones close it with W1,1, since every copy is now written out as a label of its own.
  // The page moves on only after a record's second copy.
  for (int n = 1; n <= 4; ++n) {
    labels.push_back(build(n, {&a}));
    pages.push_back(a.page);
  }
  EXPECT_TRUE(labels[0].startsWith(kHeader203));
  EXPECT_EQ(labels[0].mid(kHeader203.size()), "A:c0:i0:p0\r\n");
  EXPECT_EQ(labels[1], "A:c1:i0:p0\r\nW1,1\r\n");
  EXPECT_EQ(labels[2], "N\r\nA:c0:i0:p1\r\n");
  EXPECT_EQ(labels[3], "A:c1:i0:p1\r\nW1,1\r\n");
  EXPECT_EQ(pages, (std::vector<int>{0, 1, 1, 2}));
}

// Across columns the copies of one record stay together: the page (the record) moves
// on after a record's copies, whatever the number of columns; a row ends after its
// last column and at the job's last label.
TEST_F(CommandBuilder, CopiesOfARecordStayTogetherAcrossColumns) {
  struct Case {
    int columns, copies, records;
    std::vector<int> recordOfLabel;  // the page each label carries
    std::vector<int> rowEnds;        // the labels that end a row (numbered from 1)
  };
  // In the second case labels 1 to 3 fill a row with records 0, 0, 1, and label 4 sits alone in
  // the next, closed because the job ends there. In the third, labels 3 and 4 share a row though
  // they belong to different records.
  const std::vector<Case> cases = {
      {2, 2, 2, {0, 0, 1, 1}, {2, 4}},
      {3, 2, 2, {0, 0, 1, 1}, {3, 4}},
      {2, 3, 2, {0, 0, 0, 1, 1, 1}, {2, 4, 6}},
      {3, 1, 4, {0, 1, 2, 3}, {3, 4}},
      {2, 1, 3, {0, 1, 2}, {2, 3}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.columns << " across, " << c.copies << " copies of " << c.records);
    context.columns = c.columns;
    context.copies = c.copies;
    context.amount = c.records;
    BuilderElement a("A");
    std::vector<int> records, rowEnds;
    for (int n = 1; n <= c.records * c.copies; ++n) {
      const int page = a.page;  // what the element's command carries; it moves on after
      const QByteArray label = build(n, {&a});
      EXPECT_TRUE(label.contains(":i0:p" + QByteArray::number(page) + "\r\n")) << n;
      records.push_back(page);
      // A print line marks the end of a row, and here its count stays 1 whatever the number of
      // copies.
      if (label.endsWith("W1,1\r\n")) {
        rowEnds.push_back(n);
      }
    }
    EXPECT_EQ(records, c.recordOfLabel);
    EXPECT_EQ(rowEnds, c.rowEnds);
  }
}

TEST_F(CommandBuilder, TheLastLabelEndsAShortRow) {
  context.columns = 3;
  context.amount = 1;
  context.copies = 2;
  BuilderElement a("A");
  build(1, {&a});
  // One record of two copies fills columns 0 and 1 of three; the row must still be closed, or
  // these labels would get no print line.
  EXPECT_EQ(build(2, {&a}), "A:c1:i0:p0\r\nW1,1\r\n");
}

TEST_F(CommandBuilder, NoCopiesPrintsOnce) {
  context.copies = 0;
  BuilderElement a("A");
  EXPECT_TRUE(build(1, {&a}).endsWith("\r\nW1,1\r\n"));
}

TEST_F(CommandBuilder, HeaderLines) {
  struct Case {
    const char *what;
    std::function<void(PrintJobContext &)> change;
    int dpi;
    QByteArray line;    // expected among the lines
    QByteArray absent;  // no line starts with it (a whole line when it ends in '$')
  };
  // Sizes round up here as well: at 300 dpi 30 mm is 354.3 dots, giving 355, and 50 mm is 590.6,
  // giving 591. The match is case-sensitive, so forbidding "Q" for other media leaves the q line
  // alone.
  const std::vector<Case> cases = {
      {"speed 0.5", [](auto &c) { c.speed = 0.5; }, 203, "S0", {}},
      {"speed 2.0", [](auto &c) { c.speed = 2.0; }, 203, "S2", {}},
      {"speed 2.3", [](auto &c) { c.speed = 2.3; }, 203, "S3", {}},
      {"darkness 10", [](auto &c) { c.darkness = 10; }, 203, "H10.0", {}},
      {"darkness 8.5", [](auto &c) { c.darkness = 8.5; }, 203, "H8.5", {}},
      {"paper 50 mm at 203", [](auto &c) { c.paperWidth = 50; }, 203, "q400", {}},
      {"label 30 mm gap 2 at 300",
       [](auto &c) {
         c.labelHeight = 30;
         c.rowGap = 2;
       },
       300,
       "Q355,24",
       {}},
      {"continuous", [](auto &c) { c.mediaType = 1; }, 300, "Q355,0", {}},
      {"other media", [](auto &c) { c.mediaType = 2; }, 300, "q591", "Q"},
      {"legacy direct thermal", [](auto &c) { c.legacyPrinter = true; }, 203, "OD", {}},
      {"legacy transfer",
       [](auto &c) {
         c.legacyPrinter = true;
         c.printMode = 1;
       },
       203, "O", "OD$"},
      {"current printer", [](auto &) {}, 203, "ZB", "O"},
      {"reverse", [](auto &c) { c.printDirection = 1; }, 203, "ZT", "ZB$"},
  };
  for (const Case &c : cases) {
    // Each case changes its own copy, so a setting cannot leak into the next one.
    PrintJobContext ctx = context;
    c.change(ctx);
    const QList<QByteArray> lines = PrintCommandService::headerLines(c.dpi, ctx).split('\n');
    QList<QByteArray> trimmed;
    for (const QByteArray &l : lines)
      if (!l.isEmpty()) {
        // Splitting at the line feed leaves the carriage return on each line, which proves the
        // CRLF ending before it is cut off. The empty piece after the last line feed is skipped.
        EXPECT_TRUE(l.endsWith('\r')) << c.what;
        trimmed.append(l.chopped(1));
      }
    EXPECT_TRUE(trimmed.contains(c.line)) << c.what;
    if (!c.absent.isEmpty()) {
      // The '$' is needed where a longer line may share the prefix or the expected line is itself
      // a prefix: legacy transfer wants "O" but must not have "OD".
      const bool whole = c.absent.endsWith('$');
      const QByteArray text = whole ? c.absent.chopped(1) : c.absent;
      for (const QByteArray &l : trimmed)
        EXPECT_FALSE(whole ? l == text : l.startsWith(text)) << c.what << " " << l.toStdString();
    }
    // Seven lines are there in every case; the Q line comes only with media types 0 and 1, and the
    // O or OD line only for a legacy printer. The default context gives 8, a legacy one 9.
    EXPECT_EQ(trimmed.size(), 7 + (ctx.mediaType == 0 || ctx.mediaType == 1) + ctx.legacyPrinter) << c.what;
    EXPECT_EQ(trimmed.first(), "N") << c.what;
    EXPECT_EQ(trimmed.last(), "R0,0") << c.what;
  }
}

TEST_F(CommandBuilder, InvisibleElementsWriteNothingButCountForTheIndex) {
  BuilderElement a("A"), hidden("H", false), b("B");
  const QByteArray label = build(1, {&a, &hidden, &b});
  // B gets index 2, its place in the full list, not 1, its place among the visible elements. The
  // hidden element's page does not advance either.
  EXPECT_TRUE(label.contains("A:c0:i0:p0\r\nB:c0:i2:p0\r\n"));
  EXPECT_FALSE(label.contains("H:"));
  EXPECT_EQ(hidden.page, 0);
  EXPECT_EQ(b.page, 1);
}

TEST_F(CommandBuilder, EachPageAdvanceWaitsTwentyMillisecondsOnTheClock) {
  BuilderElement a("A"), b("B");
  // The task is held unfinished so that the test can move the clock itself. By this point the
  // builder has already run as far as its first wait.
  RunningTask<QByteArray> running(PrintCommandService::buildLabelCommand(203, {&a, &b}, context, 1));
  EXPECT_FALSE(running.done());
  EXPECT_EQ(a.page, 1);
  EXPECT_EQ(b.page, 0);  // not asked yet: the builder waits after the first element
  clock.advance(19);
  EXPECT_EQ(b.page, 0);
  clock.advance(1);
  EXPECT_EQ(b.page, 1);
  // The second element's page advance has a wait of its own, so the task needs 40 ms in all.
  clock.advance(20);
  ASSERT_TRUE(running.done());
}

TEST_F(CommandBuilder, ZeroColumnsFailsBeforeAnythingIsBuilt) {
  context.columns = 0;
  BuilderElement a("A");
  EXPECT_THROW(build(1, {&a}), std::invalid_argument);
  // Still at their starting values: the column count was refused before the element was placed or
  // asked for its command.
  EXPECT_EQ(a.column, -1);
  EXPECT_EQ(a.page, 0);
}

}  // namespace

TEST(CommandBuilderDots, WholeDotsStayWholeAndPartsRoundUp) {
  // 177.8 mm is exactly 7 inches, 7 * 203 = 1421 dots; plain rounding up could give 1422 if the
  // floating-point result came out a hair above. Real fractions do round up: 75 mm is 599.4, so
  // 600, and 0.01 mm still takes one dot, while 0 stays 0.
  const struct {
    double mm;
    int dpi;
    long long dots;
  } cases[] = {{177.8, 203, 1421}, {152.4, 600, 3600}, {101.6, 203, 812},
               {75, 203, 600},     {0.01, 203, 1},     {0, 203, 0}};
  for (const auto &c : cases)
    EXPECT_EQ(PrintCommandService::dots(c.mm, c.dpi), c.dots) << c.mm << " mm at " << c.dpi;
}
