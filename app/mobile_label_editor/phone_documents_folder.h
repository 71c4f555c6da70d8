#pragma once

#include <QString>

// The phone editor's documents folder: the setting "phoneDocumentsDir" when it is set
// (tests and the demo keep their own folder), else the application's local data folder.
namespace phone_documents_folder {

// The folder's path, not created; empty when the platform gives none.
QString path();

}  // namespace phone_documents_folder
