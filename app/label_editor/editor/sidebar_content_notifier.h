#pragma once

#include <QObject>
#include <QPointer>

class WidgetSpecificController;

// What the property panel at the right shows: nothing, the label settings (drawn with
// a 20 px inset on the left) or the panel of one element.
struct SidebarContent {
  enum class Kind { none, labelSettings, element };
  static constexpr int labelSettingsInset = 20;

  Kind kind = Kind::none;
  QPointer<WidgetSpecificController> element;

  // Out of line: the guarded pointer needs the element's full class.
  static SidebarContent labelSettings();
  static SidebarContent of(WidgetSpecificController *element);
  // An element panel whose element has gone shows nothing.
  bool showsElement() const;
};

// Holds the property panel's content; the panel builds the screen for it.
class SidebarContentNotifier : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;

  const SidebarContent &content() const { return _content; }
  void set(const SidebarContent &content) {
    _content = content;
    emit changed();
  }

 signals:
  void changed();

 private:
  SidebarContent _content;
};
