#include "mobile_label_editor_pages/panels/panel_content_frame.h"

#include <QFrame>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QWidget>

namespace panel_content_frame {

QScrollArea *scrollBody(const QString &objectName, QWidget *body) {
  auto *scroll = new QScrollArea;
  scroll->setObjectName(objectName);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setStyleSheet(
      QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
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
