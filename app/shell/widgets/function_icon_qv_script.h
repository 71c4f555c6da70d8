#pragma once

#include "shell/widgets/function_icon.h"
#include "shell/widgets/script_file_deletion.h"

#include <QMarginsF>
#include <QWidget>

#include <functional>

namespace ui_widgets {

class ScriptPageServices;

// The icon button of the script page's top bar: the settings icon button, always
// usable (pointing cursor), with the same grey icon, hover box and click action.
class FunctionIconsQvScriptHelper : public FunctionIconsHelper {
  Q_OBJECT

 public:
  struct Params {
    QMarginsF padding;
    QString iconAsset;
    std::function<void()> onPressed;
  };

  explicit FunctionIconsQvScriptHelper(Params params, QWidget *parent = nullptr)
      : FunctionIconsHelper({params.padding, std::move(params.iconAsset), std::move(params.onPressed), true},
                            parent) {}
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
