#pragma once

#include "mobile_label_editor_pages/chrome/mobile_component_list_rows.h"

#include <QWidget>

class MobileComponentListPanel;
class QLabel;
class QToolButton;

// One row of the component list; its widgets stay and take each refresh's item.
class ComponentListRow : public QWidget {
 public:
  ComponentListRow(MobileComponentListPanel *panel, QWidget *parent);

  // Shows item at position; nothing is redrawn when nothing changed.
  void show(const ComponentItem &item, int position, bool selected, bool filtering);
  const ComponentItem &item() const { return _item; }
  int position() const { return _position; }
  bool isSelectedRow() const { return _selected; }
  QString shownName() const;

  QToolButton *visibility = nullptr;
  QWidget *icon = nullptr;
  QWidget *divider = nullptr;
  QLabel *name = nullptr;
  QToolButton *lock = nullptr;
  QToolButton *outOfBounds = nullptr;
  QToolButton *properties = nullptr;
  QToolButton *handle = nullptr;

 protected:
  void paintEvent(QPaintEvent *event) override;

 private:
  MobileComponentListPanel *_panel;
  ComponentItem _item;
  int _position = -1;
  bool _selected = false;
  bool _filtering = false;
  bool _shown = false;
};
