#pragma once

#include "label_editor/views/sidebar/data_area_pieces.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class CoalescedRefresh;
class ConstDataLinkInformation;
class DataLinkerChipFlow;
class ExcelRecordNavigator;
class LabelEditorController;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QScrollArea;
class WidgetSpecificController;

namespace ui_widgets {
class TextModel;
}

// The "Advanced Options" button of the data area: a gear at its right end, its
// background shown while hovered.
class AdvancedOptionsButton : public SideBarHoverButton {
  Q_OBJECT

 public:
  explicit AdvancedOptionsButton(QWidget *parent = nullptr);

  static constexpr int Height = 28;

 protected:
  void paintEvent(QPaintEvent *event) override;
};

// The data section of a text or code element's panel: its content (the one constant as
// an editable field, else the processed text read-only), its data sources as chips
// with the add button, and the Advanced Options button.
class SideBarDataArea : public QWidget {
  Q_OBJECT

 public:
  SideBarDataArea(WidgetSpecificController &controller, bool showAdvancedOptions, QWidget *parent = nullptr);
  ~SideBarDataArea() override;

  static constexpr int ColumnWidth = 250;
  static constexpr int ContentWidth = 211;
  static constexpr int LeftMargin = 10;
  static constexpr int MinBoxHeight = 30;
  static constexpr int MaxFieldHeight = 120;
  static constexpr int MaxReadOnlyHeight = 80;

  // Whether a kind's panel shows the Advanced Options button.
  static bool showsAdvancedOptionsFor(const WidgetSpecificController &element);

  bool isSingleConst() const;
  bool isMultiLine() const;
  // The content field (single constant): one of the two, by the element's lines.
  QLineEdit *contentLine() const { return _line; }
  QPlainTextEdit *contentText() const { return _text; }
  QWidget *contentField() const;
  // The read-only content otherwise.
  QLabel *readOnlyContent() const { return _readOnly; }
  QScrollArea *contentBox() const { return _box; }
  DataLinkerChipFlow *chipFlow() const { return _flow; }
  // The spreadsheet record bar (hidden unless the element reads spreadsheet data).
  ExcelRecordNavigator *recordNavigator() const { return _navigator; }
  AdvancedOptionsButton *advancedOptionsButton() const { return _advanced; }

  void openAdvancedOptions();

 private:
  ConstDataLinkInformation *constLinker() const;
  void refresh();
  void initEditController();
  void disposeEditController();
  void onContentEdited(const QString &text);
  void fitBox();

  QPointer<WidgetSpecificController> _controller;
  QPointer<LabelEditorController> _editor;
  bool _showAdvancedOptions;
  std::unique_ptr<ui_widgets::TextModel> _editController;
  // The constant the field was last filled from.
  QPointer<ConstDataLinkInformation> _seededFor;
  QScrollArea *_box = nullptr;
  QLineEdit *_line = nullptr;
  QPlainTextEdit *_text = nullptr;
  QLabel *_readOnly = nullptr;
  DataLinkerChipFlow *_flow = nullptr;
  ExcelRecordNavigator *_navigator = nullptr;
  AdvancedOptionsButton *_advanced = nullptr;
  CoalescedRefresh *_refresh = nullptr;
};
