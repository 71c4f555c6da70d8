/*
 * Builds the small widgets that settings cards are filled with: labels, number fields, option
 * groups, rows and columns. The builders return new widgets without a parent, so the caller must
 * place the result in a layout or give it an owner. Columns come in two forms that share one path:
 * column() takes its parts at once, while emptyColumn() and addTo() let a card add them step by
 * step.
 */
#include "settings_pages/card_parts.h"

#include "settings_pages/coalesced_rebuild.h"

#include "i18n/app_localization.h"
#include "shell/widgets/buttons.h"
#include "shell/widgets/editor_text_new.h"
#include "shell/widgets/plain_text.h"
#include "shell/widgets/widget_list.h"

#include <QBoxLayout>

namespace card_parts {

QString labelText(const char *key) {
  return i18n::tr(QString::fromLatin1(key)) + QLatin1Char(':');
}

QString text(const char *key) {
  return i18n::tr(QString::fromLatin1(key));
}

ui_widgets::WidgetText *label(const QString &text, bool active, std::optional<qreal> width) {
  // A fixed width is the text's; the indent comes on top.
  if (width) {
    *width += ui_widgets::WidgetText::Indent;
  }
  return new ui_widgets::WidgetText({.text = text, .active = active, .indent = true, .width = width});
}

double numberOr(const QString &text, double fallback) {
  bool ok = false;
  const double value = text.toDouble(&ok);
  return ok ? value : fallback;
}

bool isOpening(const QString &text) {
  return text == QLatin1String(ui_widgets::WidgetList::OpeningValue);
}

ui_widgets::EditorTextNew *numberField(NumberField spec) {
  ui_widgets::EditorTextNew::Params params{.controller = spec.model,
                                           .onChanged = std::move(spec.onChanged),
                                           .active = spec.active,
                                           .width = spec.width,
                                           .maxLength = spec.maxLength,
                                           .readonly = spec.readonly,
                                           .unit = spec.unit,
                                           .unitLength = spec.unitLength};
  // One of the two numeric modes is set, not both; plain number mode is the default.
  if (spec.unsignedDecimal) {
    params.isUnsignedDouble = true;
  } else {
    params.isNumber = true;
  }
  auto *field = new ui_widgets::EditorTextNew(std::move(params));
  // The name must stay the same from one rebuild to the next, since the focus is given back to the
  // field that carries the same mark. It should also be unique within a view, because the first
  // match wins.
  settings_pages::markFocusField(field, spec.name);
  field->setObjectName(spec.name);
  return field;
}

QWidget *options(const QList<bool> &flags, const QList<Option> &entries, bool active,
                 std::function<void(int)> onPressed, bool vertical) {
  auto *box = new QWidget;
  // The casts give the two branches of the conditional one common type.
  QBoxLayout *layout = vertical ? static_cast<QBoxLayout *>(new QVBoxLayout(box))
                                : static_cast<QBoxLayout *>(new QHBoxLayout(box));
  layout->setContentsMargins(0, 0, 0, 0);
  // Side by side, each option's own indent before its marker keeps them apart.
  layout->setSpacing(vertical ? 12 : 0);
  // The buttons share this handler by copy, so it outlives this call. An empty onPressed is
  // accepted, and presses then do nothing.
  auto handler = [onPressed = std::move(onPressed)](int index) {
    if (index != -1 && onPressed) {
      onPressed(index);
    }
  };
  for (const Option &entry : entries) {
    layout->addWidget(new ui_widgets::WidgetButton({.onChanged = handler,
                                                    .selectedFlags = flags,
                                                    .index = entry.index,
                                                    .active = active,
                                                    .label = entry.label}));
  }
  layout->addStretch(1);
  return box;
}

QWidget *row(std::initializer_list<QWidget *> parts, int spacing) {
  auto *box = new QWidget;
  auto *layout = new QHBoxLayout(box);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(spacing);
  for (QWidget *part : parts) {
    layout->addWidget(part, 0, Qt::AlignVCenter);
  }
  layout->addStretch(1);
  return box;
}

QWidget *emptyColumn(int spacing) {
  auto *box = new QWidget;
  auto *layout = new QVBoxLayout(box);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(spacing);
  return box;
}

// The cast is unchecked: column must have a QVBoxLayout, as one from emptyColumn() has. Left
// alignment keeps a part at its own width instead of stretching it across the column.
void addTo(QWidget *column, QWidget *part) {
  static_cast<QVBoxLayout *>(column->layout())->addWidget(part, 0, Qt::AlignLeft);
}

QWidget *column(std::initializer_list<QWidget *> parts, int spacing) {
  QWidget *box = emptyColumn(spacing);
  for (QWidget *part : parts) {
    addTo(box, part);
  }
  return box;
}

}  // namespace card_parts
