#include "printer_sim/sim_accounts.h"

#include <algorithm>
#include <string>

namespace printer_sim {

namespace {

struct OptionGroupSpan {
  int group;
  int firstId;
  int count;
  const char *en;
  const char *zh;
};

// Ids by group, as a printer numbers them: the permission's index in every list.
constexpr OptionGroupSpan kOptionSpans[] = {
    {0, 0, 8, "General", "常规"},    {1, 8, 6, "Comm", "通讯"},
    {2, 14, 5, "UHF", "超高频"},     {3, 19, 3, "HF", "高频"},
    {4, 22, 2, "Script", "脚本"},    {5, 24, 4, "Manage", "管理"},
    {6, 28, 20, "Advanced", "高级"}, {7, 48, 2, "Script tools", "脚本工具"},
    {6, 50, 9, "Advanced", "高级"},
};

Json optionRow(int id, int group, const std::string &en, const std::string &zh, const std::string &model,
               const std::string &name) {
  return Json{{"id", id},
              {"lang_en", en},
              {"lang_zh", zh},
              {"lang_cz", en + " (cs)"},
              {"lang_es", en + " (es)"},
              {"lang_ru", en + " (ru)"},
              {"lang_it", en + " (it)"},
              {"group", group},
              {"printer_model", model},
              {"name", name}};
}

}  // namespace

Json accountNames(const std::vector<UserAccount> &users) {
  Json names = Json::array();
  for (const UserAccount &user : users) {
    if (user.userName != QLatin1String("admin")) {
      names.push_back(user.userName.toStdString());
    }
  }
  return names;
}

Json printerOptionRows() {
  Json rows = Json::array();
  for (const OptionGroupSpan &span : kOptionSpans) {
    for (int i = 0; i < span.count; ++i) {
      const int id = span.firstId + i;
      const std::string number = std::to_string(id);
      std::string en = std::string(span.en) + " " + number;
      if (id == 1) {
        en = "Print\nspeed 1";  // labels may break into lines
      }
      const std::string name = span.group == 5 && id == 27 ? "账户管理" : "option" + number;
      rows.push_back(optionRow(id, span.group, en, std::string(span.zh) + number, "QV", name));
    }
  }
  rows.push_back(optionRow(kSwitchUserOptionId, 5, "Switch user", "切换用户", "QV", "switchUser"));
  rows.push_back(optionRow(60, 0, "Hidden 60", "隐藏60", "None", "hidden"));
  rows.push_back(optionRow(61, 9, "Other 61", "其他61", "QV", "other"));
  return rows;
}

Json authorityList(int length, std::initializer_list<int> denied) {
  Json list = Json::array();
  for (int i = 0; i < length; ++i) {
    list.push_back(std::find(denied.begin(), denied.end(), i) == denied.end());
  }
  return list;
}

Persona withPrinterAccounts(Persona base, bool accountsEnabled, const QString &adminPassword) {
  base.sigDb["option"] = printerOptionRows();
  base.allProperty["isEnableAccount"] = accountsEnabled;
  base.allProperty["userNameList"] = Json::array();
  base.allProperty["basicAuthorityList"] = authorityList(kAuthorityListLength, {2, 9, 25});
  const Json all = Json::array({"all"});
  base.users = {
      UserAccount{QStringLiteral("admin"), adminPassword, all, authorityList(kAuthorityListLength)},
      UserAccount{QStringLiteral("op1"), QStringLiteral("op1-pw"), all,
                  authorityList(kAuthorityListLength, {0, 3, 8})},
      UserAccount{QStringLiteral("op2"), QStringLiteral("op2-pw"), all,
                  authorityList(kAuthorityListLength, {kSwitchUserOptionId})},
      UserAccount{QStringLiteral("old"), QStringLiteral("old-pw"), all, authorityList(kSwitchUserOptionId)},
      UserAccount{QStringLiteral("modified"), QStringLiteral("mod-pw"), all,
                  authorityList(kAuthorityListLength)},
  };
  return base;
}

}  // namespace printer_sim
