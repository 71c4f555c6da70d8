#pragma once

#include <qcoro/qcorotask.h>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

class LabelEditorDropdownOriginal;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QToolButton;
class QVBoxLayout;
struct Gs1ValidationResult;

// Composes a GS1 element string row by row: an AI from the catalog (with its varying
// last digit), its value, the row's check, and the assembled text live. It changes
// nothing itself; the caller writes back what it confirms.
class Gs1AiBuilderSheet : public QWidget {
  Q_OBJECT

 public:
  Gs1AiBuilderSheet(const QString &currentData, bool parentheses, QWidget *parent = nullptr);
  ~Gs1AiBuilderSheet() override;

  // The assembled text on confirm; none on cancel, the cross or the scrim.
  static QCoro::Task<std::optional<QString>> show(QWidget *context, QString currentData, bool parentheses);

  int rowCount() const { return int(_rows.size()); }
  QString rowAi(int row) const;
  int rowDigit(int row) const;
  QString rowValue(int row) const;
  // The AI with its digit where the catalog AI has one.
  QString effectiveAi(int row) const;
  QString assembled() const;
  bool hasBlockingError() const;
  bool showsOverwriteWarning() const { return _overwriteWarning; }

  void addRow();
  void removeRow(int row);
  void chooseAi(int row, int catalogIndex);
  void chooseDigit(int row, int digit);
  void setValue(int row, const QString &value);
  void confirm();
  void cancel();

  // The controls of the last build.
  LabelEditorDropdownOriginal *aiDropdown(int row) const;
  LabelEditorDropdownOriginal *digitDropdown(int row) const;
  QLineEdit *valueField(int row) const;
  QLabel *errorLabel(int row) const;
  QLabel *preview() const { return _preview; }
  QPushButton *confirmButton() const { return _confirm; }
  QToolButton *closeButton() const { return _close; }
  QWidget *warningBox() const { return _warning; }

 private:
  struct AiRow;
  struct RowControls {
    QPointer<LabelEditorDropdownOriginal> ai;
    QPointer<LabelEditorDropdownOriginal> digit;
    QPointer<QLineEdit> value;
    QPointer<QLabel> error;
  };

  void rebuild();
  void refresh();
  QString errorText(int row, const Gs1ValidationResult &result) const;
  void closeWith(std::optional<QString> result);

  bool _parentheses;
  bool _overwriteWarning = false;
  std::vector<std::unique_ptr<AiRow>> _rows;
  std::vector<RowControls> _controls;
  QWidget *_content = nullptr;
  QWidget *_warning = nullptr;
  QLabel *_preview = nullptr;
  QPushButton *_confirm = nullptr;
  QToolButton *_close = nullptr;
  QPointer<QScrollArea> _rowsArea;
};
