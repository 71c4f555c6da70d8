// The panel frame's rebuild swap: the new content shows where the old one was scrolled
// to and with the same field focused, and a content that is shorter for a moment does
// not lose the offset.
#include "mobile_label_editor_pages/panels/panel_content_frame.h"
#include "panels/panel_gallery.h"

#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

class PanelFrame : public PanelGallery {
 protected:
  // A 200 px high touch scroll area named name over a column of height px.
  QScrollArea *scrollOver(const QString &name, int height) {
    auto *body = new QWidget;
    body->setFixedHeight(height);
    auto *field = new QLineEdit(body);
    field->setObjectName(QStringLiteral("lowerField"));
    field->move(0, height - 40);
    QScrollArea *scroll = panel_content_frame::scrollBody(name, body);
    scroll->setFixedHeight(200);
    return scroll;
  }
};

}  // namespace

TEST_F(PanelFrame, AShorterContentForAMomentKeepsTheOffsetTheUserChose) {
  QScrollArea *scroll = addRow(QString(), scrollOver(QStringLiteral("body"), 1000));
  QScrollBar *bar = scroll->verticalScrollBar();
  bar->setValue(400);
  scroll->widget()->setFixedHeight(300);  // the rows rebuilt, their texts not yet measured
  flush();
  EXPECT_EQ(bar->value(), 100) << "clamped while short";
  scroll->widget()->setFixedHeight(1000);
  flush();
  EXPECT_EQ(bar->value(), 400);
  // What the user scrolls to is the new offset.
  bar->setValue(150);
  scroll->widget()->setFixedHeight(1200);
  flush();
  EXPECT_EQ(bar->value(), 150);
}

TEST_F(PanelFrame, TheRebuiltContentShowsWhereTheOldOneWasWithTheSameFieldFocused) {
  auto *host = addRow(QString(), new QWidget);
  host->setFixedHeight(240);
  new QVBoxLayout(host);
  QPointer<QWidget> current;
  panel_content_frame::replaceContent(host, current, scrollOver(QStringLiteral("rows"), 900));
  flush();
  auto *old = static_cast<QScrollArea *>(current.data());
  old->verticalScrollBar()->setValue(680);
  old->widget()->findChild<QLineEdit *>(QStringLiteral("lowerField"))->setFocus();
  flush();
  ASSERT_EQ(old->verticalScrollBar()->value(), 680);

  panel_content_frame::replaceContent(host, current, scrollOver(QStringLiteral("rows"), 900));
  flush();
  auto *fresh = static_cast<QScrollArea *>(current.data());
  ASSERT_NE(fresh, old);
  EXPECT_EQ(fresh->verticalScrollBar()->value(), 680);
  EXPECT_EQ(QApplication::focusWidget(),
            fresh->widget()->findChild<QLineEdit *>(QStringLiteral("lowerField")));

  // A scroll area of another name starts at its top.
  panel_content_frame::replaceContent(host, current, scrollOver(QStringLiteral("otherRows"), 900));
  flush();
  EXPECT_EQ(static_cast<QScrollArea *>(current.data())->verticalScrollBar()->value(), 0);
}
