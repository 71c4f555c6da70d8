#pragma once

#include <QPointer>
#include <QScrollArea>

#include <functional>
#include <memory>
#include <vector>

class FrameScheduler;
class QHBoxLayout;

namespace ui_widgets {
class ClockAnimation;
}

// A horizontally scrolling row of segment chips that keeps the selected chip in view.
// Chip i always sits at position i (its key); the list of positions grows with the
// chips and never shrinks, so a chip keeps its slot across rebuilds. The reveal waits
// for the frame after a change, when the chips' positions are known.
class LinkerChipStrip : public QScrollArea {
  Q_OBJECT

 public:
  using ItemBuilder = std::function<QWidget *(int index)>;

  // frameScheduler: when given, the reveal runs after its next frame; otherwise after
  // the pending layout events.
  explicit LinkerChipStrip(std::weak_ptr<FrameScheduler> frameScheduler = {}, QWidget *parent = nullptr);
  ~LinkerChipStrip() override;

  // Rebuilds the chips. The first call schedules a reveal without animation; a later
  // one with another selectedIndex or itemCount schedules one with animation.
  void setItems(int itemCount, int selectedIndex, qreal spacing, const ItemBuilder &itemBuilder);

  int itemCount() const { return _itemCount; }
  int selectedIndex() const { return _selectedIndex; }
  int keyCount() const { return int(_keys.size()); }
  QWidget *chip(int index) const;
  bool isAnimating() const;
  int scrollOffset() const;

  // Scrolls so that the selected chip is fully visible: the leading edge when it is cut
  // off there, else the trailing edge; nothing under half a pixel.
  void revealSelected(bool animate);

  static constexpr qint64 kRevealMs = 200;

 protected:
  void showEvent(QShowEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;

 private:
  void scheduleReveal(bool animate);

  std::weak_ptr<FrameScheduler> _frameScheduler;
  QWidget *_content = nullptr;
  QHBoxLayout *_row = nullptr;
  std::vector<QPointer<QWidget>> _keys;
  ui_widgets::ClockAnimation *_scroll = nullptr;
  int _itemCount = 0;
  int _selectedIndex = -1;
  bool _built = false;
  bool _firstRevealPending = false;
};
