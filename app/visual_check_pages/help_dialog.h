#pragma once

#include <QWidget>

class QScrollArea;
class HelpContent;

namespace visual_check {

// The help over the whole window: a dark panel of 80 % of the window's width and
// height with a 50-high header (the title, a round red close button) and the help's
// content scrolling below it with a margin of 20. A press outside the panel, the close
// button or Escape closes it; it deletes itself and emits closed() once.
class HelpDialog : public QWidget {
  Q_OBJECT

 public:
  static constexpr double PanelShare = 0.8;
  static constexpr int HeaderHeight = 50;
  static constexpr int ContentMargin = 20;

  explicit HelpDialog(QWidget *window);
  void closeHelp();

  QRect panelRect() const { return _panel; }
  QScrollArea *body() const { return _scroll; }
  QWidget *closeButton() const { return _close; }
  HelpContent *content() const { return _content; }

 signals:
  void closed();

 protected:
  void paintEvent(QPaintEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void keyPressEvent(QKeyEvent *event) override;
  bool eventFilter(QObject *watched, QEvent *event) override;

 private:
  void place();

  QRect _panel;
  QWidget *_header = nullptr;
  QWidget *_close = nullptr;
  QScrollArea *_scroll = nullptr;
  HelpContent *_content = nullptr;
  bool _closed = false;
};

}  // namespace visual_check
