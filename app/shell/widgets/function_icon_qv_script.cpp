#include "shell/widgets/function_icon_qv_script.h"

#include "shell/widgets/icon_asset.h"
#include "shell/widgets/script_page_services.h"
#include "shell/widgets/tooltip_custom.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

namespace ui_widgets {

FunctionIconsQvScript::FunctionIconsQvScript(ScriptPageServices &services, ScriptFileTexts texts,
                                             QWidget *parent)
    : QWidget(parent), _services(services), _texts(std::move(texts)) {
  QHBoxLayout *row = iconRowLayout(this);
  _delete = new FunctionIconsQvScriptHelper({.padding = QMarginsF(6, 6, 6, 6),
                                             .iconAsset = QStringLiteral("assets/pages/utility/delete.svg"),
                                             .onPressed = [this] { runDelete(); }});
  row->addWidget(new TooltipCustom(_texts.deleteText, _delete, this));
  row->addWidget(iconRowSeparator(this), 0, Qt::AlignVCenter);
  _folder = new FunctionIconsQvScriptHelper(
      {.padding = QMarginsF(6, 6, 6, 6),
       .iconAsset = QStringLiteral("assets/pages/file_manage/directory.svg"),
       .onPressed = [this] { script_file_deletion::openFolder(_services, _texts); }});
  row->addWidget(new TooltipCustom(_texts.openFolder, _folder, this));
}

QCoro::Task<void> FunctionIconsQvScript::runDelete() {
  QPointer<FunctionIconsQvScript> self(this);
  ScriptPageServices &services = _services;
  const ScriptFileTexts texts = _texts;
  QCoro::Task<ScriptDeleteOutcome> deleting = script_file_deletion::deleteFile(services, texts);
  const ScriptDeleteOutcome outcome = co_await std::move(deleting);
  if (self) {
    emit self->deleteFinished(outcome);
  }
}

}  // namespace ui_widgets
