/*
 * Builds the column of label settings once, in the constructor, and from then on only updates it
 * through refresh(). A user's edit goes straight to the controller; the controller's change
 * signals then bring about a refresh, which reads the values back. The number rows share one
 * mechanism: each stores one function for its label text and one for its field parameters, and
 * refresh() calls both again. The display unit is kept outside the controller, in
 * EditorUnitPreference, and a change of it leads to the same refresh.
 */
#include "mobile_label_editor_pages/label_setup_settings_panel.h"

#include "i18n/app_localization.h"
#include "mobile_label_editor/setup/editor_unit.h"
#include "mobile_label_editor/setup/mobile_label_editor_controller.h"
#include "mobile_label_editor_pages/label_setup_shown_sizes.h"
#include "mobile_label_editor_pages/panels/number_input_widget.h"
#include "shell/widgets/design_units.h"

#include <QBoxLayout>
#include <QEvent>
#include <QFontMetrics>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>

#include <cmath>

namespace {

// Lengths are doubles, so a recent size is matched to the current label size within this distance
// and not by equality.
constexpr double kSameChipToleranceMm = 0.01;

// Read from the preference on each call, so a text built with it is out of date after a unit
// change until refresh() builds it again.
QString setupUnitSuffix() {
  return EditorUnitPreference::instance().unit() == EditorUnit::inch ? QStringLiteral("in")
                                                                     : QStringLiteral("mm");
}

// Translates twice: fieldKey gives the field's name, which then goes with the unit into a shared
// pattern. Use setupUnitOnly() for a key whose own text already has a place for the unit.
QString setupFieldWithUnit(const char *fieldKey) {
  return i18n::tr(QStringLiteral("mobileLabelEditorFieldWithUnit"),
                  {{QStringLiteral("field"), i18n::tr(QString::fromLatin1(fieldKey))},
                   {QStringLiteral("unit"), setupUnitSuffix()}});
}

QString setupUnitOnly(const char *key) {
  return i18n::tr(QString::fromLatin1(key), {{QStringLiteral("unit"), setupUnitSuffix()}});
}

// Gives the number alone, converted from millimetres to the display unit; the unit has to stand
// elsewhere in the text, as the chips and the paper height row do it.
QString setupCompact(double mm) {
  return EditorUnitConverter::compactDisplayText(EditorUnitPreference::instance().unit(), mm);
}

// The chosen state shows only through the :checked rule, so a button with this style has to be
// checkable.
const QString kOptionStyle = QStringLiteral(
    "QPushButton { color: #DDDDDD; background: #2C2C2C; border: 1px solid #444; border-radius: 6px; padding: "
    "4px 10px; }"
    "QPushButton:checked { color: white; background: #1F6FEB; border-color: #1F6FEB; }");

// A label and a number field, side by side when both fit, else the label above.
class AdaptiveNumberRowWidget : public QWidget {
 public:
  // Adding both widgets to the layout makes them children of this row, so they may come in without
  // a parent and are deleted with the row.
  AdaptiveNumberRowWidget(QLabel *label, QWidget *field) : _label(label), _field(field) {
    _layout = new QBoxLayout(QBoxLayout::LeftToRight, this);
    _layout->setContentsMargins(0, 0, 0, 0);
    _layout->addWidget(label, 1);
    _layout->addWidget(field, 0, Qt::AlignRight);
    // Starts in the side-by-side state, where the text stays on one line; arrange() turns wrapping
    // on when it stacks the row.
    label->setWordWrap(false);
    // The row may be narrower than its label: arrange() stacks it then.
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    label->setMinimumWidth(0);
  }
  bool isStacked() const { return _layout->direction() == QBoxLayout::TopToBottom; }

 protected:
  // Whether the row stacks depends on its width, so each new size is checked again.
  void resizeEvent(QResizeEvent *event) override {
    QWidget::resizeEvent(event);
    arrange();
  }
  bool event(QEvent *event) override {
    // A new label text asks for a layout pass: the row may have to stack or unstack.
    if (event->type() == QEvent::LayoutRequest || event->type() == QEvent::Show) {
      arrange();
    }
    return QWidget::event(event);
  }

 private:
  // Changes only what differs: every change asks for another layout pass, and a row that
  // set its layout again on each pass would never come to rest.
  void arrange() {
    // The sizes are scaled for this widget, so they are worked out again on each call and not kept
    // from the constructor.
    const ui_widgets::DesignUnits units = ui_widgets::DesignUnits::of(this);
    QFont font = _label->font();
    font.setPixelSize(qRound(units.sp(14)));
    if (_label->font() != font) {
      _label->setFont(font);
    }
    // The field has the same fixed width in both arrangements, so stacking gives room to the label
    // and never stretches the field.
    const int fieldWidth = qRound(units.w(200));
    if (_field->minimumWidth() != fieldWidth || _field->maximumWidth() != fieldWidth) {
      _field->setFixedWidth(fieldWidth);
    }
    // Measures the text itself on one line and in the new font, not the label's present size. The
    // result is therefore the same whether the row is stacked or not, and the row cannot flip back
    // and forth between the two.
    const int labelWidth = QFontMetrics(font).horizontalAdvance(_label->text());
    // With one pixel per design unit, a 120 pixel label needs 120 + 12 + 200 = 332: a row 320 wide
    // stacks, one 340 wide does not. An exact fit stays side by side.
    const bool stack = labelWidth + units.w(12) + units.w(200) > width();
    const QBoxLayout::Direction direction = stack ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight;
    if (_layout->direction() != direction) {
      _layout->setDirection(direction);
    }
    const int spacing = qRound(stack ? units.h(8) : units.w(12));
    if (_layout->spacing() != spacing) {
      _layout->setSpacing(spacing);
    }
    if (_label->wordWrap() != stack) {
      _label->setWordWrap(stack);
    }
    // A stacked label may wrap onto two lines at most. QWIDGETSIZE_MAX is Qt's value for no limit
    // and takes the cap away when the row unstacks.
    const int maxHeight = stack ? QFontMetrics(font).lineSpacing() * 2 : QWIDGETSIZE_MAX;
    if (_label->maximumHeight() != maxHeight) {
      _label->setMaximumHeight(maxHeight);
    }
  }

  QLabel *_label;
  QWidget *_field;
  QBoxLayout *_layout;
};

// A shape sample: 38 w × 24 h, filled, with the shape's corner radius.
class ShapeSampleButton : public QPushButton {
 public:
  // The shape number is the controller's value: it picks the corner radius in paintEvent() and is
  // part of the object name, labelShape0 to labelShape2.
  ShapeSampleButton(int shape, QWidget *parent) : QPushButton(parent), _shape(shape) {
    setCheckable(true);
    setStyleSheet(kOptionStyle);
    setObjectName(QStringLiteral("labelShape%1").arg(shape));
  }
  QSize sizeHint() const override {
    const auto units = ui_widgets::DesignUnits::of(this);
    // The padding around the sample is in plain pixels and does not scale: with one pixel per
    // design unit the button asks for 62 × 38.
    return {qRound(units.w(38) + 24), qRound(units.h(24) + 14)};
  }

 protected:
  void paintEvent(QPaintEvent *event) override {
    // The base class paints the background and the checked colour first; the sample goes on top
    // and would be covered if the order were reversed.
    QPushButton::paintEvent(event);
    const auto units = ui_widgets::DesignUnits::of(this);
    const QSizeF sample(units.w(38), units.h(24));
    const QRectF box(QPointF((width() - sample.width()) / 2, (height() - sample.height()) / 2), sample);
    // Shape 0 has slightly rounded corners, 1 square ones, and any other fully rounded ends. The
    // width, height and radius scales can differ, so the radius is held to half the height: a
    // sample 20 high with a scaled radius of 14 gets 10.
    const double radius = std::min(units.r(_shape == 0 ? 5 : _shape == 1 ? 0 : 12), sample.height() / 2);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawRoundedRect(box, radius, radius);
  }

 private:
  int _shape;
};

// No button group ties these buttons together. Which one is checked is set from the controller or
// the unit preference, in refresh() and rebuildRecentSizes().
QPushButton *setupOption(QWidget *parent) {
  auto *button = new QPushButton(parent);
  button->setCheckable(true);
  button->setStyleSheet(kOptionStyle);
  button->setCursor(Qt::PointingHandCursor);
  return button;
}

QLabel *setupLabel(QWidget *parent) {
  auto *label = new QLabel(parent);
  label->setStyleSheet(QStringLiteral("color: #DDDDDD;"));
  return label;
}

}  // namespace

// One number row. The struct owns none of the widgets, which belong to their Qt parents; text and
// params are called on every refresh, so they must read current values and not ones captured at
// construction.
struct LabelSetupSettingsPanel::NumberRow {
  AdaptiveNumberRowWidget *row = nullptr;
  QLabel *label = nullptr;
  NumberInputWidget *field = nullptr;
  std::function<QString()> text;
  std::function<NumberInputParams()> params;
};

LabelSetupSettingsPanel::LabelSetupSettingsPanel(MobileLabelEditorController *controller, QWidget *parent)
    : QWidget(parent), _controller(controller) {
  setObjectName(QStringLiteral("labelSetupSettings"));
  auto *column = new QVBoxLayout(this);
  column->setContentsMargins(20, 0, 20, 0);
  column->setSpacing(14);

  // 1 label name
  auto *nameRow = new QHBoxLayout;
  _nameLabel = setupLabel(this);
  _nameField = new QLineEdit(this);
  _nameField->setObjectName(QStringLiteral("labelNameField"));
  _nameField->setStyleSheet(
      QStringLiteral("QLineEdit { color: white; background: #2C2C2C; border: 1px solid #444;"
                     " border-radius: 6px; padding: 4px 8px; }"));
  // The name goes into the field here and in setNameText() only. refresh() leaves it alone, so a
  // refresh while the user types does not move the cursor or replace the text.
  _nameField->setText(controller->labelName());
  // textEdited is sent for the user's typing but not for setText(), so a name set by code is not
  // handed back to the controller.
  connect(_nameField, &QLineEdit::textEdited, this, [this](const QString &text) {
    if (_controller) {
      _controller->setLabelName(text);
    }
  });
  connect(_nameField, &QLineEdit::returnPressed, this, [this] {
    if (_controller) {
      _controller->setLabelName(_nameField->text());
    }
    // Return ends the editing: the field gives up the keyboard focus.
    _nameField->clearFocus();
  });
  nameRow->addWidget(_nameLabel);
  nameRow->addWidget(_nameField, 1);
  column->addLayout(nameRow);

  // 2 display unit
  auto *unitRow = new QHBoxLayout;
  _unitLabel = setupLabel(this);
  _mmButton = setupOption(this);
  _mmButton->setObjectName(QStringLiteral("unitMm"));
  _inchButton = setupOption(this);
  _inchButton->setObjectName(QStringLiteral("unitInch"));
  // The handlers touch only the shared preference; the checks and all texts with a unit follow
  // through unitChanged.
  connect(_mmButton, &QPushButton::clicked, this,
          [] { EditorUnitPreference::instance().setUnit(EditorUnit::mm); });
  connect(_inchButton, &QPushButton::clicked, this,
          [] { EditorUnitPreference::instance().setUnit(EditorUnit::inch); });
  unitRow->addWidget(_unitLabel, 1);
  unitRow->addWidget(_mmButton);
  unitRow->addWidget(_inchButton);
  column->addLayout(unitRow);

  using C = MobileLabelEditorController;
  // onKeepVisible is looked up at the time of the call, so the page can set it after the panel is
  // built, or not at all.
  auto keep = [this](QWidget *row) {
    if (onKeepVisible) {
      onKeepVisible(row);
    }
  };

  // 3, 4 width and height
  _width = &addNumberRow(column, QStringLiteral("labelWidthRow"));
  _width->text = [] { return setupFieldWithUnit("labelWidth"); };
  // Runs at each refresh and starts from fresh parameters, so whatever the field needs must be set
  // here or in refresh(). The handlers read _widthRow only when they run, by which time it has
  // been set below.
  _width->params = [this, keep] {
    NumberInputParams p;
    p.value = _controller ? _controller->labelWidth() : 0;
    p.min = 2;
    p.dismissKeyboardOnTapOutside = true;
    p.onChanged = [this, keep](double mm) {
      if (_controller) {
        _controller->setLabelWidth(mm);
      }
      keep(_widthRow);
    };
    p.onFocusChanged = [this, keep](bool focused) {
      if (focused) {
        keep(_widthRow);
      }
    };
    return p;
  };
  _widthRow = _width->row;
  _height = &addNumberRow(column, QStringLiteral("labelHeightRow"));
  _height->text = [] { return setupFieldWithUnit("labelHeight"); };
  _height->params = [this, keep] {
    NumberInputParams p;
    p.value = _controller ? _controller->labelHeight() : 0;
    // The same limit as kSmallestLabelSideMm, which the paper height text is held to. If only one
    // of the two changed, the field and that text could show different heights for the same label.
    p.min = 2;
    p.dismissKeyboardOnTapOutside = true;
    p.onChanged = [this, keep](double mm) {
      if (_controller) {
        _controller->setLabelHeight(mm);
      }
      keep(_heightRow);
    };
    p.onFocusChanged = [this, keep](bool focused) {
      if (focused) {
        keep(_heightRow);
      }
    };
    return p;
  };
  _heightRow = _height->row;

  // 5 recent sizes
  _recentSizes = new QWidget(this);
  _recentSizes->setObjectName(QStringLiteral("recentLabelSizes"));
  auto *recentColumn = new QVBoxLayout(_recentSizes);
  recentColumn->setContentsMargins(0, 0, 0, 0);
  auto *recentHead = new QHBoxLayout;
  _recentHeading = setupLabel(_recentSizes);
  _clearRecent = new QPushButton(_recentSizes);
  _clearRecent->setObjectName(QStringLiteral("clearRecentSizes"));
  _clearRecent->setFlat(true);
  _clearRecent->setStyleSheet(QStringLiteral("color: #4C9AFF; border: none;"));
  connect(_clearRecent, &QPushButton::clicked, this, [this] {
    if (_controller) {
      // The chips go away once the controller reports its new list, not in this handler.
      _controller->clearRecentLabelSizes();  // not awaited
    }
  });
  recentHead->addWidget(_recentHeading, 1);
  recentHead->addWidget(_clearRecent);
  recentColumn->addLayout(recentHead);
  _recentChips = new QWidget(_recentSizes);
  // rebuildRecentSizes() casts this layout back to QGridLayout without a check, so its type must
  // stay the same.
  new QGridLayout(_recentChips);
  _recentChips->layout()->setContentsMargins(0, 0, 0, 0);
  recentColumn->addWidget(_recentChips);
  column->addWidget(_recentSizes);

  // 6 paper height
  auto *paperHeight = new QHBoxLayout;
  _paperHeightLabel = setupLabel(this);
  _paperHeightValue = setupLabel(this);
  _paperHeightValue->setObjectName(QStringLiteral("paperHeightValue"));
  paperHeight->addWidget(_paperHeightLabel, 1);
  paperHeight->addWidget(_paperHeightValue);
  column->addLayout(paperHeight);

  // More settings
  auto *line = new QFrame(this);
  line->setFrameShape(QFrame::HLine);
  line->setStyleSheet(QStringLiteral("color: #444;"));
  column->addWidget(line);
  _moreSettings = new QWidget(this);
  _moreSettings->setObjectName(QStringLiteral("moreSettings"));
  auto *more = new QVBoxLayout(_moreSettings);
  more->setContentsMargins(0, 0, 0, 0);
  more->setSpacing(14);
  _moreHeading = setupLabel(_moreSettings);
  more->addWidget(_moreHeading);

  // 7 shape
  auto *shapeRow = new QHBoxLayout;
  _shapeLabel = setupLabel(_moreSettings);
  shapeRow->addWidget(_shapeLabel, 1);
  // A button's place in _shapeButtons is its shape number, which refresh() counts on when it sets
  // the checks. The handler captures shape by value because it runs long after the loop.
  for (int shape = 0; shape < 3; ++shape) {
    auto *button = new ShapeSampleButton(shape, _moreSettings);
    connect(button, &QPushButton::clicked, this, [this, shape] {
      if (_controller) {
        _controller->setLabelShape(shape);
      }
    });
    _shapeButtons.push_back(button);
    shapeRow->addWidget(button);
  }
  more->addLayout(shapeRow);

  // 8 corner radius
  _radius = &addNumberRow(more, QStringLiteral("cornerRadiusRow"));
  _radius->text = [] { return setupFieldWithUnit("cornerRadius"); };
  _radius->params = [this] {
    NumberInputParams p;
    p.value = _controller ? _controller->labelCornerRadius() : 0;
    p.min = 0;
    // A larger stored radius, such as 60, is shown as 49.999 but stays unchanged in the controller
    // until the user edits the field.
    p.max = 49.999;
    p.onChanged = [this](double mm) {
      if (_controller) {
        _controller->setLabelCornerRadius(mm);
      }
    };
    return p;
  };

  // 9 paper type
  auto *paperRow = new QHBoxLayout;
  _paperTypeLabel = setupLabel(_moreSettings);
  _labelsButton = setupOption(_moreSettings);
  _labelsButton->setObjectName(QStringLiteral("noncontinuousPaper"));
  _continuousButton = setupOption(_moreSettings);
  _continuousButton->setObjectName(QStringLiteral("continuousPaper"));
  connect(_labelsButton, &QPushButton::clicked, this, [this] {
    if (_controller) {
      _controller->setIsContinuousPaper(false);
    }
    // A click toggles a checkable button by itself, so clicking the chosen paper type would
    // uncheck it. Refreshing here sets both checks from the controller again, even when the value
    // has not changed and no signal might follow.
    refresh();
  });
  connect(_continuousButton, &QPushButton::clicked, this, [this] {
    if (_controller) {
      _controller->setIsContinuousPaper(true);
    }
    refresh();
  });
  paperRow->addWidget(_paperTypeLabel, 1);
  paperRow->addWidget(_labelsButton);
  paperRow->addWidget(_continuousButton);
  more->addLayout(paperRow);

  // 10 columns
  _columns = &addNumberRow(more, QStringLiteral("labelColumnsRow"));
  _columns->text = [] { return i18n::tr(QStringLiteral("mobileLabelEditorLabelColumns")); };
  _columns->params = [this] {
    NumberInputParams p;
    p.value = _controller ? _controller->labelColumns() : 1;
    p.min = 1;
    p.max = 12;
    p.isInteger = true;
    p.onChanged = [this](double count) {
      if (_controller) {
        // The field hands over a double; the fraction is dropped, not rounded, so 2.9 gives 2
        // columns.
        _controller->setColumns(static_cast<int>(std::trunc(count)));
      }
    };
    return p;
  };

  // 11 label gap: the gap along the paper
  _rowGap = &addNumberRow(more, QStringLiteral("labelGapRow"));
  _rowGap->text = [] { return setupUnitOnly("mobileLabelEditorLabelGap"); };
  // The two gaps are easy to mix up: this row, the gap along the paper, uses rowsGaps() and
  // setRowGap(), while the column gap below is read with labelGap() and written with setColGap().
  _rowGap->params = [this] {
    NumberInputParams p;
    p.value = _controller ? _controller->rowsGaps() : 0;
    p.min = 0;
    p.step = 0.1;
    p.onChanged = [this](double mm) {
      if (_controller) {
        _controller->setRowGap(mm);
      }
    };
    return p;
  };

  // 12, 13 column gap and full paper width, for more than one column
  _colGap = &addNumberRow(more, QStringLiteral("columnGapRow"));
  _colGap->text = [] { return setupFieldWithUnit("columnGap"); };
  _colGap->params = [this] {
    NumberInputParams p;
    p.value = _controller ? _controller->labelGap() : 0;
    p.onChanged = [this](double mm) {
      if (_controller) {
        _controller->setColGap(mm);
      }
    };
    return p;
  };
  _paperWidth = &addNumberRow(more, QStringLiteral("fullPaperWidthRow"));
  _paperWidth->text = [] { return setupUnitOnly("mobileLabelEditorFullPaperWidth"); };
  _paperWidth->params = [this] {
    NumberInputParams p;
    p.value = _controller ? _controller->paperWidth() : 0;
    p.onChanged = [this](double mm) {
      if (_controller) {
        _controller->setPaperWidth(mm);
      }
    };
    return p;
  };

  // 14 left margin
  _margin = &addNumberRow(more, QStringLiteral("paperLeftMarginRow"));
  _margin->text = [] { return setupFieldWithUnit("paperLeftMargin"); };
  _margin->params = [this] {
    NumberInputParams p;
    p.value = _controller ? _controller->paperLeftMargin() : 0;
    p.onChanged = [this](double mm) {
      if (_controller) {
        _controller->setPaperLeftMargin(mm);
      }
    };
    return p;
  };
  column->addWidget(_moreSettings);

  if (controller) {
    // Queued, so that refresh() runs from the event loop after the handler that changed the value
    // has returned. A chip's click can change the label size, and refresh() deletes the chips: a
    // direct call would delete the chip in the middle of its own click. A change that sends
    // several signals queues a refresh for each. A new controller property shown in the panel
    // needs its signal in this list.
    for (void (C::*changed)() :
         {&C::labelNameChanged, &C::labelWidthChanged, &C::labelHeightChanged, &C::labelGapChanged,
          &C::labelColumnsChanged, &C::rowsGapsChanged, &C::paperWidthChanged, &C::paperLeftMarginChanged,
          &C::labelShapeChanged, &C::labelCornerRadiusChanged, &C::isContinuousPaperChanged,
          &C::recentLabelSizesChanged}) {
      connect(controller, changed, this, &LabelSetupSettingsPanel::refresh, Qt::QueuedConnection);
    }
  }
  connect(&EditorUnitPreference::instance(), &EditorUnitPreference::unitChanged, this,
          &LabelSetupSettingsPanel::refresh);
  // Gives the labels and buttons their first texts and the fields their real parameters; it must
  // come after every row has its text and params.
  refresh();
}

// Defined here because NumberRow is complete only in this file, and the unique_ptrs in _rows need
// the complete type to delete it.
LabelSetupSettingsPanel::~LabelSetupSettingsPanel() = default;

// The returned reference stays valid while more rows are added: the vector moves its unique_ptrs
// when it grows, not the rows they point to. The caller must set text and params before the next
// refresh(), since calling an empty std::function throws.
LabelSetupSettingsPanel::NumberRow &LabelSetupSettingsPanel::addNumberRow(QVBoxLayout *column,
                                                                          const QString &name) {
  auto row = std::make_unique<NumberRow>();
  row->label = setupLabel(nullptr);
  NumberInputParams initial;
  // Set at creation as well as in refresh(), because the field exists before its row's params
  // function is first called.
  initial.useSheet = false;
  row->field = new NumberInputWidget(initial);
  row->row = new AdaptiveNumberRowWidget(row->label, row->field);
  row->row->setObjectName(name);
  column->addWidget(row->row);
  _rows.push_back(std::move(row));
  return *_rows.back();
}

// setText() does not send textEdited, so this changes the field only; the controller must already
// hold the name.
void LabelSetupSettingsPanel::setNameText(const QString &name) {
  _nameField->setText(name);
}

void LabelSetupSettingsPanel::changeEvent(QEvent *event) {
  QWidget::changeEvent(event);
  // Qt sends this event when a translator is installed or removed; the texts are fetched again
  // because the widgets hold finished strings.
  if (event->type() == QEvent::LanguageChange) {
    refresh();
  }
}

void LabelSetupSettingsPanel::refresh() {
  // The controller can be destroyed before the panel; the last texts and values then simply stay.
  if (!_controller) {
    return;
  }
  const MobileLabelEditorController &c = *_controller;
  const bool inch = EditorUnitPreference::instance().unit() == EditorUnit::inch;
  _nameLabel->setText(i18n::tr(QStringLiteral("mobileLabelEditorLabelName")));
  _nameField->setPlaceholderText(i18n::tr(QStringLiteral("mobileLabelEditorEnterLabelName")));
  _unitLabel->setText(i18n::tr(QStringLiteral("mobileLabelEditorDisplayUnit")));
  _mmButton->setText(i18n::tr(QStringLiteral("unitMM")));
  _inchButton->setText(i18n::tr(QStringLiteral("unitInch")));
  // setChecked() does not send clicked, so setting the checks here never runs the handlers that
  // write to the controller or the preference.
  _mmButton->setChecked(!inch);
  _inchButton->setChecked(inch);
  for (const auto &row : _rows) {
    row->label->setText(row->text());
    NumberInputParams params = row->params();
    // Limits only what the field shows. A stored width of 1e308 appears as 99999, one of -5 as 2,
    // and 20 columns as 12, while the controller keeps its own number.
    params.value = label_setup_shown_sizes::shown(params.value, params.min, params.max);
    params.useSheet = false;
    params.allowNegative = false;
    // A count of columns is not a length and must not be converted to inches.
    params.useDisplayUnit = !params.isInteger;
    // Copied before onFocusChanged is replaced, so that the row's own handler still runs, after
    // the panel's. It is empty for rows that set none, hence the check.
    const auto own = params.onFocusChanged;
    params.onFocusChanged = [this, own](bool focused) {
      if (onNumberFocusChanged) {
        onNumberFocusChanged(focused);
      }
      if (own) {
        own(focused);
      }
    };
    row->field->setParams(std::move(params));
  }
  // Hiding the row widget takes its label and field along, and the column closes the space.
  _radius->row->setVisible(c.labelShape() == 0);
  _colGap->row->setVisible(c.labelColumns() > 1);
  _paperWidth->row->setVisible(c.labelColumns() > 1);

  _recentSizes->setVisible(!c.recentLabelSizes().empty());
  _recentHeading->setText(i18n::tr(QStringLiteral("mobileLabelEditorRecentSizes")));
  _clearRecent->setText(i18n::tr(QStringLiteral("clear")));
  // Done on every refresh, since the chips' texts depend on the unit and their checks on the
  // current label size.
  rebuildRecentSizes();

  _paperHeightLabel->setText(setupFieldWithUnit("paperHeight"));
  // Uses the same limits as the height field, so both agree even when the stored height is out of
  // range.
  _paperHeightValue->setText(i18n::tr(
      QStringLiteral("mobileLabelEditorPaperHeightEqualsLabelHeight"),
      {{QStringLiteral("height"), setupCompact(label_setup_shown_sizes::shownLabelSide(c.labelHeight()))}}));
  _moreHeading->setText(i18n::tr(QStringLiteral("mobileLabelEditorMoreSettings")));
  _shapeLabel->setText(i18n::tr(QStringLiteral("mobileLabelEditorLabelShape")));
  for (int shape = 0; shape < static_cast<int>(_shapeButtons.size()); ++shape) {
    _shapeButtons[shape]->setChecked(c.labelShape() == shape);
  }
  _paperTypeLabel->setText(i18n::tr(QStringLiteral("mobileLabelEditorPaperType")));
  _labelsButton->setText(i18n::tr(QStringLiteral("noncontinuousPaper")));
  _continuousButton->setText(i18n::tr(QStringLiteral("continuousPaper")));
  _labelsButton->setChecked(!c.isContinuousPaper());
  _continuousButton->setChecked(c.isContinuousPaper());
}

void LabelSetupSettingsPanel::rebuildRecentSizes() {
  auto *grid = static_cast<QGridLayout *>(_recentChips->layout());
  // takeAt() hands over the layout item but not the widget in it, so both are deleted. The chips
  // go at once and not through deleteLater(), which is why this must not run inside a chip's
  // click.
  while (QLayoutItem *item = grid->takeAt(0)) {
    delete item->widget();
    delete item;
  }
  if (!_controller) {
    return;
  }
  const MobileLabelEditorController &c = *_controller;
  constexpr int kChipsPerLine = 3;
  int index = 0;
  for (const MobileLabelSizePreset &size : c.recentLabelSizes()) {
    auto *chip = setupOption(_recentChips);
    chip->setObjectName(QStringLiteral("recentSize%1").arg(index));
    chip->setText(setupCompact(size.width) + QStringLiteral(" × ") + setupCompact(size.height) +
                  QLatin1Char(' ') + setupUnitSuffix());
    // Both sides have to match: for a label 50 wide, a preset of 50.005 counts as the same width
    // and one of 50.02 does not.
    chip->setChecked(std::abs(c.labelWidth() - size.width) < kSameChipToleranceMm &&
                     std::abs(c.labelHeight() - size.height) < kSameChipToleranceMm);
    // The preset is captured by value, because the controller's list may change while the chip
    // exists.
    connect(chip, &QPushButton::clicked, this, [this, size] {
      if (_controller) {
        _controller->applyRecentLabelSize(size);
      }
    });
    grid->addWidget(chip, index / kChipsPerLine, index % kChipsPerLine);
    ++index;
  }
}
