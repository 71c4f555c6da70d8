#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

class CoalescedRefresh;
class DataLinkerButton;
class LabelEditorController;
class LabelEditorDropDown;
class QLabel;
class QVBoxLayout;

// The document-wide label settings, 250 x 500: the print direction, the print method
// of barcodes and texts, and the button that opens the label setup dialog. Shown alone
// with nothing selected and at the foot of every element panel.
class SideBarLabelDetails : public QWidget {
  Q_OBJECT

 public:
  explicit SideBarLabelDetails(LabelEditorController *editor, QWidget *parent = nullptr);
  ~SideBarLabelDetails() override;

  static constexpr int Width = 250;
  static constexpr int Height = 500;

  // What Page Setting does: shows the label setup dialog over the editor. The dialog's
  // module installs it; until then the button does nothing.
  static std::function<void(LabelEditorController &)> &openLabelSetupDialog();

  QLabel *titleLabel() const { return _title; }
  LabelEditorDropDown *directionList() const { return _direction; }
  LabelEditorDropDown *methodList() const { return _method; }
  DataLinkerButton *pageSettingButton() const { return _pageSetting; }

  void onDirectionChosen(int index);
  void onMethodChosen(int index);
  // Builds the lists anew from the editor's present values.
  void refresh();

 private:
  void buildLists();

  QPointer<LabelEditorController> _editor;
  QVBoxLayout *_column = nullptr;
  QLabel *_title = nullptr;
  LabelEditorDropDown *_direction = nullptr;
  LabelEditorDropDown *_method = nullptr;
  QWidget *_methodTip = nullptr;
  DataLinkerButton *_pageSetting = nullptr;
  int _shownDirection = -1;
  int _shownMethod = -1;
  CoalescedRefresh *_refresh = nullptr;
};
