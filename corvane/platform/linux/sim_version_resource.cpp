/*
 * Writes and reads the resource data of PE images over plain byte vectors, with each little-endian
 * number placed or fetched by offset. On the writing side a tree of Node values becomes a version
 * block, and resources are laid out as one section behind minimal headers. On the reading side
 * ExtractResource goes from the headers through the section table and three directory levels to
 * the data, and QueryVersionValue walks the nodes of a version block. Both sides must agree on the
 * four-byte alignment and on how value lengths are counted. No state is kept between calls.
 */
#include "platform/linux/sim_version_resource.h"

#include <algorithm>
#include <cstring>
#include <map>

#include "platform/win_strings.h"

namespace win::sim {
namespace {

// A read past the end gives 0 instead of failing, so a caller that must tell a missing field from
// a zero one has to check the bounds itself.
DWORD U32(const std::vector<BYTE> &b, std::size_t at) {
  return at + 4 <= b.size()
             ? DWORD(b[at]) | DWORD(b[at + 1]) << 8 | DWORD(b[at + 2]) << 16 | DWORD(b[at + 3]) << 24
             : 0;
}
WORD U16(const std::vector<BYTE> &b, std::size_t at) {
  return at + 2 <= b.size() ? static_cast<WORD>(b[at] | b[at + 1] << 8) : 0;
}
// Unlike the readers, Put16 and Put32 check no bounds: the vector must already reach past the
// field.
void Put16(std::vector<BYTE> &b, std::size_t at, WORD v) {
  b[at] = static_cast<BYTE>(v);
  b[at + 1] = static_cast<BYTE>(v >> 8);
}
void Put32(std::vector<BYTE> &b, std::size_t at, DWORD v) {
  for (int i = 0; i < 4; ++i) {
    b[at + i] = static_cast<BYTE>(v >> (8 * i));
  }
}
// Rounds up to a multiple of four: 38 becomes 40, and 40 stays 40.
std::size_t Align4(std::size_t v) {
  return (v + 3) & ~std::size_t(3);
}

// One node of a version block before it is written. The key is held without its terminator, which
// Serialize adds.
struct Node {
  std::u16string key;
  std::vector<BYTE> value;
  WORD type = 1;
  // Kept apart from value.size() because the unit depends on the type: UTF-16 units for text (type
  // 1), bytes for binary data (type 0).
  WORD valueLength = 0;
  std::vector<Node> children;
};

// Writes header, key, value and children in that order. The six header bytes are reserved first
// and filled last, since the total length is known only once the children are in. Key "A" with
// text "B" takes 6 + 2 + 2 = 10 bytes, padded to 12, then 4 bytes of value: length 16, value
// length 2.
std::vector<BYTE> Serialize(const Node &node) {
  std::vector<BYTE> out(6);
  for (char16_t c : node.key) {
    out.push_back(static_cast<BYTE>(c));
    out.push_back(static_cast<BYTE>(c >> 8));
  }
  out.push_back(0);
  out.push_back(0);
  out.resize(Align4(out.size()));
  out.insert(out.end(), node.value.begin(), node.value.end());
  for (const auto &child : node.children) {
    // Each child starts on a multiple of four within its parent, so the padding a child worked out
    // from its own start is still right in the whole block. This padding counts in the parent's
    // length, not in that of the child before it.
    out.resize(Align4(out.size()));
    auto bytes = Serialize(child);
    out.insert(out.end(), bytes.begin(), bytes.end());
  }
  Put16(out, 0, static_cast<WORD>(out.size()));
  Put16(out, 2, node.valueLength);
  Put16(out, 4, node.type);
  return out;
}

// Makes a text leaf. The terminator is part of the value and of its length, so an empty text has
// value length 1 and not 0.
Node TextNode(const std::string &key, const std::string &value) {
  Node n;
  n.key = Utf8ToUtf16(key);
  std::u16string text = Utf8ToUtf16(value);
  text.push_back(0);
  for (char16_t c : text) {
    n.value.push_back(static_cast<BYTE>(c));
    n.value.push_back(static_cast<BYTE>(c >> 8));
  }
  n.valueLength = static_cast<WORD>(text.size());
  return n;
}

}  // namespace

// Builds the tree from the top down and serializes it once at the end. A spec without string
// tables or translations gets no node for that branch at all.
std::vector<BYTE> BuildVersionBlock(const VersionResourceSpec &spec) {
  Node root;
  root.key = u"VS_VERSION_INFO";
  // Binary, so the value length counts bytes. The 15-character key ends at 6 + 30 + 2 = 38, and
  // the fixed info therefore starts at offset 40.
  root.type = 0;
  root.value.resize(sizeof(VS_FIXEDFILEINFO));
  std::memcpy(root.value.data(), &spec.fixed, sizeof(VS_FIXEDFILEINFO));
  root.valueLength = sizeof(VS_FIXEDFILEINFO);
  if (!spec.stringTables.empty()) {
    Node sfi;
    sfi.key = u"StringFileInfo";
    for (const auto &[name, strings] : spec.stringTables) {
      Node table;
      table.key = Utf8ToUtf16(name);
      for (const auto &[k, v] : strings) {
        table.children.push_back(TextNode(k, v));
      }
      sfi.children.push_back(table);
    }
    root.children.push_back(sfi);
  }
  if (!spec.translations.empty()) {
    Node vfi;
    vfi.key = u"VarFileInfo";
    Node var;
    var.key = u"Translation";
    var.type = 0;
    // Low byte first, which puts the language word ahead of the code page: 0x04B00409 is stored as
    // 09 04 B0 04.
    for (DWORD t : spec.translations) {
      for (int i = 0; i < 4; ++i) {
        var.value.push_back(static_cast<BYTE>(t >> (8 * i)));
      }
    }
    var.valueLength = static_cast<WORD>(var.value.size());
    vfi.children.push_back(var);
    root.children.push_back(vfi);
  }
  return Serialize(root);
}

// Groups the texts by block number; the map hands the blocks out in ascending order. Id 17 goes to
// entry 1 of block 1, which is resource id 2. When an id occurs twice, the later text wins.
std::vector<PeResource> BuildStringTable(const std::vector<std::pair<UINT, std::string>> &strings) {
  // Sixteen entries a block; block n (resource id n + 1) holds the ids 16n to 16n + 15.
  std::map<UINT, std::vector<std::u16string>> blocks;
  for (const auto &[id, text] : strings) {
    auto &block = blocks[id / 16];
    // Changes something only when the block is new. Ids without a text stay empty strings, and
    // these must still be written so that the later entries keep their positions.
    block.resize(16);
    block[id % 16] = Utf8ToUtf16(text);
  }
  std::vector<PeResource> out;
  for (const auto &[number, entries] : blocks) {
    PeResource r{6, number + 1, {}};
    for (const auto &entry : entries) {
      // Each entry is its length in UTF-16 units followed by the text without a terminator; an
      // empty entry is just two zero bytes.
      r.data.push_back(static_cast<BYTE>(entry.size()));
      r.data.push_back(static_cast<BYTE>(entry.size() >> 8));
      for (char16_t c : entry) {
        r.data.push_back(static_cast<BYTE>(c));
        r.data.push_back(static_cast<BYTE>(c >> 8));
      }
    }
    out.push_back(std::move(r));
  }
  return out;
}

// Takes the resources by value, so sorting them leaves the caller's vector as it was.
std::vector<BYTE> BuildPeWithResources(std::vector<PeResource> resources) {
  // The order matters twice: the list of types below compares only with the last type seen, and PE
  // directories keep their numeric entries ascending.
  std::sort(resources.begin(), resources.end(), [](const PeResource &a, const PeResource &b) {
    return a.type != b.type ? a.type < b.type : a.id < b.id;
  });
  constexpr DWORD kRsrcRva = 0x1000, kRawAt = 0x200;
  std::vector<DWORD> types;
  for (const auto &r : resources) {
    if (types.empty() || types.back() != r.type) {
      types.push_back(r.type);
    }
  }
  // Layout: the type directory, one name directory per type, one language directory
  // per resource, the data entries, then the data.
  std::size_t at = 16 + 8 * types.size();
  std::map<DWORD, std::size_t> nameDirAt;
  for (DWORD t : types) {
    nameDirAt[t] = at;
    at += 16 + 8 * static_cast<std::size_t>(std::count_if(resources.begin(), resources.end(),
                                                          [t](const PeResource &r) { return r.type == t; }));
  }
  std::size_t langDirs = at;
  at += resources.size() * 24;
  std::size_t entries = at;
  at += resources.size() * 16;
  std::vector<BYTE> rsrc(at);
  // Offset 14 counts the entries with numeric ids. The count of named entries at offset 12 stays
  // zero, as this writer makes none.
  Put16(rsrc, 14, static_cast<WORD>(types.size()));
  for (std::size_t i = 0; i < types.size(); ++i) {
    Put32(rsrc, 16 + 8 * i, types[i]);
    // The high bit says that the offset leads to another directory. Directory offsets count from
    // the start of the section.
    Put32(rsrc, 20 + 8 * i, 0x80000000 | static_cast<DWORD>(nameDirAt[types[i]]));
  }
  std::map<DWORD, int> filled;
  for (std::size_t i = 0; i < resources.size(); ++i) {
    const auto &r = resources[i];
    std::size_t dir = nameDirAt[r.type];
    int slot = filled[r.type]++;
    // Rewritten for each resource of the type, so it ends as the number of filled slots.
    Put16(rsrc, dir + 14, static_cast<WORD>(slot + 1));
    Put32(rsrc, dir + 16 + 8 * slot, r.id);
    std::size_t lang = langDirs + 24 * i;
    Put32(rsrc, dir + 20 + 8 * slot, 0x80000000 | static_cast<DWORD>(lang));
    Put16(rsrc, lang + 14, 1);
    Put32(rsrc, lang + 16, 0x409);
    // No high bit here: this entry leads to a data entry, which ends the walk.
    Put32(rsrc, lang + 20, static_cast<DWORD>(entries + 16 * i));
    // Padding has to come first, because the current end of the vector is what is recorded as the
    // address of the data.
    rsrc.resize(Align4(rsrc.size()));
    // The data entry holds an address in the loaded image, unlike the directory entries with their
    // offsets from the section start.
    Put32(rsrc, entries + 16 * i, kRsrcRva + static_cast<DWORD>(rsrc.size()));
    Put32(rsrc, entries + 16 * i + 4, static_cast<DWORD>(r.data.size()));
    rsrc.insert(rsrc.end(), r.data.begin(), r.data.end());
  }
  DWORD rawSize = static_cast<DWORD>((rsrc.size() + 0x1FF) & ~std::size_t(0x1FF));

  // The vector starts zeroed, so header fields not set below are zero.
  std::vector<BYTE> pe(kRawAt + rawSize);
  pe[0] = 'M';
  pe[1] = 'Z';
  Put32(pe, 0x3C, 0x40);
  std::memcpy(&pe[0x40], "PE\0\0", 4);
  std::size_t coff = 0x44;
  Put16(pe, coff, 0x14C);        // i386
  Put16(pe, coff + 2, 1);        // one section
  // 96 fixed bytes plus 16 data directories of 8 bytes each. The section table follows directly,
  // and with its one entry it ends at 0x160, below the 0x200 where the section's data starts.
  Put16(pe, coff + 16, 0xE0);    // optional header size
  Put16(pe, coff + 18, 0x2102);  // executable, 32-bit, DLL
  std::size_t opt = coff + 20;
  Put16(pe, opt, 0x10B);
  Put32(pe, opt + 28, 0x10000000);                                      // image base
  Put32(pe, opt + 32, 0x1000);                                          // section alignment
  Put32(pe, opt + 36, 0x200);                                           // file alignment
  Put16(pe, opt + 40, 6);                                               // OS version
  Put16(pe, opt + 48, 6);                                               // subsystem version
  Put32(pe, opt + 56, kRsrcRva + ((rawSize + 0xFFF) & ~DWORD(0xFFF)));  // image size
  Put32(pe, opt + 60, kRawAt);                                          // headers size
  Put16(pe, opt + 68, 2);                                               // GUI subsystem
  Put32(pe, opt + 92, 16);                                              // data directories
  // Directory 2 is the resource directory, the one ExtractResource looks up.
  Put32(pe, opt + 96 + 2 * 8, kRsrcRva);
  Put32(pe, opt + 96 + 2 * 8 + 4, static_cast<DWORD>(rsrc.size()));
  std::size_t sec = opt + 0xE0;
  std::memcpy(&pe[sec], ".rsrc", 5);
  // The true size goes here and the padded one into the raw size below.
  Put32(pe, sec + 8, static_cast<DWORD>(rsrc.size()));
  Put32(pe, sec + 12, kRsrcRva);
  Put32(pe, sec + 16, rawSize);
  Put32(pe, sec + 20, kRawAt);
  Put32(pe, sec + 36, 0x40000040);  // initialised data, readable
  std::memcpy(&pe[kRawAt], rsrc.data(), rsrc.size());
  return pe;
}

std::vector<BYTE> BuildPeWithVersion(const VersionResourceSpec &spec) {
  return BuildPeWithResources({PeResource{16, 1, BuildVersionBlock(spec)}});
}

// Id 0 asks for the first version resource whatever its id. A block under six bytes cannot hold a
// node header and is reported as missing data, though it has already been copied to the output.
DWORD ExtractVersionResource(const std::vector<BYTE> &b, std::vector<BYTE> &block) {
  DWORD result = ExtractResource(b, 16, 0, block);
  return result == ERROR_SUCCESS && block.size() < 6 ? ERROR_RESOURCE_DATA_NOT_FOUND : result;
}

DWORD ExtractResource(const std::vector<BYTE> &b, DWORD type, DWORD id, std::vector<BYTE> &block) {
  return ExtractResource(b, ResourceName{type, {}}, ResourceName{id, {}}, block);
}

// Headers that do not fit give ERROR_BAD_FORMAT, an absent type ERROR_RESOURCE_TYPE_NOT_FOUND, and
// anything failing after that ERROR_RESOURCE_DATA_NOT_FOUND. The output is assigned only on
// success.
DWORD ExtractResource(const std::vector<BYTE> &b, const ResourceName &type, const ResourceName &id,
                      std::vector<BYTE> &block) {
  if (b.size() < 0x40 || b[0] != 'M' || b[1] != 'Z') {
    return ERROR_BAD_FORMAT;
  }
  std::size_t pe = U32(b, 0x3C);
  if (pe + 24 > b.size() || std::memcmp(&b[pe], "PE\0\0", 4) != 0) {
    return ERROR_BAD_FORMAT;
  }
  std::size_t coff = pe + 4;
  WORD sections = U16(b, coff + 2);
  WORD optSize = U16(b, coff + 16);
  std::size_t opt = coff + 20;
  WORD magic = U16(b, opt);
  // PE32 (0x10B) and PE32+ (0x20B) place the directories differently because the latter has wider
  // fields. Any other magic leaves 0, which is refused below.
  std::size_t dirs = magic == 0x10B ? opt + 96 : magic == 0x20B ? opt + 112 : 0;
  std::size_t countAt = magic == 0x10B ? opt + 92 : opt + 108;
  // Resources are the third directory, so at least three must be declared and their 24 bytes
  // present.
  if (!dirs || U32(b, countAt) < 3 || dirs + 24 > b.size()) {
    return ERROR_BAD_FORMAT;
  }
  DWORD rsrcRva = U32(b, dirs + 16);
  if (!rsrcRva) {
    return ERROR_RESOURCE_DATA_NOT_FOUND;
  }
  // Uses the size stated in the header, since the number of directories can differ between images.
  std::size_t secTable = opt + optSize;
  // Turns an image address into a file offset through the section that covers it. With a section
  // at 0x1000 stored at 0x200, address 0x1058 gives offset 0x258. Fails when no section covers the
  // address or the offset lies past the end of the file.
  auto toOffset = [&](DWORD rva, std::size_t &offset) {
    for (WORD i = 0; i < sections; ++i) {
      std::size_t s = secTable + i * 40u;
      if (s + 40 > b.size()) {
        return false;
      }
      // The larger of the virtual and raw sizes counts, as either can be the smaller one.
      DWORD va = U32(b, s + 12), vsize = std::max(U32(b, s + 8), U32(b, s + 16)), raw = U32(b, s + 20);
      if (rva >= va && rva < va + vsize) {
        offset = static_cast<std::size_t>(rva - va) + raw;
        return offset < b.size();
      }
    }
    return false;
  };
  std::size_t base = 0;
  if (!toOffset(rsrcRva, base)) {
    return ERROR_RESOURCE_DATA_NOT_FOUND;
  }
  // Whether a directory entry's name is the wanted one: numbers alike, or texts alike
  // ignoring case (the tables keep names in capitals).
  auto matches = [&](DWORD name, const ResourceName &wanted) {
    // A numeric entry can match only a wanted number, and a named entry only a wanted text.
    if (!(name & 0x80000000)) {
      return wanted.text.empty() && name == wanted.number;
    }
    std::size_t at = base + (name & 0x7FFFFFFF);
    if (wanted.text.empty() || at + 2 > b.size()) {
      return false;
    }
    std::size_t length = U16(b, at);
    if (length != wanted.text.size() || at + 2 + 2 * length > b.size()) {
      return false;
    }
    for (std::size_t i = 0; i < length; ++i) {
      char16_t c = static_cast<char16_t>(U16(b, at + 2 + 2 * i)), w = wanted.text[i];
      auto upper = [](char16_t x) { return x >= u'a' && x <= u'z' ? static_cast<char16_t>(x - 32) : x; };
      if (upper(c) != upper(w)) {
        return false;
      }
    }
    return true;
  };
  // Walks one directory level: the entry with the name (or the first one when any).
  auto level = [&](std::size_t dirAt, const ResourceName &id, bool any, DWORD &target) {
    if (dirAt + 16 > b.size()) {
      return false;
    }
    // Named entries come first and numeric ones follow in the same array, so the two counts add
    // up.
    std::size_t count = std::size_t(U16(b, dirAt + 12)) + U16(b, dirAt + 14);
    for (std::size_t i = 0; i < count; ++i) {
      std::size_t e = dirAt + 16 + i * 8;
      if (e + 8 > b.size()) {
        return false;
      }
      DWORD name = U32(b, e);
      if (any || matches(name, id)) {
        target = U32(b, e + 4);
        return true;
      }
    }
    return false;
  };
  DWORD t1 = 0, t2 = 0, t3 = 0;
  if (!level(base, type, false, t1) || !(t1 & 0x80000000)) {
    return ERROR_RESOURCE_TYPE_NOT_FOUND;
  }
  // Id 0 without a text takes the first entry of the type, and the language level takes its first
  // entry in all cases. The first two levels must lead to a directory, the third to a data entry.
  if (!level(base + (t1 & 0x7FFFFFFF), id, id.number == 0 && id.text.empty(), t2) || !(t2 & 0x80000000) ||
      !level(base + (t2 & 0x7FFFFFFF), ResourceName{}, true, t3) || (t3 & 0x80000000)) {
    return ERROR_RESOURCE_DATA_NOT_FOUND;
  }
  std::size_t entry = base + t3;
  std::size_t dataAt = 0;
  // Reading this ahead of the bounds check is harmless: U32 gives 0 past the end, and the next
  // test refuses such an entry.
  DWORD size = U32(b, entry + 4);
  if (entry + 16 > b.size() || !toOffset(U32(b, entry), dataAt) || dataAt + size > b.size()) {
    return ERROR_RESOURCE_DATA_NOT_FOUND;
  }
  block.assign(b.begin() + static_cast<std::ptrdiff_t>(dataAt),
               b.begin() + static_cast<std::ptrdiff_t>(dataAt + size));
  return ERROR_SUCCESS;
}

// No block size is passed in, so the length in the first word is the limit for all nodes. The
// result points into the caller's block and lasts only as long as that does. On failure the
// outputs are left alone.
bool QueryVersionValue(const void *blockIn, LPCWSTR subBlock, void **buffer, UINT *length) {
  if (!blockIn || !buffer || !length) {
    return false;
  }
  const BYTE *block = static_cast<const BYTE *>(blockIn);
  auto rd16 = [&](std::size_t at) { return static_cast<WORD>(block[at] | block[at + 1] << 8); };
  std::size_t total = rd16(0);
  struct Parsed {
    std::size_t start, end, value, children;
    WORD valueLength, type;
    std::u16string key;
  };
  auto parse = [&](std::size_t at, Parsed &p) {
    if (at + 6 > total) {
      return false;
    }
    p.start = at;
    p.end = at + rd16(at);
    p.valueLength = rd16(at + 2);
    p.type = rd16(at + 4);
    // A node must end inside the block and cover at least its own header, so the walk over
    // siblings moves forward.
    if (p.end > total || p.end < at + 6) {
      return false;
    }
    std::size_t k = at + 6;
    p.key.clear();
    while (k + 2 <= p.end && rd16(k)) {
      p.key.push_back(static_cast<char16_t>(rd16(k)));
      k += 2;
    }
    p.value = Align4(k + 2);
    // Text lengths count UTF-16 units and are doubled to get bytes; binary lengths are bytes
    // already.
    std::size_t bytes = p.type == 1 ? std::size_t(p.valueLength) * 2 : p.valueLength;
    p.children = Align4(p.value + bytes);
    // A node without a value passes even if its aligned value offset lies beyond its end, as with
    // a bare key ending at 38 whose value offset is 40.
    return p.value + bytes <= p.end || p.valueLength == 0;
  };
  Parsed node;
  if (!parse(0, node)) {
    return false;
  }
  std::u16string path = subBlock ? subBlock : u"";
  std::vector<std::u16string> parts;
  std::u16string cur;
  // The added backslash closes the last part. Empty parts are dropped, so "\" alone names the root
  // and yields the fixed info.
  for (char16_t c : path + u"\\") {
    if (c == u'\\') {
      if (!cur.empty()) {
        parts.push_back(FoldCase(cur));
      }
      cur.clear();
    } else {
      cur.push_back(c);
    }
  }
  for (const auto &part : parts) {
    bool found = false;
    for (std::size_t at = node.children; at < node.end;) {
      Parsed child;
      if (!parse(at, child) || child.end <= at) {
        break;
      }
      if (FoldCase(child.key) == part) {
        node = child;
        found = true;
        break;
      }
      // Siblings start at the next multiple of four; the padding is not in the child's own length.
      at = Align4(child.end);
    }
    if (!found) {
      return false;
    }
  }
  // A root without fixed info fails, while a node found by path may be empty and succeeds with
  // length 0.
  if (node.valueLength == 0 && parts.empty()) {
    return false;
  }
  *buffer = const_cast<BYTE *>(block + node.value);
  *length = node.valueLength;
  return true;
}

}  // namespace win::sim
