#pragma once

#include "label_editor/elements/label_widget_type.h"

#include <QPointer>
#include <QScrollArea>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

class LabelEditorController;
class QVBoxLayout;
class WidgetSpecificController;

// The pieces an element panel stacks, top to bottom.
enum class PanelPiece {
  space,
  header,
  rule,
  position,
  endPoints,
  sectionTitle,
  dataArea,
  humanReadableText,
  imageDataArea,
  pdfPagePicker,
  hexDataError,
  labelSettings,
};

// The property panel of one element: a vertical scroll view without scroll bars whose
// content (inset 20 from the left) can be dragged up and down.
class ElementPanel : public QScrollArea {
  Q_OBJECT

 public:
  explicit ElementPanel(WidgetSpecificController *element, QWidget *parent = nullptr);

  static constexpr int Inset = 20;

  WidgetSpecificController *element() const { return _element; }
  // The pieces in their order, and the widget of each.
  const std::vector<PanelPiece> &pieces() const { return _pieces; }
  QWidget *pieceWidget(PanelPiece piece, int occurrence = 0) const;
  template <typename T>
  T *piece(PanelPiece kind, int occurrence = 0) const {
    return qobject_cast<T *>(pieceWidget(kind, occurrence));
  }

  void append(PanelPiece piece, QWidget *widget);

 protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

 private:
  QPointer<WidgetSpecificController> _element;
  QWidget *_content = nullptr;
  QVBoxLayout *_column = nullptr;
  std::vector<PanelPiece> _pieces;
  std::vector<QWidget *> _widgets;
  std::optional<int> _dragLastY;
};

// The kind's own widgets of a panel; each one left out is an empty place holder until
// the kind's panel fills it.
struct ElementPanelParts {
  // Under the section title: the element's own settings.
  QWidget *ownSettings = nullptr;
  QWidget *endPoints = nullptr;
  QWidget *dataArea = nullptr;
  QWidget *humanReadableText = nullptr;
  QWidget *imageDataArea = nullptr;
  QWidget *pdfPagePicker = nullptr;
  // The RFID data's warning under its data area.
  QWidget *hexDataError = nullptr;
  // A section that opens and closes (the RFID settings): its state and its toggle.
  bool sectionCollapsible = false;
  bool sectionExpanded = true;
  std::function<void()> onSectionToggle;
  // An image taken from a PDF file shows the page picker.
  bool fromPdf = false;
};

// Builds every element panel in the one order the panels share.
class ElementPanelBuilder {
 public:
  // The pieces of a kind's panel (an image from a PDF file adds its page picker).
  static std::vector<PanelPiece> stackingFor(LabelWidgetType kind, bool fromPdf = false);
  // The icon the header shows for a kind.
  static QString iconFor(LabelWidgetType kind);
  static ElementPanel *build(WidgetSpecificController &element, ElementPanelParts parts = {},
                             QWidget *parent = nullptr);
};

// One builder of a property panel per element kind; each kind's panel registers its
// own, and a kind without one gets the shared stacking with place holders.
class SidebarPanelFactory {
 public:
  using Builder = std::function<QWidget *(WidgetSpecificController &, QWidget *parent)>;

  // An empty builder takes the kind's registration away.
  static void registerBuilder(LabelWidgetType kind, Builder builder);
  static bool hasBuilder(LabelWidgetType kind);
  // The kind's builder now (empty when none), to put it back after a replacement.
  static Builder builderFor(LabelWidgetType kind);
  // The element's panel; none for a kind that has no panel yet (RFID).
  static QWidget *build(WidgetSpecificController &element, QWidget *parent = nullptr);
};
