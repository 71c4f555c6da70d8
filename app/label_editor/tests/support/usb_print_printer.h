#pragma once

#include "testing/usb_print_printer.h"

using UsbPrintPrinter = testing_support::UsbPrintPrinter;
