#pragma once

#include "shell/widgets/script_file_deletion.h"

#include <QMarginsF>
#include <QWidget>

#include <functional>

namespace ui_widgets {

class ScriptPageServices;

// The icon button of the script page's top bar: grey icon, hover box, click action.
class FunctionIconsQvScriptHelper : public QWidget {
  Q_OBJECT

 public:
  struct Params {
    QMarginsF padding;
    QString iconAsset;
    std::function<void()> onPressed;
  };

  explicit FunctionIconsQvScriptHelper(Params params, QWidget *parent = nullptr);
  bool isHovered() const { return _hovered; }

  static constexpr int Width = 35;
  static constexpr int Height = 28;

 protected:
  void paintEvent(QPaintEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;
  void leaveEvent(QEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;

 private:
  Params _params;
  bool _hovered = false;
};

// The script page's icon row: delete the selected script file, open a local folder.
// services must outlive the row and any deletion it started.
class FunctionIconsQvScript : public QWidget {
  Q_OBJECT

 public:
  FunctionIconsQvScript(ScriptPageServices &services, ScriptFileTexts texts, QWidget *parent = nullptr);

  FunctionIconsQvScriptHelper *deleteIcon() const { return _delete; }
  FunctionIconsQvScriptHelper *folderIcon() const { return _folder; }

 signals:
  // A delete request has ended.
  void deleteFinished(ScriptDeleteOutcome outcome);

 private:
  QCoro::Task<void> runDelete();

  ScriptPageServices &_services;
  ScriptFileTexts _texts;
  FunctionIconsQvScriptHelper *_delete;
  FunctionIconsQvScriptHelper *_folder;
};

}  // namespace ui_widgets
