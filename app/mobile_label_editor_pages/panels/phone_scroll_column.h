#pragma once

#include <QFrame>
#include <QScrollArea>

// A phone panel's scrolling column: it takes the width it is given, scrolls up and down
// by drag without a desktop scroll bar, and lets the panel's own background show.
inline QScrollArea *phoneScrollColumn(QWidget *content) {
  auto *scroll = new QScrollArea;
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
  scroll->viewport()->setAutoFillBackground(false);
  scroll->setWidget(content);
  content->setAutoFillBackground(false);  // setWidget turns it on
  return scroll;
}
