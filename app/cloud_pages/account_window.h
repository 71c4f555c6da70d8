#pragma once

#include "cloud_pages/account_screen_frame.h"

#include <QString>

class QVBoxLayout;

namespace ui_widgets {
class WidgetButtonClose;
}

namespace cloud_pages {

// The frame of the account screens: the dimmed backdrop and the centred panel with its
// title row (title, close button) and the logo, shown in one of the two slots of an
// overlay instance. The panel appears at full opacity at once; closing fades it out
// over 450 ms and removes it from its slot after a fixed wait.
class AccountWindow : public AccountScreenFrame {
  Q_OBJECT

 public:
  enum class Slot { First, Second };
  static constexpr qint64 kDriverMs = 280;
  static constexpr qint64 kBuiltOutDelayMs = 280;
  static constexpr qint64 kBackdropCloseMs = 450;
  static constexpr int kWidth = 400;

  enum class Logo { Shown, None };

  AccountWindow(shell::OverlayControllers &controllers, Slot slot, QSize panel, const QString &title,
                Logo logo = Logo::Shown);

  // Shown at once (no fade on opening).
  void buildIn();
  // The closing animation; subclasses add their callback.
  virtual void buildOut();
  // buildOut, then the slot is hidden 280 ms later.
  void builtOutDelay();
  // Removes this screen from its slot at once, while the slot still shows it.
  void hideSlot();
  void hideSlotAfter(qint64 ms);
  // Whether the slot still shows this screen.
  bool inSlot() const;
  Slot slot() const { return _slot; }

  ui_widgets::WidgetButtonClose *closeButton() const { return _close; }
  // The close button's press: its slot goes at once, without the closing animation.
  virtual void pressClose();

 protected:
  // The column under the title row and the logo, centred in the panel.
  QVBoxLayout *body() const { return _body; }
  void setPanelHeight(int height);
  // The body takes the panel's room under the title row and the logo (a body that
  // scrolls), instead of only what its contents ask for.
  void letBodyFillThePanel();
  void backdropPressed() override;
  // Whole: the account windows stand over one another, and what lies under one must not
  // show through its panel.
  qreal visibleOpacity() const override { return 1.0; }
  void layoutCard(const QRectF &card) override;
  // The back key does what the close button does.
  void closeByBack() override { pressClose(); }

 private:
  Slot _slot;
  QWidget *_panel;
  QVBoxLayout *_column;
  QVBoxLayout *_body;
  ui_widgets::WidgetButtonClose *_close;
  ui_widgets::ClockAnimation _driver{0};
};

}  // namespace cloud_pages
