#include "label_editor/views/overlay_dialog_frame.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QWidget>

namespace overlay_dialog {

QWidget *roundedPanel(QWidget &dialog, const QString &objectName) {
  auto *panel = new QWidget(&dialog);
  panel->setObjectName(objectName);
  panel->setAttribute(Qt::WA_StyledBackground);
  panel->setStyleSheet(
      QStringLiteral("QWidget#%1 { background: #2F2E2D; border-radius: 8px; }").arg(objectName));
  return panel;
}

QWidget *surface(const QString &objectName) {
  auto *content = new QWidget();
  content->setObjectName(objectName);
  content->setAttribute(Qt::WA_StyledBackground);
  content->setStyleSheet(QStringLiteral("QWidget#%1 { background: #2F2E2D; }").arg(objectName));
  return content;
}

QScrollArea *scrollArea(const QString &moreStyle) {
  auto *scroll = new QScrollArea();
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setWidgetResizable(true);
  scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }") + moreStyle);
  return scroll;
}

QWidget *titleBar(int height, QWidget *title, QWidget *close) {
  auto *bar = new QWidget();
  bar->setFixedHeight(height);
  auto *row = new QHBoxLayout(bar);
  row->setContentsMargins(20, 0, 15, 0);
  row->addWidget(title);
  row->addStretch(1);
  row->addWidget(close);
  return bar;
}

}  // namespace overlay_dialog
