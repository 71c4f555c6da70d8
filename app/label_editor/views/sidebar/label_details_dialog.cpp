/*
 * Builds a modal-looking overlay whose form edits the document's LabelSettingsManager directly,
 * with a paper preview beside it. The boxes share the manager's text controllers, and their
 * commits go through _submitLabelSetting(), which parses, stores and records undo; dependent
 * values are left to the view model. Change signals from the manager and the editor, and moves of
 * focus, schedule refresh(), which brings the conditional rows, the column list and the preview in
 * line with the settings. Closing only fades the dialog out and then frees its overlay slot, since
 * there is nothing left to apply.
 */
#include "label_editor/views/sidebar/label_details_dialog.h"

#include "core/clock.h"
#include "i18n/app_localization.h"
#include "label_editor/editor/label_editor_controller.h"
#include "label_editor/editor/label_settings_manager.h"
#include "label_editor/editor/undo_redo_controller.h"
#include "label_editor/views/design_area/design_area.h"
#include "label_editor/views/editor_overlays.h"
#include "label_editor/views/overlay_dialog_fade.h"
#include "label_editor/views/overlay_dialog_frame.h"
#include "label_editor/views/sidebar/controls/checkbox_row.h"
#include "label_editor/views/sidebar/controls/encoding_radio.h"
#include "label_editor/views/sidebar/controls/label_editor_drop_down.h"
#include "label_editor/views/sidebar/label_paper_preview.h"
#include "label_editor/views/sidebar/side_bar_frame.h"
#include "label_editor/views/sidebar/side_bar_label_details.h"
#include "label_editor/views/sidebar/ui_edit_box.h"
#include "shell/overlay_controllers.h"
#include "shell/widgets/buttons_close.h"
#include "shell/widgets/ui_style.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollArea>
#include <QVBoxLayout>

#include <cmath>

namespace {

constexpr int kDetailsFormWidth = 290;
constexpr int kDetailsRowSpacing = 12;

QLabel *detailsHeading(const QString &key, QWidget *parent = nullptr) {
  auto *label = new QLabel(i18n::tr(key) + QStringLiteral(":"), parent);
  label->setFont(ui_widgets::uiFont(13, 600));
  label->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
  return label;
}

// The closing stretch packs the widgets to the left. Code that adds to a finished row must
// therefore insert before that stretch, and it may rely on the layout being a QHBoxLayout.
QWidget *detailsRow(std::initializer_list<QWidget *> widgets, int spacing = kDetailsRowSpacing) {
  auto *row = new QWidget();
  auto *layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(spacing);
  for (QWidget *w : widgets)
    layout->addWidget(w, 0, Qt::AlignVCenter);
  layout->addStretch(1);
  return row;
}

// Used for the list entries and for a count outside the list, so both read alike: 3 gives "3x".
QString columnEntry(int columns) {
  return QString::number(columns) + QStringLiteral("x");
}

}  // namespace

// These strings are what the preview receives as the focused field, so a renamed one has to be
// changed there too. A value outside the enum gives an empty string, the same as no focus.
QString LabelDetailsDialog::fieldName(Field field) {
  switch (field) {
    case Field::paperWidth:
      return QStringLiteral("paperWidth");
    case Field::paperLeftMargin:
      return QStringLiteral("paperLeftMargin");
    case Field::labelWidth:
      return QStringLiteral("labelWidth");
    case Field::labelHeight:
      return QStringLiteral("labelHeight");
    case Field::cornerRadius:
      return QStringLiteral("cornerRadius");
    case Field::columnGap:
      return QStringLiteral("columnGap");
    case Field::topMargin:
      return QStringLiteral("topMargin");
  }
  return {};
}

LabelDetailsDialog::LabelDetailsDialog(shell::OverlayControllers &overlayControllers,
                                       LabelEditorController &editor, QWidget *parent)
    : QWidget(parent),
      _overlay(overlayControllers),
      _editor(&editor),
      _settings(editor.settingsManager()),
      _vm(std::make_unique<LabelSettingsDialogViewModel>(*editor.settingsManager())) {
  setObjectName(QStringLiteral("LabelDetailsDialog"));
  setFocusPolicy(Qt::StrongFocus);
  // The nodes must exist before buildForm() runs, because box() hands them to the edit boxes by
  // index.
  for (PanelFocusNode *&node : _focusNodes) {
    node = new PanelFocusNode(this);
    connect(node, &PanelFocusNode::focusChanged, this, [this] { _onFocusChange(); });
  }

  _panel = overlay_dialog::roundedPanel(*this, QStringLiteral("LabelDetailsPanel"));
  auto *column = new QVBoxLayout(_panel);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(buildTitleBar());

  auto *body = new QWidget(_panel);
  auto *row = new QHBoxLayout(body);
  row->setContentsMargins(20, 10, 20, 20);
  row->setSpacing(12);
  QScrollArea *scroll = overlay_dialog::scrollArea(kDropDownScrollStyle);
  scroll->setFixedWidth(kDetailsFormWidth);
  scroll->setWidget(buildForm());
  row->addWidget(scroll);
  _preview = new LabelPaperPreview(body);
  row->addWidget(_preview, 0, Qt::AlignTop);
  column->addWidget(body, 1);

  // Created after the form and the preview, as refresh() uses both. _onFocusChange() also needs
  // this object as soon as the focused field changes.
  _refresh = new CoalescedRefresh([this] { refresh(); }, this);
  connect(_settings, &LabelSettingsManager::changed, _refresh, &CoalescedRefresh::schedule);
  connect(&editor, &LabelEditorController::changed, _refresh, &CoalescedRefresh::schedule);
  overlay_dialog::fadePanelWith(*this, *_panel, _fade, ShownOpacity);
  // Called directly, so rows that depend on the settings are already right when the fade-in
  // starts.
  refresh();

  // buildIn: both layers fade in; the key listener asks for the focus 550 ms later.
  _visible = true;
  // The predicate reads _closing at the time it is called, so the helper can tell that the dialog
  // began to close in the meantime.
  overlay_dialog::fadeIn(*this, _fade, ShownOpacity, FadeMs, FocusAfterMs, [this] { return _closing; });
}

// Defined here because the header only forward-declares the view model, and unique_ptr needs the
// complete type to delete it.
LabelDetailsDialog::~LabelDetailsDialog() = default;

QWidget *LabelDetailsDialog::buildTitleBar() {
  _title = new QLabel(i18n::tr(QStringLiteral("pageSetting")) + QStringLiteral(":"));
  _title->setFont(ui_widgets::uiFont(14, 700));
  _title->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
  ui_widgets::WidgetButtonClose::Params params;
  params.onPressed = [this] { _onCancel(); };
  _close = new ui_widgets::WidgetButtonClose(params);
  _close->setFixedSize(18, 18);
  return overlay_dialog::titleBar(TitleHeight, _title, _close);
}

// Builds an edit box tied to one Field. The enum value doubles as the index into _focusNodes, so a
// new Field also needs a larger array. The more callback runs after the common options are set and
// can therefore add to them or override them.
UIEditBox *LabelDetailsDialog::box(const char *tooltipKey, const char *captionKey,
                                   ui_widgets::TextModel *text, Field field,
                                   std::function<void(const QString &)> commit, bool editable,
                                   const std::function<void(UIEditBoxOptions &)> &more) {
  UIEditBoxOptions options;
  options.editable = editable;
  options.focusNode = _focusNodes[size_t(field)];
  options.textWidth = CaptionWidth;
  options.onFocusChange = [this] { _onFocusChange(); };
  if (more)
    more(options);
  return new UIEditBox(i18n::tr(QString::fromLatin1(tooltipKey)), std::move(commit), text,
                       i18n::tr(QString::fromLatin1(captionKey)), options);
}

QWidget *LabelDetailsDialog::buildForm() {
  LabelSettingsManager &s = *_settings;
  QWidget *form = overlay_dialog::surface(QStringLiteral("LabelDetailsForm"));
  auto *column = new QVBoxLayout(form);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(kDetailsRowSpacing);

  column->addWidget(detailsHeading(QStringLiteral("paperSetting")));
  // The commit lambdas read the present value from _settings when they run, so each comparison is
  // made with the current setting and not with the one from when the form was built.
  _paperWidth = box("paperWidth", "paperWidthShort", &s._paperWidthTextController, Field::paperWidth,
                    [this](const QString &t) {
                      _submitLabelSetting(t, _settings->paperWidth,
                                          [this](double v) { return _settings->updatePaperWidth(v); }, {});
                    });
  // The paper height is the label height; it is only shown.
  UIEditBoxOptions heightOptions;
  heightOptions.editable = false;
  heightOptions.textWidth = CaptionWidth;
  // No focus node is given, so this box never becomes the focused field that the preview follows.
  _paperHeight = new UIEditBox(
      i18n::tr(QStringLiteral("paperHeight")), [](const QString &) {}, &s._paperHeightTextController,
      i18n::tr(QStringLiteral("paperHeightShort")), heightOptions);
  column->addWidget(detailsRow({_paperWidth, _paperHeight}));

  _leftMargin = box("paperLeftMargin", "leftMarginShort", &s._paperLeftMarginTextController,
                    Field::paperLeftMargin, [this](const QString &t) {
                      _submitLabelSetting(
                          t, _settings->paperLeftMargin,
                          [this](double v) { return _settings->updatePaperLeftMargin(v); },
                          [this] { _vm->onLeftMarginChanged(); });
                    });
  // The box is called top margin here, but the value it reads and writes is the gap between label
  // rows, rowsGaps.
  _topMargin = box("topMargin", "topMarginShort", &s._labelRowGapTextController, Field::topMargin,
                   [this](const QString &t) {
                     _submitLabelSetting(t, _settings->rowsGaps,
                                         [this](double v) { return _settings->updateRowGap(v); }, {});
                   });
  column->addWidget(detailsRow({_leftMargin, _topMargin}));

  _manual = new CheckboxRow(
      i18n::tr(QStringLiteral("manualSetting")), s.manualPaperSize,
      [this](bool manual) {
        // The entry is taken before the view model changes anything, so it holds the settings as
        // they were.
        addLabelUndoEntry();
        _vm->onManualPaperSizeChanged(manual);
        // Shows the stored flag, not the clicked one, so the row agrees with the settings whatever
        // the view model did.
        _manual->setValue(_settings->manualPaperSize);
      },
      true, 220, 20);
  column->addWidget(_manual);

  column->addWidget(detailsHeading(QStringLiteral("labelSetting")));
  // Dragging a size caption: one entry for the whole drag, one millimetre per pixel.
  _labelWidth = box(
      "labelWidth", "labelWidthShort", &s._labelWidthTextController, Field::labelWidth,
      [this](const QString &t) {
        _submitLabelSetting(
            t, _settings->labelWidth, [this](double v) { return _settings->updateLabelWidth(v); },
            [this] { _vm->onLabelWidthChanged(); });
      },
      true,
      [this](UIEditBoxOptions &o) {
        o.onPanStart = [this] { addLabelUndoEntry(); };
        // Each step adds its distance to the stored width, and the paper width is recomputed after
        // it because it depends on the new label width. Steps add no undo entries; the one from
        // onPanStart covers them all.
        o.onPan = [this](qreal d) {
          _settings->addLabelWidth(d);
          _vm->recomputePaperWidth();
        };
      });
  _labelHeight = box(
      "labelHeight", "labelHeightShort", &s._labelHeightTextController, Field::labelHeight,
      [this](const QString &t) {
        _submitLabelSetting(t, _settings->labelHeight,
                            [this](double v) { return _settings->updateLabelHeight(v); }, {});
      },
      true,
      [this](UIEditBoxOptions &o) {
        o.onPanStart = [this] { addLabelUndoEntry(); };
        o.onPan = [this](qreal d) { _settings->addLabelHeight(d); };
      });
  column->addWidget(detailsRow({_labelWidth, _labelHeight}));

  // The shape: a tap stores it, also on the chosen one; no undo entry.
  const encoding_radio_groups::Group &shapes = encoding_radio_groups::labelShape();
  auto *shapeBlock = new QWidget();
  auto *shapeColumn = new QVBoxLayout(shapeBlock);
  shapeColumn->setContentsMargins(0, 0, 0, 0);
  shapeColumn->setSpacing(6);
  auto *shapeCaption = new QLabel(i18n::tr(shapes.captionKey), shapeBlock);
  shapeCaption->setFont(ui_widgets::uiFont(12));
  shapeCaption->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
  shapeColumn->addWidget(shapeCaption);
  // Two options a line: the three do not fit beside each other in the form's width.
  QWidget *line = nullptr;
  for (size_t i = 0; i < shapes.options.size(); ++i) {
    const encoding_radio_groups::Option &option = shapes.options[i];
    // A tap only stores the value. The marks of all the radios are set together in refresh(), from
    // paperShape.
    auto *radio = new EncodingRadio(encoding_radio_groups::optionText(option), option.value, s.paperShape,
                                    [this](int value) { _settings->updatePaperShape(value); });
    _shapes.push_back(radio);
    // An even index opens a line and an odd one joins it: with three options, 0 and 1 share the
    // first line and 2 stands alone on the second.
    if (i % 2 == 0) {
      line = detailsRow({radio}, 16);
      shapeColumn->addWidget(line);
    } else {
      // Position 1 lies between the first radio and the row's stretch; appending would push the
      // radio to the far right.
      static_cast<QHBoxLayout *>(line->layout())->insertWidget(1, radio, 0, Qt::AlignVCenter);
    }
  }
  column->addWidget(shapeBlock);

  _cornerRadius =
      box("cornerRadius", "cornerRadiusShort", &s._paperCornerRadiusTextController, Field::cornerRadius,
          [this](const QString &t) {
            _submitLabelSetting(t, _settings->paperCornerRadius,
                                [this](double v) { return _settings->updatePaperCornerRadius(v); }, {});
          });
  // The row itself is kept, since refresh() hides it as a whole and so leaves no empty line in the
  // form.
  _cornerRadiusRow = detailsRow({_cornerRadius});
  column->addWidget(_cornerRadiusRow);

  _columnGap = box("columnGap", "columnGapShort", &s._labelColumnGapTextController, Field::columnGap,
                   [this](const QString &t) {
                     _submitLabelSetting(
                         t, _settings->colsGaps, [this](double v) { return _settings->updateColGap(v); },
                         [this] { _vm->onColGapChanged(); });
                   });
  // Only the gap box in this row is ever hidden; the column list beside it has to stay reachable
  // with a single column.
  _columnRow = detailsRow({_columnGap});
  column->addWidget(_columnRow);
  // Needs _columnRow, into which the list is inserted ahead of the gap box.
  buildColumnList();
  column->addStretch(1);
  return form;
}

// Replaces the column drop-down with one built for the stored count. It runs once for the form and
// again from refresh() when numCols no longer matches _columnsBuiltFor.
void LabelDetailsDialog::buildColumnList() {
  const int columns = _settings->numCols;
  QStringList entries;
  for (int i = 1; i <= ListedColumns; ++i)
    entries << columnEntry(i);
  LabelEditorDropDownOptions options;
  // A stored document may carry more columns than the list offers: then no entry is
  // chosen and the field shows the stored count.
  options.initialSelectedIndex = columns >= 1 && columns <= ListedColumns ? columns - 1 : -1;
  options.leadingText = i18n::tr(QStringLiteral("column")) + QStringLiteral("   ");
  // Null on the first call, which delete ignores. Later, deleting the old widget also takes it out
  // of the row's layout, so position 0 is free again.
  delete _columns;
  _columns = new LabelEditorDropDown(
      entries,
      [this](int index) {
        // Recorded before the change, like the other entries; the list index is turned back into a
        // count by adding 1.
        addLabelUndoEntry();
        _vm->onColumnCountChanged(index + 1);
      },
      28, 88, options);
  if (options.initialSelectedIndex < 0)
    _columns->state().reloadDisplayOnly(columnEntry(columns));
  static_cast<QHBoxLayout *>(_columnRow->layout())->insertWidget(0, _columns, 0, Qt::AlignVCenter);
  // Remembering the count keeps refresh() from rebuilding the list on every unrelated change.
  _columnsBuiltFor = columns;
}

// Returns null when no radio carries the given value.
EncodingRadio *LabelDetailsDialog::shapeRadio(int shape) const {
  for (EncodingRadio *radio : _shapes)
    if (radio->optionValue() == shape)
      return radio;
  return nullptr;
}

// Stores a snapshot of all label settings, not just the one being edited. Call it before the
// change, or undo would bring back the new values.
void LabelDetailsDialog::addLabelUndoEntry() {
  if (!_editor)
    return;
  UndoEntry entry;
  entry.data["type"] = "label";
  entry.data["labelsetting"] = _settings->toJson();
  _editor->undoRedoController()->addUndoItem(std::move(entry));
}

// Unreadable text, an unchanged value and a refused one all leave without an undo entry. With 50
// stored, "50.0" does nothing; "60" snapshots the 50, calls the setter and, if it returns true,
// records the entry and runs onApplied.
void LabelDetailsDialog::_submitLabelSetting(const QString &text, double present,
                                             const std::function<bool(double)> &setter,
                                             const std::function<void()> &onApplied) {
  bool ok = false;
  const double value = text.trimmed().toDouble(&ok);
  if (!ok || !std::isfinite(value))
    return;
  if (value == present)
    return;
  if (!_editor)
    return;
  UndoEntry entry;
  entry.data["type"] = "label";
  // The snapshot has to precede the setter, but it is queued only once the setter has accepted the
  // value; otherwise a refused number would leave an undo step that changes nothing.
  entry.data["labelsetting"] = _settings->toJson();
  if (!setter(value))
    return;
  _editor->undoRedoController()->addUndoItem(std::move(entry));
  if (onApplied)
    onApplied();
}

// Finds the first node with focus, in Field order, and schedules a refresh only if the name
// differs from the last one. With no node focused the name becomes empty, which also counts as a
// change.
void LabelDetailsDialog::_onFocusChange() {
  QString focused;
  for (size_t i = 0; i < _focusNodes.size(); ++i) {
    if (_focusNodes[i]->hasFocus()) {
      focused = fieldName(Field(i));
      break;
    }
  }
  if (focused == _focusedField)
    return;
  _focusedField = focused;
  _refresh->schedule();
}

void LabelDetailsDialog::refresh() {
  const LabelSettingsManager &s = *_settings;
  // The paper width can be typed only in manual mode.
  _paperWidth->setEditable(s.manualPaperSize);
  _manual->setValue(s.manualPaperSize);
  for (EncodingRadio *radio : _shapes)
    radio->setGroupValue(s.paperShape);
  // The corner radius is offered for shape 0 alone, and the column gap only from two columns up.
  _cornerRadiusRow->setVisible(s.paperShape == 0);
  _columnGap->setVisible(s.numCols > 1);
  // Catches counts changed outside the list, for example by an undo. It also follows a choice made
  // in the list itself, since that changes numCols too.
  if (s.numCols != _columnsBuiltFor)
    buildColumnList();
  // Comes last and passes the focused field along with the settings, so a mere move of focus
  // updates the preview as well.
  _preview->refresh(s, _focusedField);
}

QRect LabelDetailsDialog::panelGeometry() const {
  return _panel->geometry();
}

// Centres the panel, then shifts it. In a 1000 x 800 dialog the 600 x 590 panel lands at x = 200 +
// 65 = 265 and y = 105 + 25 = 130. A smaller dialog shrinks the panel to its own size.
void LabelDetailsDialog::layoutPanel() {
  const int w = std::min(PanelWidth, width());
  const int h = std::min(PanelHeight, height());
  _panel->setGeometry((width() - w) / 2 + PanelShiftX, (height() - h) / 2 + PanelShiftY, w, h);
}

void LabelDetailsDialog::resizeEvent(QResizeEvent *) {
  layoutPanel();
}

void LabelDetailsDialog::paintEvent(QPaintEvent *) {
  // The backdrop's strength follows the same animation as the panel, so the two fade together.
  overlay_dialog::paintBackdrop(*this, BackdropOpacity, _fade.value());
}

void LabelDetailsDialog::mousePressEvent(QMouseEvent *event) {
  // Presses that the panel's children leave unhandled travel up to the dialog, so the position
  // decides: only one outside the panel closes it.
  if (!_panel->geometry().contains(event->position().toPoint()))
    _onCancel();
}

void LabelDetailsDialog::keyPressEvent(QKeyEvent *event) {
  // The keys of the boxes that they do not use reach the dialog too.
  if (event->key() == Qt::Key_Escape && !event->isAutoRepeat()) {
    // Only a fresh press of Escape gets here; the repeats of a held key go to the base class
    // instead.
    _onCancel();
    return;
  }
  QWidget::keyPressEvent(event);
}

void LabelDetailsDialog::buildOut() {
  // Set before the fade starts, so that a second request during the fade is already turned away in
  // _onCancel().
  _closing = true;
  _visible = false;
  _fade.animateTo(0, FadeMs, ui_widgets::easeOutCubic());
}

void LabelDetailsDialog::_onCancel() {
  // Escape, the close button and a press outside can all arrive during the 450 ms fade; only the
  // first may start it and free the slot.
  if (_closing)
    return;
  buildOut();
  // Waits as long as the fade lasts, so the dialog is not removed while still visible.
  overlay_dialog::hideSlotAfter(_overlay, *this, FadeMs);
}

namespace label_details_dialog {

void show(LabelEditorController &editor) {
  shell::OverlayControllers &overlay = editor_overlays::of(editor);
  // Ownership passes to the overlay controllers, so nothing here keeps a pointer to the dialog.
  overlay.showOverlay(std::make_unique<LabelDetailsDialog>(overlay, editor));
}

void install() {
  // Assigns the handler that the side panel exposes by reference, replacing any earlier one. It
  // captures nothing and gets the editor with each call, so one installation serves every editor.
  SideBarLabelDetails::openLabelSetupDialog() = [](LabelEditorController &editor) { show(editor); };
}

}  // namespace label_details_dialog
