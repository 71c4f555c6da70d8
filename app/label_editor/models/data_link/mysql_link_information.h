#pragma once

#include "label_editor/models/data_link/link_information.h"

// A placeholder kind without a data source: only a conversion makes one, and a stored
// one is dropped on load. Its data and page reset are not implemented.
class MySQLLinkInformation : public LinkInformation {
  Q_OBJECT

 public:
  MySQLLinkInformation() : LinkInformation(LinkerType::MySQL) {}
};
