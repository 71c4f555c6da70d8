#pragma once

#include <nlohmann/json_fwd.hpp>

class DataLinker;

// The document's "dataLinking" section, written from and read into the editor's
// data-link state.
class DataLinkingSerialization {
 public:
  // "sharedLinkers", "excelDataCache", "sharedExcelFilePath",
  // "excelUseFirstRowAsHeader", "currentRecordIndex", "sharedSelectedRowsBySheet".
  // On an error: logged, and {"sharedLinkers": []}.
  static nlohmann::ordered_json serializeDataLinking(const DataLinker &linker);
  // Resets the linker, then takes what the map holds; an error is logged and what was
  // restored stays.
  static void deserializeDataLinking(const nlohmann::ordered_json &map, DataLinker &linker);
};
