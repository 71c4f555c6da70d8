// The steps of the Vista and Windows 7 paths that come before and after the classic
// one: the Plug and Play install through pnputil, the driver store, the replacement of
// superseded printers and the publisher certificate. Until they are in place each does
// nothing and reports no failure, so that those systems install every printer through
// the classic steps, which they support as well.
#include "engine/installer.h"

win::HRESULT Installer::Install_WindowsVersion6Pnp(int &count) {
  (void)count;
  return 0;
}

win::HRESULT Installer::Install_WindowsVersion6(int &count) {
  (void)count;
  return 0;
}

void Installer::ReplacePreviousPrinters() {}

void Installer::TrustPublisherCertificate() {}
