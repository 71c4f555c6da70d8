/*
 * Checks a tip record, builds the dialog its type asks for and places it in the one slot shared by
 * all launchers. Callers can use the returned pointer to tell later whether their dialog is still
 * the slot's entry.
 */
#include "shell/show_dialog_tips.h"

#include "shell/dialog_tips.h"

#include <stdexcept>

namespace shell {

ShowDialogTips::ShowDialogTips(TipRecord map, QString type, std::function<void()> confirmCallback,
                               std::function<void()> cancelCallback)
    : _map(std::move(map)),
      _type(std::move(type)),
      _confirmCallback(std::move(confirmCallback)),
      _cancelCallback(std::move(cancelCallback)) {}

OverlayControllers &ShowDialogTips::overlayControllers() {
  static OverlayControllers *shared = new OverlayControllers();  // lives for the whole run
  return *shared;
}

void ShowDialogTips::show() {
  showDialog();
}

QWidget *ShowDialogTips::showDialog() {
  // All fields are checked before the slot is touched, so a bad record, such as one with a numeric
  // code, throws and leaves the current dialog up.
  if (!_map.is_object() || !_map.contains("showMessage") || !_map["showMessage"].is_string() ||
      !_map.contains("code") || !_map["code"].is_string() || !_map.contains("iconType") ||
      !_map["iconType"].is_boolean()) {
    throw std::invalid_argument("tip record needs a text showMessage and code and a bool iconType");
  }
  const QString message = QString::fromStdString(_map["showMessage"].get<std::string>());
  const QString code = QString::fromStdString(_map["code"].get<std::string>());
  const bool iconType = _map["iconType"].get<bool>();
  OverlayControllers &slot = overlayControllers();
  std::unique_ptr<QWidget> dialog;
  if (_type == QLatin1String("tips")) {
    dialog = std::make_unique<DialogTips>(slot, message, iconType, code);
  } else {
    // Callbacks are copied, so the launcher keeps its own; the plain tip above gets none.
    dialog = std::make_unique<DialogTipsWithCancel>(slot, message, iconType, code, _cancelCallback,
                                                    _confirmCallback);
  }
  // Taken before the move empties dialog, to compare with the slot's entry afterwards.
  QWidget *shown = dialog.get();
  slot.showOverlay(std::move(dialog));  // not awaited; a missing window is not observed here
  return slot.entry() == shown ? shown : nullptr;
}

}  // namespace shell
