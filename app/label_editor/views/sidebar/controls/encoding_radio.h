#pragma once

#include <QString>
#include <QWidget>

#include <functional>
#include <vector>

// One option of a radio group with its caption: a click reports the option's value,
// also when it is the chosen one. The owner keeps the group's value.
class EncodingRadio : public QWidget {
  Q_OBJECT

 public:
  EncodingRadio(QString caption, int optionValue, int groupValue, std::function<void(int)> onChanged,
                QWidget *parent = nullptr);

  void setGroupValue(int groupValue);
  bool chosen() const { return _optionValue == _groupValue; }
  int optionValue() const { return _optionValue; }
  const QString &caption() const { return _caption; }
  QSize sizeHint() const override;

  static constexpr qreal MarkBox = 18;
  static constexpr qreal MarkScale = 0.75;
  static constexpr qreal MarkTop = 2;
  static constexpr qreal CaptionGap = 4;

 protected:
  void paintEvent(QPaintEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;

 private:
  QString _caption;
  int _optionValue;
  int _groupValue;
  std::function<void(int)> _onChanged;
};

// The radio groups that the property panels build: the group caption's key and the
// options. An option caption is a text key, or a plain text where `literal` is set.
namespace encoding_radio_groups {

struct Option {
  QString caption;
  int value;
  bool literal = false;
};

struct Group {
  QString panel;  // which panels show it
  QString captionKey;
  std::vector<Option> options;
};

const Group &code128();
const Group &qrAndDataMatrix();
const Group &pdf417();
const Group &digitSupplement();  // UPC-E, UPC-A, EAN-13, EAN-8, ISBN
const Group &itf14Border();
const Group &labelShape();
// All six, in the order above.
const std::vector<Group> &all();

// The display text of an option.
QString optionText(const Option &option);

}  // namespace encoding_radio_groups
