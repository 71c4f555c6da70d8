#pragma once

#include <QWidget>

#include <optional>

namespace ui_widgets {

// The two-line caption of a page top bar: a title (cut with an ellipsis) over a grey
// subtitle, on the top bar's background.
class TopbarText : public QWidget {
  Q_OBJECT

 public:
  struct Params {
    QString title;
    QString subtitle;
    std::optional<qreal> width;  // 250 when absent
  };

  explicit TopbarText(Params params, QWidget *parent = nullptr);
  void setParams(Params params);

  // The texts as drawn in the box's width.
  QString shownTitle() const;
  QString shownSubtitle() const { return _params.subtitle; }

  QSize sizeHint() const override;

  static constexpr qreal DefaultWidth = 250;
  static constexpr qreal Height = 48.5;

 protected:
  void paintEvent(QPaintEvent *event) override;

 private:
  Params _params;
};

}  // namespace ui_widgets
