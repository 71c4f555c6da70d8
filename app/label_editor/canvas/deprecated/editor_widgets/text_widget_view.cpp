/*
 * Makes the canvas item for a text element of either kind, and lets the older kind fit itself to
 * its text once, shortly after construction.
 */
#include "label_editor/canvas/deprecated/editor_widgets/text_widget_view.h"

#include "core/timer.h"
#include "label_editor/canvas/elements/text_widget_view.h"
#include "label_editor/deprecated/editor_widgets/text_widget.h"

#include <QPointer>

namespace deprecated {

TextWidget::TextWidget(TextWidgetController *text, bool inPreview) : StatefulDragArea(text, inPreview) {
  _firstFit = new core::Timer(this);
  _firstFit->setSingleShot(true);
  QPointer<TextWidgetController> guarded(text);
  connect(_firstFit, &core::Timer::timeout, this, [guarded] {
    // The element may be destroyed before the timer fires; the guarded pointer is null then.
    if (!guarded)
      return;
    guarded->setLeastOffset();
    guarded->fitToText();
  });
  _firstFit->start(kFirstFitMs);
}

ElementItem *TextWidget::create(WidgetSpecificController *element, bool inPreview) {
  if (auto *older = qobject_cast<TextWidgetController *>(element))
    return new TextWidget(older, inPreview);
  // Inside this namespace the unqualified name means the older class, so the leading colons are
  // needed to reach the current one.
  if (auto *text = qobject_cast<::TextWidgetController *>(element))
    return new ::TextWidget(text, inPreview);
  return new ElementItem(element, inPreview);
}

}  // namespace deprecated
