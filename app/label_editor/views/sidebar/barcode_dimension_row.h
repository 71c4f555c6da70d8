#pragma once

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

class AutoFitButton;
class LabelEditorDropDown;
class WidgetSpecificController;

namespace ui_widgets {
class TextModel;
}

// The module-size row of a code's section (linear and 2D): a drop-down of the sizes
// over the element's module-size entry ("Dimension(X)"), then the element's auto-fit
// button. Picking item i applies the size i + 1; a typed whole number, once submitted
// or left, applies clamped to 1..upperBound; a typed text that is no number changes
// nothing. The sizes, the entry's rule and the bound are the kind's.
class BarcodeDimensionRow : public QWidget {
  Q_OBJECT

 public:
  struct Spec {
    QStringList items;
    ui_widgets::TextModel *entry = nullptr;
    // The entry's edit rule (see emptyUnlessMatches).
    QString filterPattern;
    int upperBound = 30;
    // The element's module-size setter.
    std::function<void(int)> apply;
    // The item shown as chosen; without one, the item that reads as the entry's text.
    std::optional<int> shownItem;
    // Between the drop-down and the auto-fit button.
    int autoFitGap = Gap;
  };

  BarcodeDimensionRow(WidgetSpecificController *element, Spec spec, QWidget *parent = nullptr);

  LabelEditorDropDown *dropDown() const { return _list; }
  AutoFitButton *autoFitButton() const { return _autoFit; }
  void submit(const QString &typed);

  // Whole numbers 1 to 30: the linear codes' sizes (and the PDF417 column count).
  static inline const QString kOneToThirtyFilter = QStringLiteral("^(?:[1-9]|[1-2][0-9]|30)?$");
  static constexpr qreal ListWidth = 201;
  static constexpr qreal ListHeight = 28;
  static constexpr int Gap = 8;

 private:
  QPointer<WidgetSpecificController> _element;
  Spec _spec;
  LabelEditorDropDown *_list = nullptr;
  AutoFitButton *_autoFit = nullptr;
};
