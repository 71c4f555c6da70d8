// A large catalogue (many manufacturers, many models each) is read once, in time
// proportional to its size: the sections, models and manufacturer lines are found
// by name, not by reading the file again for each of them.
#include <gtest/gtest.h>

#include <string>

#include "engine/installer.h"
#include "engine/installer_catalogue.h"
#include "package_fixture.h"

namespace engine_test {
namespace {

// About 480 KB: 8 000 manufacturers of 2 models, and one of 3 000. Before the
// catalogue was indexed, reading it took more than five minutes.
std::string LargeCatalogueInf() {
  std::string inf = "[Version]\r\nClass=Printer\r\n[Manufacturer]\r\n";
  constexpr int kMakers = 8000;
  for (int m = 0; m < kMakers; ++m) {
    inf += "\"Maker" + std::to_string(m) + "\"=Models" + std::to_string(m) + ",NTamd64\r\n";
  }
  inf += "\"Big\"=BigModels\r\n";
  for (int m = 0; m < kMakers; ++m) {
    inf += "[Models" + std::to_string(m) + "]\r\n";
    for (int i = 0; i < 2; ++i) {
      const std::string id = std::to_string(m) + "x" + std::to_string(i);
      inf += "\"M" + id + " Label\"=Install,USBPRINT\\Vendor" + id + "\r\n";
    }
  }
  inf += "[BigModels]\r\n";
  for (int i = 0; i < 3000; ++i) {
    inf += "\"B" + std::to_string(i) + " Big\"=Install,USBPRINT\\BigVendor" + std::to_string(i) + "\r\n";
  }
  return inf;
}

class InstallerCatalogueScaleTest : public PackageFixture {};

TEST_F(InstallerCatalogueScaleTest, ALargeCatalogueIsReadOnceAndAnsweredByName) {
  const std::string inf = LargeCatalogueInf();
  ASSERT_GT(inf.size(), 400000u);
  WriteHost(u"C:\\cat\\large.inf", inf);
  Installer installer;
  ASSERT_TRUE(installer.LoadInfFile(OString("C:\\cat\\large.inf")));
  struct Case {
    const char *name;
    const char *model;  // "" for none
  };
  const Case cases[] = {
      {"M0x0 Label", "M0x0 Label"},
      {"M7999x1 Label", "M7999x1 Label"},
      {"B2999 Big", "B2999 Big"},
      {"M8000x0 Label", ""},
  };
  for (const Case &c : cases) {
    Installer_Model *model = installer.FindModel(OString(c.name));
    EXPECT_EQ(c.model, model ? Narrow(model->GetName()) : std::string()) << c.name;
  }
  Installer_Model *byId = installer.FindModelByHardwareId(OString("USBPRINT\\Vendor1234x1"));
  EXPECT_EQ("M1234x1 Label", byId ? Narrow(byId->GetName()) : std::string());
}

}  // namespace
}  // namespace engine_test
