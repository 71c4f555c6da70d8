#pragma once

// First: the readers' headers take the JSON type by value.
#include <nlohmann/json.hpp>

#include "core/outside_json.h"
#include "printer_files/files_controller.h"

#include <QByteArray>

#include <string_view>
#include <vector>

// A printer's file listing as the files page takes it: read as outside JSON, built
// into its folder tree for a few categories, sorted by every key, a folder opened.
namespace decoder_fuzz {

inline void fileListing(const QByteArray &input) {
  const nlohmann::ordered_json data =
      core::parseOutsideJson(std::string_view(input.constData(), size_t(input.size())));
  if (data.is_discarded()) {
    return;
  }
  static file_management::FilesController *controller = new file_management::FilesController();
  for (const int type : {1, 4, 6}) {
    if (!controller->applyListing(type, data)) {
      return;
    }
    for (int key = 1; key < file_management::kSortKeyCount; ++key) {
      controller->updateSortType(key);
      controller->sortFiles();
    }
    // Into the first folder row, and back to the root.
    for (std::size_t i = 0; i < controller->fileList.size(); ++i) {
      if (controller->fileList[i].value("isfolder", false)) {
        controller->openFolder(int(i));
        controller->openFolderMenu(0);
        break;
      }
    }
  }
}

inline std::vector<QByteArray> fileListingSeeds() {
  return {R"({"fileList":[{"name":"a.prn","size":12,"lastChangeTime":"2024-01-02 10:00\n","type":1},)"
          R"({"name":"dir/b.bmp","size":3.5,"lastChangeTime":"2024-01-03"},)"
          R"({"name":"dir/sub/c.json","size":4,"lastChangeTime":"2023-12-31","isfolder":false},)"
          R"({"name":"dir/","size":0,"lastChangeTime":""}]})",
          R"({"fileList":[]})", R"({"fileList":[{"name":"x/y/z/","lastChangeTime":"t"}]})"};
}

}  // namespace decoder_fuzz
