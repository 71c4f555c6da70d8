#pragma once

#include <QWidget>

namespace ui_widgets {

class FollowMouseTooltip;
class QuickAccessSource;
class SettingsFunctionSource;
class WidgetButtonSVG;
class WidgetTitle;

// The frame round one section of the printer settings pages: a title chip over a
// rounded border (dashed when the printer lacks the function, with a forbidden marker
// and a mouse-following explanation over the inert content) and the quick-access star.
class FunctionCard : public QWidget {
  Q_OBJECT

 public:
  struct Texts {
    QString notSupportOption;
    QString addToQuickAccess;
    QString removeFromQuickAccess;
  };

  struct Params {
    QString title;
    QString iconAsset;
    bool active = false;
    QWidget *content = nullptr;  // taken over by the card
    int functionIndex = 0;
    Texts texts;
  };

  FunctionCard(Params params, SettingsFunctionSource &settings, QuickAccessSource &quickAccess,
               QWidget *parent = nullptr);

  // Re-reads the controllers and redraws (on every change they announce).
  void refresh();

  bool isSupported() const;
  bool isInQuickAccess() const;
  WidgetButtonSVG *star() const { return _star; }
  WidgetButtonSVG *unsupportedMarker() const { return _marker; }
  FollowMouseTooltip *contentArea() const { return _contentArea; }
  WidgetTitle *titleChip() const { return _title; }
  QColor borderColor() const;

  static constexpr int FrameTop = 14;
  static constexpr int ContentTop = 28;
  static constexpr int ContentBottom = 26;
  static constexpr int RightRoom = 40;
  static constexpr int ButtonTop = 20;
  static constexpr int StarRightSupported = 8;
  static constexpr int StarRightUnsupported = 31;

 protected:
  void paintEvent(QPaintEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;

 private:
  void toggleStar(int index);
  void placeButtons();

  Params _params;
  SettingsFunctionSource &_settings;
  QuickAccessSource &_quickAccess;
  FollowMouseTooltip *_contentArea;
  WidgetTitle *_title;
  WidgetButtonSVG *_star;
  WidgetButtonSVG *_marker;
};

}  // namespace ui_widgets
