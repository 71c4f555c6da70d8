/*
 * Builds one element's segment chips and an add button in the constructor, from the element and
 * the controller's selected segment at that moment. A tap on a chip, its close button or the add
 * button runs the matching callback, or the controller's code operation when that callback is
 * empty, and then reports through after(). Nothing here refreshes existing chips, so the host has
 * to build a new row to show a change. Without segments, or when the element is gone, a hint takes
 * the strip's place and _strip stays null.
 */
#include "mobile_label_editor_pages/panels/linker_chips_row.h"

#include "i18n/app_localization.h"
#include "mobile_label_editor/codes_and_data/mobile_label_codes_and_data.h"
#include "mobile_label_editor/mobile_label_content_editor_controller.h"
#include "mobile_label_editor_pages/panels/data_linker_chip_label.h"
#include "mobile_label_editor_pages/panels/linker_chip_strip.h"
#include "mobile_label_editor_pages/panels/source_editor_blocks.h"
#include "shell/widgets/design_units.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include <algorithm>
#include <cmath>

namespace {

// Rounds to the nearest pixel, halves away from zero: 10.5 gives 11.
int chipRowPx(qreal v) {
  return int(std::lround(v));
}

}  // namespace

LinkerChipsRow::LinkerChipsRow(QPointer<MobileLabelContentEditorController> controller,
                               std::weak_ptr<const MobileShape> shape, LinkerChipsRowParams params,
                               QWidget *parent)
    : QWidget(parent),
      _controller(std::move(controller)),
      _shape(std::move(shape)),
      _params(std::move(params)) {
  const ui_widgets::DesignUnits units = source_editor_blocks::blockUnits();
  const int height = chipRowPx(units.w(kHeight));
  setFixedHeight(height);
  auto *row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(chipRowPx(units.w(8)));

  // Locking keeps the element alive while the row reads it. An expired element counts as 0
  // segments and gets the hint.
  const std::shared_ptr<const MobileShape> element = _shape.lock();
  const int count = element ? int(element->dataLinkers.size()) : 0;
  if (count == 0) {
    auto *hint = new QLabel(i18n::tr(QStringLiteral("mobileDataSourceAddSegmentHint")));
    hint->setObjectName(QStringLiteral("linkerChipsHint"));
    hint->setWordWrap(true);
    hint->setStyleSheet(QStringLiteral("color: #7F7F7F; font-size: %1px; background: transparent;")
                            .arg(chipRowPx(units.sp(12))));
    row->addWidget(hint, 1);
  } else {
    // An index outside the segments is pulled back in: with 3 segments, 5 gives 2 and -1 gives 0.
    // The clamp needs count - 1 to be at least 0, which this branch ensures.
    const int selected =
        std::clamp(_controller ? _controller->codes().selectedLinkerIndex() : 0, 0, count - 1);
    // Both arms are spelled as weak_ptr so that the conditional has one type. Without a controller
    // the strip gets an empty one and reveals after the layout events.
    _strip = new LinkerChipStrip(_controller ? std::weak_ptr<FrameScheduler>(_controller->frameScheduler())
                                             : std::weak_ptr<FrameScheduler>());
    _strip->setFixedHeight(height);
    row->addWidget(_strip, 1);
    const MobileDataLinkerList segments(element->dataLinkers);
    _strip->setItems(count, selected, units.w(8), [this, segments, selected, count](int index) {
      // A single segment makes count >= 2 false, so the last remaining chip has no close button.
      return buildChip(index, index == selected, count >= 2,
                       data_linker_chip_label::mobileLinkerChipLabel(segments[std::size_t(index)]));
    });
  }

  _add = new QPushButton(QStringLiteral("+"));
  _add->setObjectName(QStringLiteral("linkerChipsAdd"));
  _add->setToolTip(i18n::tr(QStringLiteral("DEF_LANG_ADD")));
  _add->setAccessibleName(i18n::tr(QStringLiteral("DEF_LANG_ADD")));
  _add->setFocusPolicy(Qt::NoFocus);
  _add->setCursor(Qt::PointingHandCursor);
  _add->setFixedSize(height, height);
  _add->setStyleSheet(QStringLiteral("QPushButton { background: #323232; color: #9E9E9E; border: none; "
                                     "border-radius: %1px; font-size: %2px; padding: 0; }")
                          .arg(chipRowPx(units.w(4)))
                          .arg(chipRowPx(units.sp(20))));
  connect(_add, &QPushButton::clicked, this, [this] {
    if (_params.onAdd) {
      _params.onAdd();
    } else if (_controller) {
      _controller->codes().addLinkerToSelectedCode();
    }
    after();
  });
  row->addWidget(_add, 0, Qt::AlignVCenter);
}

// The chip's look is fixed from the arguments when it is built. It is returned without a parent,
// so the caller has to take it over.
QWidget *LinkerChipsRow::buildChip(int index, bool selected, bool closable, const QString &caption) {
  const ui_widgets::DesignUnits units = source_editor_blocks::blockUnits();
  // The whole chip is one button, so taps anywhere on it select and accessibility
  // announces a button with its checked state as the selection.
  auto *chip = new QPushButton;
  chip->setObjectName(QStringLiteral("linkerChip%1").arg(index));
  chip->setCheckable(true);
  chip->setChecked(selected);
  chip->setFocusPolicy(Qt::NoFocus);
  chip->setCursor(Qt::PointingHandCursor);
  chip->setAccessibleName(caption);
  chip->setMinimumHeight(chipRowPx(units.w(kHeight)));
  // The selector names this chip's object name because a plain QPushButton rule would also reach
  // the close button nested inside it.
  chip->setStyleSheet(
      QStringLiteral("QPushButton#%1 { background: %2; border: none; border-radius: %3px; }")
          .arg(chip->objectName(), selected ? QStringLiteral("#516685") : QStringLiteral("#323232"))
          .arg(chipRowPx(units.w(4))));
  auto *inner = new QHBoxLayout(chip);
  // A closable chip needs no right margin: the close button's own width already keeps the caption
  // off the edge.
  inner->setContentsMargins(chipRowPx(units.w(12)), 0, closable ? 0 : chipRowPx(units.w(12)), 0);
  inner->setSpacing(chipRowPx(units.w(4)));
  auto *label = new QLabel;
  label->setObjectName(QStringLiteral("linkerChipCaption"));
  label->setAttribute(Qt::WA_TransparentForMouseEvents);
  QFont font = label->font();
  // QFont rejects a pixel size of zero or less, so a tiny scale still yields 1.
  font.setPixelSize(std::max(1, chipRowPx(units.sp(12))));
  label->setFont(font);
  label->setText(caption);
  label->setStyleSheet(QStringLiteral("color: %1; background: transparent;")
                           .arg(selected ? QStringLiteral("#FFFFFF") : QStringLiteral("#A3A3A3")));
  inner->addWidget(label);
  const std::weak_ptr<const MobileShape> shapeRef = _shape;
  if (closable) {
    auto *close = new QPushButton(QStringLiteral("\u2715"));
    close->setObjectName(QStringLiteral("linkerChipClose"));
    close->setToolTip(i18n::tr(QStringLiteral("mobileLabelEditorDelete")));
    close->setAccessibleName(i18n::tr(QStringLiteral("mobileLabelEditorDelete")));
    close->setFocusPolicy(Qt::NoFocus);
    // The close button takes its own presses, so closing a chip does not also select it.
    const int side = chipRowPx(units.w(44));
    close->setMinimumSize(side, side);
    close->setStyleSheet(
        QStringLiteral("QPushButton { background: transparent; color: #9E9E9E; border: none; padding: 0; "
                       "font-size: %1px; }")
            .arg(chipRowPx(units.sp(14))));
    connect(close, &QPushButton::clicked, this, [this, index] {
      if (_params.onRemove) {
        _params.onRemove(index);
      } else if (_controller) {
        _controller->codes().removeLinkerFromSelectedCode(index);
      }
      after();
    });
    inner->addWidget(close);
  }
  // A push button sizes itself by its own text, not by the layout inside it.
  chip->setFixedWidth(inner->sizeHint().width());
  connect(chip, &QPushButton::clicked, this, [this, chip, index, selected] {
    // A checkable button flips itself before clicked is sent, so a tap on the selected chip would
    // show it unchecked. This puts back the state it was built with.
    chip->setChecked(selected);  // the host's rebuild shows the new selection
    if (_params.onSelect) {
      _params.onSelect(index);
    } else if (_controller) {
      _controller->codes().setSelectedLinkerIndex(index);
    }
    after();
  });
  return chip;
}

// Null while the hint is shown; a null from the strip passes through the cast as null.
QPushButton *LinkerChipsRow::chip(int index) const {
  return _strip ? qobject_cast<QPushButton *>(_strip->chip(index)) : nullptr;
}

// Looks the button up by the object name that buildChip() gives it, so the two strings must stay
// equal.
QPushButton *LinkerChipsRow::closeButton(int index) const {
  QPushButton *c = chip(index);
  return c ? c->findChild<QPushButton *>(QStringLiteral("linkerChipClose")) : nullptr;
}

// Runs last in the three click handlers, whichever branch did the work. A tap on the chip that is
// already selected reports too, so onChanged does not prove that something changed.
void LinkerChipsRow::after() {
  if (_params.onChanged) {
    _params.onChanged();
  }
}
