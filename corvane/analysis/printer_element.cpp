#include "analysis/printer_element.h"

PrinterElement::PrinterElement(const OString &name) : InstallationElement(OString("printer")) {
  isConnection_ = name.GetLength() > 0 && name.GetWide()[0] == u'\\';
  SetName(name);
}
