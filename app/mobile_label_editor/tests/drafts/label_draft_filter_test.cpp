/*
 * Checks how label drafts are grouped by size, matched against one size and searched by name, on
 * records built in memory with no store or disk. sizedDraft makes the input, and two helpers
 * flatten a result to one line of text, so a single comparison covers both its content and its
 * order. Grouping works on the whole list, whereas matching looks at one draft at a time, so the
 * two are tested apart.
 */
#include "mobile_label_editor/drafts/label_draft_filter.h"

#include <QSet>

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

namespace {

// A draft of a name and, when given, a size; newest first as the store lists them.
LabelDraftRecord sizedDraft(const char *name, std::optional<double> width, std::optional<double> height) {
  LabelDraftRecord draft;
  draft.id = QStringLiteral("draft_") + QString::fromLatin1(name);
  draft.name = QString::fromUtf8(name);
  nlohmann::ordered_json spec = nlohmann::ordered_json::object();
  // A size not given leaves its key out of the spec rather than storing null.
  if (width) {
    spec["labelWidth"] = *width;
  }
  if (height) {
    spec["labelHeight"] = *height;
  }
  draft.spec = std::make_shared<const nlohmann::ordered_json>(std::move(spec));
  return draft;
}

QString filterTexts(const std::vector<LabelDraftSizeFilter> &filters) {
  QStringList texts;
  for (const LabelDraftSizeFilter &f : filters) {
    texts.append(f.isUnsetSize ? QStringLiteral("unset")
                               : QString::number(*f.width) + QLatin1Char('x') + QString::number(*f.height));
  }
  return texts.join(QLatin1Char(' '));
}

// An empty name still adds its separator, so an unnamed draft at the end shows as a trailing
// blank.
QString draftNames(const std::vector<LabelDraftRecord> &drafts) {
  QStringList names;
  for (const LabelDraftRecord &d : drafts) {
    names.append(d.name);
  }
  return names.join(QLatin1Char(' '));
}

}  // namespace

TEST(LabelDraftFilter, SizeGroupsAreFixedByTheirNewestDraftAndSorted) {
  using label_draft_filter::collectLabelDraftSizeFilters;
  // 50 lies 0.04 from the newer 50.04 and joins its group, which keeps the size 50.04; 50.06 lies
  // 0.06 from 50 and opens a group of its own. Groups sort by width, then height, with the unset
  // one last.
  struct Case {
    std::vector<LabelDraftRecord> drafts;
    const char *expected;
  } cases[] = {
      {{sizedDraft("a", 50, 30), sizedDraft("b", 50, 30)}, "50x30"},
      {{sizedDraft("a", 50, 30), sizedDraft("b", std::nullopt, 30)}, "50x30 unset"},
      {{sizedDraft("new", 50.04, 30), sizedDraft("old", 50, 30)}, "50.04x30"},
      {{sizedDraft("new", 50, 30), sizedDraft("old", 50.06, 30)}, "50x30 50.06x30"},
      {{sizedDraft("a", 100, 20), sizedDraft("b", 40, 60), sizedDraft("c", 40, 25), sizedDraft("d", 70, 10)},
       "40x25 40x60 70x10 100x20"},
      {{sizedDraft("a", std::nullopt, std::nullopt)}, "unset"},
      {{}, ""},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(filterTexts(collectLabelDraftSizeFilters(c.drafts)), QString::fromLatin1(c.expected))
        << c.expected;
  }
}

TEST(LabelDraftFilter, AFilterMatchesItsGroupStrictlyWithin005) {
  const LabelDraftSizeFilter size{50, 30, false};
  EXPECT_TRUE(size.matches(sizedDraft("a", 50.049, 29.951)));
  EXPECT_FALSE(size.matches(sizedDraft("b", 50.051, 30)));
  EXPECT_FALSE(size.matches(sizedDraft("c", std::nullopt, 30)));
  EXPECT_TRUE(LabelDraftSizeFilter::unsetSize.matches(sizedDraft("d", 50, std::nullopt)));
  EXPECT_FALSE(LabelDraftSizeFilter::unsetSize.matches(sizedDraft("e", 50, 30)));
  // A draft between two groups belongs to both.
  EXPECT_TRUE((LabelDraftSizeFilter{50.06, 30, false}.matches(sizedDraft("f", 50.03, 30))));
  // 50.03 is 0.03 away from 50 and from 50.06 alike, so the groups' draft counts can add up to
  // more than the number of drafts.
  EXPECT_TRUE(size.matches(sizedDraft("f", 50.03, 30)));
}

TEST(LabelDraftFilter, FiltersAreValuesWithAHash) {
  const QSet<LabelDraftSizeFilter> set{{50, 30, false}, {50, 30, false}, LabelDraftSizeFilter::unsetSize};
  EXPECT_EQ(set.size(), 2);
  // Equality is exact where matches() allows a tolerance: a tolerant equality could not agree with
  // a hash.
  EXPECT_NE((LabelDraftSizeFilter{50, 30, false}), (LabelDraftSizeFilter{50.0001, 30, false}));
  EXPECT_NE(LabelDraftSizeFilter::unsetSize, (LabelDraftSizeFilter{std::nullopt, std::nullopt, false}));
}

TEST(LabelDraftFilter, SearchIgnoresCaseAndBlanksAndKeepsTheOrder) {
  using label_draft_filter::filterLabelDrafts;
  const std::vector<LabelDraftRecord> drafts{sizedDraft("Shelf B", 50, 30), sizedDraft("", 50, 30),
                                             sizedDraft("shelf a", 40, 20),
                                             sizedDraft("Bin", std::nullopt, 20)};
  EXPECT_EQ(draftNames(filterLabelDrafts(drafts, QStringLiteral("  SHELF "), std::nullopt)),
            QStringLiteral("Shelf B shelf a"));
  // An unnamed draft is stored with the empty name: the placeholder text finds nothing.
  EXPECT_TRUE(filterLabelDrafts(drafts, QStringLiteral("Untitled Label"), std::nullopt).empty());
  EXPECT_EQ(filterLabelDrafts(drafts, QStringLiteral("   "), std::nullopt).size(), 4u);
  EXPECT_EQ(draftNames(filterLabelDrafts(drafts, QString(), LabelDraftSizeFilter{50, 30, false})),
            QStringLiteral("Shelf B "));
  // Both conditions must hold: "b" is found in Shelf B and Bin, but only Bin lacks a side.
  EXPECT_EQ(draftNames(filterLabelDrafts(drafts, QStringLiteral("b"), LabelDraftSizeFilter::unsetSize)),
            QStringLiteral("Bin"));
}
