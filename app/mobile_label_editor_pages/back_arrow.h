#pragma once

class QAbstractButton;

// Shows the phone pages' back arrow on button: the shipped picture, or a drawn arrow
// when the picture is missing, so that the way back never shows as an empty button.
void showBackArrow(QAbstractButton &button);
