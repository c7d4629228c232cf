#pragma once
// Where the rendered windows of the tests are saved for a person to look at:
// QZ_SCREENSHOT_DIR (made when missing), else a temporary folder of the test
// program's own, removed when it ends.
#include <QString>

QString ScreenshotFolder();
