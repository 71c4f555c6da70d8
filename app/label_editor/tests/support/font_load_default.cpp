#include "label_editor/editor/label_settings_manager.h"

// The editor's tests build many editors: they start without the font load of the fonts
// folder and the installed families, which the font tests start themselves.
namespace label_editor_tests_font_load {
const bool off = [] {
  LabelSettingsManager::setStartsFontLoad(false);
  return true;
}();
}  // namespace label_editor_tests_font_load
