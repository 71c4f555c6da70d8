#pragma once

#include <QString>
#include <QWidget>

#include <functional>

namespace settings_pages {

// The half-size on/off switch of the settings cards. An operable switch shows the
// hand cursor and passes the new position on a click; an inoperable one (the printer
// lacks the module) shows the forbidden cursor and, while the pointer is over it,
// the hover tip with its text.
class HalfSwitch : public QWidget {
  Q_OBJECT

 public:
  struct Params {
    bool on = false;
    bool operable = true;
    std::function<void(bool)> onChanged;
    QString unsupportedTip;
    // The size against a full switch of 51 x 31.
    qreal scale = 0.6;
  };

  explicit HalfSwitch(Params params, QWidget *parent = nullptr);
  ~HalfSwitch() override;

  bool isOn() const { return _params.on; }
  bool isOperable() const { return _params.operable; }
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;
  void enterEvent(QEnterEvent *event) override;
  void leaveEvent(QEvent *event) override;

 private:
  Params _params;
  bool _tipShown = false;
};

}  // namespace settings_pages
