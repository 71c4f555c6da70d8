#include "mobile_label_editor_pages/panels/source_editor_blocks.h"

#include "i18n/app_localization.h"
#include "shell/overlay_controllers.h"
#include "shell/widgets/design_units.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace source_editor_blocks {

namespace {}  // namespace

// Blocks are made before they are placed: the units are the root window's.
ui_widgets::DesignUnits blockUnits() {
  return ui_widgets::DesignUnits::of(shell::overlay_host::root());
}

QWidget *toggle(const QString &text, bool selected, std::function<void()> onTap) {
  const ui_widgets::DesignUnits units = blockUnits();
  auto *button = new QPushButton(text);
  button->setFocusPolicy(Qt::NoFocus);
  button->setCursor(Qt::PointingHandCursor);
  button->setProperty("selected", selected);
  button->setStyleSheet(
      QStringLiteral("QPushButton { color: %1; background: %2; border: none; border-radius: %3px; "
                     "font-size: %4px; padding: %5px %6px; }")
          .arg(selected ? QStringLiteral("#FFFFFF") : QStringLiteral("#9E9E9E"))
          .arg(selected ? QStringLiteral("#516685") : QStringLiteral("#333333"))
          .arg(qRound(units.r(6)))
          .arg(qRound(units.sp(12)))
          .arg(qRound(units.h(5)))
          .arg(qRound(units.w(10))));
  button->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
  QObject::connect(button, &QPushButton::clicked, button, [onTap = std::move(onTap)] {
    if (onTap) {
      onTap();
    }
  });
  return button;
}

QWidget *row(const QString &text, QWidget *control) {
  const ui_widgets::DesignUnits units = blockUnits();
  auto *box = new QWidget;
  auto *layout = new QHBoxLayout(box);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(qRound(units.w(8)));
  QLabel *caption = label(text);
  caption->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  layout->addWidget(caption, 1);
  layout->addWidget(control);
  return box;
}

QLabel *label(const QString &text) {
  const ui_widgets::DesignUnits units = blockUnits();
  auto *caption = new QLabel(text);
  caption->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  caption->setStyleSheet(QStringLiteral("color: #9E9E9E; font-size: %1px;").arg(qRound(units.sp(12))));
  return caption;
}

QWidget *hintBox(const QString &text) {
  const ui_widgets::DesignUnits units = blockUnits();
  auto *box = new QLabel(text);
  box->setObjectName(QStringLiteral("sourceEditorHintBox"));
  box->setWordWrap(true);
  box->setStyleSheet(QStringLiteral("QLabel { color: #9E9E9E; font-size: %1px; background: #252525; "
                                    "border-radius: %2px; padding: %3px; }")
                         .arg(qRound(units.sp(11)))
                         .arg(qRound(units.r(8)))
                         .arg(qRound(units.w(10))));
  return box;
}

QLabel *preview(const MobileDataLinker &linker) {
  const ui_widgets::DesignUnits units = blockUnits();
  auto *box = new QLabel(i18n::tr(QStringLiteral("mobileLabelEditorPreviewValue"),
                                  {{QStringLiteral("value"), linker.getDisplayData(0)}}));
  box->setObjectName(QStringLiteral("sourceEditorPreview"));
  box->setWordWrap(true);
  box->setStyleSheet(QStringLiteral("QLabel { color: white; font-size: %1px; background: #252525; "
                                    "border-radius: %2px; padding: %3px; }")
                         .arg(qRound(units.sp(12)))
                         .arg(qRound(units.r(8)))
                         .arg(qRound(units.w(10))));
  return box;
}

}  // namespace source_editor_blocks

DialogField::DialogField(const QString &value, const QString &hint,
                         std::function<void(const QString &)> onChanged, QWidget *parent)
    : QWidget(parent), _value(value), _onChanged(std::move(onChanged)) {
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  _controller = new QLineEdit(value);
  _controller->setPlaceholderText(hint);
  _controller->installEventFilter(this);
  layout->addWidget(_controller);
  connect(_controller, &QLineEdit::textEdited, this, [this](const QString &text) {
    if (_onChanged) {
      _onChanged(text);
    }
  });
  restyle();
}

void DialogField::setValue(const QString &value) {
  if (value != _value && value != _controller->text()) {
    _controller->setText(value);
  }
  _value = value;
}

QString DialogField::text() const {
  return _controller->text();
}

bool DialogField::eventFilter(QObject *watched, QEvent *event) {
  if (watched == _controller && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
    restyle();
  }
  return QWidget::eventFilter(watched, event);
}

void DialogField::restyle() {
  const ui_widgets::DesignUnits units = source_editor_blocks::blockUnits();
  _controller->setMinimumHeight(qRound(units.h(42)));
  _controller->setStyleSheet(
      QStringLiteral("QLineEdit { color: white; background: #252525; border: 1px solid %1; "
                     "border-radius: %2px; padding: 0 %3px; font-size: %4px; }")
          .arg(_controller->hasFocus() ? QStringLiteral("#516685") : QStringLiteral("#444444"))
          .arg(qRound(units.r(8)))
          .arg(qRound(units.w(10)))
          .arg(qRound(units.sp(14))));
}
