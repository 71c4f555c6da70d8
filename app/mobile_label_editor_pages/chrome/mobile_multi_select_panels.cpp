/*
 * Builds the two panels of multi-select mode and sends their taps to the controller's editing
 * object. The hint panel makes its widgets once and then changes only text and visibility, while
 * the align panel builds its whole content anew whenever the selection or the shapes change. Edits
 * run inside panel_callback_guard::run, and the signals they set off bring the panels up to date.
 * Counted and layer actions also end in a toast. Delete waits for a dialog in a coroutine, so it
 * looks at the panel and the controller again before it edits.
 */
#include "mobile_label_editor_pages/chrome/mobile_multi_select_panels.h"

#include "i18n/app_localization.h"
#include "mobile_label_editor/document/mobile_label_document.h"
#include "mobile_label_editor/editing/mobile_label_editing.h"
#include "mobile_label_editor/mobile_connect_each.h"
#include "mobile_label_editor/mobile_label_content_editor_controller.h"
#include "mobile_label_editor_pages/panels/panel_callback_guard.h"
#include "mobile_label_editor_pages/panels/wrap_layout.h"
#include "mobile_pages/show_mobile_dialog_tips.h"
#include "mobile_pages/toast_manager.h"
#include "shell/widgets/design_units.h"
#include "shell/widgets/icon_asset.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QToolButton>

namespace {

using Controller = MobileLabelContentEditorController;

const QString kBatchAccent = QStringLiteral("#2F80ED");
constexpr int kBatchMinimumActionSide = 44;  // logical pixels, for a finger

// Counts the whole selection, locked shapes included, so this number can be higher than the one in
// the delete question.
QString batchCountText(const Controller &c) {
  return i18n::tr(QStringLiteral("mobileLabelEditorSelectedComponents"),
                  {{QStringLiteral("count"), QString::number(c.editing().multiSelectedIndices().size())}});
}

// The label is made without a parent; the layout it is added to gives it one and with it an owner.
QLabel *batchCentredText(const QString &text, const QString &style) {
  auto *label = new QLabel(text);
  label->setWordWrap(true);
  label->setAlignment(Qt::AlignCenter);
  label->setStyleSheet(style);
  return label;
}

// An accent-blue box with white text, at most two lines, never below 44 x 44.
QToolButton *batchTextButton(const ui_widgets::DesignUnits &u, const QString &key, const QString &text) {
  auto *button = new QToolButton;
  // actionButton() finds the button by this prefix plus key, so both places must change together.
  button->setObjectName(QStringLiteral("multiSelect_") + key);
  button->setText(text);
  button->setAccessibleName(text);
  // A tap leaves the keyboard focus where it was.
  button->setFocusPolicy(Qt::NoFocus);
  button->setCursor(Qt::PointingHandCursor);
  // The height follows the design units but stops at 44: if u.h(36) rounds to 30 the button is 44
  // high, if it rounds to 60 it is 60 high.
  button->setMinimumSize(kBatchMinimumActionSide, std::max(kBatchMinimumActionSide, qRound(u.h(36))));
  button->setMaximumWidth(qRound(u.w(150)));
  // Each arg() fills the lowest marker still open, so the calls must stay in the order colour,
  // radius, font size, padding.
  button->setStyleSheet(QStringLiteral("QToolButton { color: white; background: %1; border: none; "
                                       "border-radius: %2px; font-size: %3px; padding: 0 %4px; }")
                            .arg(kBatchAccent)
                            .arg(qRound(u.r(8)))
                            .arg(qRound(u.sp(13)))
                            .arg(qRound(u.w(10))));
  return button;
}

// Bars against a guide line: the alignments 0..5, then the two distributions.
QIcon batchArrangeGlyph(int kind, int side, QColor ink) {
  // Two device pixels per logical pixel keep the lines sharp on dense screens. The ratio is set
  // before the painter opens, so all drawing below can use logical units from 0 to side.
  QPixmap pixmap(side * 2, side * 2);
  pixmap.setDevicePixelRatio(2);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  const double s = side;
  p.setPen(QPen(ink, 1.4));
  p.setBrush(ink);
  const double longBar = s * 0.6;
  const double shortBar = s * 0.36;
  const double thick = s * 0.16;
  if (kind < 3) {  // left, centre, right: a vertical guide
    // With a side of 20 the guide stands at x = 3, 10 or 17 for kinds 0, 1 and 2.
    const double guide = kind == 0 ? s * 0.15 : (kind == 1 ? s / 2 : s * 0.85);
    p.drawLine(QPointF(guide, s * 0.1), QPointF(guide, s * 0.9));
    const auto bar = [&](double y, double w) {
      // Puts the bar's left edge, middle or right edge on the guide. For side 20 the long bar is
      // 12 wide and starts at 3, at 10 - 6 = 4, or at 17 - 12 = 5.
      const double left = kind == 0 ? guide : (kind == 1 ? guide - w / 2 : guide - w);
      p.drawRect(QRectF(left, y, w, thick));
    };
    bar(s * 0.28, longBar);
    bar(s * 0.56, shortBar);
  } else if (kind < 6) {  // top, middle, bottom: a horizontal guide
    // The same picture with x and y exchanged: the guide lies flat and the bars stand upright
    // against it.
    const double guide = kind == 3 ? s * 0.15 : (kind == 4 ? s / 2 : s * 0.85);
    p.drawLine(QPointF(s * 0.1, guide), QPointF(s * 0.9, guide));
    const auto bar = [&](double x, double h) {
      const double top = kind == 3 ? guide : (kind == 4 ? guide - h / 2 : guide - h);
      p.drawRect(QRectF(x, top, thick, h));
    };
    bar(s * 0.28, longBar);
    bar(s * 0.56, shortBar);
  } else {  // distributions: three bars, evenly spaced
    for (int i = 0; i < 3; ++i) {
      // The centre of each bar; side 20 gives 4, 10 and 16, and bars 3.2 thick leave equal gaps of
      // 2.8.
      const double at = s * (0.2 + 0.3 * i);
      // Kind 6 draws upright bars side by side for the horizontal distribution, and the other kind
      // draws flat bars one above the other.
      if (kind == 6) {
        p.drawRect(QRectF(at - thick / 2, s * 0.25, thick, s * 0.5));
      } else {
        p.drawRect(QRectF(s * 0.25, at - thick / 2, s * 0.5, thick));
      }
    }
  }
  return QIcon(pixmap);
}

// A 42-unit square button with an icon or an arrow.
QToolButton *batchSquareButton(const ui_widgets::DesignUnits &u, const QString &name, bool enabled = true) {
  auto *button = new QToolButton;
  button->setObjectName(name);
  button->setFocusPolicy(Qt::NoFocus);
  // The design size counts only once it is larger than the finger minimum: 40 becomes 44, 50 stays
  // 50.
  const int side = std::max(kBatchMinimumActionSide, qRound(u.w(42)));
  button->setFixedSize(side, side);
  button->setIconSize(QSize(qRound(u.sp(22)), qRound(u.sp(22))));
  button->setEnabled(enabled);
  // The disabled rule reaches the text and the border but not the ink of a drawn icon, so a caller
  // with an icon picks a grey ink itself.
  button->setStyleSheet(
      QStringLiteral("QToolButton { color: white; background: #2C2C2E; border: 1px solid #48484A; "
                     "border-radius: %1px; font-size: %2px; }"
                     "QToolButton:disabled { color: #5C5C60; border-color: #2A2A2C; }")
          .arg(qRound(u.r(8)))
          .arg(qRound(u.sp(18))));
  return button;
}

QLabel *batchSectionTitle(const ui_widgets::DesignUnits &u, const QString &text) {
  auto *label = new QLabel(text);
  label->setStyleSheet(
      QStringLiteral("color: #BDBDBD; background: transparent; font-size: %1px; font-weight: 600;")
          .arg(qRound(u.sp(13))));
  return label;
}

}  // namespace

// Lays out every widget once, with sizes from the parent's design units. The hint and count labels
// start empty and get their text from the refresh() at the end.
MobileMultiSelectHintPanel::MobileMultiSelectHintPanel(Controller &controller, QWidget *parent)
    : QWidget(parent), _controller(&controller) {
  setObjectName(QStringLiteral("multiSelectHintPanel"));
  const auto u = ui_widgets::DesignUnits::of(parent);
  auto *column = new QVBoxLayout(this);
  column->setContentsMargins(qRound(u.w(24)), qRound(u.h(16)), qRound(u.w(24)), qRound(u.h(8)));
  column->setSpacing(qRound(u.h(8)));
  const int iconSide = qRound(u.w(44));
  auto *iconLabel = new QLabel;
  iconLabel->setPixmap(
      ui_widgets::tintedIcon(QStringLiteral("assets/mobile/labelEditor/icon_multiSelect.svg"), iconSide,
                             QColor(0x8E, 0x8E, 0x93))
          .pixmap(iconSide, iconSide));
  iconLabel->setAlignment(Qt::AlignCenter);
  column->addWidget(iconLabel);
  column->addWidget(batchCentredText(
      i18n::tr(QStringLiteral("mobileLabelEditorMultiSelectMode")),
      QStringLiteral("color: white; font-size: %1px; font-weight: 600;").arg(qRound(u.sp(16)))));
  _hint = batchCentredText({}, QStringLiteral("color: #BDBDBD; font-size: %1px;").arg(qRound(u.sp(13))));
  _hint->setObjectName(QStringLiteral("multiSelectHint"));
  column->addWidget(_hint);
  _count = batchCentredText({}, QStringLiteral("color: #8E8E93; font-size: %1px;").arg(qRound(u.sp(12))));
  column->addWidget(_count);
  auto *buttons = new QHBoxLayout;
  buttons->setSpacing(qRound(u.w(12)));
  // Stretches on both sides centre the pair, and Exit alone stays centred while Select All is
  // hidden.
  buttons->addStretch(1);
  _selectAll = batchTextButton(u, QStringLiteral("selectAll"), i18n::tr(QStringLiteral("selectAll")));
  _exit = batchTextButton(u, QStringLiteral("mobileLabelEditorExitMultiSelect"),
                          i18n::tr(QStringLiteral("mobileLabelEditorExitMultiSelect")));
  buttons->addWidget(_selectAll);
  buttons->addWidget(_exit);
  buttons->addStretch(1);
  column->addLayout(buttons);
  column->addStretch(1);
  // The controller can be deleted while this panel is still on screen. The QPointer then turns
  // null and a late tap does nothing.
  QPointer<Controller> target(&controller);
  connect(_selectAll, &QToolButton::clicked, this, [target] {
    if (target) {
      panel_callback_guard::run("multi-select select all", [&] { target->editing().selectAllShapes(); });
    }
  });
  connect(_exit, &QToolButton::clicked, this, [target] {
    if (target) {
      panel_callback_guard::run("multi-select exit", [&] { target->editing().clearMultiSelection(); });
    }
  });
  // Whether all shapes are selected depends on the selection and on the shapes themselves, so a
  // change to either one has to refresh the panel.
  connectEach(&controller.editing(), {&MobileLabelEditing::multiSelectedIndicesChanged}, this,
              &MobileMultiSelectHintPanel::refresh);
  connectEach(&controller.document(), {&MobileLabelDocument::shapesChanged}, this,
              &MobileMultiSelectHintPanel::refresh);
  refresh();
}

void MobileMultiSelectHintPanel::refresh() {
  if (!_controller) {
    return;
  }
  // Exactly one selected component gets its own hint; any other count, zero included, gets the
  // text for an empty selection.
  const bool one = _controller->editing().multiSelectedIndices().size() == 1;
  _hint->setText(i18n::tr(one ? QStringLiteral("mobileLabelEditorMultiSelectHintOne")
                              : QStringLiteral("mobileLabelEditorMultiSelectHintEmpty")));
  _count->setText(batchCountText(*_controller));
  // Select All goes away once there is nothing left for it to add.
  _selectAll->setVisible(!_controller->editing().areAllShapesSelected());
}

// Sets up only an outer column without margins. Everything visible comes from rebuild(), whose
// content widget brings margins of its own.
MobileMultiSelectAlignPanel::MobileMultiSelectAlignPanel(Controller &controller, QWidget *parent)
    : QWidget(parent), _controller(&controller) {
  setObjectName(QStringLiteral("multiSelectAlignPanel"));
  _column = new QVBoxLayout(this);
  _column->setContentsMargins(0, 0, 0, 0);
  // What the buttons offer depends on the shapes as well as on the selection, so both signals lead
  // to a full rebuild.
  connectEach(&controller.editing(), {&MobileLabelEditing::multiSelectedIndicesChanged}, this,
              &MobileMultiSelectAlignPanel::rebuild);
  connectEach(&controller.document(), {&MobileLabelDocument::shapesChanged}, this,
              &MobileMultiSelectAlignPanel::rebuild);
  rebuild();
}

// Builds a complete new content widget from the present state and swaps it in as the last step.
// Nothing is patched in place: values read here, such as canDistribute, hold until the next
// rebuild.
void MobileMultiSelectAlignPanel::rebuild() {
  if (!_controller) {
    return;
  }
  const Controller &c = *_controller;
  const auto u = ui_widgets::DesignUnits::of(parentWidget() ? parentWidget() : this);
  // Has no parent while it is being filled; adding it to _column at the end makes it a child of
  // the panel.
  auto *content = new QWidget;
  auto *column = new QVBoxLayout(content);
  column->setContentsMargins(qRound(u.w(16)), qRound(u.h(12)), qRound(u.w(16)), qRound(u.h(8)));
  column->setSpacing(qRound(u.h(8)));
  QPointer<MobileMultiSelectAlignPanel> self(this);
  QPointer<Controller> target = _controller;
  // Turns an edit with no result to report into a click handler. The controller is checked when
  // the tap comes, not when the button is built. The handler keeps the bare pointer in what, so
  // pass string literals.
  const auto run = [target](const char *what, std::function<void(Controller &)> call) {
    return [target, what, call] {
      if (target) {
        panel_callback_guard::run(what, [&] { call(*target); });
      }
    };
  };

  // From here on countLine() returns the new label, and the old one goes with the old content.
  _count = batchCentredText(batchCountText(c),
                            QStringLiteral("color: white; font-size: %1px;").arg(qRound(u.sp(13))));
  _count->setObjectName(QStringLiteral("multiSelectCount"));
  column->addWidget(_count);

  // Move: up above, left / down / right below it.
  column->addWidget(batchSectionTitle(u, i18n::tr(QStringLiteral("mobileLabelEditorMove"))));
  // The direction serves three ends: the object name moveButton() looks for, the choice of row,
  // and the argument of moveMultipleShapes().
  struct Move {
    const char *direction;
    const char *arrow;
    const char *key;
  };
  const Move moves[] = {{"up", "↑", "moveUp"},
                        {"left", "←", "moveLeft"},
                        {"down", "↓", "moveDown"},
                        {"right", "→", "moveRight"}};
  auto *pad = new QVBoxLayout;
  pad->setSpacing(qRound(u.h(6)));
  auto *topRow = new QHBoxLayout;
  auto *bottomRow = new QHBoxLayout;
  // The leading stretch here and the trailing one after the buttons centre both rows, which puts
  // up right above down, the middle one of left, down, right.
  for (auto *row : {topRow, bottomRow}) {
    row->setSpacing(qRound(u.w(6)));
    row->addStretch(1);
  }
  for (const Move &m : moves) {
    const QString direction = QString::fromLatin1(m.direction);
    auto *b = batchSquareButton(u, QStringLiteral("multiSelectMove_") + direction);
    // The arrows lie outside Latin-1, so they need fromUtf8, unlike the plain ASCII keys.
    b->setText(QString::fromUtf8(m.arrow));
    b->setAccessibleName(i18n::tr(QString::fromLatin1(m.key)));
    b->setToolTip(b->accessibleName());
    // The direction is copied into the handler because the moves array is gone by the time of a
    // tap.
    connect(b, &QToolButton::clicked, this, run("multi-select move", [direction](Controller &ctl) {
              ctl.editing().moveMultipleShapes(direction);
            }));
    (direction == QStringLiteral("up") ? topRow : bottomRow)->addWidget(b);
  }
  for (auto *row : {topRow, bottomRow}) {
    row->addStretch(1);
    pad->addLayout(row);
  }
  column->addLayout(pad);

  const int glyph = qRound(u.sp(22));
  column->addWidget(batchSectionTitle(u, i18n::tr(QStringLiteral("mobileLabelEditorAlignment"))));
  // The index is at once the glyph kind, the object name's suffix and the type given to
  // alignMultipleShapes(), so the order must not change. Types 1 and 4 share one text and differ
  // only in the glyph.
  const char *const alignTips[] = {"leftAlign", "centerAlign", "rightAlign",
                                   "topAlign",  "centerAlign", "bottomAlign"};
  auto *alignRow = new QHBoxLayout;
  alignRow->setSpacing(qRound(u.w(6)));
  for (int type = 0; type < 6; ++type) {
    auto *b = batchSquareButton(u, QStringLiteral("multiSelectAlign_%1").arg(type));
    b->setIcon(batchArrangeGlyph(type, glyph, Qt::white));
    b->setToolTip(i18n::tr(QString::fromLatin1(alignTips[type])));
    b->setAccessibleName(b->toolTip());
    connect(b, &QToolButton::clicked, this,
            run("multi-select align", [type](Controller &ctl) { ctl.editing().alignMultipleShapes(type); }));
    alignRow->addWidget(b);
  }
  alignRow->addStretch(1);
  column->addLayout(alignRow);

  column->addWidget(batchSectionTitle(u, i18n::tr(QStringLiteral("mobileLabelEditorDistribute"))));
  // Distribution needs at least two selected components; with fewer the buttons stay in view but
  // are greyed out.
  const bool canDistribute = c.editing().multiSelectedIndices().size() > 1;
  auto *distributeRow = new QHBoxLayout;
  distributeRow->setSpacing(qRound(u.w(6)));
  const char *const distributeTips[] = {"align_space_evenly_horizontal", "align_space_evenly_vertical"};
  for (int axis = 0; axis < 2; ++axis) {
    auto *b = batchSquareButton(u, QStringLiteral("multiSelectDistribute_%1").arg(axis), canDistribute);
    // Glyph kinds 6 and 7 follow the six alignments, so axis 0 gives 6 and axis 1 gives 7. The ink
    // is greyed here because the style sheet does not colour the icon.
    b->setIcon(
        batchArrangeGlyph(6 + axis, glyph, canDistribute ? QColor(Qt::white) : QColor(0x5C, 0x5C, 0x60)));
    const QString tip = i18n::tr(QString::fromLatin1(distributeTips[axis]));
    // A disabled button explains in its tip why it cannot be used, with the usual tip set into
    // that sentence.
    b->setToolTip(canDistribute ? tip
                                : i18n::tr(QStringLiteral("mobileLabelEditorDistributeRequiresTwo"),
                                           {{QStringLiteral("label"), tip}}));
    b->setAccessibleName(b->toolTip());
    if (canDistribute) {
      connect(b, &QToolButton::clicked, this, run("multi-select distribute", [axis](Controller &ctl) {
                ctl.editing().distributeMultipleShapes(axis);
              }));
    }
    distributeRow->addWidget(b);
  }
  distributeRow->addStretch(1);
  column->addLayout(distributeRow);

  // The action buttons, wrapping.
  auto *actions = new QWidget;
  auto *wrap = new WrapLayout(qRound(u.w(8)), qRound(u.h(8)), actions);
  wrap->setContentsMargins(0, qRound(u.h(4)), 0, 0);
  // One key is both the text to translate and the name for actionButton(). The order of the add()
  // calls is the order on screen.
  const auto add = [&](const char *key, std::function<void()> action) {
    const QString k = QString::fromLatin1(key);
    auto *b = batchTextButton(u, k, i18n::tr(k));
    connect(b, &QToolButton::clicked, this, std::move(action));
    wrap->addWidget(b);
  };
  // Wraps an edit that returns how many shapes it changed. It goes through the panel to reach
  // _runCountAction(), so panel and controller must both still exist when the tap comes. The key
  // also labels the guard.
  const auto counted = [self](const char *key, std::function<int(Controller &)> call) {
    return [self, key, call] {
      if (self && self->_controller) {
        panel_callback_guard::run(key, [&] {
          Controller &ctl = *self->_controller;
          self->_runCountAction(i18n::tr(QString::fromLatin1(key)), [&] { return call(ctl); });
        });
      }
    };
  };
  // As counted, but for edits that only say whether something changed; _runLayerAction() finds the
  // number for the toast.
  const auto layered = [self](const char *key, std::function<bool(Controller &)> call) {
    return [self, key, call] {
      if (self && self->_controller) {
        panel_callback_guard::run(key, [&] {
          Controller &ctl = *self->_controller;
          self->_runLayerAction(i18n::tr(QString::fromLatin1(key)), [&] { return call(ctl); });
        });
      }
    };
  };
  // A button that does not apply is left out rather than disabled, and actionButton() then returns
  // null for its key.
  if (c.editing().canGroupSelectedShapes()) {
    add("group", counted("group", [](Controller &ctl) { return ctl.editing().groupSelectedShapes(); }));
  }
  if (c.editing().canUngroupSelectedShapes()) {
    add("ungroup", counted("ungroup", [](Controller &ctl) { return ctl.editing().ungroupSelectedShapes(); }));
  }
  // Duplicate goes through run, so no result toast follows it.
  add("mobileLabelEditorBatchDuplicate",
      run("multi-select duplicate", [](Controller &ctl) { ctl.editing().duplicateSelectedShapes(); }));
  add("mobileLabelEditorBatchLock", counted("mobileLabelEditorBatchLock", [](Controller &ctl) {
        return ctl.editing().setSelectedShapesLocked(true);
      }));
  add("mobileLabelEditorBatchUnlock", counted("mobileLabelEditorBatchUnlock", [](Controller &ctl) {
        return ctl.editing().setSelectedShapesLocked(false);
      }));
  add("mobileLabelEditorBatchShow", counted("mobileLabelEditorBatchShow", [](Controller &ctl) {
        return ctl.editing().setSelectedShapesVisibility(true);
      }));
  add("mobileLabelEditorBatchHide", counted("mobileLabelEditorBatchHide", [](Controller &ctl) {
        return ctl.editing().setSelectedShapesVisibility(false);
      }));
  add("mobileLabelEditorBringFront", layered("mobileLabelEditorBringFront", [](Controller &ctl) {
        return ctl.editing().moveSelectedShapesToFront();
      }));
  add("mobileLabelEditorSendBack", layered("mobileLabelEditorSendBack", [](Controller &ctl) {
        return ctl.editing().moveSelectedShapesToBack();
      }));
  // The returned task is not kept: a QCoro task starts at once and goes on by itself after its
  // first wait.
  add("delete", [self] {
    if (self) {
      self->_confirmBatchDelete();
    }
  });
  if (!c.editing().areAllShapesSelected()) {
    add("selectAll",
        run("multi-select select all", [](Controller &ctl) { ctl.editing().selectAllShapes(); }));
  }
  add("mobileLabelEditorCancelMultiSelect",
      run("multi-select cancel", [](Controller &ctl) { ctl.editing().clearMultiSelection(); }));
  column->addWidget(actions);
  column->addStretch(1);

  // An edit can signal a change while its button's click is still being handled, so the old
  // content must outlive this call. Hiding it first keeps old and new from showing together until
  // the event loop deletes it. On the first build there is none.
  if (_content) {
    _content->hide();
    _content->deleteLater();  // the tapped button may be in it
  }
  _content = content;
  _column->addWidget(content);
}

// Searches the newest content only, so a replaced one that still awaits deletion, with the same
// object names in it, is never found.
QToolButton *MobileMultiSelectAlignPanel::moveButton(const QString &direction) const {
  return _content ? _content->findChild<QToolButton *>(QStringLiteral("multiSelectMove_") + direction)
                  : nullptr;
}

// A type outside 0..5 matches no object name and gives null.
QToolButton *MobileMultiSelectAlignPanel::alignButton(int type) const {
  return _content ? _content->findChild<QToolButton *>(QStringLiteral("multiSelectAlign_%1").arg(type))
                  : nullptr;
}

// Returns the button even while it is disabled, since both axes are built each time.
QToolButton *MobileMultiSelectAlignPanel::distributeButton(int axis) const {
  return _content ? _content->findChild<QToolButton *>(QStringLiteral("multiSelectDistribute_%1").arg(axis))
                  : nullptr;
}

QToolButton *MobileMultiSelectAlignPanel::actionButton(const QString &key) const {
  return _content ? _content->findChild<QToolButton *>(QStringLiteral("multiSelect_") + key) : nullptr;
}

// Runs the action first; the number it returns picks the toast.
void MobileMultiSelectAlignPanel::_runCountAction(const QString &label, const std::function<int()> &action) {
  _showActionResult(label, action());
}

// Layer moves return only true or false, so the size of the valid selection stands in for the
// count. It is read before the action, which may alter the selection. With three valid shapes,
// true reports 3 and false reports 0, the no-change toast.
void MobileMultiSelectAlignPanel::_runLayerAction(const QString &label, const std::function<bool()> &action) {
  const int selected = _controller ? int(_controller->editing().validSelectedShapeIndices().size()) : 0;
  _showActionResult(label, action() ? selected : 0);
}

// Static, so showing the toast needs nothing from the panel once the action has run.
void MobileMultiSelectAlignPanel::_showActionResult(const QString &label, int count) {
  // Zero or less means nothing changed: a neutral toast names the action without a number.
  if (count <= 0) {
    ToastManager::instance().showInfo(
        i18n::tr(QStringLiteral("mobileLabelEditorBatchActionNoChange"), {{QStringLiteral("action"), label}}),
        kResultToastMs);
    return;
  }
  ToastManager::instance().showSuccess(
      i18n::tr(QStringLiteral("mobileLabelEditorBatchActionChanged"),
               {{QStringLiteral("action"), label}, {QStringLiteral("count"), QString::number(count)}}),
      kResultToastMs);
}

namespace {
// Outside the coroutine: GCC 12 cannot compile QStringLiteral in a coroutine body.
int batchUnlockedSelectedCount(const Controller &c) {
  int count = 0;
  for (const int index : c.editing().multiSelectedIndices()) {
    // The range test comes first because it protects the lookup after it. With five shapes, shape
    // 2 locked and a selection of 0, 2 and 9, only shape 0 counts and the result is 1.
    if (index >= 0 && index < int(c.document().shapes().size()) &&
        !c.document().shapes()[std::size_t(index)]->locked) {
      ++count;
    }
  }
  return count;
}

ShowMobileDialogTips::ConfirmOptions batchBatchDeleteOptions(QWidget *context) {
  ShowMobileDialogTips::ConfirmOptions options;
  options.title = i18n::tr(QStringLiteral("delete"));
  options.confirmText = i18n::tr(QStringLiteral("delete"));
  options.cancelText = i18n::tr(QStringLiteral("cancel"));
  options.context = context;
  options.iconType = DialogIconType::warning;
  return options;
}

QString batchBatchDeleteMessage(int count) {
  return i18n::tr(QStringLiteral("mobileLabelEditorBatchDeleteConfirm"),
                  {{QStringLiteral("count"), QString::number(count)}});
}
}  // namespace

// Asks once, waits for the answer and then deletes. After the wait only the locals may be relied
// on until self has been checked.
QCoro::Task<> MobileMultiSelectAlignPanel::_confirmBatchDelete() {
  // While a question is open, a further tap on delete ends here instead of opening a second
  // dialog.
  if (!_controller || _deleting) {
    co_return;
  }
  // The number is for the question alone; no list of shapes is carried across the wait.
  const int count = batchUnlockedSelectedCount(*_controller);
  if (count == 0) {
    co_return;  // only locked components: nothing to ask
  }
  _deleting = true;
  // The panel may be destroyed while the dialog is open, so the rest of the coroutine reaches it
  // through this pointer and not through this.
  QPointer<MobileMultiSelectAlignPanel> self(this);
  QPointer<Controller> controller = _controller;
  bool confirmed = false;
  try {
    // Opening the dialog and waiting for it are both inside the try, so a failure in either counts
    // as a no.
    QCoro::Task<bool> asked =
        ShowMobileDialogTips::confirm(batchBatchDeleteMessage(count), batchBatchDeleteOptions(this));
    confirmed = co_await std::move(asked);
  } catch (...) {
    confirmed = false;
  }
  // Cleared before the answer is looked at, so that delete can be tapped again after a cancel or a
  // failed dialog too.
  if (self) {
    self->_deleting = false;
  }
  // A live pointer is not enough: a closed controller is disposed first and deleted only later by
  // the event loop, and in between it must not be edited.
  if (!confirmed || !self || !controller || controller->isDisposed()) {
    co_return;
  }
  panel_callback_guard::run("multi-select delete", [&] { controller->editing().deleteSelectedShapes(); });
}
