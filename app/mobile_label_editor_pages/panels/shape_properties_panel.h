#pragma once

#include "mobile_label_editor_pages/panels/queued_rebuild.h"

#include <qcoro/qcorotask.h>
#include <QPointer>
#include <QStringList>
#include <QWidget>

class MobileLabelContentEditorController;
class MobileShape;
class QVBoxLayout;

// What the shape panel shows when no shape of the shown tab's kind is selected, and what
// its add button gives a new rectangle. Lengths in millimetres.
struct ShapePropertiesPanelState {
  int selectedTab = 0;  // 0 line, 1 rectangle
  double lineLength = 40;
  double lineThickness = 1;
  double lineRotation = 0;
  double rectWidth = 30;
  double rectHeight = 20;
  double cornerRadius = 3;
  double borderThickness = 1;
  bool isFilled = false;
  quint32 fillColorValue = 0xFF000000;
  int rectShapeType = 0;  // 0 rectangle, 1 rounded rectangle, 2 ellipse, 3 circle
};

// The shape tool's bottom panel: Line and Rectangle tabs over the selected line or
// rectangle, and the settings its add button creates new ones with. Every change goes
// through the editor controller; the panel records no undo state itself. The body is
// built again when the shapes, the selection or the display unit change.
class ShapePropertiesPanel : public QWidget {
  Q_OBJECT

 public:
  static constexpr double kPanelHeight = 420;
  static constexpr double kBottomMargin = 56;
  static constexpr double kControlWidth = 200;
  static constexpr double kToggleWidth = 56;

  // The rectangle kinds by their translated names, in kind order.
  static QStringList rectShapeTypes();

  explicit ShapePropertiesPanel(QWidget *parent = nullptr);

  const ShapePropertiesPanelState &state() const { return _state; }

  // The controls' actions, as a tap or an entry runs them.
  void selectTab(int tab);
  void add();
  void enterLineLength(double mm);
  void enterLineThickness(double mm);
  void enterLineRotation(double degrees);
  void enterCircleRadius(double mm);
  void enterRectWidth(double mm);
  void enterRectHeight(double mm);
  void chooseRectShapeType(int kind);
  void enterCornerRadius(double mm);
  void enterBorderThickness(double mm);
  void tapFill();
  // Opens the colour sheet; a confirmed colour goes to the panel and the selected shape.
  QCoro::Task<> _showFillColorPicker(quint32 colour);

  void rebuild();
  // A body row, by its caption key, or null when it is not shown.
  QWidget *row(const QString &captionKey) const;
  QWidget *content() const { return _content; }

 protected:
  void showEvent(QShowEvent *event) override;

 private:
  bool hasShapeOfShownKind() const;
  void showKeptValuesWithoutAShape();
  const MobileShape *selectedShape() const;
  // Without a shape of the tab's kind: the fields show the shape "+" adds next.
  void showNextShape();
  void copyFromShape(const MobileShape &shape);
  void scheduleRebuild();
  QWidget *buildHeader();
  QWidget *buildShapeContent();
  void addSettingRow(QVBoxLayout *column, const QString &captionKey, QWidget *control,
                     double trailingWidth = kControlWidth);

  ShapePropertiesPanelState _state;
  // The rectangle's sides as the last build showed them.
  double _shownWidth = 30;
  double _shownHeight = 20;
  QPointer<MobileLabelContentEditorController> _controller;
  QPointer<QWidget> _content;
  QueuedRebuild _rebuild;
};
