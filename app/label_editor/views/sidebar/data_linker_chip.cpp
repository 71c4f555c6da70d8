/*
 * Shows one data link as a chip and lets the user edit, switch off or remove it. The link's type
 * decides the icon, the text and what a click does: constants and serial values are edited in
 * place, other kinds open the dialog. A change signal from the link leads to rebuild(), which
 * either refreshes the labels or swaps in an edit field, depending on the editing flag. Typed text
 * goes to the link first and then to the controller. The chip shares ownership of the link but
 * only observes the controller and the data linker, which may disappear before it.
 */
#include "label_editor/views/sidebar/data_linker_chip.h"

#include "label_editor/views/sidebar/data_area_pieces.h"

#include "i18n/app_localization.h"
#include "label_editor/editor/data_linker.h"
#include "label_editor/elements/non_code/text_widget.h"
#include "label_editor/elements/widget_specific_controller.h"
#include "label_editor/models/data_link/const_data_link_information.h"
#include "label_editor/models/data_link/date_data_link_information.h"
#include "label_editor/models/data_link/excel_link_information.h"
#include "label_editor/models/data_link/input_data_link_information.h"
#include "label_editor/models/data_link/serial_data_link_information.h"
#include "label_editor/models/data_link/shared_variable_link_information.h"
#include "shell/widgets/icon_asset.h"
#include "shell/widgets/ui_style.h"

#include <QEnterEvent>
#include <QFileInfo>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTimer>

namespace {

constexpr QRgb kChipGrey = 0xFF8A8A8A;
constexpr QRgb kChipDarkGrey = 0xFF5E5E5E;

// A small painted icon that may act as a button.
class ChipIcon : public QWidget {
 public:
  ChipIcon(QString asset, int size, QWidget *parent = nullptr) : QWidget(parent), _asset(std::move(asset)) {
    setFixedSize(size, size);
  }
  void setAsset(const QString &asset) {
    _asset = asset;
    update();
  }

 protected:
  void paintEvent(QPaintEvent *) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    ui_widgets::paintIcon(p, _asset, QRectF(rect()), QColor());
  }

 private:
  QString _asset;
};

QString chipTr(const char *key) {
  return i18n::tr(QString::fromLatin1(key));
}

// Names of up to 8 units stay whole; longer ones keep 6 and gain two dots, so the result never
// exceeds 8. "inventory.xlsx" becomes "invent..".
QString excelShortName(const ExcelLinkInformation &link) {
  QString base = QFileInfo(link.effectiveFilePath()).completeBaseName();
  if (base.size() > 8)
    base = cutAtCodePoint(base, 6) + QStringLiteral("..");
  return base;
}

// Prefers the first cell of the selected column as its heading. A missing sheet or column, or an
// empty first cell, falls back to the stored field name, and no selection at all gives "?".
QString excelFieldHeader(const ExcelLinkInformation &link) {
  const std::optional<CellSelection> &selection = link.cellSelection();
  if (!selection)
    return QStringLiteral("?");
  const ExcelSheetsData sheets = link.allSheetsData();
  if (const ExcelSheetColumns *sheet = sheets.sheet(selection->sheetName))
    if (const QStringList *column = sheet->column(selection->fieldName))
      if (!column->isEmpty() && !column->first().isEmpty())
        return column->first();
  return selection->fieldName;
}

}  // namespace

QString cutAtCodePoint(const QString &text, int count) {
  if (count <= 0)
    return {};
  if (text.size() <= count)
    return text;
  // For "ab" followed by an emoji (4 units) and a count of 3, unit 2 is the high half of the pair,
  // so the cut moves back to 2 and leaves "ab".
  int cut = count;
  if (text.at(cut - 1).isHighSurrogate())
    --cut;
  return text.left(cut);
}

// Shortens for display only; the stored value is untouched. A constant of 21 units shows 18 and
// three dots, one of 20 is shown whole. A serial value of 11 units shows 10 and two dots.
QString chipDataDisplayText(const LinkInformation &link) {
  if (const auto *constant = qobject_cast<const ConstDataLinkInformation *>(&link)) {
    QString shown = constant->constData();
    // Windows line ends are reduced first, so that each pair gives one arrow and no stray carriage
    // return. An arrow with its spaces counts as three units towards the limit of 20.
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    shown.replace(QLatin1Char('\n'), QStringLiteral(" ↵ "));
    return shown.size() > 20 ? cutAtCodePoint(shown, 18) + QStringLiteral("...") : shown;
  }
  if (const auto *serial = qobject_cast<const SerialDataLinkInformation *>(&link)) {
    const QString &value = serial->serialData();
    return value.size() > 10 ? cutAtCodePoint(value, 10) + QStringLiteral("..") : value;
  }
  return {};
}

// A constant's label is its bare text, while the other known kinds put a name in front. A link of
// no known kind gets the fixed text at the end.
QString getChipLabel(const LinkInformation &link) {
  if (const auto *shared = qobject_cast<const SharedVariableLinkInformation *>(&link))
    return chipTr("sharedVariable") + QStringLiteral(": ") + shared->sharedVariableName();
  if (const auto *input = qobject_cast<const InputDataLinkInformation *>(&link))
    return chipTr("inputData") + QStringLiteral(": ") + input->varName().value_or(QString());
  if (const auto *excel = qobject_cast<const ExcelLinkInformation *>(&link))
    return QStringLiteral("Excel: ") + excelShortName(*excel) + QStringLiteral(":") +
           excelFieldHeader(*excel);
  if (const auto *date = qobject_cast<const DateDataLinkInformation *>(&link))
    return date_link::displayName(date->dateType()) + QStringLiteral(": ") + date->sampleText();
  if (qobject_cast<const ConstDataLinkInformation *>(&link))
    return chipDataDisplayText(link);
  if (qobject_cast<const SerialDataLinkInformation *>(&link))
    return chipTr("serialData") + QStringLiteral(": ") + chipDataDisplayText(link);
  return QStringLiteral("未知");
}

DataLinkerChip::DataLinkerChip(std::shared_ptr<LinkInformation> linker, DataLinker &dataLinker,
                               WidgetSpecificController &controller, QWidget *parent)
    : QWidget(parent), _linker(std::move(linker)), _dataLinker(&dataLinker), _controller(&controller) {
  setObjectName(QStringLiteral("DataLinkerChip"));
  setAttribute(Qt::WA_Hover);
  setMouseTracking(true);
  setMaximumWidth(MaxWidth);
  setMinimumHeight(MinHeight);
  _fade = new QGraphicsOpacityEffect(this);
  // The effect starts at its final level, so a chip created for a switched-off link appears at 0.5
  // at once.
  _fade->setOpacity(_linker && !_linker->isLinked() ? 0.5 : 1.0);
  _opacity.setValue(_fade->opacity());
  setGraphicsEffect(_fade);
  connect(&_opacity, &ui_widgets::ClockAnimation::valueChanged, this,
          [this](qreal v) { _fade->setOpacity(v); });
  connect(&_dropBorder, &ui_widgets::ClockAnimation::valueChanged, this, [this] { update(); });
  auto *row = new QHBoxLayout(this);
  row->setContentsMargins(AccentWidth + 8, 4, 8, 4);
  row->setSpacing(0);
  // Using the chip as context ends the connection with the chip, even if the link lives on through
  // another owner.
  if (_linker)
    connect(_linker.get(), &LinkInformation::changed, this, [this] { rebuild(); });
  rebuild();
}

// The menu has no parent to delete it, so the chip does. The pointer is already null if the menu
// was closed and deleted earlier.
DataLinkerChip::~DataLinkerChip() {
  if (_menu)
    _menu->deleteLater();
}

// Decides more than editing: it also selects the prefix, the kind of label and which parts of the
// chip react to a click.
bool DataLinkerChip::isInlineEditable() const {
  return qobject_cast<ConstDataLinkInformation *>(_linker.get()) ||
         qobject_cast<SerialDataLinkInformation *>(_linker.get());
}

// Compares exact meta-objects, so a class derived from a known kind gets the dark grey, although
// qobject_cast would accept it. A null link also gets the dark grey.
QColor DataLinkerChip::accentColour() const {
  const QMetaObject *kind = _linker ? _linker->metaObject() : nullptr;
  const bool known = kind && (kind == &ConstDataLinkInformation::staticMetaObject ||
                              kind == &ExcelLinkInformation::staticMetaObject ||
                              kind == &SerialDataLinkInformation::staticMetaObject ||
                              kind == &DateDataLinkInformation::staticMetaObject ||
                              kind == &InputDataLinkInformation::staticMetaObject ||
                              kind == &SharedVariableLinkInformation::staticMetaObject);
  return QColor::fromRgba(known ? kChipGrey : kChipDarkGrey);
}

QString DataLinkerChip::iconAsset() const {
  const QMetaObject *kind = _linker ? _linker->metaObject() : nullptr;
  if (kind == &ConstDataLinkInformation::staticMetaObject)
    return QStringLiteral("assets/label_editor/chip_text.svg");
  if (kind == &ExcelLinkInformation::staticMetaObject)
    return QStringLiteral("assets/label_editor/chip_table.svg");
  if (kind == &SerialDataLinkInformation::staticMetaObject)
    return QStringLiteral("assets/label_editor/chip_tag.svg");
  if (kind == &DateDataLinkInformation::staticMetaObject)
    return QStringLiteral("assets/label_editor/chip_clock.svg");
  if (kind == &InputDataLinkInformation::staticMetaObject)
    return QStringLiteral("assets/label_editor/chip_input.svg");
  if (kind == &SharedVariableLinkInformation::staticMetaObject)
    return QStringLiteral("assets/label_editor/chip_share.svg");
  return QStringLiteral("assets/label_editor/chip_data.svg");
}

// Returns the full stored value, not the shortened display text, so that editing a long constant
// cannot write the dots back into it.
QString DataLinkerChip::editableValue() const {
  if (auto *constant = qobject_cast<ConstDataLinkInformation *>(_linker.get()))
    return constant->constData();
  if (auto *serial = qobject_cast<SerialDataLinkInformation *>(_linker.get()))
    return serial->serialData();
  return {};
}

QString DataLinkerChip::prefixText() const {
  if (qobject_cast<ConstDataLinkInformation *>(_linker.get()))
    return chipTr("constData") + QStringLiteral(": ");
  if (qobject_cast<SerialDataLinkInformation *>(_linker.get()))
    return chipTr("serialData") + QStringLiteral(": ");
  return {};
}

// Brings the row in line with the link and the editing flag. It may be called at any time:
// existing display widgets are reused and only their contents are refreshed, while a change of
// mode clears the row and builds the other set. Without a link the row stays as it is.
void DataLinkerChip::rebuild() {
  if (!_linker)
    return;
  // Done before the editing branch returns, so the chip also fades when its link is switched while
  // the user types. Comparing with the target avoids restarting a fade that is already heading
  // there.
  const qreal opacity = _linker->isLinked() ? 1.0 : 0.5;
  if (!qFuzzyCompare(_opacity.target(), opacity))
    _opacity.animateTo(opacity, OpacityMs);
  auto *row = static_cast<QHBoxLayout *>(layout());
  if (_isEditing) {
    if (_edit || _editText)
      return;  // the field keeps its text while typing
    // Spacing items have no widget; deleting the null pointer they return does nothing.
    while (QLayoutItem *item = row->takeAt(0)) {
      delete item->widget();
      delete item;
    }
    // A null _icon tells a later rebuild to create the display widgets again, and a null
    // _closeIcon tells setHovered() to leave it alone.
    _icon = _prefix = nullptr;
    _value = nullptr;
    _closeIcon = nullptr;
    if (isMultiLineConstant()) {
      _editText = new QPlainTextEdit(editableValue());
      _editText->setFrameShape(QFrame::NoFrame);
      _editText->setFont(ui_widgets::uiFont(11));
      _editText->setStyleSheet(QStringLiteral("QPlainTextEdit { background: transparent; color: #F2F2F2; }"));
      _editText->setFixedHeight(60);
      _editText->installEventFilter(this);
      // textChanged also fires for changes made by code, but the initial text was set before this
      // connection, so opening the field writes nothing. The check covers the time after
      // stopEditing() has cleared the pointer and the field still awaits deletion.
      connect(_editText, &QPlainTextEdit::textChanged, this, [this] {
        if (_editText)
          applyEditableValue(_editText->toPlainText());
      });
      row->addWidget(_editText, 1);
      return;
    }
    _edit = new QLineEdit(editableValue());
    _edit->setFrame(false);
    _edit->setFont(ui_widgets::uiFont(11));
    _edit->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; color: #F2F2F2; }"));
    _edit->installEventFilter(this);
    // textEdited reports the user's edits only, not text set by code.
    connect(_edit, &QLineEdit::textEdited, this, [this](const QString &text) { applyEditableValue(text); });
    connect(_edit, &QLineEdit::returnPressed, this, [this] { stopEditing(); });
    row->addWidget(_edit, 1);
    return;
  }
  // Builds the display widgets once, when the chip is new or has just left edit mode. The filter
  // installed on the parts is what lets one handler tell clicks on the icon, prefix, value and
  // close icon apart.
  if (!_icon) {
    while (QLayoutItem *item = row->takeAt(0)) {
      delete item->widget();
      delete item;
    }
    _edit = nullptr;
    _editText = nullptr;
    _icon = new ChipIcon(iconAsset(), 14);
    _icon->installEventFilter(this);
    row->addWidget(_icon);
    row->addSpacing(5);
    _prefix = new QLabel();
    _prefix->setFont(ui_widgets::uiFont(11));
    _prefix->setStyleSheet(QStringLiteral("color: #BDBDBD;"));
    _prefix->installEventFilter(this);
    row->addWidget(_prefix);
    _value = new QLabel();
    _value->setFont(ui_widgets::uiFont(11));
    _value->setStyleSheet(QStringLiteral("color: #F2F2F2;"));
    _value->setMinimumWidth(10);
    _value->installEventFilter(this);
    row->addWidget(_value, 1);
    row->addSpacing(12);
    _closeIcon = new ChipIcon(QStringLiteral("assets/label_editor/close_small.svg"), 12);
    _closeIcon->setCursor(Qt::PointingHandCursor);
    _closeIcon->installEventFilter(this);
    row->addWidget(_closeIcon);
  }
  const bool inline_ = isInlineEditable();
  _prefix->setVisible(inline_);
  _prefix->setText(prefixText());
  _icon->setCursor(inline_ ? Qt::PointingHandCursor : Qt::ArrowCursor);
  _prefix->setCursor(Qt::PointingHandCursor);
  const QString full = inline_ ? chipDataDisplayText(*_linker) : getChipLabel(*_linker);
  // What the value may occupy after the margins, the two icons and the gaps: 211 - 11 - 14 - 5 -
  // 12 - 12 - 8 = 149 pixels without a prefix, or 99 with a prefix 50 wide. At least 10 is kept
  // for a very wide prefix. These numbers must follow the margins and spacings used when the row
  // is built.
  const int room =
      MaxWidth - (AccentWidth + 8) - 14 - 5 - (inline_ ? _prefix->sizeHint().width() : 0) - 12 - 12 - 8;
  _value->setText(QFontMetrics(_value->font()).elidedText(full, Qt::ElideRight, std::max(10, room)));
  _value->setToolTip(full);
  // The close icon's place is kept while it is hidden, so the chip keeps its width.
  QSizePolicy keep = _closeIcon->sizePolicy();
  keep.setRetainSizeWhenHidden(true);
  _closeIcon->setSizePolicy(keep);
  _closeIcon->setVisible(_isHovered);
  update();
}

// The close icon does not exist while a field is open; the next rebuild then picks up the stored
// state.
void DataLinkerChip::setHovered(bool hovered) {
  if (_isHovered == hovered)
    return;
  _isHovered = hovered;
  if (_closeIcon)
    _closeIcon->setVisible(hovered);
  update();
}

void DataLinkerChip::setDropHighlight(bool on) {
  const qreal target = on ? 1.0 : 0.0;
  // A drag repeats this call with each move, so an unchanged target must not restart the fade.
  // qFuzzyCompare is relative and unsuitable near 0; adding 1 to both sides avoids that.
  if (!qFuzzyCompare(_dropBorder.target() + 1, target + 1))
    _dropBorder.animateTo(target, DropBorderMs);
}

void DataLinkerChip::enterEvent(QEnterEvent *) {
  setHovered(true);
}
void DataLinkerChip::leaveEvent(QEvent *) {
  setHovered(false);
}

void DataLinkerChip::paintEvent(QPaintEvent *) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // Half a pixel inwards, the one-pixel outline falls on whole pixels and is not clipped at the
  // edge.
  const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  p.setPen(QPen(QColor(_isHovered ? 0xFF6A6968 : 0xFF4A4948), 1));
  p.setBrush(QColor(_isHovered ? 0xFF403F3E : 0xFF363534));
  p.drawRoundedRect(box, Radius, Radius);
  p.setPen(Qt::NoPen);
  p.setBrush(accentColour());
  // The bar leaves one pixel above and below: a chip 28 high gets a bar of 26 starting at 1, a
  // chip 68 high one of 66, also starting at 1.
  const qreal barHeight = std::max<qreal>(26, height() - 2);
  p.drawRoundedRect(QRectF(1, (height() - barHeight) / 2, AccentWidth, barHeight), 1.5, 1.5);
  // Drawn last, over the normal outline, with the animation's level as its alpha. The brush is
  // cleared because the accent colour would otherwise fill the whole chip.
  if (_dropBorder.value() > 0) {
    QColor blue(0x2F, 0x80, 0xED);
    blue.setAlphaF(float(_dropBorder.value()));
    p.setPen(QPen(blue, 1));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(box, Radius, Radius);
  }
}

void DataLinkerChip::mousePressEvent(QMouseEvent *event) {
  if (event->button() == Qt::RightButton) {
    showContextMenu(event->globalPosition().toPoint());
    return;
  }
  QWidget::mousePressEvent(event);
}

void DataLinkerChip::mouseReleaseEvent(QMouseEvent *event) {
  // Constant and serial chips take their clicks on the icon, prefix and value.
  if (event->button() == Qt::LeftButton && !_isEditing && !isInlineEditable())
    openOverlay();
}

// Watches the chip's child widgets. Losing the focus ends editing, and a left release is assigned
// to the part it hit. Returning true consumes the click; returning false lets it continue to the
// child and from there to the chip.
bool DataLinkerChip::eventFilter(QObject *watched, QEvent *event) {
  if ((watched == _edit || watched == _editText) && event->type() == QEvent::FocusOut) {
    // After the frame, while the chip is still there.
    QTimer::singleShot(0, this, [this] { stopEditing(); });
    return false;
  }
  if (event->type() != QEvent::MouseButtonRelease)
    return QWidget::eventFilter(watched, event);
  auto *mouse = static_cast<QMouseEvent *>(event);
  if (mouse->button() != Qt::LeftButton)
    return false;
  // Tested before the editable check so that removal works for every kind of link. Consuming the
  // release keeps the chip's own handler from opening the dialog as well.
  if (watched == _closeIcon) {
    if (_linker)
      _linker->removeLinker();
    return true;
  }
  if (!isInlineEditable())
    return false;  // the chip's own click opens the dialog
  if (watched == _icon || watched == _prefix) {
    openOverlay();
    return true;
  }
  if (watched == _value) {
    // Editing replaces the display widgets, so this label no longer exists afterwards and the
    // event must not be passed on to it.
    startEditing();
    return true;
  }
  return false;
}

void DataLinkerChip::openOverlay() {
  if (_dataLinker && _linker)
    _dataLinker->openExisitingLinker(_linker, _controller);
}

void DataLinkerChip::startEditing() {
  if (!isInlineEditable() || _isEditing)
    return;
  // Set before rebuild(), which reads the flag to choose between field and labels.
  _isEditing = true;
  rebuild();
  // After the frame: the field takes the focus with its whole text selected.
  QPointer<QLineEdit> field = _edit;
  QPointer<QPlainTextEdit> text = _editText;
  QTimer::singleShot(0, this, [field, text] {
    if (field) {
      field->setFocus(Qt::OtherFocusReason);
      field->setSelection(0, int(field->text().size()));
    }
    if (text) {
      text->setFocus(Qt::OtherFocusReason);
      text->selectAll();
    }
  });
}

// Runs on Return in the one-line field and when either field loses the focus. Both may happen for
// one edit; the flag makes the second call do nothing.
void DataLinkerChip::stopEditing() {
  if (!_isEditing)
    return;
  // The text is stored while the flag and the field are still set, so a change signal from the
  // link finds the field in place and does not rebuild the row midway.
  if (_edit)
    applyEditableValue(_edit->text());
  else if (_editText)
    applyEditableValue(_editText->toPlainText());
  _isEditing = false;
  for (QWidget *field : {static_cast<QWidget *>(_edit), static_cast<QWidget *>(_editText)}) {
    if (!field)
      continue;
    // The filter goes first, or the focus loss of the vanishing field would schedule another stop.
    // Deletion is deferred because this may be running inside the field's own returnPressed
    // signal. Taking the field out of the layout keeps rebuild() from deleting it too.
    field->removeEventFilter(this);
    layout()->removeWidget(field);
    field->deleteLater();
  }
  _edit = nullptr;
  _editText = nullptr;
  rebuild();
}

// A serial value in a multi-line element still gets the one-line field.
bool DataLinkerChip::isMultiLineConstant() const {
  const auto *text = qobject_cast<const TextWidgetController *>(_controller.data());
  return text && text->isMultiLine() && qobject_cast<ConstDataLinkInformation *>(_linker.get());
}

// The link is updated before the controller, so the controller works with the new text. Links of
// other kinds return early and do not mark the document as edited.
void DataLinkerChip::applyEditableValue(const QString &text) {
  if (auto *constant = qobject_cast<ConstDataLinkInformation *>(_linker.get()))
    constant->updateConstData(text);
  else if (auto *serial = qobject_cast<SerialDataLinkInformation *>(_linker.get()))
    serial->changeSerialData(text);
  else
    return;
  if (_controller) {
    _controller->updateData(false);
    _controller->markDocumentEdited();
  }
}

void DataLinkerChip::showContextMenu(QPoint globalPosition) {
  if (!_linker)
    return;
  if (_menu)
    _menu->deleteLater();
  _menu = makeDataAreaMenu(QStringLiteral("DataLinkerChipMenu"));
  const bool linked = _linker->isLinked();
  const auto icon = [](const QString &asset) { return dataAreaMenuIcon(asset); };
  // The actions hold the link weakly, so an open menu does not keep a removed link alive; a click
  // then does nothing.
  std::weak_ptr<LinkInformation> weak = _linker;
  QAction *toggle = _menu->addAction(icon(linked ? QStringLiteral("assets/label_editor/check_box_on.svg")
                                                 : QStringLiteral("assets/label_editor/check_box_off.svg")),
                                     linked ? QStringLiteral("不选择") : QStringLiteral("选择"));
  toggle->setData(QStringLiteral("toggle_select"));
  // The new state is taken from the link at the time of the click, whereas the entry's icon and
  // text show the state when the menu opened.
  connect(toggle, &QAction::triggered, this, [weak] {
    if (auto link = weak.lock())
      link->changeIsLinked(!link->isLinked());
  });
  _menu->addSeparator();
  QAction *remove =
      addColouredDataAreaMenuEntry(_menu, icon(QStringLiteral("assets/label_editor/delete_red.svg")),
                                   QStringLiteral("删除"), QColor(0xFFFF4D4F));
  remove->setData(QStringLiteral("delete"));
  connect(remove, &QAction::triggered, this, [weak] {
    if (auto link = weak.lock())
      link->removeLinker();
  });
  _menu->popup(globalPosition);
}
