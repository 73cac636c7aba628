#include "windows/choose_save_file.h"

#include <commdlg.h>

#include <cwchar>

#include "windows/resources/texts.h"
#include "windows/shift_jis.h"

namespace tilemark {

namespace {

// Large enough for the directory and the names of a multi-selection, so that one is seen
// as such instead of failing as a buffer too small.
constexpr int kDialogBufferSize = 8192;
constexpr int kMaxInitialNameBytes = 255;

void initialName(const wchar_t* startDirectory, wchar_t* name) {
    std::swprintf(name, kDialogBufferSize, L"%ls\\%ls", startDirectory, texts::kUntitledFile);
    if (startDirectory[0] == L'\0' || shiftJisLength(name) > kMaxInitialNameBytes) {
        std::swprintf(name, kDialogBufferSize, L"%ls", texts::kUntitledFile);
    }
}

}  // namespace

SaveChoice chooseSaveFile(HWND owner, const wchar_t* startDirectory,
                          wchar_t (&path)[kSavePathCapacity]) {
    static wchar_t name[kDialogBufferSize];
    std::wmemset(name, L'\0', kDialogBufferSize);
    initialName(startDirectory, name);

    OPENFILENAMEW dialog = {};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = owner;
    dialog.lpstrFilter = texts::kSaveFilter;
    dialog.nFilterIndex = 1;
    dialog.lpstrFile = name;
    dialog.nMaxFile = kDialogBufferSize;
    dialog.lpstrTitle = texts::kSaveTitle;
    dialog.Flags = OFN_EXPLORER | OFN_ALLOWMULTISELECT;
    if (!GetSaveFileNameW(&dialog)) {
        return CommDlgExtendedError() == 0 ? SaveChoice::kCancelled : SaveChoice::kNoFileName;
    }
    // Several files come back as the folder, a terminator, then the names.
    const bool several = dialog.nFileOffset > 0 && name[dialog.nFileOffset - 1] == L'\0';
    const std::size_t length = std::wcslen(name);
    if (several || length == 0 || length >= kSavePathCapacity) return SaveChoice::kNoFileName;
    std::wmemset(path, L'\0', kSavePathCapacity);
    std::wmemcpy(path, name, length);
    return SaveChoice::kChosen;
}

}  // namespace tilemark
