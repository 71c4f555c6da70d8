/*
 * Lays a dialog frame over the whole widget and turns its controls into two callbacks, cancel and
 * confirm. Edits are copied into _input, which the confirm button sends, while the field's submit
 * brings its own text. The layer neither hides nor closes itself: that is left to the callbacks.
 */
#include "assistant_pages/omi_session_rename_layer.h"

#include "i18n/app_localization.h"
#include "mobile_pages/mobile_functional_dialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>

namespace {

// The phone dialog over the page dimmed to half; a press beside the panel cancels.
class RenameFrame : public MobileFunctionalDialog {
 public:
  RenameFrame(QWidget *title, QWidget *content, const QList<QWidget *> &actions, std::function<void()> onDim,
              QWidget *parent)
      : MobileFunctionalDialog(title, content, actions, false, parent), _onDim(std::move(onDim)) {}

 protected:
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0, 0, 0, 128));
  }
  void mousePressEvent(QMouseEvent *event) override {
    // Accepting the press keeps it from travelling on to the parent widgets, even when it lands on
    // the panel's margin and cancels nothing.
    event->accept();
    if (!panel()->geometry().contains(event->position().toPoint()) && _onDim) {
      _onDim();
    }
  }

 private:
  std::function<void()> _onDim;
};

}  // namespace

OmiSessionRenameLayer::OmiSessionRenameLayer(const QString &currentTitle, std::function<void()> onCancel,
                                             std::function<void(QString)> onConfirm, QWidget *parent)
    : QWidget(parent),
      _input(currentTitle),
      _onCancel(std::move(onCancel)),
      _onConfirm(std::move(onConfirm)) {
  DialogTextField::Options options;
  options.hint = i18n::tr(QStringLiteral("omiRenameSessionHint"));
  _field = MobileFunctionalDialog::textField(
      currentTitle, [this](const QString &text) { _input = text; },
      [this](const QString &text) {
        // Stored before the callback runs, so that input() already agrees with the title handed
        // over.
        _input = text;
        if (_onConfirm) {
          _onConfirm(_input);
        }
      },
      options);
  QPushButton *cancel = MobileFunctionalDialog::cancelButton([this] {
    if (_onCancel) {
      _onCancel();
    }
  });
  _confirm = MobileFunctionalDialog::primaryButton(i18n::tr(QStringLiteral("confirm")), [this] {
    if (_onConfirm) {
      _onConfirm(_input);
    }
  });
  // Built last because it takes the field and both buttons as arguments.
  _dialog = new RenameFrame(
      MobileFunctionalDialog::titleText(i18n::tr(QStringLiteral("rename"))), _field, {cancel, _confirm},
      [this] {
        if (_onCancel) {
          _onCancel();
        }
      },
      this);
}

QWidget *OmiSessionRenameLayer::dialogPanel() const {
  return _dialog->panel();
}

void OmiSessionRenameLayer::resizeEvent(QResizeEvent *) {
  // No layout manages the dialog, so it is stretched here; the dimming and the press area cover
  // just what this geometry covers.
  _dialog->setGeometry(rect());
}
