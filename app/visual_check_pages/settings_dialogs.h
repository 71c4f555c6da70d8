#pragma once

#include "shell/widgets/switch_widget.h"
#include "visual_check_pages/advanced_config_form.h"

#include <QWidget>

#include <functional>

class QFrame;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace visual_check {

class TopbarState;

// The settings dialogs' shared look.
namespace settings_look {
// The switch at three quarters of its size.
ui_widgets::SwitchWidget::Geometry threeQuarterSwitch();
// "On" or "Off" in the current language.
QString onOffText(bool on);
// A light, wrapping text of the given pixel size.
QLabel *settingsText(const QString &text, int px, bool bold = false, QWidget *parent = nullptr);
// A dialog's button: filled blue when primary, else outlined.
QPushButton *dialogButton(const QString &text, bool primary, QWidget *parent);
// The style sheet of a dialog's text field.
QString fieldStyle();
}  // namespace settings_look

// A modal card over the whole window (black backdrop at 35 %): a press outside the
// card closes it. Emits closed() once and deletes itself. A dialog builds its body,
// then calls present().
class SettingsOverlay : public QWidget {
  Q_OBJECT

 public:
  static constexpr int CardWidth = 425;

  // closeButton: a "Close" button at the header's right end.
  SettingsOverlay(QWidget *window, const QString &title, bool closeButton = true);
  void closeOverlay();
  QFrame *card() const { return _card; }

 signals:
  void closed();

 protected:
  void paintEvent(QPaintEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  bool eventFilter(QObject *watched, QEvent *event) override;
  QVBoxLayout *body() const { return _body; }
  QHBoxLayout *header() const { return _head; }
  // Called before the card is measured, with the window's height (a body that scrolls
  // sets its height here).
  virtual void fitToWindow(int windowHeight) { Q_UNUSED(windowHeight); }
  // The card's width in a window this wide.
  virtual int cardWidthFor(int windowWidth) const {
    Q_UNUSED(windowWidth);
    return CardWidth;
  }
  // A label, a three-quarter switch and its "On"/"Off" text in a row.
  QWidget *switchRow(const QString &label, bool value, std::function<void()> onTap,
                     ui_widgets::SwitchWidget **switchOut, QLabel **stateOut);
  QLabel *infoBox(const QString &text);

 protected:
  // Fits the overlay to the window and centres the card (again after the body changes).
  void place();
  // Shows the overlay with its body built.
  void present();

 private:
  QFrame *_card = nullptr;
  QVBoxLayout *_body = nullptr;
  QHBoxLayout *_head = nullptr;
  bool _closed = false;
};

// The camera side's advanced settings: the stain threshold, the colour reverse and the
// OCR match level; Save hands the form to onSave.
class AdvancedConfigDialog : public SettingsOverlay {
  Q_OBJECT

 public:
  AdvancedConfigDialog(QWidget *window, AdvancedConfigForm form);

  const AdvancedConfigForm &form() const { return _form; }
  QLineEdit *thresholdField() const { return _threshold; }
  ui_widgets::SwitchWidget *colorReverseSwitch() const { return _switch; }
  QPushButton *segment(int index) const { return _segments[index]; }
  QPushButton *saveButton() const { return _save; }
  void setSaving(bool saving);
  std::function<void(const AdvancedConfigForm &)> onSave;

 private:
  void refresh();
  AdvancedConfigForm _form;
  QLineEdit *_threshold = nullptr;
  ui_widgets::SwitchWidget *_switch = nullptr;
  QLabel *_switchText = nullptr;
  QPushButton *_segments[3] = {};
  QPushButton *_save = nullptr;
};

// The page's preferences: the secondary confirmation switch, stored at once.
class PreferencesDialog : public SettingsOverlay {
  Q_OBJECT

 public:
  PreferencesDialog(QWidget *window, TopbarState &state);
  ui_widgets::SwitchWidget *confirmSwitch() const { return _switch; }
  void refresh();

 private:
  TopbarState &_state;
  ui_widgets::SwitchWidget *_switch = nullptr;
  QLabel *_switchText = nullptr;
};

}  // namespace visual_check
