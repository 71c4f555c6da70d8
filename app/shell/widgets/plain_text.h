#pragma once

#include <QStringList>
#include <QWidget>

#include <optional>

namespace ui_widgets {

// The settings label: 12-pixel text, white when active, dimmed otherwise, with an
// optional 26-pixel indent and a fixed or natural width. A label of a fixed width
// wraps onto as many lines as its text needs; a line break of the text always breaks.
class WidgetText : public QWidget {
  Q_OBJECT

 public:
  struct Params {
    QString text;
    std::optional<bool> active;  // bright only when exactly true
    std::optional<int> fontWeight;
    bool indent = false;
    std::optional<qreal> width;
  };

  explicit WidgetText(Params params, QWidget *parent = nullptr);
  void setParams(Params params);
  const Params &params() const { return _params; }
  QColor textColor() const;
  int textLeft() const { return _params.indent ? Indent : 0; }

  QSize sizeHint() const override;
  // The lines as painted.
  QStringList shownLines() const;
  // Part of the text falls outside the label as it is now laid out.
  bool isCut() const;

  static constexpr int Indent = 26;

 protected:
  void paintEvent(QPaintEvent *event) override;

 private:
  QFont font() const;
  Params _params;
};

}  // namespace ui_widgets
