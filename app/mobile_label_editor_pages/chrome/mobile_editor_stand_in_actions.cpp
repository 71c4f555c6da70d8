/*
 * Builds a panel with two rows of command buttons, one for inserting shapes and one for arranging
 * a multiple selection, and shows at most one of them. All buttons are made once in the
 * constructor, and most clicks pass through a wrapper that checks the controller and runs the
 * command under the panel callback guard. The refresh step reads the controller's state anew after
 * each of four signals and sets what is visible and enabled. Picking a picture or PDF runs as a
 * coroutine that checks after the file picker's wait that the panel still exists.
 */
#include "mobile_label_editor_pages/chrome/mobile_editor_stand_in_actions.h"

#include "i18n/app_localization.h"
#include "mobile_label_editor/mobile_file_picker.h"
#include "mobile_label_editor/mobile_label_content_editor_controller.h"
#include "mobile_label_editor_pages/chrome/mobile_media_pdf_import_dialog.h"
#include "mobile_label_editor_pages/desktop_mobile_file_picker.h"
#include "mobile_label_editor_pages/panels/panel_callback_guard.h"
#include "shell/widgets/design_units.h"

#include <QGridLayout>
#include <QPainter>
#include <QPixmap>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
QStringList pdfExtensions() {
  return {QStringLiteral("pdf")};
}

// Compared with the controller's activeToolIndex; with any other index the insert row stays
// hidden.
constexpr int kTextTool = 0;
constexpr int kShapeTool = 1;
constexpr int kImageTool = 4;
constexpr int kTableTool = 6;
constexpr int kActionColumns = 5;

// A small picture of an alignment or a distribution: bars against a guide line.
QIcon arrangeGlyph(int kind, int side) {
  // Kinds 0 to 5 are the align modes, 6 and 7 the distribute axes 0 and 1. The constructor's loops
  // pass these same numbers, so the two must change together.
  QPixmap pixmap(side * 2, side * 2);
  pixmap.setDevicePixelRatio(2);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  const double s = side;
  const QColor ink(0xe6, 0xe8, 0xec);
  p.setPen(QPen(ink, 1.4));
  p.setBrush(ink);
  const double longBar = s * 0.6;
  const double shortBar = s * 0.36;
  const double thick = s * 0.16;
  if (kind < 3) {  // left, centre, right: a vertical guide
    // For a side of 20 the guide stands at 3, 10 or 17.
    const double guide = kind == 0 ? s * 0.15 : (kind == 1 ? s / 2 : s * 0.85);
    p.drawLine(QPointF(guide, s * 0.1), QPointF(guide, s * 0.9));
    const auto bar = [&](double y, double w) {
      // The bars touch the guide with their left edge, centre or right edge. Kind 2 with side 20:
      // the 12 wide bar starts at 5, the 7.2 wide one at 9.8, and both end at 17.
      const double left = kind == 0 ? guide : (kind == 1 ? guide - w / 2 : guide - w);
      p.drawRect(QRectF(left, y, w, thick));
    };
    bar(s * 0.28, longBar);
    bar(s * 0.56, shortBar);
  } else if (kind < 6) {  // top, middle, bottom: a horizontal guide
    const double guide = kind == 3 ? s * 0.15 : (kind == 4 ? s / 2 : s * 0.85);
    p.drawLine(QPointF(s * 0.1, guide), QPointF(s * 0.9, guide));
    const auto bar = [&](double x, double h) {
      // The same rule turned by a quarter. Kind 4 with side 20: the long bar runs from 4 to 16,
      // the short one from 6.4 to 13.6, both centred on 10.
      const double top = kind == 3 ? guide : (kind == 4 ? guide - h / 2 : guide - h);
      p.drawRect(QRectF(x, top, thick, h));
    };
    bar(s * 0.28, longBar);
    bar(s * 0.56, shortBar);
  } else {  // distributions: three bars, evenly spaced
    for (int i = 0; i < 3; ++i) {
      // Bar centres at 0.2, 0.5 and 0.8 of the side, so 4, 10 and 16 for a side of 20.
      const double at = s * (0.2 + 0.3 * i);
      if (kind == 6) {
        p.drawRect(QRectF(at - thick / 2, s * 0.25, thick, s * 0.5));
      } else {
        p.drawRect(QRectF(s * 0.25, at - thick / 2, s * 0.5, thick));
      }
    }
  }
  return QIcon(pixmap);
}
}  // namespace

MobileEditorStandInActions::MobileEditorStandInActions(MobileLabelContentEditorController &controller,
                                                       QWidget *parent)
    : QWidget(parent), _controller(&controller) {
  setObjectName(QStringLiteral("mobileEditorStandInActions"));
  const auto u = ui_widgets::DesignUnits::of(parent);
  auto *column = new QVBoxLayout(this);
  column->setContentsMargins(qRound(u.w(12)), qRound(u.h(8)), qRound(u.w(12)), qRound(u.h(8)));
  column->setSpacing(0);

  // Made without a parent; adding it to the column layout below makes this panel its owner. The
  // same goes for the second row.
  _insertRow = new QWidget;
  auto *insertGrid = new QGridLayout(_insertRow);
  insertGrid->setContentsMargins(0, 0, 0, 0);
  insertGrid->setSpacing(qRound(u.w(8)));
  // Wraps a command for a click: the controller is tested at click time, not now. The closure
  // copies the call but keeps only the pointer of the name, so the name has to be a string literal
  // or live as long as the button.
  const auto run = [this](const char *what, auto &&call) {
    return [this, what, call] {
      if (_controller) {
        panel_callback_guard::run(what, [&] { call(*_controller); });
      }
    };
  };
  _insertText =
      addButton(insertGrid, 0, 3, QStringLiteral("insertText"), i18n::tr("text"),
                run("insert text", [](MobileLabelContentEditorController &c) { c.addTextWidget(); }));
  _insertRect = addButton(insertGrid, 1, 3, QStringLiteral("insertRect"), i18n::tr("rectangle"),
                          run("insert box", [](MobileLabelContentEditorController &c) {
                            c.addRectShape(0xFF000000u, false, 0, 0);
                          }));
  _insertLine =
      addButton(insertGrid, 2, 3, QStringLiteral("insertLine"), i18n::tr("line"),
                run("insert line", [](MobileLabelContentEditorController &c) { c.addLineShape(); }));
  _insertTable =
      addButton(insertGrid, 3, 3, QStringLiteral("insertTable"), i18n::tr("mobileLabelEditorAddTable"),
                run("insert table", [](MobileLabelContentEditorController &c) { c.addTableShape(); }));
  // The two pick buttons start the coroutine and don't wait for it; it goes on by itself after the
  // click returns. The third adds a shape from whatever the pick state holds at that time.
  _imageButtons = {
      addButton(insertGrid, 4, 3, QStringLiteral("pickImage"), i18n::tr("mobileLabelEditorSelectImage"),
                [this] { pickImageFile(false); }),
      addButton(insertGrid, 5, 3, QStringLiteral("pickPdf"), i18n::tr("mobileLabelEditorImportPdf"),
                [this] { pickImageFile(true); }),
      addButton(
          insertGrid, 6, 3, QStringLiteral("addImage"), i18n::tr("mobileLabelEditorToolImage"),
          run("add image", [](MobileLabelContentEditorController &c) { c.addImageShapeFromPickState(); })),
  };
  column->addWidget(_insertRow);

  _multiRow = new QWidget;
  auto *grid = new QGridLayout(_multiRow);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setSpacing(qRound(u.w(6)));
  // Running cell number shared by all buttons of this grid, so their order here is their order on
  // screen. With five columns, the first distribute button has number 6 and sits in row 1, column
  // 1, counted from 0.
  int at = 0;
  const int glyph = qRound(u.sp(20));
  // The mode serves three times: as the controller's argument, in the object name and as the glyph
  // kind.
  for (int mode = 0; mode < 6; ++mode) {
    auto *b = addButton(
        grid, at++, kActionColumns, QStringLiteral("align%1").arg(mode), QString(),
        run("align", [mode](MobileLabelContentEditorController &c) { c.alignMultipleShapes(mode); }));
    b->setIcon(arrangeGlyph(mode, glyph));
    b->setIconSize(QSize(glyph, glyph));
    // With an empty caption addButton sets an empty accessible name, so the spoken one has to
    // follow it.
    b->setAccessibleName(i18n::tr("align"));
    _needsTwo.append(b);
  }
  for (int axis = 0; axis < 2; ++axis) {
    auto *b = addButton(grid, at++, kActionColumns, QStringLiteral("distribute%1").arg(axis), QString(),
                        run("distribute", [axis](MobileLabelContentEditorController &c) {
                          c.distributeMultipleShapes(axis);
                        }));
    // Offset by 6 to pass the align glyphs: axis 0 draws kind 6, axis 1 kind 7.
    b->setIcon(arrangeGlyph(6 + axis, glyph));
    b->setIconSize(QSize(glyph, glyph));
    b->setAccessibleName(i18n::tr("mobileLabelEditorDistribute"));
    _needsTwo.append(b);
  }
  struct Nudge {
    const char *direction;
    const char *arrow;
    const char *key;
  };
  for (const Nudge &n : {Nudge{"up", "↑", "moveUp"}, Nudge{"down", "↓", "moveDown"},
                         Nudge{"left", "←", "moveLeft"}, Nudge{"right", "→", "moveRight"}}) {
    // The direction is both the controller's argument and the end of the object name; changing it
    // changes what is sent.
    const QString direction = QString::fromLatin1(n.direction);
    auto *b = addButton(
        grid, at++, kActionColumns, QStringLiteral("nudge_") + direction, QString::fromUtf8(n.arrow),
        run("nudge",
            [direction](MobileLabelContentEditorController &c) { c.moveMultipleShapes(direction); }));
    // Replaces the bare arrow that addButton took from the caption.
    b->setAccessibleName(i18n::tr(QString::fromLatin1(n.key)));
    _needsOne.append(b);
  }
  _selectAll =
      addButton(grid, at++, kActionColumns, QStringLiteral("selectAll"), i18n::tr("selectAll"),
                run("select all", [](MobileLabelContentEditorController &c) { c.selectAllShapes(); }));
  struct Action {
    const char *name;
    const char *key;
    std::function<void(MobileLabelContentEditorController &)> call;
  };
  // This array is gone when the constructor returns. The buttons still work, as run copies each
  // function and the names point to string literals.
  const Action actions[] = {
      {"front", "mobileLabelEditorBringFront", [](auto &c) { c.moveSelectedShapesToFront(); }},
      {"back", "mobileLabelEditorSendBack", [](auto &c) { c.moveSelectedShapesToBack(); }},
      {"show", "mobileLabelEditorBatchShow", [](auto &c) { c.setSelectedShapesVisibility(true); }},
      {"hide", "mobileLabelEditorBatchHide", [](auto &c) { c.setSelectedShapesVisibility(false); }},
      {"lock", "mobileLabelEditorBatchLock", [](auto &c) { c.setSelectedShapesLocked(true); }},
      {"unlock", "mobileLabelEditorBatchUnlock", [](auto &c) { c.setSelectedShapesLocked(false); }},
      {"duplicate", "mobileLabelEditorBatchDuplicate", [](auto &c) { c.duplicateSelectedShapes(); }},
      {"delete", "mobileLabelEditorBatchDelete", [](auto &c) { c.deleteSelectedShapes(); }},
  };
  for (const Action &a : actions) {
    _needsOne.append(addButton(grid, at++, kActionColumns, QString::fromLatin1(a.name),
                               i18n::tr(QString::fromLatin1(a.key)), run(a.name, a.call)));
  }
  _group = addButton(grid, at++, kActionColumns, QStringLiteral("group"), i18n::tr("group"),
                     run("group", [](MobileLabelContentEditorController &c) { c.groupSelectedShapes(); }));
  _ungroup =
      addButton(grid, at++, kActionColumns, QStringLiteral("ungroup"), i18n::tr("ungroup"),
                run("ungroup", [](MobileLabelContentEditorController &c) { c.ungroupSelectedShapes(); }));
  column->addWidget(_multiRow);
  column->addStretch(1);

  // Each signal leads to the same full refresh, so their order doesn't matter. State newly read in
  // refresh needs its change signal in this list, or the buttons go stale.
  for (auto signal : {&MobileLabelContentEditorController::isMultiSelectModeChanged,
                      &MobileLabelContentEditorController::multiSelectedIndicesChanged,
                      &MobileLabelContentEditorController::shapesChanged,
                      &MobileLabelContentEditorController::activeToolIndexChanged}) {
    connect(&controller, signal, this, &MobileEditorStandInActions::refresh);
  }
  // None of the signals has reached the panel yet, so the first state is set by hand.
  refresh();
}

// Makes one button of the common look, connects its click and puts it in the grid cell for index,
// counting row by row. Called from the constructor, where parentWidget() is the parent given
// there, so both take their design units from the same widget.
QToolButton *MobileEditorStandInActions::addButton(QGridLayout *grid, int index, int columns,
                                                   const QString &name, const QString &text,
                                                   std::function<void()> action) {
  const auto u = ui_widgets::DesignUnits::of(parentWidget());
  auto *button = new QToolButton;
  button->setObjectName(QStringLiteral("standIn_") + name);
  button->setText(text);
  button->setAccessibleName(text);
  // An empty caption means the caller sets an icon afterwards.
  button->setToolButtonStyle(text.isEmpty() ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextOnly);
  // The grid shares the panel's width; a long caption never widens the screen.
  button->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
  button->setMinimumWidth(0);
  button->setFixedHeight(qRound(u.h(34)));
  button->setStyleSheet(QStringLiteral("QToolButton { color: #e6e8ec; background: #30333a; border: none;"
                                       " border-radius: %1px; font-size: %2px; padding: 0 2px; }"
                                       "QToolButton:disabled { color: #5c6068; background: #26282d; }")
                            .arg(qRound(u.r(6)))
                            .arg(qRound(u.sp(10))));
  connect(button, &QToolButton::clicked, this, std::move(action));
  // Index 4 in three columns goes to row 1, column 1. Adding it also gives the button its parent,
  // which the lookup by name relies on.
  grid->addWidget(button, index / columns, index % columns);
  return button;
}

QToolButton *MobileEditorStandInActions::button(const QString &name) const {
  // Searches through both rows; null when no button has that name.
  return findChild<QToolButton *>(QStringLiteral("standIn_") + name);
}

void MobileEditorStandInActions::refresh() {
  if (!_controller) {
    return;
  }
  const MobileLabelContentEditorController &c = *_controller;
  const bool multi = c.isMultiSelectMode();
  _multiRow->setVisible(multi);
  const int tool = c.activeToolIndex();
  // The multiple selection wins over the active tool, so the two rows are never shown together;
  // both are hidden for a tool without insert buttons.
  _insertRow->setVisible(
      !multi && (tool == kTextTool || tool == kShapeTool || tool == kImageTool || tool == kTableTool));
  _insertText->setVisible(tool == kTextTool);
  _insertRect->setVisible(tool == kShapeTool);
  _insertLine->setVisible(tool == kShapeTool);
  _insertTable->setVisible(tool == kTableTool);
  for (QToolButton *b : _imageButtons) {
    b->setVisible(tool == kImageTool);
  }
  // The enabled states below matter only while the second row is shown, and entering that mode
  // signals another refresh.
  if (!multi) {
    return;
  }
  // With one valid shape selected the nudges and batch actions work but align and distribute
  // don't; with none, both lists are disabled.
  const int count = c.validSelectedShapeCount();
  for (QToolButton *b : _needsTwo) {
    b->setEnabled(count >= 2);
  }
  for (QToolButton *b : _needsOne) {
    b->setEnabled(count >= 1);
  }
  _selectAll->setEnabled(!c.shapes().empty() && !c.areAllShapesSelected());
  _group->setEnabled(c.canGroupSelectedShapes());
  _ungroup->setEnabled(c.canUngroupSelectedShapes());
}

// A picture or a PDF from the file picker into the pick state (and the selected image).
QCoro::Task<> MobileEditorStandInActions::pickImageFile(bool pdf) {
  // Both defaults are put in place first, so that current() below can find a picker and the PDF
  // path has its page picker.
  DesktopMobileFilePicker::installIfNone();
  DialogMobilePdfPagePicker::installIfNone(window());
  // The coroutine holds its own share of the picker, which keeps it alive through the wait even if
  // another one is installed.
  const std::shared_ptr<MobileFilePicker> picker = MobileFilePicker::current();
  if (!picker || !_controller) {
    co_return;
  }
  // The panel may be destroyed while the picker is open.
  QPointer<MobileEditorStandInActions> self(this);
  std::optional<QString> path;
  try {
    if (pdf) {
      path = co_await picker->pickFile(pdfExtensions());
    } else {
      path = co_await picker->pickImage();
    }
  } catch (...) {
    // A picker that throws ends the same way as one closed without a choice.
    co_return;
  }
  // The order counts: self is tested before _controller, a member that can't be read once the
  // panel is gone.
  if (!self || !_controller || !path || path->isEmpty()) {
    co_return;
  }
  // No member is read after this second wait, so the panel isn't checked again.
  try {
    if (pdf) {
      co_await _controller->handlePickedPdfPath(*path);
    } else {
      co_await _controller->handlePickedImagePath(*path);
    }
  } catch (...) {
    // Nothing of the pick is shown when it fails; the label is unchanged.
  }
}
