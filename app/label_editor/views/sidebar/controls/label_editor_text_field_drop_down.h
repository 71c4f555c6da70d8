#pragma once

#include "core/text_model.h"
#include "label_editor/views/sidebar/controls/label_editor_drop_down.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class FontFamilyPicker;
class QLineEdit;
class QScrollArea;

namespace shell {
class OverlayControllers;
}

// A field in which the user types a value or picks it from a list. With font filtering
// it is the font picker; without, a text field with suggestions while typing and an
// arrow that opens the standard drop-down list.
class LabelEditorTextFieldDropDown : public QWidget {
  Q_OBJECT

 public:
  LabelEditorTextFieldDropDown(std::optional<FieldBoxDecoration> decoration, int selectedIndex,
                               QStringList items, std::function<void(int)> onChanged,
                               std::function<void(const QString &)> onText,
                               QPointer<ui_widgets::TextModel> textController, bool fontFilterEnabled = false,
                               QWidget *parent = nullptr);
  ~LabelEditorTextFieldDropDown() override;

  // Applies a pick from the arrow's list.
  void onChange(int index, const QString &text = {});
  // Opens the arrow's list over the field.
  void openList();

  FontFamilyPicker *picker() const { return _picker; }
  QLineEdit *field() const { return _field; }
  QWidget *arrowButton() const { return _arrow; }
  // The suggestions panel while it is shown, and its rows.
  QWidget *suggestionsPanel() const;
  QStringList suggestions() const;
  const std::optional<QString> &plainValue() const { return _plainValue; }
  shell::OverlayControllers &overlay() { return *_overlay; }

  static constexpr int Width = 201;
  static constexpr int Height = 28;
  static constexpr int MarginLeft = 10;
  static constexpr qreal FieldWidth = 135.7;
  static constexpr qreal SuggestionsWidth = 166.95;
  static constexpr qreal SuggestionRow = 28;
  static constexpr qreal SuggestionsExtra = 7;
  static constexpr qreal SuggestionsMax = 150;
  static constexpr qreal RightPadding = 8.75;
  static constexpr qreal ArrowScale = 1.1;
  // The panel's height for n suggestions.
  static qreal suggestionsHeight(int n);

 protected:
  bool eventFilter(QObject *watched, QEvent *event) override;
  void paintEvent(QPaintEvent *event) override;

 private:
  void showSuggestions();
  void hideSuggestions();
  void pickSuggestion(const QString &value);

  FieldBoxDecoration _decoration;
  int _selectedIndex;
  QStringList _items;
  std::function<void(int)> _onChanged;
  std::function<void(const QString &)> _onText;
  QPointer<ui_widgets::TextModel> _controller;
  std::optional<QString> _plainValue;
  std::unique_ptr<shell::OverlayControllers> _overlay;
  FontFamilyPicker *_picker = nullptr;
  QLineEdit *_field = nullptr;
  QWidget *_arrow = nullptr;
  QPointer<QScrollArea> _suggestions;
};
