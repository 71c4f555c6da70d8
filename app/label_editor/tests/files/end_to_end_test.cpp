// A document from disk through the editor and back: open, edit, the auto-save on the
// clock, save as under a new name, and a reopen that shows the same document.
#include "file_flows_fixture.h"

#include "label_editor/services/rfid_password_codec.h"
#include "label_editor/services/serialization_manager.h"

#include <QFileInfo>

namespace {

class DocumentRoundTrip : public FileFlowsFixture {
 protected:
  // Every value of part is in whole at the same place (maps by key, lists by position);
  // whole may hold more keys.
  static void expectHolds(const Json &whole, const Json &part, const std::string &where = "") {
    if (part.is_object() && whole.is_object()) {
      for (auto it = part.begin(); it != part.end(); ++it) {
        if (!whole.contains(it.key())) {
          ADD_FAILURE() << "missing " << where << "/" << it.key();
          continue;
        }
        expectHolds(whole.at(it.key()), it.value(), where + "/" + it.key());
      }
    } else if (part.is_array() && whole.is_array() && part.size() == whole.size()) {
      for (size_t i = 0; i < part.size(); ++i)
        expectHolds(whole[i], part[i], where + "/" + std::to_string(i));
    } else {
      EXPECT_EQ(whole, part) << where;
    }
  }
};

TEST_F(DocumentRoundTrip, OpenEditAutoSaveSaveAsAndReopen) {
  Json doc = document({{"labelWidth", 70.0}, {"labelHeight", 30.0}, {"tphDpi", 0}},
                      {textEntry("t1", 4000, 4100), textEntry("t2", 4200, 4300)});
  doc["rfid"] = {{"accessNewPassword", RfidPasswordCodec::encryptValue("11112222").toStdString()},
                 {"accessOldPassword", ""},
                 {"killPassword", RfidPasswordCodec::encryptValue("0000FFFF").toStdString()}};
  doc["zVendor"] = {{"kept", true}};
  const QString file = path("trip.znte");
  writeDocument(file, doc);
  run(files()->openFileDirectly(file));
  ASSERT_EQ(editor.widgetManager()->labelItemsDisplay.size(), 2);
  const Json opened = *editor.mergeBase();

  // One edit, then the auto-save writes it.
  editor.widgetManager()->element("t2")->setXPos(4250);
  editor.markDocumentDirty();
  testing_support::stepClock(clock, 5000);
  EXPECT_EQ(editor.fileSaveState(), "Changes Saved");
  const QByteArray written = readBytes(file);
  EXPECT_FALSE(written.contains("11112222"));  // passwords stay encrypted on disk
  EXPECT_FALSE(written.contains("0000FFFF"));
  // Decrypted, the file holds everything it was opened with, the edit in it (fresh
  // nonces aside).
  Json expected = opened;
  expected["widgetobjects"][1]["values"]["xPos"] = 4250.0;
  // The millimetres shown follow the canvas position.
  expected["widgetobjects"][1]["values"].erase("displayXPos");
  expectHolds(RfidPasswordCodec::decryptTree(readDocument(file)), expected);

  // Save as under a new name; the tab and the auto-save follow it.
  dialogs->saveAnswer = path("copy");
  ASSERT_TRUE(run(files()->saveLabelEditorFile(tips, true)));
  const QString copy = path("copy.znte");
  EXPECT_EQ(files()->currentFilePath, copy);
  EXPECT_EQ(tabs()->activeTab()->title, "copy.znte");
  EXPECT_EQ(files()->recentFiles, (QStringList{copy, file}));

  // A second editor opens the copy as the first shows it.
  LabelEditorController reopened;
  reopened.setPrinterProfile(&profile);
  reopened.settingsManager()->laidOutDesignAreaSize = editor.settingsManager()->laidOutDesignAreaSize;
  reopened.settingsManager()->laidOutLabelPosition = editor.settingsManager()->laidOutLabelPosition;
  ASSERT_TRUE(run(reopened.computerFiles()->retrieveStateFromFile(copy)));
  EXPECT_EQ(SerializationManager::encodeLabelJson(reopened.serializeCurrentState()),
            SerializationManager::encodeLabelJson(editor.serializeCurrentState()));
  EXPECT_EQ(reopened.rfidDataLinking()->killPasswordController.text(), "0000FFFF");
}

}  // namespace
