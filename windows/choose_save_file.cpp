#include "windows/choose_save_file.h"

#include <commctrl.h>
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
constexpr wchar_t kDefaultExtension[] = L"bmp";
constexpr UINT_PTR kLongNameGuard = 1;

void initialName(const wchar_t* startDirectory, wchar_t* name) {
    std::swprintf(name, kDialogBufferSize, L"%ls\\%ls", startDirectory, texts::kUntitledFile);
    if (startDirectory[0] == L'\0' || shiftJisLength(name) > kMaxInitialNameBytes) {
        std::swprintf(name, kDialogBufferSize, L"%ls", texts::kUntitledFile);
    }
}

bool absoluteName(const wchar_t* name) {
    return (name[0] != L'\0' && name[1] == L':') || name[0] == L'\\';
}

// Whether the last part of `name` has an extension, so that the dialog adds none.
bool hasExtension(const wchar_t* name) {
    const wchar_t* part = name;
    for (const wchar_t* p = name; *p != L'\0'; ++p) {
        if (*p == L'\\' || *p == L'/') part = p + 1;
    }
    return std::wcschr(part, L'.') != nullptr;
}

// Characters of the path the dialog builds from its folder and the typed name, the default
// extension included. Wine's dialog builds it in a buffer of MAX_PATH characters and dies
// when it does not fit, taking the window and its text along.
std::size_t builtPathLength(HWND dialog) {
    static wchar_t typed[kDialogBufferSize];
    static wchar_t folder[kDialogBufferSize];
    typed[0] = folder[0] = L'\0';
    SendMessageW(dialog, CDM_GETSPEC, kDialogBufferSize, reinterpret_cast<LPARAM>(typed));
    std::size_t length = std::wcslen(typed);
    if (!absoluteName(typed)) {
        SendMessageW(dialog, CDM_GETFOLDERPATH, kDialogBufferSize,
                     reinterpret_cast<LPARAM>(folder));
        length += std::wcslen(folder) + 1;  // and a backslash
    }
    if (!hasExtension(typed)) length += 1 + std::wcslen(kDefaultExtension);
    return length;
}

// Sits in front of the dialog's own window procedure and keeps its OK from a name too long.
LRESULT CALLBACK guardLongName(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                               DWORD_PTR) {
    if (message == WM_COMMAND && LOWORD(wParam) == IDOK &&
        builtPathLength(dialog) >= kSavePathCapacity) {
        MessageBoxW(dialog, texts::kNameTooLong, texts::kInputMistake, MB_OK);
        return 0;  // the dialog stays open with the name for the user to shorten
    }
    if (message == WM_NCDESTROY) RemoveWindowSubclass(dialog, guardLongName, id);
    return DefSubclassProc(dialog, message, wParam, lParam);
}

// The hook's own dialog is an empty child of the save dialog; it only lets the guard in.
UINT_PTR CALLBACK saveDialogHook(HWND child, UINT message, WPARAM, LPARAM) {
    if (message == WM_INITDIALOG) {
        SetWindowSubclass(GetParent(child), guardLongName, kLongNameGuard, 0);
    }
    return 0;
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
    dialog.lpstrDefExt = kDefaultExtension;
    dialog.lpfnHook = saveDialogHook;
    dialog.Flags = OFN_EXPLORER | OFN_ALLOWMULTISELECT | OFN_OVERWRITEPROMPT | OFN_ENABLEHOOK;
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
