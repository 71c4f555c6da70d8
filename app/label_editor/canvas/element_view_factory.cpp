#include "label_editor/canvas/element_view_factory.h"

#include "label_editor/canvas/element_item.h"
#include "label_editor/canvas/elements/barcode1d_view.h"
#include "label_editor/canvas/elements/code2d_view.h"
#include "label_editor/canvas/elements/line_widget_view.h"
#include "label_editor/canvas/elements/media_widget_view.h"
#include "label_editor/canvas/elements/rfid_widget.h"
#include "label_editor/canvas/elements/sheet_widget_view.h"
#include "label_editor/canvas/elements/text_widget_view.h"
#include "label_editor/canvas/elements/unfill_box_view.h"
#include "label_editor/elements/non_code/line_widget.h"
#include "label_editor/elements/non_code/unfill_box.h"
#include "label_editor/elements/rfid/rfid_widget_controller.h"

#include <QHash>

namespace {
QHash<int, ElementViewFactory::Builder> &viewFactoryBuilders() {
  static QHash<int, ElementViewFactory::Builder> builders;
  return builders;
}
}  // namespace

void ElementViewFactory::registerBuilder(LabelWidgetType type, Builder builder) {
  viewFactoryBuilders().insert(type.index(), std::move(builder));
}

bool ElementViewFactory::hasBuilder(LabelWidgetType type) {
  return viewFactoryBuilders().contains(type.index());
}

ElementItem *ElementViewFactory::create(WidgetSpecificController *element, bool inPreview) {
  registerBuiltInKinds();
  if (element->hasLabelWidgetType()) {
    const auto it = viewFactoryBuilders().constFind(element->labelWidgetType().index());
    if (it != viewFactoryBuilders().constEnd())
      return (*it)(element, inPreview);
  }
  return new ElementItem(element, inPreview);
}

void ElementViewFactory::registerBuiltInKinds() {
  static const bool registered = [] {
    registerBuilder(LabelWidgetType::unfilledBox, [](WidgetSpecificController *element, bool inPreview) {
      if (auto *box = qobject_cast<FillBoxesController *>(element))
        return static_cast<ElementItem *>(new UnFilledBoxes(box, inPreview));
      return new ElementItem(element, inPreview);
    });
    registerBuilder(LabelWidgetType::line, [](WidgetSpecificController *element, bool inPreview) {
      if (auto *line = qobject_cast<LineWidgetController *>(element))
        return static_cast<ElementItem *>(new LineWidget(line, inPreview));
      return new ElementItem(element, inPreview);
    });
    registerBuilder(LabelWidgetType::rfid, [](WidgetSpecificController *element, bool inPreview) {
      if (auto *rfid = qobject_cast<RfidWidgetController *>(element))
        return static_cast<ElementItem *>(new RfidWidget(rfid, inPreview));
      return new ElementItem(element, inPreview);
    });
    Code2DView::registerKinds();
    Barcode1DView::registerKinds();
    MediaWidget::registerKind();
    SheetWidget::registerKind();
    TextWidget::registerKind();
    return true;
  }();
  (void)registered;
}
