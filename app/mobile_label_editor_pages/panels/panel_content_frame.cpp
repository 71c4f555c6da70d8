#include "mobile_label_editor_pages/panels/panel_content_frame.h"

#include <QFrame>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidget>

namespace panel_content_frame {

QToolButton *addButton(const QString &objectName, int side, const QString &look, int radius, int fontPx) {
  auto *add = new QToolButton;
  add->setObjectName(objectName);
  add->setText(QStringLiteral("+"));
  add->setFocusPolicy(Qt::NoFocus);
  add->setCursor(Qt::PointingHandCursor);
  add->setFixedSize(side, side);
  add->setStyleSheet(QStringLiteral("QToolButton { color: white; %1 border-radius: %2px; font-size: %3px; }")
                         .arg(look)
                         .arg(radius)
                         .arg(fontPx));
  return add;
}

QWidget *headerDivider(int height, const QString &objectName) {
  auto *divider = new QWidget;
  divider->setObjectName(objectName);
  divider->setFixedSize(1, height);
  divider->setStyleSheet(QStringLiteral("background: #48484A;"));
  return divider;
}

void makeTouchScroll(QScrollArea *scroll) {
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setStyleSheet(
      QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
}

QScrollArea *scrollBody(const QString &objectName, QWidget *body) {
  auto *scroll = new QScrollArea;
  scroll->setObjectName(objectName);
  makeTouchScroll(scroll);
  scroll->setWidget(body);
  return scroll;
}

void replaceContent(QWidget *panel, QPointer<QWidget> &current, QWidget *content) {
  if (current) {
    panel->layout()->removeWidget(current);
    current->hide();
    current->deleteLater();
  }
  current = content;
  static_cast<QVBoxLayout *>(panel->layout())->insertWidget(0, content);
}

}  // namespace panel_content_frame
