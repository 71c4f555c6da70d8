/*
 * Covers two parts of the simulated system: creating certificate contexts from encoded bytes, and
 * the Bluetooth calls as the machine description sets them up. The certificate tests share one
 * file from the test data folder. The Bluetooth test builds a new system for each case and
 * releases what each successful search or selection returned.
 */
#include <fstream>
#include <iterator>
#include <vector>

#include "foundation/tests/test_paths.h"
#include "platform/tests/sim_fixture.h"

namespace win::sim::testing {
namespace {

// A file that cannot be opened gives an empty vector and no error, which is why the first test
// asserts that there are bytes.
std::vector<BYTE> ReadPublisherFixture() {
  std::ifstream in(std::string(corvane_test::PlatformTestDataDir()) + "/TavrinePublisher.cer",
                   std::ios::binary);
  return std::vector<BYTE>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

using SimCryptTest = SimFixture;

TEST_F(SimCryptTest, SerialNumberComesLeastSignificantByteFirst) {
  std::vector<BYTE> der = ReadPublisherFixture();
  ASSERT_FALSE(der.empty());
  const CERT_CONTEXT *cert =
      crypt().CertCreateCertificateContext(X509_ASN_ENCODING, der.data(), static_cast<DWORD>(der.size()));
  ASSERT_NE(nullptr, cert);
  const CRYPT_INTEGER_BLOB &serial = cert->pCertInfo->SerialNumber;
  // The encoding stores the serial number with its highest byte first, here 01 02 03 04; the
  // context holds it reversed.
  EXPECT_EQ((std::vector<BYTE>{0x04, 0x03, 0x02, 0x01}),
            std::vector<BYTE>(serial.pbData, serial.pbData + serial.cbData));
  EXPECT_EQ(der.size(), cert->cbCertEncoded);
  EXPECT_EQ(2u, cert->pCertInfo->dwVersion);  // v3
  EXPECT_LT(FileTimeToU64(cert->pCertInfo->NotBefore), FileTimeToU64(cert->pCertInfo->NotAfter));
  EXPECT_TRUE(crypt().CertFreeCertificateContext(cert));
}

TEST_F(SimCryptTest, BytesThatAreNoCertificateAreRefused) {
  std::vector<BYTE> der = ReadPublisherFixture();
  // The cut case takes the first 100 bytes, so the certificate file must be at least that long.
  struct Case {
    const char *name;
    std::vector<BYTE> bytes;
    DWORD encoding;
    DWORD error;
  } cases[] = {
      {"empty", {}, X509_ASN_ENCODING, CRYPT_E_ASN1_EOD},
      {"cut short", std::vector<BYTE>(der.begin(), der.begin() + 100), X509_ASN_ENCODING,
       CRYPT_E_ASN1_BADTAG},
      {"text", {'h', 'e', 'l', 'l', 'o'}, X509_ASN_ENCODING, CRYPT_E_ASN1_BADTAG},
      {"no X.509 encoding asked for", der, PKCS_7_ASN_ENCODING, ERROR_INVALID_PARAMETER},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(nullptr, crypt().CertCreateCertificateContext(c.encoding, c.bytes.data(),
                                                            static_cast<DWORD>(c.bytes.size())));
    // Read directly after the refused call, before another call can set a different error.
    EXPECT_EQ(c.error, kernel().GetLastError());
  }
}

TEST_F(SimCryptTest, BluetoothFollowsTheMachineDescription) {
  struct Case {
    const char *name;
    bool library, radio;
    std::string select;
    bool radioFound, selected;
  } cases[] = {
      {"no library", false, true, "00:11:22:33:44:55", false, false},
      {"library without a radio", true, false, "", false, false},
      {"radio, dialog closed", true, true, "", true, false},
      {"radio, printer chosen", true, true, "00:11:22:33:44:55", true, true},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    MachineDescription machine;
    machine.bluetooth.library = c.library;
    machine.bluetooth.radio = c.radio;
    machine.bluetooth.select = c.select;
    machine.bluetooth.devices = {{"00:11:22:33:44:55", "ZT410-BT", 1664}};
    // The description goes through its text form and back, so the case also fails if formatting or
    // parsing loses a Bluetooth field.
    MakeSystem(ParseMachineDescription(FormatMachineDescription(machine)));
    EXPECT_EQ(c.library, bluetooth().HasBluetoothLibrary());
    BLUETOOTH_FIND_RADIO_PARAMS find;
    HANDLE radio = nullptr;
    HBLUETOOTH_RADIO_FIND search = bluetooth().BluetoothFindFirstRadio(&find, &radio);
    EXPECT_EQ(c.radioFound, search != nullptr);
    // Only a successful search gives a radio handle. The search and the radio are separate
    // handles, and each is closed by its own call.
    if (search) {
      BLUETOOTH_RADIO_INFO info;
      EXPECT_EQ(ERROR_SUCCESS, bluetooth().BluetoothGetRadioInfo(radio, &info));
      EXPECT_TRUE(bluetooth().BluetoothFindRadioClose(search));
      kernel().CloseHandle(radio);
    }
    BLUETOOTH_SELECT_DEVICE_PARAMS params;
    BOOL chosen = bluetooth().BluetoothSelectDevices(&params);
    EXPECT_EQ(c.selected, chosen != FALSE);
    if (chosen) {
      ASSERT_EQ(1u, params.cNumDevices);
      // The first pair of the written address is the top byte of the 48-bit number.
      EXPECT_EQ(0x001122334455ULL, params.pDevices[0].Address.ullLong);
      EXPECT_EQ(1664u, params.pDevices[0].ulClassofDevice);
      EXPECT_EQ(std::u16string(u"ZT410-BT"), params.pDevices[0].szName);
      // The device list belongs to the selection call, so it is freed only after the fields have
      // been compared.
      EXPECT_TRUE(bluetooth().BluetoothSelectDevicesFree(&params));
    }
  }
}

}  // namespace
}  // namespace win::sim::testing
