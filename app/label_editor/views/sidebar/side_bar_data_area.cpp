/*
 * Shows and edits the content of one element in a box that holds either an editable field or a
 * read-only label. Typing goes through onContentEdited() into the text model, then into the
 * constant, and then to the element, which is told to update. Changes from the element or the data
 * linker come back through a coalesced refresh(), which compares the model with the constant and
 * switches between field and label as the data sources change. The model holds the text last
 * exchanged with the field, and that is what keeps the two directions from feeding each other.
 */
#include "label_editor/views/sidebar/side_bar_data_area.h"

#include "core/text_model.h"
#include "i18n/app_localization.h"
#include "label_editor/editor/data_linker.h"
#include "label_editor/editor/label_editor_controller.h"
#include "label_editor/elements/non_code/text_widget.h"
#include "label_editor/elements/widget_specific_controller.h"
#include "label_editor/models/data_link/const_data_link_information.h"
#include "label_editor/views/data_linking/char_template_dialog.h"
#include "label_editor/views/data_linking/data_linker_overlay.h"
#include "label_editor/views/editor_overlays.h"
#include "label_editor/views/sidebar/controls/label_editor_drop_down.h"
#include "label_editor/views/sidebar/data_linker_chip_flow.h"
#include "label_editor/views/sidebar/excel_record_navigator.h"
#include "label_editor/views/sidebar/side_bar_frame.h"
#include "shell/overlay_controllers.h"
#include "shell/widgets/icon_asset.h"
#include "shell/widgets/ui_style.h"

#include <QEnterEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScroller>
#include <QVBoxLayout>

namespace {

const QString kContentPlaceholder = QStringLiteral("输入文本内容...");

const QString &contentBoxStyle() {
  // The id selectors keep the border to the box itself; the fields inside are transparent and
  // borderless, so box and field look like one control.
  static const QString style = QStringLiteral(
      "QScrollArea#DataAreaContentBox { background: #3A3938; border: 1px solid #5C5B5A; border-radius: 4px; }"
      "QScrollArea#DataAreaContentBox:hover { border: 1px solid #8A8988; }"
      "QLineEdit, QPlainTextEdit { background: transparent; color: #F2F2F2; border: none; }"
      "QLabel { color: #D0D0D0; background: transparent; }");
  return style;
}

// A piece of the area after its 10 left margin (the chip flow keeps a margin of its own).
QWidget *dataAreaIndented(QWidget *piece) {
  // The layout makes the holder the piece's parent, which refresh() relies on when it hides the
  // navigator together with its holder.
  auto *holder = new QWidget();
  auto *row = new QHBoxLayout(holder);
  row->setContentsMargins(SideBarDataArea::LeftMargin, 0, 0, 0);
  row->setSpacing(0);
  row->addWidget(piece, 0, Qt::AlignLeft);
  row->addStretch(1);
  return holder;
}

}  // namespace

AdvancedOptionsButton::AdvancedOptionsButton(QWidget *parent)
    : SideBarHoverButton(QSize(SideBarDataArea::ContentWidth, Height), parent) {
  setObjectName(QStringLiteral("AdvancedOptionsButton"));
}

void AdvancedOptionsButton::paintEvent(QPaintEvent *) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  paintHoverBackground(p);
  p.setFont(ui_widgets::uiFont(12));
  p.setPen(QColor(0xFFE0E0E0));
  // At the content width of 211 the text may run from 8 to 183 and the gear covers 187 to 203, so
  // a long translation is cut before the icon.
  p.drawText(QRectF(8, 0, width() - 36, height()), Qt::AlignVCenter | Qt::AlignLeft,
             i18n::tr(QStringLiteral("advancedOptions")));
  ui_widgets::paintIcon(p, QStringLiteral("assets/label_editor/gear.svg"), QRectF(width() - 24, 6, 16, 16),
                        QColor());
}

// The constructor does not ask this; whoever builds the area passes the answer in as
// showAdvancedOptions. An element without a label widget type gets no button.
bool SideBarDataArea::showsAdvancedOptionsFor(const WidgetSpecificController &element) {
  if (!element.hasLabelWidgetType())
    return false;
  switch (element.labelWidgetType().value()) {
    case LabelWidgetType::ean13:
    case LabelWidgetType::ean8:
    case LabelWidgetType::upca:
    case LabelWidgetType::upce:
    case LabelWidgetType::isbn:
      return false;
    default:
      return true;
  }
}

SideBarDataArea::SideBarDataArea(WidgetSpecificController &controller, bool showAdvancedOptions,
                                 QWidget *parent)
    : QWidget(parent),
      _controller(&controller),
      _editor(controller.labelEditorController()),
      _showAdvancedOptions(showAdvancedOptions) {
  setObjectName(QStringLiteral("SideBarDataArea"));
  setFixedWidth(ColumnWidth);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  DataLinkerOverlay::installPresenter();
  auto *column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 12);  // 12.5 at the bottom, in whole pixels
  column->setSpacing(0);
  column->setAlignment(Qt::AlignTop | Qt::AlignLeft);
  auto *title = new QLabel(i18n::tr(QStringLiteral("dataSource")) + QStringLiteral(":"));
  title->setFont(ui_widgets::uiFont(12));
  title->setStyleSheet(QStringLiteral("color: #F2F2F2;"));
  title->setFixedHeight(30);
  column->addWidget(dataAreaIndented(title));
  _box = new QScrollArea();
  _box->setObjectName(QStringLiteral("DataAreaContentBox"));
  _box->setFixedWidth(ContentWidth);
  _box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  _box->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  _box->setWidgetResizable(true);
  _box->setStyleSheet(contentBoxStyle() + kDropDownScrollStyle);
  _box->viewport()->setAutoFillBackground(false);
  column->addWidget(dataAreaIndented(_box));
  column->addSpacing(8);
  // Without an editor there is no data linker, and _flow and _navigator stay null; code that uses
  // them has to allow for that.
  DataLinker *dataLinker = _editor ? _editor->dataLinker() : nullptr;
  if (dataLinker) {
    _flow = new DataLinkerChipFlow(controller, *dataLinker);
    column->addWidget(_flow);
    // Under the chips while the element reads the document's spreadsheet.
    _navigator = new ExcelRecordNavigator(*dataLinker);
    column->addWidget(dataAreaIndented(_navigator));
  }
  if (_showAdvancedOptions) {
    column->addSpacing(10);
    _advanced = new AdvancedOptionsButton();
    connect(_advanced, &AdvancedOptionsButton::pressed, this, [this] { openAdvancedOptions(); });
    column->addWidget(dataAreaIndented(_advanced));
  }
  _refresh = new CoalescedRefresh([this] { refresh(); }, this);
  connect(&controller, &WidgetSpecificController::changed, this, [this] { _refresh->schedule(); });
  if (dataLinker)
    connect(dataLinker, &DataLinker::changed, this, [this] { _refresh->schedule(); });
  // The field has to exist before the first refresh(). With no single constant this call creates
  // nothing, and refresh() then puts the read-only label in the box.
  initEditController();
  refresh();
}

SideBarDataArea::~SideBarDataArea() = default;

// Null when the element is gone, has no source or several, or has one source of another kind. Each
// of these cases leads to the read-only display.
ConstDataLinkInformation *SideBarDataArea::constLinker() const {
  if (!_controller || _controller->dataLinkers().size() != 1)
    return nullptr;
  return qobject_cast<ConstDataLinkInformation *>(_controller->dataLinkers().front().get());
}

bool SideBarDataArea::isSingleConst() const {
  return constLinker() != nullptr;
}

// A code element fails the cast and counts as single-line, as does an element that no longer
// exists.
bool SideBarDataArea::isMultiLine() const {
  const auto *text = qobject_cast<const TextWidgetController *>(_controller.data());
  return text && text->isMultiLine();
}

// At most one of the two fields exists at a time; null means the box shows the read-only label.
QWidget *SideBarDataArea::contentField() const {
  if (_line)
    return _line;
  return _text;
}

// Deletes the field at once, so it must not run from one of the field's own signals. Later calls
// come through refresh(), which is queued, and so the field is never destroyed while it is still
// emitting.
void SideBarDataArea::disposeEditController() {
  delete _line;
  _line = nullptr;
  delete _text;
  _text = nullptr;
  _editController.reset();
}

void SideBarDataArea::initEditController() {
  disposeEditController();
  ConstDataLinkInformation *constant = constLinker();
  if (!constant)
    return;
  // Remembers which constant filled the field, so that refresh() can tell a replaced constant from
  // a changed text.
  _seededFor = constant;
  _editController = std::make_unique<ui_widgets::TextModel>(constant->constData());
  // The box can hold one widget, so the label goes before a field takes its place; the null
  // pointer makes refresh() build a new label when one is needed again.
  delete _readOnly;
  _readOnly = nullptr;
  if (isMultiLine()) {
    _text = new QPlainTextEdit();
    _text->setPlaceholderText(kContentPlaceholder);
    _text->setFont(ui_widgets::uiFont(12));
    _text->setFrameShape(QFrame::NoFrame);
    _text->setPlainText(_editController->text());
    _text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // textChanged also fires when refresh() sets the text from code. The model already holds that
    // text by then, so the comparison stops it from being taken for a user edit. The single-line
    // field needs no such check, because textEdited fires for user edits alone.
    connect(_text, &QPlainTextEdit::textChanged, this, [this] {
      if (_text && _editController && _text->toPlainText() != _editController->text())
        onContentEdited(_text->toPlainText());
    });
    _box->setWidget(_text);
  } else {
    _line = new QLineEdit(_editController->text());
    _line->setPlaceholderText(kContentPlaceholder);
    _line->setFont(ui_widgets::uiFont(12));
    _line->setFrame(false);
    connect(_line, &QLineEdit::textEdited, this, [this](const QString &text) { onContentEdited(text); });
    // Enter only gives the focus up.
    connect(_line, &QLineEdit::returnPressed, this, [this] { _line->clearFocus(); });
    _box->setWidget(_line);
  }
  fitBox();
}

// The model is updated before the constant. When the element's change signal leads to a refresh,
// model and constant then agree, and the field is not rewritten, which would move the cursor.
void SideBarDataArea::onContentEdited(const QString &text) {
  if (_editController)
    _editController->setText(text);
  if (ConstDataLinkInformation *constant = constLinker()) {
    constant->updateConstData(text);
    if (_controller) {
      _controller->updateData(false);
      _controller->markDocumentEdited();
    }
  }
  fitBox();
}

void SideBarDataArea::refresh() {
  if (!_controller)
    return;
  // Hides the holder rather than the navigator alone, so that no empty indented row is left
  // behind.
  if (_navigator)
    _navigator->parentWidget()->setVisible(_flow && _flow->usesExcelData());
  const bool single = isSingleConst();
  if (single && _editController) {
    // Text changed elsewhere shows up, but never under the user's typing; a constant the
    // field was not filled from (an undo or redo gives the element new links) always does,
    // or the next keystroke would write the undone text back.
    QWidget *field = contentField();
    ConstDataLinkInformation *constant = constLinker();
    const QString constData = constant->constData();
    // _seededFor turns null when its constant is destroyed, so a new constant is recognised even
    // if it is allocated at the same address.
    const bool anotherConstant = constant != _seededFor;
    _seededFor = constant;
    if (field && (anotherConstant || !field->hasFocus()) && _editController->text() != constData) {
      // Must come before the field is set, because the multi-line field's textChanged handler
      // compares against the model.
      _editController->setText(constData);
      if (_line)
        _line->setText(constData);
      if (_text)
        _text->setPlainText(constData);
    }
  } else if (single) {
    // The element went from several or other sources to a single constant, so the label gives way
    // to a field.
    initEditController();
  } else {
    // The single constant is gone. With none to show, initEditController() does no more than
    // remove the old field and model.
    if (_editController)
      initEditController();
    if (!_readOnly) {
      _readOnly = new QLabel();
      _readOnly->setWordWrap(true);
      _readOnly->setFont(ui_widgets::uiFont(12));
      _readOnly->setAlignment(Qt::AlignTop | Qt::AlignLeft);
      _readOnly->setContentsMargins(6, 6, 6, 6);
      _readOnly->setTextInteractionFlags(Qt::TextSelectableByMouse);
      _box->setWidget(_readOnly);
    }
    _readOnly->setText(_controller->displayData());
  }
  fitBox();
}

// Text of three lines with a line spacing of 15 wants 3 * 15 + 12 = 57 pixels; nine lines want 147
// and are held at 120. A single-line field stays at the minimum of 30. The label is measured at
// the content width less 2 for the borders and stops at 80, after which the box scrolls.
void SideBarDataArea::fitBox() {
  QWidget *content = _box->widget();
  int wanted = MinBoxHeight;
  int most = MaxReadOnlyHeight;
  if (_text) {
    most = MaxFieldHeight;
    const int lines = std::max(1, _text->document()->lineCount());
    wanted = int(lines * QFontMetrics(_text->font()).lineSpacing() + 12);
  } else if (_line) {
    most = MaxFieldHeight;
  } else if (content) {
    wanted = content->heightForWidth(ContentWidth - 2);
  }
  _box->setFixedHeight(std::clamp(wanted, MinBoxHeight, most));
}

void SideBarDataArea::openAdvancedOptions() {
  if (!_controller || !_editor)
    return;
  shell::OverlayControllers &overlays = editor_overlays::of(*_editor);
  // The overlay controllers take ownership of the dialog.
  overlays.showOverlay(std::make_unique<CharTemplateDialog>(overlays, *_controller));
}
