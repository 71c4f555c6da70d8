#include "link/printer.h"
