/*
 * Lets the user compose a GS1 element string as a list of rows, each pairing an application
 * identifier with a value, and hands the result back through a bottom sheet. The incoming text is
 * parsed into rows once, in the constructor; from then on the rows are the state and the widgets
 * are a view of them. Changes to the row list, an identifier or its digit rebuild the whole widget
 * tree, while typing only rechecks the rows and updates the errors, preview and confirm button.
 * Closing passes either the assembled text or an empty result up to the awaiting caller.
 */
#include "mobile_label_editor_pages/panels/gs1_ai_builder_sheet.h"

#include "core/sdk_log.h"
#include "i18n/app_localization.h"
#include "link/globals_error_log.h"
#include "mobile_label_editor/codes/gs1_ai.h"
#include "mobile_label_editor/text/mobile_text_editing_controller.h"
#include "mobile_label_editor_pages/panels/content_height_scroll_area.h"
#include "mobile_label_editor_pages/panels/label_editor_dropdown.h"
#include "mobile_label_editor_pages/panels/panel_content_frame.h"
#include "mobile_pages/bottom_safe_inset.h"
#include "mobile_pages/mobile_bottom_sheet.h"
#include "mobile_pages/mobile_keyboard_inset.h"
#include "shell/overlay_controllers.h"
#include "shell/widgets/design_units.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// A cap on the sheet's share of the height, not a fixed size.
constexpr double kGs1SheetHeightShare = 0.85;
// The digit choices run from 0 to this value inclusive, so the dropdown has seven items and an
// item's index equals its digit.
constexpr int kGs1MaxDigit = 6;

// The scale comes from the overlay root and not from the builder itself, because the constructor
// already builds the controls while the builder has no parent yet.
ui_widgets::DesignUnits gs1Units() {
  return ui_widgets::DesignUnits::of(shell::overlay_host::root());
}

// Items keep the order of the catalogue. chooseAi depends on this, since it uses the picked item's
// index directly as a catalogue index.
QStringList catalogItems() {
  QStringList items;
  for (const Gs1Ai &ai : Gs1AiCatalog::all()) {
    items.append(QLatin1Char('(') + ai.displayCode() + QStringLiteral(") ") + QString::fromLatin1(ai.title));
  }
  return items;
}

QStringList digitItems() {
  QStringList items;
  for (int d = 0; d <= kGs1MaxDigit; ++d) {
    items.append(QString::number(d));
  }
  return items;
}

// The filled variant is for confirm, the transparent one for cancel. Taking no focus means that a
// tap on the button leaves the keyboard focus in the value field. The button has no parent until a
// layout adopts it.
QPushButton *gs1Button(const QString &text, bool filled, const ui_widgets::DesignUnits &units) {
  auto *button = new QPushButton(text);
  button->setCursor(Qt::PointingHandCursor);
  button->setFocusPolicy(Qt::NoFocus);
  button->setFixedHeight(qRound(units.h(42)));
  button->setStyleSheet(
      QStringLiteral("QPushButton { color: white; background: %1; border: 1px solid %2; "
                     "border-radius: %3px; font-size: %4px; } QPushButton:disabled { color: "
                     "#777777; background: %5; border-color: #444444; }")
          .arg(filled ? QStringLiteral("#516685") : QStringLiteral("transparent"))
          .arg(filled ? QStringLiteral("#516685") : QStringLiteral("#666666"))
          .arg(qRound(units.r(8)))
          .arg(qRound(units.sp(14)))
          .arg(filled ? QStringLiteral("#333A45") : QStringLiteral("transparent")));
  return button;
}

QCoro::Task<std::any> showGs1Sheet(std::unique_ptr<MobileBottomSheet> sheet) {
  co_return co_await MobileBottomSheet::show(std::move(sheet));
}

std::unique_ptr<MobileBottomSheet> gs1Sheet(const QString &data, bool parentheses) {
  auto sheet = std::make_unique<MobileBottomSheet>(new Gs1AiBuilderSheet(data, parentheses));
  sheet->setObjectName(QStringLiteral("gs1AiBuilderBottomSheet"));
  sheet->setMaximumHeightShare(kGs1SheetHeightShare);
  return sheet;
}

}  // namespace

// The state of one row, kept on the heap so that its address stays the same when the row list
// grows or shrinks. For a code with a variable last digit, ai holds only the base code and digit
// holds the rest; otherwise digit is ignored.
struct Gs1AiBuilderSheet::AiRow {
  QString ai;
  int digit = 0;
  // The row's own text holder, gone with the row.
  MobileTextEditingController value;

  // A lookup can also succeed for a code that carries its extra digit, so the entry counts only if
  // its base code equals ai exactly. Null means that the row is treated as having no catalogue
  // entry, with no digit dropdown and no input limits.
  const Gs1Ai *catalogAi() const {
    const Gs1Ai *found = Gs1AiCatalog::lookup(ai);
    return found && ai == found->codeText() ? found : nullptr;
  }
  // Joins the base code and the digit again: with a variable-digit entry 310 and digit 2 this
  // gives 3102. This full code, not ai, is what validation and assembly must receive.
  QString effectiveAi() const {
    const Gs1Ai *found = catalogAi();
    return found && found->variableLastDigit ? ai + QString::number(digit) : ai;
  }
  // Splits a parsed code into base and digit when the entry has a variable last digit and the code
  // is exactly one character longer than the base. If the catalogue has such an entry 310, then
  // 3102 is stored as ai 310 and digit 2. Any other code is kept whole, so codes without an entry
  // survive the round trip.
  static std::unique_ptr<AiRow> fromElement(const Gs1Element &element) {
    auto row = std::make_unique<AiRow>();
    const Gs1Ai *found = Gs1AiCatalog::lookup(element.ai);
    if (found && found->variableLastDigit && element.ai.size() == qsizetype(qstrlen(found->code)) + 1) {
      row->ai = found->codeText();
      bool ok = false;
      const int digit = element.ai.right(1).toInt(&ok);
      // A last character that is not a number falls back to digit 0.
      row->digit = ok ? digit : 0;
    } else {
      row->ai = element.ai;
    }
    row->value.setText(element.value);
    return row;
  }
  static std::unique_ptr<AiRow> fresh(const char *ai) {
    auto row = std::make_unique<AiRow>();
    row->ai = QString::fromLatin1(ai);
    return row;
  }
};

Gs1AiBuilderSheet::Gs1AiBuilderSheet(const QString &currentData, bool parentheses, QWidget *parent)
    : QWidget(parent), _parentheses(parentheses) {
  setObjectName(QStringLiteral("gs1AiBuilderSheet"));
  for (const Gs1Element &element : Gs1Builder::parseElementString(currentData)) {
    _rows.push_back(AiRow::fromElement(element));
  }
  // There is at least one row from here on. The warning is raised only when the text is not blank
  // and yet gave no elements, as confirming would then replace text that the rows do not show. It
  // is set here alone, so it stays for the life of the builder.
  if (_rows.empty()) {
    _rows.push_back(AiRow::fresh("01"));
    _overwriteWarning = !currentData.trimmed().isEmpty();
  }
  // The outer layout must exist before rebuild, which adds its content through layout(), and the
  // rows must be filled before it as well, because the controls are made from them.
  auto *outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  rebuild();
}

Gs1AiBuilderSheet::~Gs1AiBuilderSheet() = default;

QCoro::Task<std::optional<QString>> Gs1AiBuilderSheet::show(QWidget *context, QString currentData,
                                                            bool parentheses) {
  Q_UNUSED(context);
  try {
    const std::any result = co_await showGs1Sheet(gs1Sheet(currentData, parentheses));
    // The pointer form of any_cast gives null for the empty result of a cancel instead of
    // throwing. An exception is logged and also ends in nullopt, so the caller sees cancel and
    // failure alike, while a confirmed empty string would still count as a result.
    if (const auto *text = std::any_cast<QString>(&result)) {
      co_return *text;
    }
  } catch (const std::exception &error) {
    sdk_func::error(QString::fromUtf8(error.what()));
    globals::errorLogs(QString::fromUtf8(error.what()));
  }
  co_return std::nullopt;
}

// The row getters use at(), so a bad index throws, unlike the control getters further down, which
// return null for one.
QString Gs1AiBuilderSheet::rowAi(int row) const {
  return _rows.at(std::size_t(row))->ai;
}

int Gs1AiBuilderSheet::rowDigit(int row) const {
  return _rows.at(std::size_t(row))->digit;
}

QString Gs1AiBuilderSheet::rowValue(int row) const {
  return _rows.at(std::size_t(row))->value.text();
}

QString Gs1AiBuilderSheet::effectiveAi(int row) const {
  return _rows.at(std::size_t(row))->effectiveAi();
}

// Built afresh from the row state in row order, so the preview and the confirmed result come from
// the same code and cannot differ for the same rows.
QString Gs1AiBuilderSheet::assembled() const {
  std::vector<Gs1Element> elements;
  for (const auto &row : _rows) {
    elements.push_back({row->effectiveAi(), row->value.text()});
  }
  return Gs1Builder::buildElementString(elements, _parentheses);
}

// An unknown identifier is shown as an error but does not block, so the user can keep a code that
// the catalogue lacks. Any other validation error in a single row is enough to disable confirm.
bool Gs1AiBuilderSheet::hasBlockingError() const {
  for (const auto &row : _rows) {
    const Gs1ValidationResult result = Gs1Builder::validate(row->effectiveAi(), row->value.text());
    if (result.error && *result.error != Gs1ValidationError::unknownAi) {
      return true;
    }
  }
  return false;
}

void Gs1AiBuilderSheet::addRow() {
  _rows.push_back(AiRow::fresh("10"));
  rebuild();
}

void Gs1AiBuilderSheet::removeRow(int row) {
  if (row < 0 || row >= rowCount()) {
    return;
  }
  _rows.erase(_rows.begin() + row);
  // Removing the last remaining row puts a fresh 01 row in its place, so the list does not become
  // empty.
  if (_rows.empty()) {
    _rows.push_back(AiRow::fresh("01"));
  }
  rebuild();
}

void Gs1AiBuilderSheet::chooseAi(int row, int catalogIndex) {
  const auto catalog = Gs1AiCatalog::all();
  if (row < 0 || row >= rowCount() || catalogIndex < 0 || catalogIndex >= int(catalog.size())) {
    return;
  }
  _rows[std::size_t(row)]->ai = catalog[std::size_t(catalogIndex)].codeText();
  // The old digit belonged to the previous identifier, so it starts again at 0. The typed value is
  // kept and is checked against the new identifier by the rebuild.
  _rows[std::size_t(row)]->digit = 0;
  rebuild();
}

void Gs1AiBuilderSheet::chooseDigit(int row, int digit) {
  if (row < 0 || row >= rowCount()) {
    return;
  }
  _rows[std::size_t(row)]->digit = digit;
  rebuild();
}

// Serves both typing and calls from code. It refreshes instead of rebuilding, because a rebuild
// would replace the field being typed in and lose its focus and cursor.
void Gs1AiBuilderSheet::setValue(int row, const QString &value) {
  if (row < 0 || row >= rowCount()) {
    return;
  }
  _rows[std::size_t(row)]->value.setText(value);
  QLineEdit *field = valueField(row);
  // While typing, the field already holds this text, and setting it again would move the cursor to
  // the end. When the text does come from code, setText does not emit textEdited, so this does not
  // call itself.
  if (field && field->text() != value) {
    field->setText(value);
  }
  refresh();
}

LabelEditorDropdownOriginal *Gs1AiBuilderSheet::aiDropdown(int row) const {
  return row >= 0 && row < int(_controls.size()) ? _controls[std::size_t(row)].ai.data() : nullptr;
}

LabelEditorDropdownOriginal *Gs1AiBuilderSheet::digitDropdown(int row) const {
  // Also null for a valid row whose identifier has no variable digit, since no digit dropdown is
  // built for it.
  return row >= 0 && row < int(_controls.size()) ? _controls[std::size_t(row)].digit.data() : nullptr;
}

QLineEdit *Gs1AiBuilderSheet::valueField(int row) const {
  return row >= 0 && row < int(_controls.size()) ? _controls[std::size_t(row)].value.data() : nullptr;
}

QLabel *Gs1AiBuilderSheet::errorLabel(int row) const {
  return row >= 0 && row < int(_controls.size()) ? _controls[std::size_t(row)].error.data() : nullptr;
}

// The limits come from the entry for the full code, digit included, and fall back to 0 when there
// is none. A fixed length is reported through minLength alone, while a range uses both limits. The
// row index is not checked here, so the caller must pass a valid one.
QString Gs1AiBuilderSheet::errorText(int row, const Gs1ValidationResult &result) const {
  if (!result.error) {
    return {};
  }
  const Gs1Ai *ai = Gs1AiCatalog::lookup(_rows[std::size_t(row)]->effectiveAi());
  const QString minimum = QString::number(ai ? ai->minLength : 0);
  const QString maximum = QString::number(ai ? ai->maxLength : 0);
  switch (*result.error) {
    case Gs1ValidationError::empty:
      return i18n::tr(QStringLiteral("mobileGs1ErrEmpty"));
    case Gs1ValidationError::fixedLengthMismatch:
      return i18n::tr(QStringLiteral("mobileGs1ErrFixedLength"), {{QStringLiteral("n"), minimum}});
    case Gs1ValidationError::lengthOutOfRange:
      return i18n::tr(QStringLiteral("mobileGs1ErrLengthRange"),
                      {{QStringLiteral("min"), minimum}, {QStringLiteral("max"), maximum}});
    case Gs1ValidationError::invalidCharacter:
      return i18n::tr(QStringLiteral("mobileGs1ErrChar"));
    case Gs1ValidationError::invalidDate:
      return i18n::tr(QStringLiteral("mobileGs1ErrDate"));
    case Gs1ValidationError::checkDigitMismatch:
      return i18n::tr(QStringLiteral("mobileGs1ErrCheckDigit"),
                      {{QStringLiteral("d"), result.expectedCheckDigit}});
    case Gs1ValidationError::unknownAi:
      return i18n::tr(QStringLiteral("mobileGs1ErrUnknownAi"));
  }
  return {};
}

// Brings all that depends on the row state up to date without replacing widgets. It must run after
// each change to a value, and rebuild ends with it.
void Gs1AiBuilderSheet::refresh() {
  for (int i = 0; i < rowCount(); ++i) {
    QLabel *label = errorLabel(i);
    if (!label) {
      continue;
    }
    const Gs1ValidationResult result = Gs1Builder::validate(effectiveAi(i), rowValue(i));
    label->setText(errorText(i, result));
    // With no error the optional is empty and the comparison is false. An unknown identifier gets
    // orange as a notice, and the errors that block confirm get red.
    const bool unknown = result.error == Gs1ValidationError::unknownAi;
    label->setStyleSheet(QStringLiteral("color: %1; font-size: %2px;")
                             .arg(unknown ? QStringLiteral("#FF9800") : QStringLiteral("#FF5252"))
                             .arg(qRound(gs1Units().sp(12))));
    label->setVisible(result.error.has_value());
  }
  if (_preview) {
    _preview->setText(assembled());
  }
  if (_confirm) {
    _confirm->setEnabled(!hasBlockingError());
  }
  if (_rowsArea) {
    // A shown or hidden error changes the rows' height: the sheet follows.
    _rowsArea->widget()->adjustSize();
    _rowsArea->updateGeometry();
  }
}

// The builder does not hold a pointer to its sheet, so it climbs the parent chain to the nearest
// one. Without such a parent the call does nothing. An empty any stands for cancel, and show turns
// it into nullopt.
void Gs1AiBuilderSheet::closeWith(std::optional<QString> result) {
  for (QWidget *at = parentWidget(); at; at = at->parentWidget()) {
    if (auto *sheet = qobject_cast<MobileBottomSheet *>(at)) {
      sheet->closeWith(result ? std::any(*result) : std::any());
      return;
    }
  }
}

void Gs1AiBuilderSheet::confirm() {
  // Checked again here because confirm can be called directly, without the button whose enabled
  // state refresh controls.
  if (!hasBlockingError()) {
    closeWith(assembled());
  }
}

void Gs1AiBuilderSheet::cancel() {
  closeWith(std::nullopt);
}

void Gs1AiBuilderSheet::rebuild() {
  if (_content) {
    // Deletion waits for the event loop, so the old content is hidden at once; otherwise it would
    // share the layout with the new content until then.
    _content->hide();
    _content->deleteLater();  // a control of the old build may be the one reporting
  }
  _controls.clear();
  const ui_widgets::DesignUnits units = gs1Units();
  // The dropdown callbacks are plain functions that Qt does not disconnect when the builder is
  // destroyed, so they go through this guarded pointer, which then turns null.
  const QPointer<Gs1AiBuilderSheet> self(this);
  _content = new QWidget;
  auto *column = new QVBoxLayout(_content);
  const int side = qRound(units.w(16));
  // The bottom margin adds the keyboard's height and the safe inset, so the action buttons stay
  // above both. The values are read at build time.
  const int bottom = qRound(units.h(12) + MobileKeyboardInset::instance().bottom() +
                            bottom_safe_inset::bottomSafeInset(this));
  column->setContentsMargins(side, 0, side, bottom);
  column->setSpacing(qRound(units.h(10)));
  layout()->addWidget(_content);

  // 1. Header.
  auto *header = new QHBoxLayout;
  auto *title = new QLabel(i18n::tr(QStringLiteral("mobileGs1BuilderTitle")));
  title->setStyleSheet(
      QStringLiteral("color: white; font-size: %1px; font-weight: 600;").arg(qRound(units.sp(16))));
  header->addWidget(title, 1);
  _close = new QToolButton;
  _close->setObjectName(QStringLiteral("gs1Close"));
  _close->setText(QStringLiteral("\u2715"));
  _close->setToolTip(i18n::tr(QStringLiteral("cancel")));
  _close->setCursor(Qt::PointingHandCursor);
  _close->setStyleSheet(QStringLiteral("QToolButton { color: #BDBDBD; background: transparent; border: none; "
                                       "font-size: %1px; }")
                            .arg(qRound(units.sp(16))));
  connect(_close, &QToolButton::clicked, this, [self] {
    if (self) {
      self->cancel();
    }
  });
  header->addWidget(_close);
  column->addLayout(header);

  // 2. Overwrite warning.
  _warning = nullptr;
  if (_overwriteWarning) {
    auto *warning = new QLabel(i18n::tr(QStringLiteral("mobileGs1OverwriteWarning")));
    warning->setObjectName(QStringLiteral("gs1OverwriteWarning"));
    warning->setWordWrap(true);
    warning->setStyleSheet(
        QStringLiteral("QLabel { color: #FFD27A; background: #3D3220; border: 1px solid #7A5C1E; "
                       "border-radius: %1px; padding: %2px; font-size: %3px; }")
            .arg(qRound(units.r(8)))
            .arg(qRound(units.w(10)))
            .arg(qRound(units.sp(12))));
    _warning = warning;
    column->addWidget(warning);
  }

  // 3. The rows.
  auto *scroll = new ContentHeightScrollArea;
  _rowsArea = scroll;
  panel_content_frame::makeTouchScroll(scroll);
  auto *rowsBox = new QWidget;
  auto *rows = new QVBoxLayout(rowsBox);
  rows->setContentsMargins(0, 0, 0, 0);
  rows->setSpacing(qRound(units.h(8)));
  const QStringList aiItems = catalogItems();
  for (int i = 0; i < rowCount(); ++i) {
    AiRow &row = *_rows[std::size_t(i)];
    RowControls controls;
    auto *line = new QHBoxLayout;
    line->setSpacing(qRound(units.w(6)));
    const Gs1Ai *catalogAi = row.catalogAi();
    LabelEditorDropdownParams ai;
    ai.width = 150;
    ai.height = 40;
    ai.items = aiItems;
    ai.selectedIndex = catalogAi ? Gs1AiCatalog::indexOf(catalogAi) : 0;
    // The row index is captured by value. It stays correct because adding or removing a row
    // rebuilds all the controls with new indexes.
    ai.onChanged = [self, i](int index) {
      if (self) {
        self->chooseAi(i, index);
      }
    };
    controls.ai = new LabelEditorDropdownOriginal(ai);
    line->addWidget(controls.ai);
    if (catalogAi && catalogAi->variableLastDigit) {
      LabelEditorDropdownParams digit;
      digit.width = 48;
      digit.height = 40;
      digit.items = digitItems();
      // Parsed text can carry a digit that the dropdown does not offer: 8, for example, is above
      // 6, so -1 is passed instead of an index beyond the items. The row keeps its 8 until the
      // user picks another digit.
      digit.selectedIndex = row.digit <= kGs1MaxDigit ? row.digit : -1;
      digit.onChanged = [self, i](int index) {
        if (self) {
          self->chooseDigit(i, index);
        }
      };
      controls.digit = new LabelEditorDropdownOriginal(digit);
      line->addWidget(controls.digit);
    }
    auto *value = new QLineEdit(row.value.text());
    value->setObjectName(QStringLiteral("gs1Value"));
    value->setMinimumHeight(qRound(units.h(40)));
    value->setStyleSheet(
        QStringLiteral("QLineEdit { color: white; background: #252525; border: 1px solid #444444; "
                       "border-radius: %1px; padding: 0 %2px; font-size: %3px; } QLineEdit:focus "
                       "{ border-color: #516685; }")
            .arg(qRound(units.r(6)))
            .arg(qRound(units.w(6)))
            .arg(qRound(units.sp(13))));
    if (catalogAi) {
      value->setMaxLength(catalogAi->maxLength);
      // Numeric and date formats both accept digits only. The pattern also matches empty text, so
      // the field can be cleared; the error for a missing value comes from validation. The field
      // owns the validator and deletes it with itself.
      if (catalogAi->format != Gs1AiFormat::alphanumeric) {
        value->setValidator(
            new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), value));
      }
      if (catalogAi->format == Gs1AiFormat::date6) {
        value->setPlaceholderText(QStringLiteral("YYMMDD"));
      }
    }
    // textEdited fires for the user's edits only, not for setText, so a value set from code does
    // not come back through here.
    connect(value, &QLineEdit::textEdited, this, [self, i](const QString &text) {
      if (self) {
        self->setValue(i, text);
      }
    });
    controls.value = value;
    line->addWidget(value, 1);
    auto *remove = new QToolButton;
    remove->setObjectName(QStringLiteral("gs1RemoveRow"));
    remove->setText(QStringLiteral("\u2296"));
    remove->setCursor(Qt::PointingHandCursor);
    remove->setStyleSheet(
        QStringLiteral("QToolButton { color: #BDBDBD; background: transparent; border: none; "
                       "font-size: %1px; }")
            .arg(qRound(units.sp(20))));
    connect(remove, &QToolButton::clicked, this, [self, i] {
      if (self) {
        self->removeRow(i);
      }
    });
    line->addWidget(remove);
    rows->addLayout(line);
    // Created without text; the refresh at the end of the build fills the label and shows it only
    // if the row has an error.
    controls.error = new QLabel;
    controls.error->setObjectName(QStringLiteral("gs1RowError"));
    controls.error->setWordWrap(true);
    rows->addWidget(controls.error);
    _controls.push_back(controls);
  }
  // The stretch takes up spare height below, so a few rows stay together at the top.
  rows->addStretch(1);
  scroll->setWidget(rowsBox);
  column->addWidget(scroll, 1);

  // 4. Add.
  auto *add = new QPushButton(QStringLiteral("+  ") + i18n::tr(QStringLiteral("mobileGs1AddElement")));
  add->setObjectName(QStringLiteral("gs1AddRow"));
  add->setCursor(Qt::PointingHandCursor);
  add->setFocusPolicy(Qt::NoFocus);
  add->setStyleSheet(QStringLiteral("QPushButton { color: #8FA8D0; background: transparent; border: none; "
                                    "font-size: %1px; text-align: left; }")
                         .arg(qRound(units.sp(14))));
  connect(add, &QPushButton::clicked, this, [self] {
    if (self) {
      self->addRow();
    }
  });
  column->addWidget(add);

  // 5. Preview.
  auto *previewLabel = new QLabel(i18n::tr(QStringLiteral("mobileGs1Preview")));
  previewLabel->setStyleSheet(QStringLiteral("color: #BDBDBD; font-size: %1px;").arg(qRound(units.sp(12))));
  column->addWidget(previewLabel);
  _preview = new QLabel;
  _preview->setObjectName(QStringLiteral("gs1Preview"));
  _preview->setWordWrap(true);
  _preview->setTextInteractionFlags(Qt::TextSelectableByMouse);
  QFont mono(QStringLiteral("monospace"));
  mono.setStyleHint(QFont::Monospace);
  mono.setPixelSize(qRound(units.sp(13)));
  _preview->setFont(mono);
  _preview->setStyleSheet(QStringLiteral("QLabel { color: #1E1E1E; background: #E0E0E0; border-radius: %1px; "
                                         "padding: %2px; }")
                              .arg(qRound(units.r(6)))
                              .arg(qRound(units.w(8))));
  column->addWidget(_preview);

  // 6. Actions.
  auto *actions = new QHBoxLayout;
  actions->setSpacing(qRound(units.w(12)));
  QPushButton *cancelButton = gs1Button(i18n::tr(QStringLiteral("cancel")), false, units);
  cancelButton->setObjectName(QStringLiteral("gs1Cancel"));
  connect(cancelButton, &QPushButton::clicked, this, [self] {
    if (self) {
      self->cancel();
    }
  });
  _confirm = gs1Button(i18n::tr(QStringLiteral("confirm")), true, units);
  _confirm->setObjectName(QStringLiteral("gs1Confirm"));
  connect(_confirm, &QPushButton::clicked, this, [self] {
    if (self) {
      self->confirm();
    }
  });
  actions->addWidget(cancelButton, 1);
  actions->addWidget(_confirm, 1);
  column->addLayout(actions);

  // Setting the same parameters again makes each dropdown work out its size now that it sits in
  // the builder's widget tree, which it did not when it was constructed. Rows without a digit
  // dropdown give null here and are skipped.
  for (const RowControls &controls : _controls) {
    for (LabelEditorDropdownOriginal *d : {controls.ai.data(), controls.digit.data()}) {
      if (d) {
        d->setParams(d->params());  // sized in this window
      }
    }
  }
  // The error labels, the preview and the confirm state are still at their defaults at this point,
  // and this call fills them from the rows.
  refresh();
}
