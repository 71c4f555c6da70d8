#pragma once

#include <QString>

#include <functional>

class QButtonGroup;
class QLabel;
class QWidget;

// The pieces the compatibility dialogs share: the amber warning and the blue hint
// boxes, and the resolution label with its three segments ("203", "300", "600").
namespace compat_dialog_parts {

QLabel *warningBox(const QString &text, const QString &objectName);
QLabel *hintBox(const QString &text, const QString &objectName);

// The label "<Resolution> (DPI)" over three equal segments, named
// "compatDpiSegment0".."2"; the clamped index is selected, a tap selects another and
// tells onSelected. The group answers the selected index (checkedId).
struct DpiSelector {
  QWidget *widget = nullptr;
  QButtonGroup *group = nullptr;
};
DpiSelector dpiSelector(int index, std::function<void(int)> onSelected = {});

}  // namespace compat_dialog_parts
