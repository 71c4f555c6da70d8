#include "gui_fixture.h"

#include "shell/widgets/layout_clear.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace {

// A page rebuilt from inside a nested event loop: its old rows must not stay on screen
// (nor answer to their names) until their deferred deletion comes round.
class LayoutClear : public GuiFixture {};

TEST_F(LayoutClear, OldWidgetsLeaveTheScreenAtOnceAndGoLater) {
  auto *column = new QVBoxLayout(window.get());
  auto *row = new QLabel(QStringLiteral("old row"));
  row->setObjectName(QStringLiteral("row"));
  column->addWidget(row);
  auto *nested = new QHBoxLayout;
  auto *cell = new QLabel(QStringLiteral("old cell"));
  nested->addWidget(cell);
  column->addLayout(nested);
  window->show();
  settle();
  QPointer<QLabel> oldRow = row;
  QPointer<QLabel> oldCell = cell;
  ASSERT_TRUE(oldRow->isVisible());

  ui_widgets::clearLayout(column);
  EXPECT_EQ(column->count(), 0);
  ASSERT_FALSE(oldRow.isNull());  // still alive: a signal of it may be running
  EXPECT_FALSE(oldRow->isVisible());
  EXPECT_FALSE(oldCell->isVisible());
  EXPECT_EQ(window->findChild<QLabel *>(QStringLiteral("row")), nullptr);

  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(oldRow.isNull());
  EXPECT_TRUE(oldCell.isNull());
}

}  // namespace
