#pragma once

#include <QFont>

class QWidget;

// The property of a screen that scales every assistant text on it (the chat page
// draws its text at 0.9); nested screens multiply.
inline constexpr const char *kOmiTextScaleProperty = "omiTextScale";
double omiTextScale(const QWidget *context);
// A font size in sp units of context's scale root, at the text scale it is shown at.
double omiSp(const QWidget *context, double sp);
// A width of w units of parent's scale root, never wider than parent or the nearest of
// its ancestors that is a column of fixed width (the chat list's), so no entry is cut
// off at its right edge.
int omiFitWidth(const QWidget *parent, double w);

// "Inter" for user texts, options and the loading label.
QFont omiInterFont(double pixelSize, int weight = 400);
// Assistant texts: "Inter" for a non-Chinese interface, else "noto sans".
QFont omiAssistantFont(double pixelSize, int weight = 400);
