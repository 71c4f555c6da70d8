#pragma once

#include <QString>

#include <nlohmann/json.hpp>

// The folder tree of one file listing of the printer: folder key ("mainfolder" for
// the root, "/a/b" for the folder b inside a) to the folder's entry, whose
// "fileList" holds the rows shown in that folder (listing entries with "isfolder";
// a folder row's "size" is the total of the files below it). Keys keep the order in
// which the listing first reached them.
class PrinterFolder {
 public:
  static constexpr const char *kRootKey = "mainfolder";

  // Builds the tree from the "data" of a file listing ({"fileList": [...]}). Throws
  // std::invalid_argument for an entry without a text "name" or "lastChangeTime",
  // or whose size is not a number where a folder row has to add it up.
  explicit PrinterFolder(const nlohmann::ordered_json &listing);

  // A fresh folder entry: {"fileList": []}.
  static nlohmann::ordered_json folderInit();
  // Index of the first row of folder["fileList"] whose "name" equals name, or -1.
  static int findFile(const nlohmann::ordered_json &folder, const QString &name);

  // The whole map, folder key to folder entry.
  const nlohmann::ordered_json &folders() const { return _folders; }
  bool hasFolder(const QString &key) const;
  // The entry of a folder; an empty entry when there is no such key.
  nlohmann::ordered_json folder(const QString &key) const;

 private:
  nlohmann::ordered_json _folders = nlohmann::ordered_json::object();
};
