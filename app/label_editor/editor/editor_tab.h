#pragma once

#include <QString>
#include <QTransform>

#include <nlohmann/json.hpp>

#include <optional>

// One open document: its id, title, file, save and closing state, the snapshot it was
// left with and the canvas view it was shown in.
struct EditorTab {
  QString id;
  QString title;
  std::optional<QString> filePath;
  bool hasUnsavedChanges = false;
  bool isClosing = false;
  std::optional<nlohmann::ordered_json> snapshot;
  std::optional<QTransform> canvasTransform;
};
