#pragma once

#include "mobile_label_editor/mobile_shape.h"
#include "mobile_label_editor/text/mobile_text_editing_controller.h"

#include <qcoro/qcorotask.h>
#include <QHash>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class LabelEditorDropdown;
class MobileLabelDocument;
class LauncherField;
class NumberInputWidget;
class QLabel;
class QVBoxLayout;

namespace ui_widgets {
class SwitchWidget;
}

// The row that opens a shape's data processing options; it looks active while any of
// them is in use.
class AdvancedDataOptionsEntry : public QWidget {
  Q_OBJECT

 public:
  AdvancedDataOptionsEntry(std::shared_ptr<const MobileShape> shape, std::function<void()> onTap,
                           QWidget *parent = nullptr);

  // The filter is not "all", or one of the nine switches is on.
  static bool isActive(const MobileShape *shape);
  bool isActive() const;
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;

 private:
  std::weak_ptr<const MobileShape> _shape;
  std::function<void()> _onTap;
};

// Edits the filter, truncation, character count and template of one shape of document, in
// place: every control writes the shape through the document, rebuilds and calls onChanged. No copy, no
// confirm; only the text fields record undo, through the keyboard sheet.
class AdvancedDataOptionsSheet : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kMaxCount = 999;

  AdvancedDataOptionsSheet(MobileLabelDocument &document, std::shared_ptr<const MobileShape> shape,
                           std::function<void()> onChanged, QWidget *parent = nullptr);

  void rebuild();

  // The controls of the last build (null when not shown), by the shape field they edit.
  LabelEditorDropdown *filterDropdown() const { return _filter; }
  LauncherField *customCharsField() const { return _customChars; }
  QLabel *keptCharactersBox() const { return _kept; }
  ui_widgets::SwitchWidget *switchFor(const QString &field) const;
  NumberInputWidget *countFor(const QString &field) const;
  LabelEditorDropdown *padDirectionDropdown() const { return _padDirection; }
  LauncherField *padCharsField() const { return _padChars; }
  LabelEditorDropdown *truncateDirectionDropdown() const { return _truncateDirection; }
  LauncherField *templateField() const { return _template; }

  // What the characters row shows for a filter mode (none for 0 and 4).
  static QString keptCharactersOf(int filterMode);

 private:
  void change(const std::function<void(MobileShape &)> &edit);
  QWidget *sectionTitle(const QString &key);
  QWidget *plainRow(const QString &key, QWidget *control);
  QWidget *toggleRow(const QString &key, const QString &field, bool value,
                     std::function<void(MobileShape &)> flip);
  QWidget *countRow(const QString &key, const QString &field, bool enabled, int count,
                    std::function<void(MobileShape &)> flip, std::function<void(MobileShape &, int)> store);
  LauncherField *textField(MobileTextEditingController &holder, const QString &hintKey,
                           std::function<void(MobileShape &, const QString &)> store);
  QLabel *readonlyBox(const QString &text);
  void openTextSheet(MobileTextEditingController &holder, const QString &hint,
                     std::function<void(MobileShape &, const QString &)> store);

  QPointer<MobileLabelDocument> _document;
  std::weak_ptr<const MobileShape> _shape;
  std::function<void()> _onChanged;
  MobileTextEditingController _filterCustomController;
  MobileTextEditingController _padCharsController;
  MobileTextEditingController _charTemplateController;
  QWidget *_content = nullptr;
  QVBoxLayout *_column = nullptr;
  LabelEditorDropdown *_filter = nullptr;
  LauncherField *_customChars = nullptr;
  QLabel *_kept = nullptr;
  LabelEditorDropdown *_padDirection = nullptr;
  LauncherField *_padChars = nullptr;
  LabelEditorDropdown *_truncateDirection = nullptr;
  LauncherField *_template = nullptr;
  QHash<QString, QPointer<ui_widgets::SwitchWidget>> _switches;
  QHash<QString, QPointer<NumberInputWidget>> _counts;
};

namespace advanced_data_options {
// The sheet over the window for the shape; ends when it is closed.
QCoro::Task<> showAdvancedDataOptionsSheet(QWidget *context, MobileLabelDocument &document,
                                           std::shared_ptr<const MobileShape> shape,
                                           std::function<void()> onChanged);
}  // namespace advanced_data_options
