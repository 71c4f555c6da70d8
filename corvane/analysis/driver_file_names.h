#pragma once
// The names the firm's drivers, monitors, help, licence, resource and data files can
// have, built from the tables of driver families, OEM partners and languages. A name with
// ".*" after its first character is a pattern (a regular expression).

#include "foundation/ostring_array.h"

// Shared system files: in the list, but never taken from the system directory.
extern const char *const kSharedSystemFileNames[7];

// The firm's monitor files.
void AddMonitorFileNames(OStringArray &names);
// Driver files of every family, the fixed driver helpers and the OEM drivers.
void GetDriverFileNames(OStringArray &names);
void AddOemDriverFileNames(OStringArray &names);
// Package, licence, help, settings and language files of the firm and of its OEMs.
void AddTavrineFileNames(OStringArray &names);
void AddOemFileNames(OStringArray &names);

bool IsFileNamePattern(const OString &name);
