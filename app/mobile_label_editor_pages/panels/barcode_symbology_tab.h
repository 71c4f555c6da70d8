#pragma once

#include <qcoro/qcorotask.h>
#include <QPointer>
#include <QStringList>
#include <QWidget>

class BarcodePropertiesPanel;
class MobileLabelContentEditorController;
class QVBoxLayout;

// The barcode tab of the linear barcode panel: the symbology, auto-fit to a width,
// mirroring, growth from the centre and the options of the symbology shown. It reads
// and writes the panel's mirrors (copied from a selected barcode first), so without a
// barcode its choices are what the next added barcode takes. Made afresh on every
// rebuild of its panel.
class BarcodeSymbologyTab : public QWidget {
  Q_OBJECT

 public:
  explicit BarcodeSymbologyTab(BarcodePropertiesPanel &panel, QWidget *parent = nullptr);

  static QStringList code128EncodingModeItems();
  static QStringList code128CodeSetItems();
  static QStringList isbnSupplementItems();
  // Supplement digits (0, 2 or 5) and their menu position.
  static int supplementPosition(int digits);
  static int supplementDigits(int position);
  // A reported value as a whole number (halves away from zero) within lo..hi.
  static int wholeNumber(double value, int lo, int hi);

  // The label on one line beside the control, or above it, right-aligned, when the row
  // is narrower than the label, a 16-unit gap and the control.
  static QWidget *_buildResponsiveSettingRow(QWidget *control, const QString &label, double controlWidth);

  // Flips one mirror flag of the selected barcode (one undo state).
  void _toggleBarcodeMirror(bool horizontal);
  // The GS1 assistant for the selected barcode's shown data; a confirmed text becomes
  // the active constant segment's, or the barcode's data.
  QCoro::Task<> _openGs1Builder(QPointer<MobileLabelContentEditorController> controller, bool parentheses);

  // The row whose label has this translation key (the symbology's row "mobileBarcodeType",
  // "autoFitWidth", "mobileLabelEditorMirror", "expandFromCenter", ...); null when not shown.
  QWidget *row(const QString &key) const;
  // The control of that row (the first one for the mirror row).
  template <class W>
  W *control(const QString &key) const {
    QWidget *r = row(key);
    return r ? r->findChild<W *>() : nullptr;
  }
  QWidget *gs1BuilderButton() const { return _gs1Button; }

 private:
  void addRow(const QString &key, QWidget *row);
  void buildCommonRows();
  void buildSymbologyRows();
  // Stores nothing itself: runs change, then rebuilds the panel.
  void changeAndRebuild(const char *what, const std::function<void()> &change);

  QPointer<BarcodePropertiesPanel> _panel;
  QPointer<MobileLabelContentEditorController> _controller;
  QVBoxLayout *_column = nullptr;
  QWidget *_gs1Button = nullptr;
};
