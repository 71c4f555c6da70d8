/*
 * Turns a loosely typed tip record into one of two dialogs and puts it into a slot that belongs to
 * the editor alone. ShowDialogTips checks the record first, picks the dialog by its type string
 * and returns without waiting for an answer. The question dialog takes the focus shortly after it
 * is shown and maps keys to the cancel and confirm callbacks, so results come back through
 * callbacks and not through show().
 */
#include "label_editor/views/help_widget.h"

#include "core/clock.h"
#include "core/sdk_log.h"

#include <nlohmann/json.hpp>

#include <QKeyEvent>
#include <QPointer>

namespace help_widget {

// Bases are initialised before members, so the base gets copies of both callbacks before the
// originals are moved into the fields that the key handler uses.
DialogTipsWithCancel::DialogTipsWithCancel(shell::OverlayControllers &controllers, QString showMessage,
                                           bool iconType, QString code, std::function<void()> onCancel,
                                           std::function<void()> onConfirm, QWidget *parent)
    : shell::DialogTipsWithCancel(controllers, std::move(showMessage), iconType, std::move(code), onCancel,
                                  onConfirm, parent),
      _onCancel(std::move(onCancel)),
      _onConfirm(std::move(onConfirm)) {}

void DialogTipsWithCancel::showEvent(QShowEvent *event) {
  shell::DialogTipsWithCancel::showEvent(event);
  // The keyboard comes to the dialog once its first frame is up.
  QPointer<DialogTipsWithCancel> self(this);
  // The dialog may be deleted or already closing when this call runs, hence the guarded pointer
  // and the check of the shown flag.
  core::clock().callAfter(0, this, [self] {
    if (self && self->isShownFlag())
      self->setFocus(Qt::OtherFocusReason);
  });
}

void DialogTipsWithCancel::answer(const std::function<void()> &callback) {
  if (!isShownFlag())
    return;  // already closing: one answer only
  // The close starts before the callback, so a callback that leads back here finds the dialog
  // closing and gives no second answer.
  startClose();
  if (callback)
    callback();
}

void DialogTipsWithCancel::keyPressEvent(QKeyEvent *event) {
  switch (event->key()) {
    case Qt::Key_Escape:
      event->accept();
      answer(_onCancel);
      return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      event->accept();
      answer(_onConfirm);
      return;
    default:
      event->ignore();
  }
}

ShowDialogTips::ShowDialogTips(shell::TipRecord tip, QString type, std::function<void()> onConfirm,
                               std::function<void()> onCancel, std::function<void()> onExtra,
                               QString extraButtonText)
    : _tip(std::move(tip)),
      _type(std::move(type)),
      _onConfirm(std::move(onConfirm)),
      _onCancel(std::move(onCancel)),
      _onExtra(std::move(onExtra)),
      _extraButtonText(std::move(extraButtonText)) {}

shell::OverlayControllers &ShowDialogTips::overlayControllers() {
  // No destructor runs for it at exit, when the QApplication its widgets need may already be gone.
  static shell::OverlayControllers *own = new shell::OverlayControllers();  // kept for the whole run
  return *own;
}

QWidget *ShowDialogTips::show() {
  // Looks the key up with find(), so a missing key gives false and is not inserted into the
  // record.
  const auto has = [this](const char *key, bool (nlohmann::ordered_json::*kind)() const noexcept) {
    const auto it = _tip.find(key);
    return it != _tip.end() && ((*it).*kind)();
  };
  if (!_tip.is_object() || !has("showMessage", &nlohmann::ordered_json::is_string) ||
      !has("code", &nlohmann::ordered_json::is_string) ||
      !has("iconType", &nlohmann::ordered_json::is_boolean)) {
    sdk_func::error(
        QStringLiteral("[help_widget.ShowDialogTips] tip record needs a text showMessage and code "
                       "and a bool iconType"),
        QString::fromStdString(_tip.dump()));
    return nullptr;
  }
  const QString message = QString::fromStdString(_tip["showMessage"].get<std::string>());
  const QString code = QString::fromStdString(_tip["code"].get<std::string>());
  const bool iconType = _tip["iconType"].get<bool>();
  shell::OverlayControllers &slot = overlayControllers();
  std::unique_ptr<QWidget> dialog;
  if (_type == QLatin1String("tips")) {
    // The message dialog is given none of the callbacks, so for "tips" they have no effect.
    dialog = std::make_unique<DialogTips>(slot, message, iconType, code);
  } else {
    auto question =
        std::make_unique<DialogTipsWithCancel>(slot, message, iconType, code, _onCancel, _onConfirm);
    if (_onExtra)
      question->addThirdButton(_extraButtonText, _onExtra);
    dialog = std::move(question);
  }
  QWidget *shown = dialog.get();
  slot.showOverlay(std::move(dialog));  // not awaited; answers come through the callbacks
  // The raw pointer was taken before ownership moved to the slot; here it is just compared, and
  // the caller gets null if the slot holds another entry.
  return slot.entry() == shown ? shown : nullptr;
}

}  // namespace help_widget
