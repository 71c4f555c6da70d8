#pragma once

#include <QMap>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <vector>

class AutoFitButton;
class Barcode2DController;
class CheckboxRow;
class CoalescedRefresh;
class EncodingRadio;
class LabelEditorDropDown;
class QVBoxLayout;
class WidgetSpecificController;

// A 2D code's own settings under its section title (the kind's table of controls). It
// holds nothing of its own: it shows the element's values and text fields, calls its
// setters and builds its controls anew whenever what they show has changed, though
// never under an open list (it comes back when the list has gone).
class Barcode2DPanel : public QWidget {
  Q_OBJECT

 public:
  explicit Barcode2DPanel(Barcode2DController *code, QWidget *parent = nullptr);
  ~Barcode2DPanel() override;

  static constexpr qreal ListWidth = 201;
  static constexpr qreal ListHeight = 28;
  static constexpr qreal CheckWidth = 234;
  static constexpr qreal CheckHeight = 20;
  // The 2D section sits its encoding options flush with the fields and its auto-fit
  // button a little closer than the linear sections do.
  static constexpr int EncodingIndent = 0;
  static constexpr int AutoFitGap = 6;

  // The controls as built now, found by their label or caption key; null when absent.
  LabelEditorDropDown *choice(const QString &labelKey) const { return _choices.value(labelKey); }
  CheckboxRow *check(const QString &captionKey) const { return _checks.value(captionKey); }
  EncodingRadio *encodingButton(int value) const { return _encoding.value(value); }
  AutoFitButton *autoFitButton() const { return _autoFit; }
  // The label keys of the choice fields, top to bottom.
  const QStringList &choiceOrder() const { return _choiceOrder; }

  void refresh();

  // The whole panel of a 2D element: header, position, this section, data, label.
  static QWidget *buildPanel(WidgetSpecificController &element, QWidget *parent);

 private:
  void rebuild();

  QPointer<Barcode2DController> _code;
  QVBoxLayout *_column = nullptr;
  std::vector<QWidget *> _built;
  QMap<QString, LabelEditorDropDown *> _choices;
  QMap<QString, CheckboxRow *> _checks;
  QMap<int, EncodingRadio *> _encoding;
  QStringList _choiceOrder;
  AutoFitButton *_autoFit = nullptr;
  // What the controls were built to show.
  QString _shownKey;
  QMap<QString, QString> _shownTexts;
  CoalescedRefresh *_refresh = nullptr;
};
