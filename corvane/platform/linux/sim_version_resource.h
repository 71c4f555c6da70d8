#pragma once
// Version resources in PE images: reading them out, querying them, and writing small PE
// images that carry one (for tests and for seeding a simulated system with files).

#include <string>
#include <utility>
#include <vector>

#include "platform/win_types.h"
#include "platform/win_version.h"

namespace win::sim {

// The RT_VERSION resource of a PE image; ERROR_SUCCESS, ERROR_BAD_FORMAT (11) for what
// is no PE image, or ERROR_RESOURCE_DATA_NOT_FOUND / ERROR_RESOURCE_TYPE_NOT_FOUND.
DWORD ExtractVersionResource(const std::vector<BYTE> &image, std::vector<BYTE> &block);

// The data of resource (type, id) of a PE image, the first id of the type when id is 0
// and the first language; the same error codes.
DWORD ExtractResource(const std::vector<BYTE> &image, DWORD type, DWORD id, std::vector<BYTE> &data);
// The same with names that may be texts ("BINARYDATA"), matched ignoring case.
struct ResourceName {
  DWORD number = 0;
  std::u16string text;  // set: a named entry
};
DWORD ExtractResource(const std::vector<BYTE> &image, const ResourceName &type, const ResourceName &id,
                      std::vector<BYTE> &data);

// VerQueryValueW over a VS_VERSIONINFO block.
bool QueryVersionValue(const void *block, LPCWSTR subBlock, void **buffer, UINT *length);

struct VersionResourceSpec {
  VS_FIXEDFILEINFO fixed;
  // String tables: block name ("040904B0") with its name/value pairs.
  std::vector<std::pair<std::string, std::vector<std::pair<std::string, std::string>>>> stringTables;
  std::vector<DWORD> translations;  // language in the low word, code page in the high word
};

struct PeResource {
  DWORD type;
  DWORD id;
  std::vector<BYTE> data;
};

// A VS_VERSIONINFO block; the RT_STRING blocks of a string table (id, text); and a
// minimal 32-bit PE image (no code) that carries resources.
std::vector<BYTE> BuildVersionBlock(const VersionResourceSpec &spec);
std::vector<PeResource> BuildStringTable(const std::vector<std::pair<UINT, std::string>> &strings);
std::vector<BYTE> BuildPeWithResources(std::vector<PeResource> resources);
std::vector<BYTE> BuildPeWithVersion(const VersionResourceSpec &spec);

}  // namespace win::sim
