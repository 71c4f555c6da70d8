#pragma once
// The application's services live with the analysis, which the engine builds on.
#include "analysis/app_services.h"
