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

// The title a tab shows: a new document's stored title ("Untitled", "Untitled 2",
// kept as it is for what reads it) in the interface language; any other as it is.
QString shownTabTitle(const EditorTab &tab);
