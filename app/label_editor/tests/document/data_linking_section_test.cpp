// The document's "dataLinking" section: written in its key order, read back with the
// reset values for what is missing or mistyped, and an error that ends the restore.
#include "label_editor/editor/data_linker.h"
#include "label_editor/models/data_link/const_data_link_information.h"
#include "label_editor/models/data_link/shared_variable_link_information.h"
#include "label_editor/services/data_linking_serialization.h"
#include "support/editor_fixture.h"
#include "testing/log_capture.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

using LinkingJson = nlohmann::ordered_json;

class DataLinkingSection : public EditorFixture {};

}  // namespace

TEST_F(DataLinkingSection, WritesSixKeysAndReadsThemBack) {
  DataLinker &linker = *editor.dataLinker();
  // The shared variable gets its value from the constant linker nested in it, so reading "L-7"
  // after the restore shows that the inner linker came back as well.
  auto shared = std::make_shared<SharedVariableLinkInformation>();
  shared->updateSharedVariableName("lot");
  auto constant = std::make_shared<ConstDataLinkInformation>();
  constant->updateConstData("L-7");
  shared->setInternalLinkerInformation(constant);
  linker.addSharedLinker(shared);
  // The scalar values set here differ from the reset ones, so a value that was not read back would
  // show up.
  linker.sharedExcelFilePath = "/data/book.xlsx";
  linker.excelUseFirstRowAsHeader = false;
  linker.currentRecordIndex = 3;
  linker.sharedSelectedRowsBySheet.insert("Sheet1", {1, 4});

  const LinkingJson section = DataLinkingSerialization::serializeDataLinking(linker);
  std::vector<std::string> keys;
  // ordered_json iterates in insertion order, so this collects the keys as they were written.
  for (auto it = section.begin(); it != section.end(); ++it)
    keys.push_back(it.key());
  EXPECT_EQ(keys, (std::vector<std::string>{"sharedLinkers", "excelDataCache", "sharedExcelFilePath",
                                            "excelUseFirstRowAsHeader", "currentRecordIndex",
                                            "sharedSelectedRowsBySheet"}));
  EXPECT_EQ(section.at("sharedSelectedRowsBySheet").dump(), R"({"Sheet1":[1,4]})");

  // Restores into a second controller, which shares no linker state with the first.
  LabelEditorController other;
  DataLinkingSerialization::deserializeDataLinking(section, *other.dataLinker());
  const DataLinker &restored = *other.dataLinker();
  ASSERT_EQ(restored.sharedLinkers.size(), 1u);
  EXPECT_EQ(restored.sharedLinkers[0]->getLinkData(0), "L-7");
  EXPECT_EQ(restored.sharedExcelFilePath, "/data/book.xlsx");
  EXPECT_FALSE(restored.excelUseFirstRowAsHeader);
  EXPECT_EQ(restored.currentRecordIndex, 3);
  EXPECT_EQ(restored.sharedSelectedRowsBySheet.value("Sheet1"), (QList<int>{1, 4}));
  // Comparing two ordered_json objects also compares their key order, so a second write has to
  // repeat the first one exactly.
  EXPECT_EQ(DataLinkingSerialization::serializeDataLinking(restored), section);
}

TEST_F(DataLinkingSection, MistypedValuesKeepTheResetAndABadRowListEndsTheRestore) {
  DataLinker &linker = *editor.dataLinker();
  // Starts from old values, to tell a reset apart from a value that was never touched.
  linker.sharedExcelFilePath = "/old.xlsx";
  linker.currentRecordIndex = 9;
  LogCapture log;
  // The first three values have the wrong type and fall back one by one without ending the
  // restore; 2.5 becomes 0, not 2. The "x" in row list "B" is what ends it.
  DataLinkingSerialization::deserializeDataLinking(
      LinkingJson::parse(R"({"sharedExcelFilePath":5,"excelUseFirstRowAsHeader":"no","currentRecordIndex":2.5,
                             "sharedSelectedRowsBySheet":{"A":[1],"B":["x"]},
                             "sharedLinkers":[{"linkerType":"SharedVariable","sharedVariableName":"late"}]})"),
      linker);
  EXPECT_EQ(linker.sharedExcelFilePath, "");
  EXPECT_TRUE(linker.excelUseFirstRowAsHeader);
  EXPECT_EQ(linker.currentRecordIndex, 0);
  // Sheet "A" has a valid list and comes before "B", yet it is not kept either: the row lists are
  // taken over together or not at all.
  EXPECT_TRUE(linker.sharedSelectedRowsBySheet.isEmpty());
  // The links come after the failed row list: they are not restored.
  EXPECT_TRUE(linker.sharedLinkers.empty());
  EXPECT_TRUE(log.contains("deserializeDataLinking error: ")) << log.text().toStdString();
}
