/*
 * Makes the content values for the property panel; the element is held by a guarded pointer, so
 * showsElement() turns false once it is deleted.
 */
#include "label_editor/editor/sidebar_content_notifier.h"

#include "label_editor/elements/widget_specific_controller.h"

SidebarContent SidebarContent::labelSettings() {
  SidebarContent content;
  content.kind = Kind::labelSettings;
  return content;
}

SidebarContent SidebarContent::of(WidgetSpecificController *element) {
  SidebarContent content;
  content.kind = Kind::element;
  content.element = element;
  return content;
}

bool SidebarContent::showsElement() const {
  return kind == Kind::element && element;
}
