#include "gui_fixture.h"

#include "shell/widgets/drag_scroll.h"

#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QVBoxLayout>

namespace {

using ui_widgets::DragScroll;

// A settings-like page: a horizontal scroll area holding a vertical one, whose
// page is larger than the window both ways and holds a button and a slider.
class DragScrollPage : public GuiFixture {
 protected:
  void SetUp() override {
    GuiFixture::SetUp();
    outer = new QScrollArea(window.get());
    outer->setGeometry(0, 0, 400, 300);
    inner = new QScrollArea;
    page = new QWidget;
    page->setFixedSize(900, 1200);
    button = new QPushButton(QStringLiteral("Apply"), page);
    button->setGeometry(20, 20, 120, 30);
    slider = new QSlider(Qt::Horizontal, page);
    slider->setGeometry(20, 80, 200, 30);
    slider->setRange(0, 100);
    inner->setWidget(page);
    inner->setFixedSize(900, 300);
    outer->setWidget(inner);
    outer->show();
    DragScroll::attach(outer, inner);
    settle();
  }

  QWidget *innerViewport() const { return inner->viewport(); }

  // Presses at a point of the target, moves the pointer on the screen by the steps and
  // lets go; the target scrolls away under a pointer that stays where the hand is.
  void drag(QWidget *target, QPoint from, const QList<QPoint> &moves) {
    QTest::mousePress(target, Qt::LeftButton, {}, from);
    QPoint screen = target->mapToGlobal(from);
    for (const QPoint &step : moves) {
      screen += step;
      const QPoint local = target->mapFromGlobal(screen);
      QMouseEvent move(QEvent::MouseMove, local, screen, Qt::NoButton, Qt::LeftButton, {});
      QApplication::sendEvent(target, &move);
    }
    QTest::mouseRelease(target, Qt::LeftButton, {}, target->mapFromGlobal(screen));
    settle();
  }

  QScrollArea *outer = nullptr;
  QScrollArea *inner = nullptr;
  QWidget *page = nullptr;
  QPushButton *button = nullptr;
  QSlider *slider = nullptr;
};

TEST_F(DragScrollPage, DraggingTheEmptyPageScrollsBothWays) {
  drag(page, {300, 250}, {{-10, -10}, {-20, -30}});
  EXPECT_EQ(outer->horizontalScrollBar()->value(), 30);
  EXPECT_EQ(inner->verticalScrollBar()->value(), 40);

  // Back down past the top stops at the top.
  drag(page, {300, 150}, {{0, 100}});
  EXPECT_EQ(inner->verticalScrollBar()->value(), 0);
  EXPECT_EQ(outer->horizontalScrollBar()->value(), 30);
}

TEST_F(DragScrollPage, AMoveShorterThanTheStartDistanceIsNoDrag) {
  const int small = QApplication::startDragDistance() - 1;
  drag(page, {300, 250}, {{0, -small}});
  EXPECT_EQ(inner->verticalScrollBar()->value(), 0);
}

TEST_F(DragScrollPage, ControlsKeepTheirOwnPresses) {
  int clicks = 0;
  QObject::connect(button, &QPushButton::clicked, [&] { ++clicks; });
  drag(button, {10, 10}, {{0, -40}, {0, 35}});
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(inner->verticalScrollBar()->value(), 0);

  // Dragging the slider's handle moves the slider, not the page.
  const int before = slider->value();
  QTest::mousePress(slider, Qt::LeftButton, {}, QPoint(2, 15));
  for (int x = 10; x <= 150; x += 20) {
    QMouseEvent move(QEvent::MouseMove, QPoint(x, 15), slider->mapToGlobal(QPoint(x, 15)), Qt::NoButton,
                     Qt::LeftButton, {});
    QApplication::sendEvent(slider, &move);
  }
  QTest::mouseRelease(slider, Qt::LeftButton, {}, QPoint(150, 15));
  settle();
  EXPECT_GT(slider->value(), before);
  EXPECT_EQ(outer->horizontalScrollBar()->value(), 0);
}

TEST_F(DragScrollPage, OneAreaScrollsBothWaysOnItsOwn) {
  auto *single = new QScrollArea(window.get());
  single->setGeometry(420, 0, 300, 200);
  auto *content = new QWidget;
  content->setFixedSize(800, 800);
  single->setWidget(content);
  single->show();
  DragScroll::attach(single);
  settle();
  drag(content, {200, 150}, {{-50, -60}});
  EXPECT_EQ(single->horizontalScrollBar()->value(), 50);
  EXPECT_EQ(single->verticalScrollBar()->value(), 60);
}

// A row that acts on a release over it, as the list boxes' rows do.
class DragScrollClickRow : public QWidget {
 public:
  int clicks = 0;

 protected:
  void mouseReleaseEvent(QMouseEvent *event) override {
    if (rect().contains(event->position().toPoint())) {
      ++clicks;
    }
  }
};

TEST_F(DragScrollPage, DragsStartOnWatchedRowsAndAClickStillReachesTheRow) {
  auto *list = new QScrollArea(window.get());
  list->setGeometry(420, 0, 200, 100);
  auto *rows = new QWidget;
  auto *layout = new QVBoxLayout(rows);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  QList<DragScrollClickRow *> made;
  for (int i = 0; i < 6; ++i) {
    auto *row = new DragScrollClickRow;
    row->setFixedSize(180, 40);
    layout->addWidget(row);
    made << row;
  }
  list->setWidget(rows);
  list->show();
  DragScroll *scrolling = DragScroll::attach(list);
  for (DragScrollClickRow *row : made) {
    scrolling->watchRow(row);
  }
  settle();

  drag(made[0], {90, 30}, {{0, -10}, {0, -40}});
  EXPECT_EQ(list->verticalScrollBar()->value(), 50);
  EXPECT_EQ(made[0]->clicks + made[1]->clicks, 0) << "a drag is no click";

  // After a drag, the next plain click reaches the row under it.
  QTest::mouseClick(made[2], Qt::LeftButton, {}, QPoint(90, 20));
  settle();
  EXPECT_EQ(made[2]->clicks, 1);
  EXPECT_EQ(list->verticalScrollBar()->value(), 50);
}

}  // namespace
