/*
 * Turns a DataLinker's state into one JSON object and fills a DataLinker from such an object. Both
 * directions use the same six keys, so a key changed in one has to change in the other. Neither
 * keeps state of its own: the writer only reads the linker, while the reader first clears it and
 * then applies the keys one after another. Standard exceptions end in the log instead of reaching
 * the caller.
 */
#include "label_editor/services/data_linking_serialization.h"

#include "core/logger.h"
#include "label_editor/editor/data_linker.h"
#include "label_editor/models/data_link/shared_variable_link_information.h"

#include <nlohmann/json.hpp>

nlohmann::ordered_json DataLinkingSerialization::serializeDataLinking(const DataLinker &linker) {
  using Json = nlohmann::ordered_json;
  try {
    Json section = Json::object();
    Json shared = Json::array();
    for (const auto &link : linker.sharedLinkers)
      if (link)
        shared.push_back(link->toJson());
    section["sharedLinkers"] = std::move(shared);
    // At most the entry of the shared workbook, under its base name.
    Json cache = Json::object();
    // The cache stays an empty object when no path is set or the lookup yields no entry. The key
    // written here is handed back unchanged to setByKey on reading.
    if (!linker.sharedExcelFilePath.isEmpty())
      if (const ExcelCacheEntry entry = linker.getExcelCache(linker.sharedExcelFilePath))
        cache[ExcelRepository::keyOf(linker.sharedExcelFilePath).toStdString()] = entry->toJson();
    section["excelDataCache"] = std::move(cache);
    section["sharedExcelFilePath"] = linker.sharedExcelFilePath.toStdString();
    section["excelUseFirstRowAsHeader"] = linker.excelUseFirstRowAsHeader;
    section["currentRecordIndex"] = linker.currentRecordIndex;
    // One array of row numbers per sheet: rows 0 and 2 selected in "Sheet1" give {"Sheet1":[0,2]}.
    Json rows = Json::object();
    for (auto it = linker.sharedSelectedRowsBySheet.begin(); it != linker.sharedSelectedRowsBySheet.end();
         ++it) {
      Json list = Json::array();
      for (int row : it.value())
        list.push_back(row);
      rows[it.key().toStdString()] = std::move(list);
    }
    section["sharedSelectedRowsBySheet"] = std::move(rows);
    return section;
  } catch (const std::exception &error) {
    const QString text = QString::fromUtf8(error.what());
    Logger::error(QStringLiteral("serializeDataLinking error: ") + text, text);
    // The partly built section is dropped, so the other five keys are absent here.
    return Json{{"sharedLinkers", Json::array()}};
  }
}

void DataLinkingSerialization::deserializeDataLinking(const nlohmann::ordered_json &map, DataLinker &linker) {
  try {
    // Runs before the type check, so a map that is no object still leaves the linker cleared.
    linker.removeAllLinkers();
    if (!map.is_object())
      return;
    // A key that is missing or of the wrong type is passed over, and its field stays as the
    // clearing left it.
    if (const auto it = map.find("sharedExcelFilePath"); it != map.end() && it->is_string())
      linker.sharedExcelFilePath = QString::fromStdString(it->get<std::string>());
    if (const auto it = map.find("excelUseFirstRowAsHeader"); it != map.end() && it->is_boolean())
      linker.excelUseFirstRowAsHeader = it->get<bool>();
    if (const auto it = map.find("currentRecordIndex"); it != map.end() && it->is_number_integer())
      linker.currentRecordIndex = it->get<int>();
    if (const auto it = map.find("sharedSelectedRowsBySheet"); it != map.end() && it->is_object()) {
      // Collected apart and assigned only when complete: with {"A":[1],"B":["x"]} the text in B
      // throws and A's rows are not applied either. The throw also skips the cache and the links
      // below.
      QMap<QString, QList<int>> selections;
      for (auto sheet = it->begin(); sheet != it->end(); ++sheet) {
        if (!sheet->is_array())
          throw std::runtime_error("the rows of sheet " + sheet.key() + " are not a list");
        QList<int> rows;
        for (const auto &row : *sheet) {
          if (!row.is_number_integer())
            throw std::runtime_error("a row of sheet " + sheet.key() + " is not an integer");
          rows.append(row.get<int>());
        }
        selections.insert(QString::fromStdString(sheet.key()), rows);
      }
      linker.sharedSelectedRowsBySheet = selections;
    }
    if (const auto it = map.find("excelDataCache"); it != map.end() && it->is_object()) {
      for (auto entry = it->begin(); entry != it->end(); ++entry)
        if (entry->is_object())
          linker.excelRepository().setByKey(QString::fromStdString(entry.key()),
                                            ExcelCacheData::fromJson(*entry));
    }
    if (const auto it = map.find("sharedLinkers"); it != map.end() && it->is_array()) {
      for (const auto &entry : *it) {
        if (!entry.is_object())
          continue;
        // Through the link reader, so the link keeps its stored id; an entry without its
        // kind is read as a shared variable all the same.
        std::shared_ptr<SharedVariableLinkInformation> link;
        if (entry.contains("linkerType") && !entry.at("linkerType").is_null())
          link = std::dynamic_pointer_cast<SharedVariableLinkInformation>(
              LinkInformation::createFromJson(entry));
        // Also reached when the stored kind yields another link type, since the cast then gives
        // null.
        if (!link)
          link = SharedVariableLinkInformation::fromJson(entry);
        // Has to precede the push, which moves the pointer out of link.
        link->setDataLinker(&linker);
        linker.sharedLinkers.push_back(std::move(link));
      }
    }
  } catch (const std::exception &error) {
    // Links pushed before a failing entry stay; later ones are not read.
    const QString text = QString::fromUtf8(error.what());
    Logger::error(QStringLiteral("deserializeDataLinking error: ") + text, text);
  }
}
