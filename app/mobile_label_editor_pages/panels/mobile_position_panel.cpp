/*
 * Builds a scrolling column of controls that position the selected element, and turns their taps
 * into calls on the editor controller. A tap goes to a handler such as nudge or enterField, which
 * checks the locks and passes the edit on to the editing or codes part. Change signals from the
 * document, the editing part and the unit preference come back through scheduleRebuild, and
 * rebuild replaces the whole column with one made from current values. The first build waits until
 * the panel is shown. The index given to a field or button in rebuild is the one its handler
 * switches on, so tables and handlers must keep the same order.
 */
#include "mobile_label_editor_pages/panels/mobile_position_panel.h"

#include "core/service_locator.h"
#include "i18n/app_localization.h"
#include "mobile_label_editor/codes_and_data/mobile_label_codes_and_data.h"
#include "mobile_label_editor/document/mobile_label_document.h"
#include "mobile_label_editor/editing/mobile_label_editing.h"
#include "mobile_label_editor/mobile_connect_each.h"
#include "mobile_label_editor/mobile_label_content_editor_controller.h"
#include "mobile_label_editor/mobile_shape.h"
#include "mobile_label_editor/setup/editor_unit.h"
#include "mobile_label_editor_pages/panels/label_editor_dropdown.h"
#include "mobile_label_editor_pages/panels/number_input_widget.h"
#include "mobile_label_editor_pages/panels/panel_callback_guard.h"
#include "mobile_label_editor_pages/panels/panel_content_frame.h"
#include "mobile_label_editor_pages/panels/selected_shape.h"
#include "mobile_pages/mobile_toast.h"
#include "shell/widgets/design_units.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMetaObject>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

constexpr double kPositionPanelHeight = 620;
constexpr double kPositionButtonSide = 42;
// In the order of the rotation list's entries: the index picked there is looked up here, and
// shownRotationIndex searches back the other way.
constexpr int kRotationPresets[] = {0, 90, 180, 270};

// The enabled flag affects the colours alone; the button still sends clicks unless the caller also
// disables it. Nudge and alignment buttons rely on their handlers to refuse a tap, while the layer
// buttons are disabled as well.
QToolButton *positionButton(const QString &glyph, bool enabled, bool highlighted,
                            const ui_widgets::DesignUnits &units) {
  auto *button = new QToolButton;
  button->setText(glyph);
  // Without focus of its own, a tapped button does not take the keyboard focus from a number
  // field.
  button->setFocusPolicy(Qt::NoFocus);
  button->setCursor(Qt::PointingHandCursor);
  const int side = qRound(units.w(kPositionButtonSide));
  button->setFixedSize(side, side);
  const QString colour = !enabled ? QStringLiteral("#5A5A5E") : QStringLiteral("white");
  button->setStyleSheet(
      QStringLiteral("QToolButton { color: %1; background: %2; border-radius: %3px; "
                     "font-size: %4px; }")
          .arg(colour)
          .arg(highlighted && enabled ? QStringLiteral("#2F80ED") : QStringLiteral("#3A3A3C"))
          .arg(qRound(units.r(8)))
          .arg(qRound(units.sp(16))));
  return button;
}

// A row caption cut with an ellipsis when its third of the row is too narrow; the whole
// caption is its tooltip.
class PositionCaption : public QLabel {
 public:
  explicit PositionCaption(const QString &text) : _full(text) {
    setToolTip(text);
    setText(text);
    setMinimumWidth(0);
    // The Ignored policy keeps the text's length out of the row's width sharing, so a long caption
    // is cut instead of squeezing the number field.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  }

 protected:
  void resizeEvent(QResizeEvent *event) override {
    QLabel::resizeEvent(event);
    // Cut from the full caption and not from the text shown, so the missing part returns when the
    // row grows wider.
    setText(fontMetrics().elidedText(_full, Qt::ElideRight, width()));
  }

 private:
  QString _full;
};

// True for whatever is not a multiple of 180 after rounding to whole degrees: 90, -90 and 270 give
// true, as does 45, while 0, 180 and 359.8 give false. An angle that is not finite counts as
// upright.
bool sidewaysRotation(double degrees) {
  return std::isfinite(degrees) && std::fmod(std::abs(std::round(degrees)), 180.0) != 0.0;
}

}  // namespace

MobilePositionPanel::MobilePositionPanel(QWidget *parent) : QWidget(parent) {
  setObjectName(QStringLiteral("mobilePositionPanel"));
  // The controller may be absent. The panel then still builds, with zeros in its fields and its
  // handlers doing nothing.
  _controller = core::ServiceLocator::instance().tryFind<MobileLabelContentEditorController>();
  auto *outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  if (_controller) {
    using C = MobileLabelContentEditorController;
    connectEach(&_controller->document(),
                {&MobileLabelDocument::shapesChanged, &MobileLabelDocument::textRotationDegChanged}, this,
                [this] { scheduleRebuild(); });
    connectEach(&_controller->editing(),
                {&MobileLabelEditing::selectedShapeIndexChanged, &MobileLabelEditing::positionPanelXChanged,
                 &MobileLabelEditing::positionPanelYChanged, &MobileLabelEditing::positionPanelWidthChanged,
                 &MobileLabelEditing::positionPanelHeightChanged, &MobileLabelEditing::lastAlignTypeChanged},
                this, [this] { scheduleRebuild(); });
  }
  // Connected with or without a controller, because the captions and fields show the unit in both
  // cases.
  connect(&EditorUnitPreference::instance(), &EditorUnitPreference::unitChanged, this,
          [this] { scheduleRebuild(); });
}

void MobilePositionPanel::showEvent(QShowEvent *event) {
  QWidget::showEvent(event);
  // Later shows skip this; from then on the change signals keep the column current.
  if (!_rebuild.isBuilt()) {
    rebuild();
  }
}

// The pointer owns nothing, so callers look the shape up afresh instead of keeping it across an
// edit.
const MobileShape *MobilePositionPanel::selectedShape() const {
  return selectedShapeOf(_controller).get();
}

// Without a controller all movement counts as locked. An index of -2 is locked even though no
// shape stands behind it; with another index and no shape, movement stays allowed.
bool MobilePositionPanel::isMovementLocked() const {
  if (!_controller) {
    return true;
  }
  const MobileShape *shape = selectedShape();
  return _controller->editing().selectedShapeIndex() == -2 || (shape && shape->locked);
}

bool MobilePositionPanel::isFieldLocked() const {
  const MobileShape *shape = selectedShape();
  return shape && shape->locked;
}

// The angle is rounded before an exact match, so 89.6 shows as 90 at index 1, whereas 45 or 360
// matches no entry and shows index 0.
int MobilePositionPanel::shownRotationIndex() const {
  if (!_controller) {
    return 0;
  }
  const MobileShape *shape = selectedShape();
  const double degrees = shape ? shape->rotation : _controller->document().textRotationDeg();
  // Tested before lround, whose result for NaN or infinity is unspecified.
  if (!std::isfinite(degrees)) {
    return 0;
  }
  const int rounded = int(std::lround(degrees));
  for (int i = 0; i < 4; ++i) {
    if (rounded == kRotationPresets[i]) {
      return i;
    }
  }
  return 0;
}

// Front is the end of the shapes list. Of three shapes, the one at index 2 can only go backward,
// the one at index 0 only forward, and the one at index 1 both ways. A single shape has all four
// buttons off.
bool MobilePositionPanel::isLayerButtonEnabled(int button) const {
  if (!selectedShape()) {
    return false;
  }
  const int index = _controller->editing().selectedShapeIndex();
  const int last = int(_controller->document().shapes().size()) - 1;
  return button <= 1 ? index < last : index > 0;
}

void MobilePositionPanel::nudge(const QString &direction) {
  if (!_controller || isMovementLocked()) {
    return;
  }
  const bool inch = EditorUnitPreference::instance().unit() == EditorUnit::inch;
  // Both steps are in millimetres; the display unit only picks which one is used. A tap moves the
  // element by 0.1 mm, or by 0.127 mm when inches are shown.
  _controller->editing().moveSelectedShape(direction, inch ? kNudgeStepInchMm : kNudgeStepMm);
}

// The value is in millimetres whatever unit is displayed. The panel value is set first and then
// synced, as the sync call carries no number itself. The range check up front means that the
// default case below stands for field 3 alone.
void MobilePositionPanel::enterField(int field, double mm) {
  if (!_controller || isFieldLocked() || field < 0 || field > 3) {
    return;
  }
  switch (field) {
    case 0:
      _controller->editing().setPositionPanelX(mm);
      _controller->editing().syncPositionFromPanel();
      break;
    case 1:
      _controller->editing().setPositionPanelY(mm);
      _controller->editing().syncPositionFromPanel();
      break;
    case 2:
      _controller->editing().setPositionPanelWidth(mm);
      _controller->editing().syncSizeFromPanel(true);
      break;
    default:
      _controller->editing().setPositionPanelHeight(mm);
      _controller->editing().syncSizeFromPanel(false);
      break;
  }
}

// Rebuild uses this to choose the row with module stepping, and stepBarcodeWidth to refuse a step,
// so both follow one rule. The result -1 equals no row index, so without such a barcode no row is
// special.
int MobilePositionPanel::barcodeWidthField() const {
  const MobileShape *shape = selectedShape();
  if (!shape || shape->type != MobileShapeType::barcode || shape->locked) {
    return -1;
  }
  return sidewaysRotation(shape->rotation) ? 3 : 2;
}

void MobilePositionPanel::stepBarcodeWidth(int direction) {
  if (!_controller || barcodeWidthField() < 0) {
    return;
  }
  // The step is tried first, and a reason is looked up only after it fails. If there is none to
  // give, the tap ends silently.
  if (_controller->codes().stepSelectedBarcodeWidthFromPanel(direction)) {
    return;
  }
  if (const std::optional<QString> reason = _controller->codes().barcodeWidthStepBlockedReason(direction)) {
    OmiNotify::info(QString(), i18n::tr(*reason));
  }
}

void MobilePositionPanel::chooseRotation(int index) {
  if (!_controller || isMovementLocked() || index < 0 || index > 3) {
    return;
  }
  // An index of -2 was already turned away by isMovementLocked, so the negative indexes left here
  // rotate the text layer in degrees. A selected shape is given the preset's index instead of its
  // angle.
  if (_controller->editing().selectedShapeIndex() < 0) {
    _controller->editing().setTextLayerRotationDeg(kRotationPresets[index]);
  } else {
    _controller->editing().setSelectedRotationPresetIndex(index);
  }
}

void MobilePositionPanel::tapLayerButton(int button) {
  // Checked again at the tap, because the button's enabled state dates from the last rebuild and
  // the selection may have changed since.
  if (!isLayerButtonEnabled(button)) {
    return;
  }
  switch (button) {
    case 0:
      _controller->editing().bringToFront();
      break;
    case 1:
      _controller->editing().bringForward();
      break;
    case 2:
      _controller->editing().bringBackward();
      break;
    default:
      _controller->editing().bringToBack();
      break;
  }
}

// The index passes through unchanged as the alignment type. A change of lastAlignType then leads
// to a rebuild that highlights the button.
void MobilePositionPanel::tapAlign(int alignType) {
  if (!_controller || isMovementLocked()) {
    return;
  }
  _controller->editing().alignTextWidget(alignType);
}

void MobilePositionPanel::scheduleRebuild() {
  _rebuild.request(this, [this] { rebuild(); });
}

// Makes the complete new column first and swaps it in at the end, so the old one stays in place
// until its replacement is ready.
void MobilePositionPanel::rebuild() {
  _rebuild.markBuilt();
  const ui_widgets::DesignUnits units = ui_widgets::DesignUnits::of(this);
  auto *scroll = new QScrollArea;
  scroll->setObjectName(QStringLiteral("positionPanelContent"));
  scroll->setFrameShape(QFrame::NoFrame);
  // The body follows the viewport's width, which suits the hidden horizontal bar: captions are cut
  // to fit rather than running out of view.
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // A phone column: it scrolls by drag and wheel, without a desktop scroll bar.
  scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setFixedHeight(qRound(units.h(kPositionPanelHeight)));
  scroll->setStyleSheet(
      QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
  auto *body = new QWidget;
  auto *column = new QVBoxLayout(body);
  column->setContentsMargins(qRound(units.w(16)), qRound(units.h(8)), qRound(units.w(16)),
                             qRound(units.h(8)));
  column->setSpacing(qRound(units.h(8)));
  scroll->setWidget(body);
  const QString captionCss = QStringLiteral("color: white; font-size: %1px;").arg(qRound(units.sp(14)));
  const bool movementLocked = isMovementLocked();
  // The callbacks given to the fields and the rotation list are not connections that Qt cuts when
  // the panel goes, so they check this pointer before use.
  QPointer<MobilePositionPanel> self(this);

  // 1. Nudge pad.
  auto *pad = new QGridLayout;
  pad->setSpacing(qRound(units.w(6)));
  const struct {
    const char *direction;
    const char *glyph;
    int row;
    int column;
  } arrows[] = {{"up", "↑", 0, 1}, {"left", "←", 1, 0}, {"down", "↓", 1, 1}, {"right", "→", 1, 2}};
  for (const auto &arrow : arrows) {
    auto *button = positionButton(QString::fromUtf8(arrow.glyph), !movementLocked, false, units);
    button->setObjectName(QStringLiteral("positionArrow_") + QLatin1String(arrow.direction));
    const QString direction = QString::fromLatin1(arrow.direction);
    connect(button, &QToolButton::clicked, this, [self, direction] {
      if (self) {
        panel_callback_guard::run("MobilePositionPanel nudge", [&] { self->nudge(direction); });
      }
    });
    pad->addWidget(button, arrow.row, arrow.column);
  }
  auto *padRow = new QHBoxLayout;
  padRow->addStretch(1);
  padRow->addLayout(pad);
  padRow->addStretch(1);
  column->addLayout(padRow);

  // 2. X, Y, W and H, shown and typed in the display unit.
  const bool inch = EditorUnitPreference::instance().unit() == EditorUnit::inch;
  const QString unit = inch ? QStringLiteral("in") : QStringLiteral("mm");
  // The row number is the field number that enterField takes: 0 and 1 for the position, 2 for the
  // width, 3 for the height.
  const struct {
    const char *key;
    double value;
  } fields[] = {
      {"mobileLabelEditorPositionX", _controller ? _controller->editing().positionPanelX() : 0},
      {"mobileLabelEditorPositionY", _controller ? _controller->editing().positionPanelY() : 0},
      {"mobileLabelEditorWidthMm", _controller ? _controller->editing().positionPanelWidth() : 0},
      {"mobileLabelEditorHeightMm", _controller ? _controller->editing().positionPanelHeight() : 0},
  };
  const int barcodeField = barcodeWidthField();
  for (int i = 0; i < 4; ++i) {
    auto *row = new QHBoxLayout;
    QString captionText = i18n::tr(QString::fromLatin1(fields[i].key), {{QStringLiteral("unit"), unit}});
    if (i == barcodeField) {
      // A multiplier of 3 adds "×3" to the caption. The shape cannot be null here, since
      // barcodeWidthField returns a row only for a selected barcode.
      captionText += QStringLiteral("  ×") + QString::number(selectedShape()->effectiveBarcodeXDimension());
    }
    auto *caption = new PositionCaption(captionText);
    caption->setObjectName(QStringLiteral("positionCaption_%1").arg(i));
    caption->setStyleSheet(captionCss);
    NumberInputParams params;
    params.value = fields[i].value;
    params.min = 0;
    params.step = 0.1;
    params.useDisplayUnit = true;
    params.onChanged = [self, i](double mm) {
      if (self) {
        panel_callback_guard::run("MobilePositionPanel field", [&] { self->enterField(i, mm); });
      }
    };
    if (i == barcodeField) {
      // Minus and plus step the barcode by whole modules instead of by the step.
      params.onStep = [self](int direction) {
        if (self) {
          panel_callback_guard::run("MobilePositionPanel barcode width",
                                    [&] { self->stepBarcodeWidth(direction); });
        }
      };
    }
    auto *field = new NumberInputWidget(params);
    field->setObjectName(QStringLiteral("positionField_%1").arg(i));
    row->addWidget(caption, 1);
    row->addWidget(field, 2);
    column->addLayout(row);
  }

  // 3. Rotation.
  auto *rotationRow = new QHBoxLayout;
  auto *rotationCaption = new QLabel(i18n::tr(QStringLiteral("mobileLabelEditorRotation")));
  rotationCaption->setStyleSheet(captionCss);
  LabelEditorDropdownParams rotation;
  rotation.width = 150;
  rotation.height = 36;
  // Same order as kRotationPresets, since only the index is handed back.
  rotation.items = {QStringLiteral("0°"), QStringLiteral("90°"), QStringLiteral("180°"),
                    QStringLiteral("270°")};
  rotation.selectedIndex = shownRotationIndex();
  rotation.onChanged = [self](int index) {
    if (self) {
      panel_callback_guard::run("MobilePositionPanel rotation", [&] { self->chooseRotation(index); });
    }
  };
  auto *rotationList = new LabelEditorDropdown(rotation);
  rotationList->setObjectName(QStringLiteral("positionRotation"));
  rotationRow->addWidget(rotationCaption, 1);
  rotationRow->addWidget(rotationList);
  column->addLayout(rotationRow);

  // 4. Layer order.
  auto *layerRow = new QHBoxLayout;
  auto *layerCaption = new QLabel(i18n::tr(QStringLiteral("mobileLabelEditorLayer")));
  layerCaption->setStyleSheet(captionCss);
  layerRow->addWidget(layerCaption, 1);
  // In the order of the cases in tapLayerButton: front, forward, backward, back.
  const struct {
    const char *tooltip;
    const char *glyph;
  } layers[] = {{"mobileLabelEditorBringToFront", "⤒"},
                {"mobileLabelEditorBringForward", "↑"},
                {"mobileLabelEditorSendBackward", "↓"},
                {"mobileLabelEditorSendToBack", "⤓"}};
  for (int i = 0; i < 4; ++i) {
    const bool enabled = isLayerButtonEnabled(i);
    auto *button = positionButton(QString::fromUtf8(layers[i].glyph), enabled, false, units);
    button->setObjectName(QStringLiteral("positionLayer_%1").arg(i));
    button->setToolTip(i18n::tr(QString::fromLatin1(layers[i].tooltip)));
    button->setEnabled(enabled);
    connect(button, &QToolButton::clicked, this, [self, i] {
      if (self) {
        panel_callback_guard::run("MobilePositionPanel layer", [&] { self->tapLayerButton(i); });
      }
    });
    layerRow->addWidget(button);
  }
  column->addLayout(layerRow);

  // 5. Alignment grid.
  auto *grid = new QGridLayout;
  grid->setSpacing(qRound(units.w(8)));
  const char *alignGlyphs[] = {"⇤", "⇹", "⇥", "⤒", "⇳", "⤓", "≡←", "≡", "≡→"};
  // Without a controller this is 0, but movement is then locked and positionButton leaves a locked
  // button without a highlight.
  const int lastAlign = _controller ? _controller->editing().lastAlignType() : 0;
  for (int i = 0; i < 9; ++i) {
    auto *button = positionButton(QString::fromUtf8(alignGlyphs[i]), !movementLocked, i == lastAlign, units);
    button->setObjectName(QStringLiteral("positionAlign_%1").arg(i));
    connect(button, &QToolButton::clicked, this, [self, i] {
      if (self) {
        panel_callback_guard::run("MobilePositionPanel align", [&] { self->tapAlign(i); });
      }
    });
    // Five to a row: types 0 to 4 fill the first, 5 to 8 the second, so type 7 lands in row 1,
    // column 2.
    grid->addWidget(button, i / 5, i % 5);
  }
  column->addLayout(grid);
  column->addStretch(1);

  // Called before the old column is taken out, while both columns exist. On the first build
  // _content is still null.
  panel_content_frame::keepView(_content, scroll);
  if (_content) {
    layout()->removeWidget(_content);
    _content->hide();
    // Deferred because a rebuild can be reached from a signal of a widget in the old column, which
    // must outlive its own handler. Hiding it keeps it from showing over the new column until
    // then.
    _content->deleteLater();
  }
  _content = scroll;
  layout()->addWidget(scroll);
}
