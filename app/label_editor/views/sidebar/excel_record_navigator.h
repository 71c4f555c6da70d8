#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class DataLinker;
class QLabel;
class QLineEdit;

// One of the navigator's 24 x 24 buttons with a drawn 16 icon (first, previous, next,
// last): light and pressable while enabled, grey and inert otherwise.
class RecordNavButton : public QWidget {
  Q_OBJECT

 public:
  enum class Kind { first, previous, next, last };
  RecordNavButton(Kind kind, std::function<void()> action, QWidget *parent = nullptr);

  static constexpr int Size = 24;
  static constexpr int IconSize = 16;

  Kind kind() const { return _kind; }
  bool navEnabled() const { return _enabled; }
  void setNavEnabled(bool on);

 protected:
  void paintEvent(QPaintEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;

 private:
  Kind _kind;
  std::function<void()> _action;
  bool _enabled = true;
};

// The bar that moves the document's spreadsheet record: first, previous, the typed
// record number, "/ total", next and last. It takes no space without a shared sheet
// or without records. It follows the linker's notifications; the typed number is
// taken on Enter and when the field loses the focus.
class ExcelRecordNavigator : public QWidget {
  Q_OBJECT

 public:
  explicit ExcelRecordNavigator(DataLinker &dataLinker, std::function<void()> onRecordChanged = {},
                                QWidget *parent = nullptr);
  ~ExcelRecordNavigator() override;

  static constexpr int RowHeight = 26;
  static constexpr int TopGap = 8;
  static constexpr int FieldWidth = 36;

  // A typed record number: digits only, within the 64-bit range; none otherwise.
  static std::optional<qint64> readRecordNumber(const QString &text);

  // Runs the rebuild now (otherwise after each notification of the linker).
  void refresh();

  QLineEdit *field() const { return _field; }
  QLabel *totalLabel() const { return _total; }
  RecordNavButton *firstButton() const { return _first; }
  RecordNavButton *previousButton() const { return _previous; }
  RecordNavButton *nextButton() const { return _next; }
  RecordNavButton *lastButton() const { return _last; }

 protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

 private:
  void go(const std::function<void()> &move);
  void commit();
  int total() const;
  int shownNumber() const;

  QPointer<DataLinker> _dl;
  std::function<void()> _onRecordChanged;
  QWidget *_row = nullptr;
  QLineEdit *_field = nullptr;
  QLabel *_total = nullptr;
  RecordNavButton *_first = nullptr;
  RecordNavButton *_previous = nullptr;
  RecordNavButton *_next = nullptr;
  RecordNavButton *_last = nullptr;
};
