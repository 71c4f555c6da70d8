#pragma once

#include "label_editor/elements/label_widget_type.h"

#include <nlohmann/json_fwd.hpp>

#include <qcoro/qcorotask.h>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class LabelEditorController;
class WidgetSpecificController;

// What became of one stored element entry on load: an element of the editor, kept
// as it was for the next save, or gone.
enum class WidgetLoadOutcome { loaded, preserved, dropped };

// The editor's barcode services; here the part that reads a stored kind back.
class BarcodeManager {
 public:
  // Restores one stored element entry into the editor, after a zero-delay step on the
  // clock that lets the event loop run (the loader awaits one entry at a time). A
  // missing, blank or taken uuid is replaced by a new id (with a warning); an entry
  // whose kind this version cannot build is kept for the next save (preserved); one
  // that fails to restore is kept when it has a usable uuid, else dropped. Never throws.
  static QCoro::Task<WidgetLoadOutcome> generateWidgetFromFile(nlohmann::ordered_json entry,
                                                               LabelEditorController *editor);
  // The trimmed text of a string that is not blank; none otherwise.
  static std::optional<QString> _usableUuid(const nlohmann::ordered_json &value);

  // The kind of a stored values map by its "widgetType", "name" or "description" (each
  // trimmed, empty ones skipped): a kind matches a candidate equal to one of its four
  // texts, or to one of its descriptions followed by whitespace and decimal digits.
  static std::optional<LabelWidgetType> resolveSerializedWidgetType(const nlohmann::ordered_json &values);

  // A new controller of a barcode kind under the uuid, from the element factory; none
  // for a kind that is not a barcode or whose class is not built.
  static std::shared_ptr<WidgetSpecificController> createBarcodeController(LabelWidgetType type,
                                                                           LabelEditorController *editor,
                                                                           const QString &uuid);
  using ControllerMaker = std::function<std::shared_ptr<WidgetSpecificController>(
      LabelWidgetType, LabelEditorController *, const QString &)>;
  // Makes controllers with another maker (tests); an empty one puts the factory back.
  static void setControllerMaker(ControllerMaker maker);
};
