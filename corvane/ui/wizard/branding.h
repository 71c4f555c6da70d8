#pragma once
// The OEM words of the .ini put into a page's texts.

#include "platform/win_types.h"

class CCorvaneApp;

// Replaces, in every child of the page, string 102, then "Drivers by Tavrine", then
// "Tavrine" by the configured title, drivers and company words (case-sensitive, the
// longer phrases first so the company word inside them is not replaced twice).
void ApplyBranding(CCorvaneApp &app, win::HWND page);
