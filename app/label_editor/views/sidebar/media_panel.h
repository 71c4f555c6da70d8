#pragma once

#include "label_editor/views/sidebar/media_data_area.h"

#include <QPointer>
#include <QWidget>

class CoalescedRefresh;
class ElementPanel;
class MediaPdfPageSelector;
class MediaWidgetController;
class WidgetSpecificController;

// The image element's property panel: the shared stacking with the image data area and,
// while the element holds PDF pages, the page selector. It follows the element and
// stacks itself anew when the page selector comes or goes.
class MediaPanel : public QWidget {
  Q_OBJECT

 public:
  explicit MediaPanel(MediaWidgetController *media, QWidget *parent = nullptr);

  ElementPanel *elementPanel() const { return _panel; }
  media_data_area::SideBarDataArea *dataArea() const { return _dataArea; }
  // Null while the element holds no PDF pages.
  MediaPdfPageSelector *pageSelector() const { return _selector; }

  // What the data area is given now.
  media_data_area::SideBarDataAreaView dataAreaView() const;

  static QWidget *buildPanel(WidgetSpecificController &element, QWidget *parent);
  // Installs the desktop file dialog and the PDF import dialog as the picking's hooks.
  static void installPickingHooks();

 private:
  void build();
  void refresh();
  // The crop action: snapshot, dialog, answer.
  void crop();

  QPointer<MediaWidgetController> _media;
  ElementPanel *_panel = nullptr;
  media_data_area::SideBarDataArea *_dataArea = nullptr;
  MediaPdfPageSelector *_selector = nullptr;
  bool _fromPdf = false;
  CoalescedRefresh *_refresh = nullptr;
};
