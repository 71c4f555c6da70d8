#pragma once

#include <nlohmann/json_fwd.hpp>

class RFIDDataLinkingController;

// The document's "rfid" section, written from and read into the editor's RFID state.
class RFIDSerialization {
 public:
  // "rfidDataList", the three password texts, the five lock lists and
  // "isModifyKillPassword", in that order. On an error: logged, and a section of
  // empty rows and initial locks without password keys.
  static nlohmann::ordered_json serializeRFID(const RFIDDataLinkingController &state);
  // Rows 0..2 (objects only), the passwords, the lock lists up to the shorter length
  // and the flag; then the fields go back into the rows. An error is logged and what
  // was restored stays.
  static void deserializeRFID(const nlohmann::ordered_json &map, RFIDDataLinkingController &state);
};
