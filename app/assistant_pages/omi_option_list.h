#pragma once

#include <qcoro/qcorotask.h>

#include <QAbstractButton>
#include <QString>

#include <optional>

class OmiEntrance;

// One reply option of the assistant as a button: the text before any "#appCmd" and a
// forward arrow. A click answers a permission question or sends the option's reply;
// clicks in the second after a click are ignored.
class OmiOptionList : public QAbstractButton {
  Q_OBJECT

 public:
  explicit OmiOptionList(const QString &option, std::optional<double> bottomSpacing = std::nullopt,
                         QWidget *parent = nullptr);

  const QString &option() const { return _option; }
  bool isHandling() const { return _isHandling; }
  OmiEntrance *entrance() const { return _entrance; }
  QSize sizeHint() const override;

  void _handleOptionClick();
  static constexpr qint64 kClickGuardMs = 1000;

 protected:
  void paintEvent(QPaintEvent *event) override;

 private:
  QString _option;
  QString _label;
  int _bottomSpacing = 15;
  bool _isHandling = false;
  QWidget *_panel = nullptr;
  OmiEntrance *_entrance = nullptr;
};

// The chat's answer to a denied printer request: the command, status or setting it
// will not get.
QString omiDenyRequestMessage(const QString &parameterName, int requestCode, const QString &command);
