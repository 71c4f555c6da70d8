#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <array>
#include <functional>

class CoalescedRefresh;
class FontFamilyPicker;
class LabelEditorDropDown;
class QVBoxLayout;
class WidgetSpecificController;

namespace deprecated {

class TextWidgetController;

// One style toggle of the older text's panel: a 28 x 28 rounded box with a 12 x 12
// icon, lighter with a white icon while on; a click reports the press.
class TextStyleWidget : public QWidget {
  Q_OBJECT

 public:
  TextStyleWidget(const QString &icon, const QString &tooltip, std::function<void()> onPressed,
                  QWidget *parent = nullptr);

  void setOn(bool on);
  bool isOn() const { return _on; }

 protected:
  void paintEvent(QPaintEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;

 private:
  QString _icon;
  std::function<void()> _onPressed;
  bool _on = false;
};

// The older text's own settings: the font family, the font size, the alignment (kept
// hidden), the background and the five style toggles. Its lists are built anew when a
// shown value changed, never under an open list.
class TextSettingsPanel : public QWidget {
  Q_OBJECT

 public:
  explicit TextSettingsPanel(TextWidgetController *text, QWidget *parent = nullptr);

  FontFamilyPicker *familyPicker() const { return _family; }
  LabelEditorDropDown *fontSizeList() const { return _fontSize; }
  LabelEditorDropDown *alignmentList() const { return _alignment; }
  LabelEditorDropDown *backgroundList() const { return _background; }
  // Bold, italic, underline, over-line, strike-through.
  TextStyleWidget *styleToggle(int i) const { return _styles[size_t(i)]; }

  void refresh();
  // Picks the first family whose trimmed lower-case name is the typed one.
  void submitFamily(const QString &typed);

  // The whole panel: header, position, these settings, data area, label settings.
  static QWidget *buildPanel(WidgetSpecificController &element, QWidget *parent);

 private:
  void rebuildLists();
  bool anyListOpen() const;

  QPointer<TextWidgetController> _text;
  QVBoxLayout *_column = nullptr;
  FontFamilyPicker *_family = nullptr;
  LabelEditorDropDown *_fontSize = nullptr;
  LabelEditorDropDown *_alignment = nullptr;
  LabelEditorDropDown *_background = nullptr;
  std::array<TextStyleWidget *, 5> _styles{};
  QWidget *_listsHost = nullptr;
  QString _shownSize;
  bool _shownReverse = false;
  CoalescedRefresh *_refresh = nullptr;
};

}  // namespace deprecated
