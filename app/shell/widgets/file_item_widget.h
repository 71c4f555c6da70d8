#pragma once

#include <QList>
#include <QWidget>

#include <functional>

namespace ui_widgets {

// One selectable row of a file tree: indent by depth, icon, and the base name cut
// with an ellipsis; a click anywhere reports (index, path).
class FileItemWidgets : public QWidget {
  Q_OBJECT

 public:
  struct Params {
    QString iconAsset;
    QString name;
    QList<bool> selectedFlags;
    int index = 0;
    std::function<void(int, const QString &)> onSelected;
    int depth = 0;
    QString path;
  };

  explicit FileItemWidgets(Params params, QWidget *parent = nullptr);
  // Takes new parameters; the indent stays the one fixed when the row was made.
  void setParams(Params params);

  bool isSelected() const;
  double indentWidth() const { return _indentWidth; }
  double nameWidth() const;
  QString shownName() const;

  static constexpr int Width = 400;
  static constexpr int Height = 20;
  static constexpr double IconWidth = 9;
  static constexpr double IconHeight = 11;
  static constexpr double IconGap = 6.5;

 protected:
  void paintEvent(QPaintEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;

 private:
  Params _params;
  double _indentWidth;
};

}  // namespace ui_widgets
