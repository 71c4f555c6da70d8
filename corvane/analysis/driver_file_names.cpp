#include "analysis/driver_file_names.h"

namespace driver_file_names {

constexpr const char *kFamilies[] = {"cab", "cog", "cpl", "dpl", "dta", "e24", "epl", "evo", "frg",
                                     "gdx", "gem", "idp", "ubr", "ipl", "mec", "mgc", "mon", "mop",
                                     "nei", "nov", "pgl", "pxl", "pyr", "rin", "sat", "t2s", "tec",
                                     "tks", "tsc", "val", "vjt", "zcp", "zpl", "zpo", "zxp"};
constexpr const char *kLanguages[] = {"chs", "cht", "csy", "dan", "deu", "ell", "enu", "esp", "fin", "fra",
                                      "hun", "ita", "jpa", "kor", "nld", "nor", "plk", "ptb", "ptg", "rus",
                                      "sve", "tha", "trk", "eng", "fre", "ger", "jpn", "spa", "tai"};

struct OemRow {
  const char *oem;
  const char *family;
};
// The firm's OEM partners: a digit and a letter each, so that no name built from a row
// is the name of a file of Windows. 42 codes in 70 rows; the last row repeats the first.
constexpr OemRow kOemRows[] = {
    {"0q", "zpl"}, {"1q", "epl"}, {"2q", "cpl"}, {"3q", "dpl"}, {"4q", "ipl"}, {"5q", "zxp"}, {"6q", "tec"},
    {"7q", "sat"}, {"8q", "val"}, {"9q", "cab"}, {"0x", "zpl"}, {"1x", "epl"}, {"2x", "evo"}, {"3x", "frg"},
    {"4x", "gdx"}, {"5x", "gem"}, {"6x", "idp"}, {"7x", "ubr"}, {"8x", "mec"}, {"9x", "mgc"}, {"0j", "mon"},
    {"1j", "mop"}, {"2j", "nei"}, {"3j", "nov"}, {"4j", "pgl"}, {"5j", "pxl"}, {"6j", "pyr"}, {"7j", "rin"},
    {"8j", "t2s"}, {"9j", "tks"}, {"0k", "tsc"}, {"1k", "vjt"}, {"2k", "zcp"}, {"3k", "zpo"}, {"4k", "cog"},
    {"5k", "dta"}, {"6k", "e24"}, {"7k", "zpl"}, {"8k", "epl"}, {"9k", "dpl"}, {"0w", "zpl"}, {"1w", "cpl"},
    {"0q", "epl"}, {"1q", "zpl"}, {"2q", "zpl"}, {"3q", "epl"}, {"4q", "zpl"}, {"5q", "zpl"}, {"6q", "zpl"},
    {"7q", "zpl"}, {"8q", "zpl"}, {"9q", "zpl"}, {"0x", "epl"}, {"1x", "zpl"}, {"2x", "zpl"}, {"3x", "zpl"},
    {"4x", "zpl"}, {"5x", "zpl"}, {"6x", "zpl"}, {"7x", "zpl"}, {"8x", "zpl"}, {"9x", "zpl"}, {"0j", "zpl"},
    {"1j", "zpl"}, {"2j", "zpl"}, {"3j", "zpl"}, {"4j", "zpl"}, {"5j", "zpl"}, {"6j", "zpl"}, {"0q", "zpl"},
};
static_assert(sizeof(kOemRows) / sizeof(kOemRows[0]) == 70);

OString Upper(const char *text) {
  OString upper(text);
  upper.MakeUpper();
  return upper;
}

}  // namespace driver_file_names

const char *const kSharedSystemFileNames[7] = {"usbmon.dll",   "usbprint.sys", "unicows.dll", "inetwh32.dll",
                                               "roboex32.dll", "ijl15.dll",    "riched.dll"};

void AddMonitorFileNames(OStringArray &names) {
  for (const char *name :
       {"tvnetmon.dll", "tvnetmon.d64", "tvnetmon.ddz", "tvtcpmon.d64", "tvtcpmon.dll", "tvtcpmon.ddz",
        "prt32m.dll", "prt32lm.dll", "prt32pm.dll", "tvtlmon.dll", "Tavrine_V3_NetMon.dll"}) {
    names.Add(OString(name));
  }
}

void GetDriverFileNames(OStringArray &names) {
  using namespace driver_file_names;
  for (const char *family : kFamilies) {
    const OString c(family);
    for (const char *suffix : {"-e.dll", "-e.d64", "-u.dll", "-u.d64", "-e.drv"}) {
      names.Add("tv#" + c + suffix);
    }
    for (const char *suffix : {"32g.dll", "32k.dll", "32u.dll", "16.drv", ".drv"}) {
      names.Add(c + suffix);
    }
  }
  for (const char *name : {"tvtd95.dll", "tvdal.dll", "tvdal.exe", "prt32t.dll", "tvdbghelp.dll",
                           "tvdbghelp.d64", "ZXPPrinter.dll", "ZMotifToZXP3.exe", "ZSCReader.dll",
                           "ZSmartCardToZXP7.exe", "ZSmartCardToZXP7.Managed.dll",
                           "Tavrine_V3_ConfigDispatcher.dll", "Tavrine_V3_PrintDispatcher.dll"}) {
    names.Add(OString(name));
  }
  AddOemDriverFileNames(names);
}

void AddOemDriverFileNames(OStringArray &names) {
  for (const auto &row : driver_file_names::kOemRows) {
    const OString stem = OString(row.oem) + "#" + row.family;
    for (const char *suffix : {"-e.dll", "-e.d64", "-u.dll", "-u.d64", "-e.drv"}) {
      names.Add(stem + suffix);
    }
  }
}

void AddTavrineFileNames(OStringArray &names) {
  using namespace driver_file_names;
  for (const char *name : {"tv#base.ddz", "Defaults.sds", "Tavrine.Drivers.manifest", "licTVenu.rtf",
                           "licTVenu.txt", "otvxxeng.lic", "otvxxenu.sds", "otvxxeng.sbf", "otvxxeng.sfm",
                           "otvxxeng.spr", "Defaults.*.sds", "tv#base_.*.cab", "tv#base_.*.ddz"}) {
    names.Add(OString(name));
  }
  for (const char *family : kFamilies) {
    const OString c(family);
    names.Add("tv#" + c + ".ddz");
    names.Add("tv#" + c + "_.*.ddz");
    names.Add("tv#" + c + "_.*.cab");
    for (const char *suffix : {"TV.ini", "TVenu.chm", "TV_.*.ini", "TVenu_.*.chm", "TVenu.hlp", "TVenu.cnt",
                               "TVeng.hlp", "TVeng.cnt", ".ddt"}) {
      names.Add(c + suffix);
    }
    for (const char *language : kLanguages) {
      names.Add(c + "TV" + language + ".dll");
      names.Add(c + "32" + language + ".dll");
      names.Add(OString("tvt32") + language + ".dll");
      names.Add(OString("otv32") + language + ".dll");
    }
  }
  AddOemFileNames(names);
}

void AddOemFileNames(OStringArray &names) {
  using namespace driver_file_names;
  for (const auto &row : kOemRows) {
    const OString p(row.oem), P = Upper(row.oem), c(row.family);
    names.Add(p + "#base.ddz");
    names.Add("lic" + P + "enu.rtf");
    names.Add("lic" + P + "enu.txt");
    for (const char *suffix : {"xxeng.lic", "xxenu.sds", "xxeng.sbf", "xxeng.sfm", "xxeng.spr"}) {
      names.Add("o" + p + suffix);
    }
    names.Add(p + "#" + c + ".ddz");
    for (const char *suffix : {".ini", "enu.chm", "enu.hlp", "enu.cnt", "eng.hlp", "eng.cnt"}) {
      names.Add(c + P + suffix);
    }
    for (const char *language : kLanguages) {
      names.Add(c + P + language + ".dll");
    }
  }
}

bool IsFileNamePattern(const OString &name) {
  return name.Find(u".*", 1) >= 0;
}
