#pragma once

#include <QObject>

// Tells the app bars of every editor that the editor clipboard, shared by the whole
// process, now holds a shape.
class MobileShapeClipboardNotifier : public QObject {
  Q_OBJECT

 signals:
  void shapeClipboardAvailableChanged();
};
