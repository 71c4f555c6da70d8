// The registry of the simulated system: keys, values and the access lists given to keys
// in SQLite tables, one short transaction per call, so several processes see one
// consistent registry.
#include <cstring>

#include "platform/linux/sim_internal.h"
#include "platform/linux/sim_sddl.h"
#include "platform/win_strings.h"

namespace win::sim {
namespace {

constexpr REGSAM kWriteRights =
    KEY_SET_VALUE | KEY_CREATE_SUB_KEY | KEY_CREATE_LINK | DELETE | WRITE_DAC | WRITE_OWNER;
// What a root key grants; keys below inherit it unless they were given their own.
constexpr const char16_t *kRootKeySddl = u"D:(A;CI;KA;;;SY)(A;CI;KA;;;BA)(A;CI;KR;;;BU)";

std::u16string BigEndianFold(std::u16string_view name) {
  std::u16string out = FoldCase(name);
  for (auto &c : out) {
    c = static_cast<char16_t>((c >> 8) | (c << 8));
  }
  return out;
}

// An open key: where it is in the registry and what it may do.
class RegKey : public KernelObject {
 public:
  long long id = 0;
  std::vector<std::u16string> logical;  // starts with the physical root's name
  REGSAM access = 0;
  int view = 64;
};

class SimRegistry : public IRegistry {
 public:
  explicit SimRegistry(SimContext &ctx) : ctx_(ctx), db_(ctx.db) {
    db_.Exec(
        "CREATE TABLE IF NOT EXISTS reg_keys(id INTEGER PRIMARY KEY, parent INTEGER NOT NULL, name BLOB NOT "
        "NULL, "
        "fold BLOB NOT NULL, volatile INTEGER NOT NULL DEFAULT 0, written INTEGER NOT NULL DEFAULT 0, "
        "UNIQUE(parent, fold))");
    db_.Exec(
        "CREATE TABLE IF NOT EXISTS reg_values(id INTEGER PRIMARY KEY, key INTEGER NOT NULL, name BLOB NOT "
        "NULL, "
        "fold BLOB NOT NULL, type INTEGER NOT NULL, data BLOB NOT NULL, UNIQUE(key, fold))");
    // Access lists given to keys (SDDL "D:..."), by key id.
    db_.Exec("CREATE TABLE IF NOT EXISTS reg_security(key INTEGER PRIMARY KEY, sddl BLOB NOT NULL)");
    db_.Transaction([&] {
      for (const char16_t *root : {u"HKEY_LOCAL_MACHINE", u"HKEY_USERS"}) {
        Child(0, root, true, false);
      }
      return true;
    });
  }

  LONG RegOpenKeyExW(HKEY key, LPCWSTR subKey, DWORD options, REGSAM sam, HKEY *result) override {
    if (!result) {
      return ERROR_INVALID_PARAMETER;
    }
    *result = nullptr;
    return OpenOrCreate(key, subKey, sam, false, false, result, nullptr);
  }

  LONG RegCreateKeyExW(HKEY key, LPCWSTR subKey, DWORD, LPWSTR, DWORD options, REGSAM sam,
                       const SECURITY_ATTRIBUTES *security, HKEY *result, DWORD *disposition) override {
    ChangeScope change(ctx_);
    if (!result) {
      return ERROR_INVALID_PARAMETER;
    }
    *result = nullptr;
    SddlDescriptor given;
    if (security && security->lpSecurityDescriptorSddl &&
        !ParseSddl(security->lpSecurityDescriptorSddl, given)) {
      return ERROR_INVALID_SECURITY_DESCR;
    }
    return OpenOrCreate(key, subKey, sam, true, (options & REG_OPTION_VOLATILE) != 0, result, disposition,
                        given.daclPresent ? &given : nullptr);
  }

  LONG RegGetKeySecurity(HKEY key, DWORD securityInfo, void *descriptor, DWORD *size) override {
    if (!size) {
      return ERROR_INVALID_PARAMETER;
    }
    RegKey k;
    LONG rc = Resolve(key, k, READ_CONTROL);
    if (rc != ERROR_SUCCESS) {
      return rc;
    }
    SddlDescriptor parts;
    {
      std::lock_guard<std::recursive_mutex> lock(db_.mutex());
      parts = KeyDacl(k.id);
    }
    parts.owner = SidFromText(u"BA");
    parts.group = SidFromText(u"SY");
    std::vector<BYTE> bytes = SelfRelativeDescriptor(parts, securityInfo);
    DWORD room = *size;
    *size = static_cast<DWORD>(bytes.size());
    if (!descriptor || room < bytes.size()) {
      return ERROR_INSUFFICIENT_BUFFER;
    }
    std::memcpy(descriptor, bytes.data(), bytes.size());
    return ERROR_SUCCESS;
  }

  // Only the access list is kept; a descriptor without one (the "null" list that lets
  // everyone in) is refused.
  LONG RegSetKeySecurity(HKEY key, DWORD securityInfo, void *descriptor) override {
    ChangeScope change(ctx_);
    if (!descriptor) {
      return ERROR_INVALID_PARAMETER;
    }
    if (!(securityInfo & DACL_SECURITY_INFORMATION)) {
      return ERROR_SUCCESS;
    }
    RegKey k;
    LONG rc = Resolve(key, k, WRITE_DAC);
    if (rc != ERROR_SUCCESS) {
      return rc;
    }
    SddlDescriptor given;
    if (!ReadDescriptor(descriptor, given) || !given.daclPresent) {
      return ERROR_INVALID_SECURITY_DESCR;
    }
    if (!MayWrite(k.logical)) {
      return ERROR_ACCESS_DENIED;
    }
    bool ok = db_.Transaction([&] {
      if (!KeyExists(k.id)) {
        rc = ERROR_KEY_DELETED;
        return false;
      }
      StoreKeyDacl(k.id, given, false);
      return true;
    });
    return ok ? ERROR_SUCCESS : rc;
  }

  LONG RegCloseKey(HKEY key) override {
    if (IsPredefined(key)) {
      return ERROR_SUCCESS;
    }
    if (!ctx_.handles.GetAs<RegKey>(reinterpret_cast<HANDLE>(key))) {
      return ERROR_INVALID_HANDLE;
    }
    ctx_.handles.Remove(reinterpret_cast<HANDLE>(key));
    return ERROR_SUCCESS;
  }

  LONG RegQueryValueExW(HKEY key, LPCWSTR valueName, DWORD *, DWORD *type, BYTE *data,
                        DWORD *dataSize) override {
    if (data && !dataSize) {
      return ERROR_INVALID_PARAMETER;
    }
    RegKey k;
    LONG rc = Resolve(key, k, KEY_QUERY_VALUE);
    if (rc != ERROR_SUCCESS) {
      return rc;
    }
    std::lock_guard<std::recursive_mutex> lock(db_.mutex());
    Stmt s(db_, "SELECT type, data FROM reg_values WHERE key = ? AND fold = ?");
    s.Bind(1, k.id).Bind(2, BigEndianFold(valueName ? valueName : u""));
    if (!s.Step()) {
      return ERROR_FILE_NOT_FOUND;
    }
    DWORD t = static_cast<DWORD>(s.Int(0));
    std::vector<BYTE> bytes = s.Blob(1);
    if (type) {
      *type = t;
    }
    return CopyData(bytes, data, dataSize);
  }

  LONG RegSetValueExW(HKEY key, LPCWSTR valueName, DWORD, DWORD type, const BYTE *data,
                      DWORD dataSize) override {
    ChangeScope change(ctx_);
    std::u16string name = valueName ? valueName : u"";
    if (name.size() > REG_MAX_VALUE_NAME || (dataSize && !data)) {
      return ERROR_INVALID_PARAMETER;
    }
    RegKey k;
    LONG rc = Resolve(key, k, KEY_SET_VALUE);
    if (rc != ERROR_SUCCESS) {
      return rc;
    }
    if (!MayWrite(k.logical)) {
      return ERROR_ACCESS_DENIED;
    }
    bool ok = db_.Transaction([&] {
      if (!KeyExists(k.id)) {
        rc = ERROR_KEY_DELETED;
        return false;
      }
      Stmt s(db_,
             "INSERT INTO reg_values(key, name, fold, type, data) VALUES(?, ?, ?, ?, ?) "
             "ON CONFLICT(key, fold) DO UPDATE SET name = excluded.name, type = excluded.type, data = "
             "excluded.data");
      s.Bind(1, k.id)
          .Bind(2, name)
          .Bind(3, BigEndianFold(name))
          .Bind(4, type)
          .BindBlob(5, data, static_cast<int>(dataSize));
      s.Step();
      Touch(k.id);
      return true;
    });
    return ok ? ERROR_SUCCESS : rc;
  }

  LONG RegEnumKeyExW(HKEY key, DWORD index, LPWSTR name, DWORD *nameChars, DWORD *, LPWSTR keyClass,
                     DWORD *classChars, FILETIME *lastWrite) override {
    if (!name || !nameChars) {
      return ERROR_INVALID_PARAMETER;
    }
    RegKey k;
    LONG rc = Resolve(key, k, KEY_ENUMERATE_SUB_KEYS);
    if (rc != ERROR_SUCCESS) {
      return rc;
    }
    std::lock_guard<std::recursive_mutex> lock(db_.mutex());
    Stmt s(db_, "SELECT name, written FROM reg_keys WHERE parent = ? ORDER BY fold LIMIT 1 OFFSET ?");
    s.Bind(1, k.id).Bind(2, index);
    if (!s.Step()) {
      return ERROR_NO_MORE_ITEMS;
    }
    std::u16string found = s.Text16(0);
    if (found.size() >= *nameChars) {
      return ERROR_MORE_DATA;
    }
    *nameChars = CopyToBuffer(found, name, *nameChars);
    if (keyClass && classChars && *classChars) {
      keyClass[0] = 0;
      *classChars = 0;
    }
    if (lastWrite) {
      *lastWrite = U64ToFileTime(static_cast<ULONGLONG>(s.Int(1)));
    }
    return ERROR_SUCCESS;
  }

  LONG RegEnumValueW(HKEY key, DWORD index, LPWSTR name, DWORD *nameChars, DWORD *, DWORD *type, BYTE *data,
                     DWORD *dataSize) override {
    if (!name || !nameChars || (data && !dataSize)) {
      return ERROR_INVALID_PARAMETER;
    }
    RegKey k;
    LONG rc = Resolve(key, k, KEY_QUERY_VALUE);
    if (rc != ERROR_SUCCESS) {
      return rc;
    }
    std::lock_guard<std::recursive_mutex> lock(db_.mutex());
    Stmt s(db_, "SELECT name, type, data FROM reg_values WHERE key = ? ORDER BY id LIMIT 1 OFFSET ?");
    s.Bind(1, k.id).Bind(2, index);
    if (!s.Step()) {
      return ERROR_NO_MORE_ITEMS;
    }
    std::u16string found = s.Text16(0);
    if (found.size() >= *nameChars) {
      return ERROR_MORE_DATA;
    }
    *nameChars = CopyToBuffer(found, name, *nameChars);
    if (type) {
      *type = static_cast<DWORD>(s.Int(1));
    }
    return CopyData(s.Blob(2), data, dataSize);
  }

  LONG RegQueryInfoKeyW(HKEY key, LPWSTR keyClass, DWORD *classChars, DWORD *, DWORD *subKeys,
                        DWORD *maxSubKeyChars, DWORD *maxClassChars, DWORD *values, DWORD *maxValueNameChars,
                        DWORD *maxValueBytes, DWORD *securityDescriptorBytes, FILETIME *lastWrite) override {
    RegKey k;
    LONG rc = Resolve(key, k, KEY_QUERY_VALUE);
    if (rc != ERROR_SUCCESS) {
      return rc;
    }
    std::lock_guard<std::recursive_mutex> lock(db_.mutex());
    Stmt keys(db_, "SELECT count(*), coalesce(max(length(name)), 0) FROM reg_keys WHERE parent = ?");
    keys.Bind(1, k.id).Step();
    Stmt vals(
        db_,
        "SELECT count(*), coalesce(max(length(name)), 0), coalesce(max(length(data)), 0) FROM reg_values "
        "WHERE key = ?");
    vals.Bind(1, k.id).Step();
    Stmt self(db_, "SELECT written FROM reg_keys WHERE id = ?");
    self.Bind(1, k.id).Step();
    if (keyClass && classChars && *classChars) {
      keyClass[0] = 0;
    }
    if (classChars) {
      *classChars = 0;
    }
    if (subKeys) {
      *subKeys = static_cast<DWORD>(keys.Int(0));
    }
    if (maxSubKeyChars) {
      *maxSubKeyChars = static_cast<DWORD>(keys.Int(1) / 2);
    }
    if (maxClassChars) {
      *maxClassChars = 0;
    }
    if (values) {
      *values = static_cast<DWORD>(vals.Int(0));
    }
    if (maxValueNameChars) {
      *maxValueNameChars = static_cast<DWORD>(vals.Int(1) / 2);
    }
    if (maxValueBytes) {
      *maxValueBytes = static_cast<DWORD>(vals.Int(2));
    }
    if (securityDescriptorBytes) {
      *securityDescriptorBytes = 0;
    }
    if (lastWrite) {
      *lastWrite = U64ToFileTime(static_cast<ULONGLONG>(self.Int(0)));
    }
    return ERROR_SUCCESS;
  }

  LONG RegDeleteKeyExW(HKEY key, LPCWSTR subKey, REGSAM sam, DWORD) override {
    ChangeScope change(ctx_);
    if (!subKey) {
      return ERROR_INVALID_PARAMETER;
    }
    RegKey parent;
    LONG rc = Resolve(key, parent, 0);
    if (rc != ERROR_SUCCESS) {
      return rc;
    }
    std::vector<std::u16string> parts;
    rc = SplitSubKey(subKey, parts);
    if (rc != ERROR_SUCCESS) {
      return rc;
    }
    std::vector<std::u16string> logical = parent.logical;
    logical.insert(logical.end(), parts.begin(), parts.end());
    int view = ViewOf(sam, parent.view);
    if (logical.size() <= 1 || !MayWrite(logical)) {
      return ERROR_ACCESS_DENIED;
    }
    bool ok = db_.Transaction([&] {
      long long id = 0;
      if (!Walk(Physical(logical, view), false, false, id, nullptr, rc)) {
        return false;
      }
      Stmt children(db_, "SELECT count(*) FROM reg_keys WHERE parent = ?");
      children.Bind(1, id).Step();
      if (children.Int(0) > 0) {
        rc = ERROR_ACCESS_DENIED;
        return false;
      }
      Stmt dv(db_, "DELETE FROM reg_values WHERE key = ?");
      dv.Bind(1, id).Step();
      Stmt ds(db_, "DELETE FROM reg_security WHERE key = ?");
      ds.Bind(1, id).Step();
      Stmt dk(db_, "DELETE FROM reg_keys WHERE id = ?");
      dk.Bind(1, id).Step();
      return true;
    });
    return ok ? ERROR_SUCCESS : rc;
  }

  LONG RegDeleteValueW(HKEY key, LPCWSTR valueName) override {
    ChangeScope change(ctx_);
    RegKey k;
    LONG rc = Resolve(key, k, KEY_SET_VALUE);
    if (rc != ERROR_SUCCESS) {
      return rc;
    }
    if (!MayWrite(k.logical)) {
      return ERROR_ACCESS_DENIED;
    }
    bool ok = db_.Transaction([&] {
      Stmt s(db_, "DELETE FROM reg_values WHERE key = ? AND fold = ?");
      s.Bind(1, k.id).Bind(2, BigEndianFold(valueName ? valueName : u""));
      s.Step();
      if (sqlite3_changes(db_.get()) == 0) {
        rc = ERROR_FILE_NOT_FOUND;
        return false;
      }
      Touch(k.id);
      return true;
    });
    return ok ? ERROR_SUCCESS : rc;
  }

  // Removes every volatile key (with its subtree), as a restart does.
  void DropVolatileKeys() {
    db_.Transaction([&] {
      std::vector<long long> pending;
      {
        Stmt s(db_, "SELECT id FROM reg_keys WHERE volatile = 1");
        while (s.Step()) {
          pending.push_back(s.Int(0));
        }
      }
      while (!pending.empty()) {
        long long id = pending.back();
        pending.pop_back();
        Stmt c(db_, "SELECT id FROM reg_keys WHERE parent = ?");
        c.Bind(1, id);
        while (c.Step()) {
          pending.push_back(c.Int(0));
        }
        Stmt dv(db_, "DELETE FROM reg_values WHERE key = ?");
        dv.Bind(1, id).Step();
        Stmt ds(db_, "DELETE FROM reg_security WHERE key = ?");
        ds.Bind(1, id).Step();
        Stmt dk(db_, "DELETE FROM reg_keys WHERE id = ?");
        dk.Bind(1, id).Step();
      }
      return true;
    });
  }

 private:
  static bool IsPredefined(HKEY key) {
    auto v = reinterpret_cast<std::uintptr_t>(key);
    auto base = reinterpret_cast<std::uintptr_t>(HKEY_CLASSES_ROOT);
    return v >= base && v <= base + 3;
  }

  int DefaultView() const { return ctx_.machine.IsWow64() ? 32 : 64; }

  int ViewOf(REGSAM sam, int inherited) const {
    if (!ctx_.machine.Is64BitWindows()) {
      return 64;
    }
    if (sam & KEY_WOW64_64KEY) {
      return 64;
    }
    if (sam & KEY_WOW64_32KEY) {
      return 32;
    }
    return inherited;
  }

  std::vector<std::u16string> Predefined(HKEY key) const {
    std::u16string sid = FromUtf8(ctx_.machine.userSid);
    if (key == HKEY_LOCAL_MACHINE) {
      return {u"HKEY_LOCAL_MACHINE"};
    }
    if (key == HKEY_USERS) {
      return {u"HKEY_USERS"};
    }
    if (key == HKEY_CURRENT_USER) {
      return {u"HKEY_USERS", sid};
    }
    return {u"HKEY_LOCAL_MACHINE", u"SOFTWARE", u"Classes"};
  }

  // The physical key path of a logical one in a view: the 32-bit view of a 64-bit
  // Windows sees HKLM\SOFTWARE\WOW6432Node in place of HKLM\SOFTWARE.
  std::vector<std::u16string> Physical(const std::vector<std::u16string> &logical, int view) const {
    if (view != 32 || logical.size() < 2 || logical[0] != u"HKEY_LOCAL_MACHINE" ||
        FoldCase(logical[1]) != u"SOFTWARE" ||
        (logical.size() > 2 && FoldCase(logical[2]) == u"WOW6432NODE")) {
      return logical;
    }
    std::vector<std::u16string> out = logical;
    out.insert(out.begin() + 2, u"WOW6432Node");
    return out;
  }

  bool MayWrite(const std::vector<std::u16string> &logical) const {
    if (ctx_.machine.administrator || SimContext::ActingAsSystem()) {
      return true;
    }
    if (logical[0] == u"HKEY_LOCAL_MACHINE") {
      return false;
    }
    return logical.size() >= 2 && FoldCase(logical[1]) == FoldCase(FromUtf8(ctx_.machine.userSid));
  }

  static LONG SplitSubKey(LPCWSTR subKey, std::vector<std::u16string> &parts) {
    std::u16string text = subKey ? subKey : u"";
    if (!text.empty() && text[0] == u'\\') {
      return ERROR_BAD_PATHNAME;
    }
    while (!text.empty() && text.back() == u'\\') {
      text.pop_back();
    }
    if (text.empty()) {
      return ERROR_SUCCESS;
    }
    std::u16string cur;
    for (char16_t c : text + u"\\") {
      if (c == u'\\') {
        if (cur.empty()) {
          return ERROR_BAD_PATHNAME;
        }
        if (cur.size() > REG_MAX_KEY_NAME) {
          return ERROR_INVALID_PARAMETER;
        }
        parts.push_back(cur);
        cur.clear();
      } else {
        cur.push_back(c);
      }
    }
    return ERROR_SUCCESS;
  }

  bool KeyExists(long long id) {
    Stmt s(db_, "SELECT 1 FROM reg_keys WHERE id = ?");
    s.Bind(1, id);
    return s.Step();
  }

  void Touch(long long id) {
    FILETIME now;
    ctx_.Clock().GetSystemTimeAsFileTime(&now);
    Stmt s(db_, "UPDATE reg_keys SET written = ? WHERE id = ?");
    s.Bind(1, static_cast<long long>(FileTimeToU64(now))).Bind(2, id).Step();
  }

  // The child key of a name, made when create is set; 0 when missing.
  long long Child(long long parent, const std::u16string &name, bool create, bool isVolatile,
                  bool *created = nullptr) {
    Stmt s(db_, "SELECT id FROM reg_keys WHERE parent = ? AND fold = ?");
    s.Bind(1, parent).Bind(2, BigEndianFold(name));
    if (s.Step()) {
      return s.Int(0);
    }
    if (!create) {
      return 0;
    }
    FILETIME now;
    ctx_.Clock().GetSystemTimeAsFileTime(&now);
    Stmt ins(db_, "INSERT INTO reg_keys(parent, name, fold, volatile, written) VALUES(?, ?, ?, ?, ?)");
    ins.Bind(1, parent).Bind(2, name).Bind(3, BigEndianFold(name)).Bind(4, isVolatile ? 1 : 0);
    ins.Bind(5, static_cast<long long>(FileTimeToU64(now))).Step();
    if (created) {
      *created = true;
    }
    return sqlite3_last_insert_rowid(db_.get());
  }

  bool Walk(const std::vector<std::u16string> &physical, bool create, bool isVolatile, long long &id,
            bool *created, LONG &rc) {
    id = 0;
    bool parentVolatile = false;
    for (std::size_t i = 0; i < physical.size(); ++i) {
      bool made = false;
      long long next = Child(id, physical[i], false, false);
      if (!next && create) {
        bool makeVolatile = isVolatile && i + 1 == physical.size();
        if (parentVolatile && !makeVolatile) {
          rc = ERROR_CHILD_MUST_BE_VOLATILE;
          return false;
        }
        next = Child(id, physical[i], true, makeVolatile, &made);
      }
      if (!next) {
        rc = ERROR_FILE_NOT_FOUND;
        return false;
      }
      Stmt v(db_, "SELECT volatile FROM reg_keys WHERE id = ?");
      v.Bind(1, next).Step();
      parentVolatile = v.Int(0) != 0;
      id = next;
      if (made && created) {
        *created = true;
      }
    }
    return true;
  }

  LONG Resolve(HKEY key, RegKey &out, REGSAM needed) {
    if (IsPredefined(key)) {
      out.logical = Predefined(key);
      out.access = KEY_ALL_ACCESS;
      out.view = DefaultView();
      LONG rc = ERROR_SUCCESS;
      bool ok = db_.Transaction(
          [&] { return Walk(Physical(out.logical, out.view), true, false, out.id, nullptr, rc); });
      return ok ? ERROR_SUCCESS : rc;
    }
    auto k = ctx_.handles.GetAs<RegKey>(reinterpret_cast<HANDLE>(key));
    if (!k) {
      return ERROR_INVALID_HANDLE;
    }
    if ((k->access & needed) != needed) {
      return ERROR_ACCESS_DENIED;
    }
    std::lock_guard<std::recursive_mutex> lock(db_.mutex());
    if (!KeyExists(k->id)) {
      return ERROR_KEY_DELETED;
    }
    out = *k;
    return ERROR_SUCCESS;
  }

  // The key's own list, else what it inherits from the keys above it.
  SddlDescriptor KeyDacl(long long id) {
    Stmt own(db_, "SELECT sddl FROM reg_security WHERE key = ?");
    own.Bind(1, id);
    SddlDescriptor parts;
    if (own.Step() && ParseSddl(own.Text16(0), parts)) {
      return parts;
    }
    Stmt up(db_, "SELECT parent FROM reg_keys WHERE id = ?");
    up.Bind(1, id);
    long long parent = up.Step() ? up.Int(0) : 0;
    if (parent == 0) {
      ParseSddl(kRootKeySddl, parts);
      return parts;
    }
    parts.daclPresent = true;
    parts.dacl = InheritedBy(KeyDacl(parent).dacl, true);
    return parts;
  }

  // A new key keeps the explicit entries given and takes the inheritable ones of the
  // parent, unless the list is protected; a list written to a key is kept as it is
  // (Windows does not spread it to the subkeys, nor recompute what the key inherits).
  void StoreKeyDacl(long long id, const SddlDescriptor &given, bool newKey) {
    SddlDescriptor kept;
    kept.daclPresent = true;
    kept.daclControl = given.daclControl;
    for (const auto &ace : given.dacl) {
      if (!newKey || !(ace.flags & INHERITED_ACE)) {
        kept.dacl.push_back(ace);
      }
    }
    if (newKey && !(given.daclControl & SE_DACL_PROTECTED)) {
      Stmt up(db_, "SELECT parent FROM reg_keys WHERE id = ?");
      up.Bind(1, id);
      long long parent = up.Step() ? up.Int(0) : 0;
      if (parent != 0) {
        for (auto &ace : InheritedBy(KeyDacl(parent).dacl, true)) {
          kept.dacl.push_back(ace);
        }
      }
    }
    Stmt s(db_, "INSERT OR REPLACE INTO reg_security(key, sddl) VALUES(?, ?)");
    s.Bind(1, id).Bind(2, ToSddl(kept)).Step();
  }

  LONG OpenOrCreate(HKEY key, LPCWSTR subKey, REGSAM sam, bool create, bool isVolatile, HKEY *result,
                    DWORD *disposition, const SddlDescriptor *security = nullptr) {
    RegKey parent;
    LONG rc = Resolve(key, parent, 0);
    if (rc != ERROR_SUCCESS) {
      return rc;
    }
    std::vector<std::u16string> parts;
    rc = SplitSubKey(subKey, parts);
    if (rc != ERROR_SUCCESS) {
      return rc;
    }
    auto k = std::make_shared<RegKey>();
    k->logical = parent.logical;
    k->logical.insert(k->logical.end(), parts.begin(), parts.end());
    k->view = ViewOf(sam, parent.view);
    k->access = sam & ~(KEY_WOW64_32KEY | KEY_WOW64_64KEY);
    if ((k->access & kWriteRights) && !MayWrite(k->logical)) {
      return ERROR_ACCESS_DENIED;
    }
    bool created = false;
    bool ok = db_.Transaction([&] {
      if (create && !MayWrite(k->logical)) {
        long long probe = 0;
        LONG probeRc = ERROR_SUCCESS;
        if (!Walk(Physical(k->logical, k->view), false, false, probe, nullptr, probeRc)) {
          rc = ERROR_ACCESS_DENIED;
          return false;
        }
      }
      if (!Walk(Physical(k->logical, k->view), create, isVolatile, k->id, &created, rc)) {
        return false;
      }
      if (created && security) {
        StoreKeyDacl(k->id, *security, true);
      }
      return true;
    });
    if (!ok) {
      return rc;
    }
    if (disposition) {
      *disposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
    }
    *result = reinterpret_cast<HKEY>(ctx_.handles.Add(k));
    return ERROR_SUCCESS;
  }

  static LONG CopyData(const std::vector<BYTE> &bytes, BYTE *data, DWORD *dataSize) {
    if (!dataSize) {
      return ERROR_SUCCESS;
    }
    DWORD room = *dataSize;
    *dataSize = static_cast<DWORD>(bytes.size());
    if (!data) {
      return ERROR_SUCCESS;
    }
    if (room < bytes.size()) {
      return ERROR_MORE_DATA;
    }
    if (!bytes.empty()) {
      std::memcpy(data, bytes.data(), bytes.size());
    }
    return ERROR_SUCCESS;
  }

  SimContext &ctx_;
  Database &db_;
};

}  // namespace

std::unique_ptr<IRegistry> MakeRegistry(SimContext &ctx) {
  return std::make_unique<SimRegistry>(ctx);
}

void DropVolatileRegistryKeys(IRegistry &registry) {
  static_cast<SimRegistry &>(registry).DropVolatileKeys();
}

}  // namespace win::sim
