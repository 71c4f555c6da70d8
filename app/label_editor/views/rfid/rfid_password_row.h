#pragma once

#include "label_editor/models/rfid_data_validation.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

class QLabel;
class QLineEdit;
class RfidWidgetController;

namespace ui_widgets {
class TextModel;
}

// The "Generate" button of a password row, 48 x 26; a tap reports itself.
class RfidGenerateButton : public QWidget {
  Q_OBJECT

 public:
  explicit RfidGenerateButton(QWidget *parent = nullptr);

  static constexpr int Width = 48;
  static constexpr int Height = 26;

  void setFaded(bool faded);
  bool faded() const { return _faded; }

 signals:
  void tapped();

 protected:
  void paintEvent(QPaintEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;

 private:
  bool _faded = false;
};

// One password row of the RFID panel, 234 wide: its label, a 70 x 26 box that holds
// the password field while the row is enabled (hexadecimal digits only, eight at
// most), the Generate button or its empty place, and the password warning under it.
// A disabled row shows an empty box and its button at 30 % and ignores taps.
class RfidPasswordRow : public QWidget {
  Q_OBJECT

 public:
  RfidPasswordRow(RfidWidgetController *rfid, RfidPasswordKind kind, QString labelKey, bool showGenerate,
                  QWidget *parent = nullptr);

  static constexpr int RowWidth = 234;
  static constexpr int RowHeight = 26;
  static constexpr int BoxWidth = 70;
  static constexpr int ButtonGap = 6;

  RfidPasswordKind kind() const { return _kind; }
  bool rowEnabled() const { return _enabled; }
  QLineEdit *field() const { return _field; }
  // Null without Generate.
  RfidGenerateButton *generateButton() const { return _generate; }
  // The warning under the row; hidden while there is none.
  QLabel *warning() const { return _warning; }
  qreal boxOpacity() const { return _enabled ? 1.0 : 0.3; }

  // The field's edit rule: hexadecimal digits kept, at most eight.
  static QString filterPassword(const QString &text);

  // Reads the row's condition and the warning afresh.
  void refresh();

 protected:
  void paintEvent(QPaintEvent *event) override;

 private:
  bool conditionHolds() const;
  void refreshWarning();
  ui_widgets::TextModel *model() const;

  QPointer<RfidWidgetController> _rfid;
  RfidPasswordKind _kind;
  QString _labelKey;
  bool _enabled = false;
  QLabel *_label = nullptr;
  QWidget *_box = nullptr;
  QLineEdit *_field = nullptr;
  RfidGenerateButton *_generate = nullptr;
  QLabel *_warning = nullptr;
};

// The red two-line warnings of the RFID panel: size 11, line height 1.3, 234 wide.
QLabel *makeRfidWarningLabel(QWidget *parent);
// Shows the text of a key, or hides the label without one.
void showRfidWarning(QLabel *label, const std::optional<QString> &key);
