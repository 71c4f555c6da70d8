#pragma once

#include <QPointer>
#include <QStringList>
#include <QWidget>

class BarcodePropertiesPanel;
class MobileLabelContentEditorController;
class QLabel;
class QVBoxLayout;

// The readable-text tab of the linear barcode panel: shown or not, font, size with its
// printed height, alignment and position (not for the fixed EAN/UPC layout), reverse
// and the offset from the bars. Made afresh on every rebuild of its panel; the font
// list follows the editors' font store.
class BarcodeTextTab : public QWidget {
  Q_OBJECT

 public:
  explicit BarcodeTextTab(BarcodePropertiesPanel &panel, QWidget *parent = nullptr);

  static QStringList barcodeTextAligns();
  static QStringList barcodeTextPositions();
  // The font menu for a current family: the system entry first, then the font store's
  // families, duplicates ignoring case dropped.
  static QStringList _barcodeFontFamilies(const QString &current);
  // The hint under the size: the printed height, or the warning below 2 dots.
  static QString sizeHintText(double dpi, double displaySize, bool *tooSmall = nullptr);

  // The row whose label has this translation key ("showReadableText", "font",
  // "fontSize", "mobileLabelEditorTextAlign", "textReverse", "mobileBarcodeTextPosition",
  // "hrtVerticalOffset"); null when not shown.
  QWidget *row(const QString &key) const;
  template <class W>
  W *control(const QString &key) const {
    QWidget *r = row(key);
    return r ? r->findChild<W *>() : nullptr;
  }
  QLabel *fontSizeHint() const { return _hint; }
  bool hintWarns() const { return _hintWarns; }

 private:
  void addRow(const QString &key, QWidget *row);
  // Alignment and position: the mirror, a rebuild, then the barcode's own field with
  // one undo state when it changes.
  void chooseLayout(bool alignment, int index);

  QPointer<BarcodePropertiesPanel> _panel;
  QPointer<MobileLabelContentEditorController> _controller;
  QVBoxLayout *_column = nullptr;
  QLabel *_hint = nullptr;
  bool _hintWarns = false;
};
