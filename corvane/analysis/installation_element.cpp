/*
 * Keeps an element's identity and its links; since elements refer to each other by key text,
 * SetName must run before GetKey is used for a link.
 */
#include "analysis/installation_element.h"

InstallationElement::InstallationElement(const OString &kindWord) : kindWord_(kindWord) {}

InstallationElement::~InstallationElement() = default;

void InstallationElement::SetName(const OString &name) {
  elementName_ = name;
  elementKey_ = kindWord_ + "#" + name;
  // Windows file names ignore case, so "C:\A.dll" and "c:\a.DLL" share the key "file#c:\a.dll".
  if (kindWord_ == "file") {
    elementKey_.MakeLower();
  }
}

void InstallationElement::AddRelatedItem(const OString &item) {
  if (!ContainsItem(item)) {
    relatedItems_.Add(item);
  }
}

bool InstallationElement::ContainsItem(const OString &item) const {
  for (int i = 0; i < relatedItems_.GetSize(); ++i) {
    if (relatedItems_[i] == item) {
      return true;
    }
  }
  return false;
}

bool InstallationElement::Install() {
  return false;
}

bool InstallationElement::Remove() {
  return false;
}
