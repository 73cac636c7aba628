// The text field is one line: a paste that holds a line break is refused whole instead of
// being cut at its first line without a word.
#pragma once

#include <windows.h>

namespace tilemark {

// From now on a paste into `field` whose clipboard text holds a CR or LF shows a message
// owned by the field's window and leaves the field as it was.
void refuseMultiLinePaste(HWND field);

}  // namespace tilemark
