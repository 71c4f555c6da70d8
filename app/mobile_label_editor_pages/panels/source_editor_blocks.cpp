/*
 * Makes the styled Qt widgets from which the data-source editors are put together, and the text
 * fields in which they edit small values. Sizes are design values, scaled through blockUnits and
 * rounded to pixels when a block is built. choice, labelledRow and smallField read the host's
 * profile to pick a variant, while the other builders have a fixed look. An edit reaches the host
 * through the onChanged callback, either straight from a DialogField or by way of the text sheet
 * that a launcher field opens.
 */
#include "mobile_label_editor_pages/panels/source_editor_blocks.h"

#include "i18n/app_localization.h"
#include "label_editor/models/data_link/date_pattern_format.h"
#include "mobile_label_editor/editing/mobile_label_editing.h"
#include "mobile_label_editor/mobile_label_editor_parts.h"
#include "mobile_label_editor/text/mobile_text_editing_controller.h"
#include "mobile_label_editor/text/mobile_text_sheet_options.h"
#include "mobile_label_editor_pages/panels/launcher_field.h"
#include "shell/overlay_controllers.h"
#include "shell/widgets/design_units.h"

#include <QDateTime>
#include <QLocale>

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace source_editor_blocks {

namespace {

// The selected look is fixed when the button is built. A click calls onTap and does not recolour
// the button, so the host has to build the choice again to show a new selection.
QPushButton *choiceButton(const QString &text, bool selected, qreal fontSp, qreal padV, qreal padH,
                          std::function<void()> onTap) {
  const ui_widgets::DesignUnits units = blockUnits();
  auto *button = new QPushButton(text);
  button->setFocusPolicy(Qt::NoFocus);
  button->setCursor(Qt::PointingHandCursor);
  // Makes the state readable from outside. The style sheet below does not select on it; its
  // colours come from the argument.
  button->setProperty("selected", selected);
  button->setStyleSheet(
      QStringLiteral("QPushButton { color: %1; background: %2; border: none; border-radius: %3px; "
                     "font-size: %4px; padding: %5px %6px; }")
          .arg(selected ? QStringLiteral("#FFFFFF") : QStringLiteral("#9E9E9E"))
          .arg(selected ? QStringLiteral("#516685") : QStringLiteral("#333333"))
          .arg(qRound(units.r(6)))
          .arg(qRound(units.sp(fontSp)))
          .arg(qRound(units.h(padV)))
          .arg(qRound(units.w(padH))));
  // Horizontally the size hint is the upper limit, so the button may shrink but does not stretch
  // to fill a row.
  button->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
  QObject::connect(button, &QPushButton::clicked, button, [onTap = std::move(onTap)] {
    if (onTap) {
      onTap();
    }
  });
  return button;
}

// Opens the text sheet for one small field; each change goes to onChanged.
void openSmallFieldSheet(const SourceEditorProfile &profile, const QString &initial, const QString &hint,
                         const std::vector<MobileTextInputFormatter> &filters,
                         std::function<void(const QString &)> onChanged) {
  // Looked up at the tap, not when the field is built. Without an editing object the tap does
  // nothing and onChanged is not called.
  MobileLabelEditing *editing = mobile_label_editor_parts::editingOf(profile.controller);
  if (!editing) {
    return;
  }
  MobileTextSheetOptions options;
  options.initialText = initial;
  options.hint = hint;
  options.inputFormatters = filters;
  options.onChanged = std::move(onChanged);
  editing->openTextSheet(MobileKeyboardType::text, options);
}

}  // namespace

// Blocks are made before they are placed: the units are the root window's.
ui_widgets::DesignUnits blockUnits() {
  return ui_widgets::DesignUnits::of(shell::overlay_host::root());
}

// The numbers are the text size, the vertical padding and the horizontal padding, in design units.
QWidget *toggle(const QString &text, bool selected, std::function<void()> onTap) {
  return choiceButton(text, selected, 12, 5, 10, std::move(onTap));
}

QWidget *toggleButton(const QString &text, bool selected, std::function<void()> onTap) {
  return choiceButton(text, selected, 13, 7, 14, std::move(onTap));
}

// The transparent background lets the box beneath show through when the label is placed on a
// coloured one.
QLabel *panelLabel(const QString &text) {
  auto *caption = new QLabel(text);
  caption->setStyleSheet(QStringLiteral("color: #9E9E9E; font-size: %1px; background: transparent;")
                             .arg(qRound(blockUnits().sp(14))));
  return caption;
}

QWidget *panelRow(const QString &text, QWidget *control) {
  const ui_widgets::DesignUnits units = blockUnits();
  auto *box = new QWidget;
  auto *layout = new QHBoxLayout(box);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(qRound(units.w(8)));
  layout->addWidget(panelLabel(text));
  // The stretch takes the spare width and pushes the control to the end, while the label keeps its
  // natural width. In row the caption itself takes that space.
  layout->addStretch(1);
  layout->addWidget(control);
  return box;
}

// Has the same object name as the box from preview, so a search by name finds whichever of the two
// a panel uses.
QLabel *previewBox(const QString &text) {
  const ui_widgets::DesignUnits units = blockUnits();
  auto *box = new QLabel(
      i18n::tr(QStringLiteral("mobileLabelEditorPreviewValue"), {{QStringLiteral("value"), text}}));
  box->setObjectName(QStringLiteral("sourceEditorPreview"));
  box->setWordWrap(true);
  box->setStyleSheet(QStringLiteral("QLabel { color: white; font-size: %1px; background: #252525; "
                                    "border-radius: %2px; padding: %3px; }")
                         .arg(qRound(units.sp(14)))
                         .arg(qRound(units.r(8)))
                         .arg(qRound(units.w(12))));
  return box;
}

// An unknown locale name makes QLocale fall back to the C locale. When formatting gives no result,
// the pattern is returned as typed, so the caller has a text to show.
QString safeFormat(const QString &pattern, const QString &locale, const QDateTime &time) {
  if (auto text = date_pattern::format(time, pattern, QLocale(locale))) {
    return *text;
  }
  return pattern;
}

QWidget *choice(const SourceEditorProfile &profile, const QString &text, bool selected,
                std::function<void()> onTap) {
  // One branch of the conditional runs, so onTap is moved once although both name it.
  return profile.formStyle ? toggle(text, selected, std::move(onTap))
                           : toggleButton(text, selected, std::move(onTap));
}

QWidget *labelledRow(const SourceEditorProfile &profile, const QString &text, QWidget *control) {
  return profile.formStyle ? row(text, control) : panelRow(text, control);
}

// Three forms are possible, and a host holder overrides the profile: with one, the field is a
// launcher on that holder even if the profile asks for inPlace or sheetValue. The input formatters
// apply to the text sheet, so the in-place field does not use them.
QWidget *smallField(const SourceEditorProfile &profile, const QString &value, const QString &hint,
                    std::function<void(const QString &)> onChanged,
                    std::vector<MobileTextInputFormatter> inputFormatters,
                    MobileTextEditingController *hostHolder) {
  if (profile.smallField == SourceEditorProfile::SmallField::inPlace && !hostHolder) {
    return new DialogField(value, hint, std::move(onChanged));
  }
  LauncherFieldParams params;
  params.hint = hint;
  params.minHeight = 42;
  // Both the shown text and the sheet's start text are the value from the build. With a field
  // built on A, typing B in the sheet reports B, but another tap opens on A again until the host
  // rebuilds with the new value.
  if (profile.smallField == SourceEditorProfile::SmallField::sheetValue && !hostHolder) {
    params.text = value;
    params.onTap = [profile, value, hint, inputFormatters, onChanged] {
      openSmallFieldSheet(profile, value, hint, inputFormatters, onChanged);
    };
    return new LauncherField(std::move(params));
  }
  // The field's own holder (or the host's): it shows what the sheet typed until the host
  // hands back a different value.
  auto *holder = hostHolder ? hostHolder : new MobileTextEditingController(value);
  params.controller = holder;
  // The launcher can outlive a holder owned by the host. The weak pointer turns null when the
  // holder is deleted, and a tap then does nothing.
  QPointer<MobileTextEditingController> weakHolder(holder);
  params.onTap = [profile, weakHolder, hint, inputFormatters, onChanged] {
    if (!weakHolder) {
      return;
    }
    // The text is read from the holder at the tap, so a reopened sheet continues from what was
    // last typed and not from the build-time value.
    openSmallFieldSheet(profile, weakHolder->text(), hint, inputFormatters,
                        [weakHolder, onChanged](const QString &text) {
                          // The holder is written first, so a host that reads it inside onChanged
                          // finds the new text. If the holder is deleted while the sheet is open,
                          // the change is still reported.
                          if (weakHolder) {
                            weakHolder->setText(text);
                          }
                          if (onChanged) {
                            onChanged(text);
                          }
                        });
  };
  auto *field = new LauncherField(std::move(params));
  // A holder made here belongs to the field and is deleted with it. It gets its parent this late
  // because the launcher needs the holder to be constructed. A host's holder keeps its owner, as
  // it has to survive rebuilds.
  if (!hostHolder) {
    holder->setParent(field);
  }
  return field;
}

QWidget *row(const QString &text, QWidget *control) {
  const ui_widgets::DesignUnits units = blockUnits();
  auto *box = new QWidget;
  auto *layout = new QHBoxLayout(box);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(qRound(units.w(8)));
  QLabel *caption = label(text);
  // Ignoring the size hint lets a long caption give way when space is short, so the control keeps
  // its width.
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
  // A default name, which callers may replace to tell their notices apart, as the shared variable
  // view does.
  box->setObjectName(QStringLiteral("sourceEditorHintBox"));
  box->setWordWrap(true);
  box->setStyleSheet(QStringLiteral("QLabel { color: #9E9E9E; font-size: %1px; background: #252525; "
                                    "border-radius: %2px; padding: %3px; }")
                         .arg(qRound(units.sp(11)))
                         .arg(qRound(units.r(8)))
                         .arg(qRound(units.w(10))));
  return box;
}

// Reads the linker once and keeps no reference to it. The linker may be gone afterwards, and a
// later change needs a new preview.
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
  // textEdited fires for the user's typing and not for setText, so a value set through setValue is
  // not reported back to the host as an edit.
  connect(_controller, &QLineEdit::textEdited, this, [this](const QString &text) {
    if (_onChanged) {
      _onChanged(text);
    }
  });
  restyle();
}

// Keeps a host's rebuild from disturbing the typing. Say the field was built with A and the user
// typed AB: handing in A again keeps AB, handing in AB leaves text and cursor alone, and handing
// in C replaces the text.
void DialogField::setValue(const QString &value) {
  if (value != _value && value != _controller->text()) {
    _controller->setText(value);
  }
  // Recorded even when the text was left alone, so the next call compares with the host's latest
  // value. After AB has been handed in, a return to A counts as new and is shown.
  _value = value;
}

QString DialogField::text() const {
  return _controller->text();
}

// Only watches: the event goes on to the base class, so the line edit still handles its focus
// itself.
bool DialogField::eventFilter(QObject *watched, QEvent *event) {
  if (watched == _controller && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
    restyle();
  }
  return QWidget::eventFilter(watched, event);
}

// Writes the whole style sheet again, as the border colour depends on the focus. The constructor
// calls it once for the first look, and each focus change also picks up the current units.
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
