#pragma once

#include <QFont>

// "Inter" for user texts, options and the loading label.
QFont omiInterFont(double pixelSize, int weight = 400);
// Assistant texts: "Inter" for a non-Chinese interface, else "noto sans".
QFont omiAssistantFont(double pixelSize, int weight = 400);
