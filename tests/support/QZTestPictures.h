#pragma once
// Where the rendered windows of the tests are saved for a person to look at:
// QZ_SCREENSHOT_DIR, else "qz-screens" in the temporary folder (made when missing).
#include <QString>

QString ScreenshotFolder();
