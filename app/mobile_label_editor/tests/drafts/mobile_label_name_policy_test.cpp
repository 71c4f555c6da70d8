/*
 * Checks that a label name is stored trimmed and as text, while null and the default untitled
 * names become an empty string; that match is case-sensitive and covers the whole name, so
 * "Untitled Label 2" stays.
 */
#include "mobile_label_editor/drafts/mobile_label_name_policy.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

TEST(MobileLabelNamePolicy, StoresTrimmedNamesAndNoUntitledName) {
  using Json = nlohmann::ordered_json;
  const std::pair<Json, QString> cases[] = {
      {nullptr, ""},
      {"  Parts  ", "Parts"},
      {"未命名标签", ""},
      {" Untitled Label ", ""},
      {"Etiqueta sin título", ""},
      {"Nepojmenovaný štítek", ""},
      {"Untitled Label 2", "Untitled Label 2"},
      {"untitled label", "untitled label"},
      {12, "12"},
      {true, "true"},
  };
  for (const auto &[value, expected] : cases) {
    SCOPED_TRACE(value.dump());
    EXPECT_EQ(MobileLabelNamePolicy::normalize(value), expected);
  }
}
