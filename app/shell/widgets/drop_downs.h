#pragma once

#include <QWidget>

namespace ui_widgets {

// A collapsible section: a header line with an arrow and a title; a click on the
// header shows or hides the content below it.
class DropDown : public QWidget {
  Q_OBJECT

 public:
  struct Params {
    QWidget *child = nullptr;  // taken over by the section
    QString title;
    int level = 0;
    bool initiallyExpanded = false;
  };

  explicit DropDown(Params params, QWidget *parent = nullptr);

  bool isExpanded() const { return _expanded; }
  double indent() const { return _indent; }
  double titleWidth() const;
  QString shownTitle() const;
  QWidget *header() const { return _header; }
  void toggle();

  static constexpr int HeaderHeight = 20;
  static constexpr double Space = 5.4;
  static constexpr double ArrowWidth = 5.2;
  static constexpr double ArrowHeight = 12;
  static constexpr int ContentGap = 5;

 private:
  Params _params;
  bool _expanded;
  double _indent;
  QWidget *_header;
};

}  // namespace ui_widgets
