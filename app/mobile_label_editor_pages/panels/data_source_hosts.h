#pragma once

#include "mobile_label_editor_pages/panels/data_source_config.h"

#include <QPointer>

#include <functional>

class MobileLabelContentEditorController;

// How the two hosts of DataSourceConfig wire it to the controller: the 2D code panel's
// data tab and the RFID content panel. rebuild is the host's own rebuild.
namespace data_source_hosts {

DataSourceConfigParams codeParams(QPointer<MobileLabelContentEditorController> controller);
DataSourceConfigParams rfidParams(QPointer<MobileLabelContentEditorController> controller,
                                  std::function<void()> rebuild);

}  // namespace data_source_hosts
