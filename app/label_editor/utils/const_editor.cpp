#include "label_editor/utils/const_editor.h"

#include "i18n/app_localization.h"

namespace const_editor {

const QStringList &dataLinkerType() {
  static const QStringList names = [] {
    QStringList out;
    for (const char *key : {"pleaseSelectADataType", "excel", "serial", "dataTime", "inputVariable",
                            "constData", "sharedVariable"})
      out << i18n::tr(QString::fromLatin1(key));
    return out;
  }();
  return names;
}

}  // namespace const_editor
