// The save dialog: where the BMP file goes.
#pragma once

#include <windows.h>

namespace tilemark {

inline constexpr int kSavePathCapacity = MAX_PATH;  // wide characters, terminator included

enum class SaveChoice {
    kChosen,      // `path` holds the chosen file's full name
    kCancelled,   // nothing to do, nothing to say
    kNoFileName,  // the dialog failed or gave several files: no one file to write
};

// Shows the save dialog owned by `owner`, offering `startDirectory` + "\無題.bmp" (only
// "無題.bmp" when that would pass 255 bytes in Shift_JIS). It adds .bmp to a name without an
// extension, asks before replacing a file and refuses, with a message, a name that would make
// a path of kSavePathCapacity characters or more. `path` is written only for kChosen.
SaveChoice chooseSaveFile(HWND owner, const wchar_t* startDirectory,
                          wchar_t (&path)[kSavePathCapacity]);

}  // namespace tilemark
