#pragma once

#include <QList>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

namespace ui_widgets {

class WindowOverlaySlot;
class OverlayDropdown;

// The drop-down field: shows the chosen item with an arrow; a click opens the list
// over it, and a pick sets the field and reports it. Opening reports the value
// "modified" first, which owners ignore.
class WidgetList : public QWidget {
  Q_OBJECT

 public:
  // (index, value, tag); tag is set when the field was given one.
  using OnChanged = std::function<void(int, const QString &, const std::optional<QString> &)>;

  struct Params {
    QStringList items;
    OnChanged onChanged;
    bool active = false;
    std::optional<int> selectedIndex;  // 0 when absent
    std::optional<qreal> width;        // 206 when absent
    std::optional<qreal> listHeight;
    std::optional<QString> tag;
    bool disabled = false;
  };

  explicit WidgetList(Params params, QWidget *parent = nullptr);
  ~WidgetList() override;
  // The owner's rebuild: the field shows the owner's selectedIndex again.
  void setParams(Params params);

  const QString &displayText() const { return _displayText; }
  // The text as painted: the display text, elided when the list is too narrow for it.
  QString shownText() const;
  int selectedIndex() const { return _selected; }
  const QList<bool> &selectionFlags() const { return _flags; }
  // The list this field opened last, while it is on screen.
  OverlayDropdown *openList() const;

  // What a click on the face does.
  void open();

  // The width at which every item shows whole beside the arrow, at least atLeast.
  static qreal widthFor(const QStringList &items, qreal atLeast);

  static constexpr qreal DefaultWidth = 206;
  static constexpr int Height = 24;
  static constexpr int Inset = 19;
  static constexpr const char *OpeningValue = "modified";

 protected:
  void paintEvent(QPaintEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;

 private:
  // Re-derives the shown text and the flags from the selected index.
  void derive();
  QRectF arrowBox() const;
  QRectF textBox() const;
  void picked(int index);
  void report(int index, const QString &value);

  Params _params;
  int _selected = 0;
  QString _displayText;
  QList<bool> _flags;
  std::unique_ptr<WindowOverlaySlot> _slot;
};

}  // namespace ui_widgets
