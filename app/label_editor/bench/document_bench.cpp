// One run of saving and opening a 1000-element label document beside the floor of the
// work: a plain dump() of the same document tree for the save (collect the elements'
// entries, merge into the document loaded before, encrypt the passwords, encode), and
// a plain parse() of the same text for the open (depth check, parse, decrypt).
// Prints each time and its ratio to its floor.
#include "label_editor/editor/label_editor_controller.h"
#include "label_editor/elements/non_code/line_widget.h"
#include "label_editor/elements/non_code/text_widget.h"
#include "label_editor/elements/non_code/unfill_box.h"
#include "label_editor/elements/rfid/rfid_widget_controller.h"
#include "label_editor/services/data_linking_serialization.h"
#include "label_editor/services/rfid_password_codec.h"
#include "label_editor/services/rfid_serialization.h"
#include "label_editor/services/serialization_manager.h"
#include "testing/bench_timing.h"

#include <nlohmann/json.hpp>

#include <QElapsedTimer>
#include <QGuiApplication>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

int main(int argc, char **argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  if (qEnvironmentVariableIsEmpty("ZANTOR_RFID_FIELD_KEY_PASSPHRASE"))
    qputenv("ZANTOR_RFID_FIELD_KEY_PASSPHRASE", "QWMBLX.hgqs.nzco.tapwujmd.k7");
  QGuiApplication app(argc, argv);
  LabelEditorController editor;
  for (int i = 0; i < 1000; ++i) {
    const QString uuid = QStringLiteral("element-%1").arg(i);
    std::shared_ptr<WidgetSpecificController> element;
    if (i % 3 == 0)
      element = std::make_shared<FillBoxesController>(&editor, uuid);
    else if (i % 3 == 1)
      element = std::make_shared<LineWidgetController>(&editor, uuid);
    else
      element = std::make_shared<TextWidgetController>(&editor, uuid);
    editor.addLabelItem(element, element->returnCopyValues());
  }
  auto rfid = std::make_shared<RfidWidgetController>(&editor, QStringLiteral("tag"));
  editor.addLabelItem(rfid, rfid->returnCopyValues());
  rfid->accessNewPasswordController()->setText(QStringLiteral("1A2B3C4D"));
  rfid->killPasswordController()->setText(QStringLiteral("0000FFFF"));
  editor.rfidDataLinking()->accessNewPasswordController.setText(QStringLiteral("11112222"));
  // As after opening the file: the document last saved is the merge base.
  editor.rememberSerializedSource(editor.serializeCurrentState());

  // The save from the elements' values maps on: build, merge into the base, encrypt,
  // encode. Each run gets its own copy of the parts, made beforehand.
  // Every figure is measured alike: one first call, the same warm-up and timed calls,
  // in turns, the median of each (testing_support::timeAlike). Each save gets its own
  // copy of the parts, made beforehand.
  constexpr int kCalls = 1 + testing_support::kAlikeWarmUps + testing_support::kAlikeRuns;
  std::vector<nlohmann::ordered_json> entrySets;
  for (int run = 0; run < kCalls; ++run) {
    nlohmann::ordered_json entries = nlohmann::ordered_json::array();
    for (const auto &element : editor.widgetManager()->labelItemsDisplay)
      entries.push_back(element->returnCopyValues());
    entrySets.push_back(std::move(entries));
  }
  const std::optional<nlohmann::ordered_json> base = *editor.mergeBase();
  int nextSet = 0;
  std::string saved;
  const nlohmann::ordered_json tree = editor.serializeCurrentState();
  std::string dumped;
  nlohmann::ordered_json opened;
  nlohmann::ordered_json parsed;
  const std::vector<testing_support::AlikeTiming> t = testing_support::timeAlike({
      // The save from the elements' values maps on: build, merge into the base, encrypt, encode.
      [&] {
        nlohmann::ordered_json merged = SerializationManager::serializeLabelEditor(
            DataLinkingSerialization::serializeDataLinking(*editor.dataLinker()),
            editor.buildLabelSettingMap(), base, editor.preservedEntries(), std::move(entrySets[nextSet++]),
            RFIDSerialization::serializeRFID(*editor.rfidDataLinking()));
        saved = SerializationManager::encodeLabelJson(RfidPasswordCodec::encryptTree(std::move(merged)));
      },
      [&] { dumped = tree.dump(); },
      // What the elements themselves take to hand out their values maps.
      [&] {
        nlohmann::ordered_json entries = nlohmann::ordered_json::array();
        for (const auto &element : editor.widgetManager()->labelItemsDisplay)
          entries.push_back(element->returnCopyValues());
        testing_support::keepResult(&entries);
      },
      [&] { opened = RfidPasswordCodec::decryptTree(SerializationManager::decodeLabelJson(saved)); },
      [&] { parsed = nlohmann::ordered_json::parse(saved); },
  });
  const double save = t[0].medianMs(), dump = t[1].medianMs(), collect = t[2].medianMs(),
               open = t[3].medianMs(), parse = t[4].medianMs();

  std::printf("document: %zu elements, %zu bytes; median of %d calls each after %d warm-ups, in turns\n",
              tree.at("widgetobjects").size(), saved.size(), testing_support::kAlikeRuns,
              testing_support::kAlikeWarmUps);
  std::printf("save  %8.2f ms   dump()  %8.2f ms   ratio %.2f (limit 3)\n", save, dump, save / dump);
  std::printf("      (the elements' values maps before it: %.2f ms, ratio %.2f to dump())\n", collect,
              collect / dump);
  std::printf("open  %8.2f ms   parse() %8.2f ms   ratio %.2f (limit 2)\n", open, parse, open / parse);
  const bool same = opened == tree;
  std::printf("opened document equals the saved tree: %s\n", same ? "yes" : "no");
  // The medians of the rounds' own ratios: load falls on every part of a round.
  testing_support::reportSpeedBound({.name = "document_bench: save against dump()",
                                     .figure = save,
                                     .floor = dump,
                                     .bound = 3,
                                     .ratio = testing_support::pairedRatio(t[0], t[1])});
  testing_support::reportSpeedBound({.name = "document_bench: open against parse()",
                                     .figure = open,
                                     .floor = parse,
                                     .bound = 2,
                                     .ratio = testing_support::pairedRatio(t[3], t[4])});
  // A document that does not come back as it was saved is a fault, not a matter of speed.
  return same ? EXIT_SUCCESS : EXIT_FAILURE;
}
