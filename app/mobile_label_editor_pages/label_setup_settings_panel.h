#pragma once

// The settings of the label setup page: name, display unit, size, recent sizes, shape,
// paper type, columns, gaps, paper width and margin. Rows that do not apply are hidden,
// never disabled. Values are handed to the setup controller in millimetres; the
// controller keeps them within their limits.

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class MobileLabelEditorController;
class NumberInputWidget;
class QBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

class LabelSetupSettingsPanel : public QWidget {
  Q_OBJECT

 public:
  explicit LabelSetupSettingsPanel(MobileLabelEditorController *controller, QWidget *parent = nullptr);
  ~LabelSetupSettingsPanel() override;

  // Whether a number field of the panel has the keyboard focus.
  std::function<void(bool)> onNumberFocusChanged;
  // Called with the row to keep in view (the width and height rows while they are edited).
  std::function<void(QWidget *)> onKeepVisible;

  QLineEdit *nameField() const { return _nameField; }
  QWidget *widthRow() const { return _widthRow; }
  QWidget *heightRow() const { return _heightRow; }
  QWidget *moreSettingsGroup() const { return _moreSettings; }
  // Sets the name field's text (after the label format was taken back).
  void setNameText(const QString &name);

 protected:
  void changeEvent(QEvent *event) override;

 private:
  struct NumberRow;
  NumberRow &addNumberRow(QVBoxLayout *column, const QString &name);
  void refresh();
  void rebuildRecentSizes();

  QPointer<MobileLabelEditorController> _controller;
  QLineEdit *_nameField = nullptr;
  QLabel *_nameLabel = nullptr;
  QLabel *_unitLabel = nullptr;
  QPushButton *_mmButton = nullptr;
  QPushButton *_inchButton = nullptr;
  QWidget *_widthRow = nullptr;
  QWidget *_heightRow = nullptr;
  QWidget *_recentSizes = nullptr;
  QLabel *_recentHeading = nullptr;
  QPushButton *_clearRecent = nullptr;
  QWidget *_recentChips = nullptr;
  QLabel *_paperHeightLabel = nullptr;
  QLabel *_paperHeightValue = nullptr;
  QWidget *_moreSettings = nullptr;
  QLabel *_moreHeading = nullptr;
  QLabel *_shapeLabel = nullptr;
  std::vector<QPushButton *> _shapeButtons;
  QLabel *_paperTypeLabel = nullptr;
  QPushButton *_labelsButton = nullptr;
  QPushButton *_continuousButton = nullptr;
  std::vector<std::unique_ptr<NumberRow>> _rows;
  NumberRow *_width = nullptr;
  NumberRow *_height = nullptr;
  NumberRow *_radius = nullptr;
  NumberRow *_columns = nullptr;
  NumberRow *_rowGap = nullptr;
  NumberRow *_colGap = nullptr;
  NumberRow *_paperWidth = nullptr;
  NumberRow *_margin = nullptr;
};
