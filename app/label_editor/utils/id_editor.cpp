#include "label_editor/utils/id_editor.h"

#include "label_editor/editor/label_editor_controller.h"

#include <QRandomGenerator>
#include <QUuid>

QString IDEditor::generateID(const LabelEditorController &editor, const UuidSource &source) {
  const auto draw = [&source] {
    return source ? source() : QUuid::createUuid().toString(QUuid::WithoutBraces).toLower();
  };
  QString id = draw();
  while (editor.widgetManager()->labelItems.contains(id))
    id = draw();
  return id;
}

quint32 IDEditor::stringToSeed() {
  quint64 seed = 0;
  for (const char byte : QByteArrayLiteral("ZANTOR"))
    seed = (seed + quint8(byte)) % 2147483647u;
  return quint32(seed);
}

QString IDEditor::generateRandomString() {
  static const char alphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789_-";
  QRandomGenerator generator(stringToSeed());
  QString text;
  for (int i = 0; i < 32; ++i)
    text += QLatin1Char(alphabet[generator.bounded(38)]);
  return text;
}
