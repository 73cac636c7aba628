// Test driver for the end-to-end tests: runs under Wine beside tilemark.exe and does what X
// input cannot: finds windows and controls by their numbers, reads their texts, styles and
// rectangles, fills fields, presses buttons and reads the resources of a program file.
// Output: UTF-8 lines of tab-separated fields on stdout. Exit code 0 = done, 1 = not found
// or failed, 2 = bad usage.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

namespace {

constexpr wchar_t kDialogClass[] = L"#32770";
constexpr wchar_t kMainTitle[] = L"Tilemark Ver1.01";
constexpr int kSaveNameBox = 0x47C;    // the explorer-style dialog's file name box (cmb13)
constexpr int kSaveTypeBox = 0x470;    // its file type box (cmb1)
constexpr int kSaveFolderBox = 0x471;  // its folder box (cmb2)

void write(const std::wstring& line) {
    std::wstring text = line + L"\n";
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()),
                                          nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(bytes), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), utf8.data(), bytes,
                        nullptr, nullptr);
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), utf8.data(), static_cast<DWORD>(utf8.size()),
              &written, nullptr);
}

std::wstring hex(unsigned value) {
    wchar_t text[16];
    std::swprintf(text, 16, L"0x%08X", value);
    return text;
}

std::wstring num(long long value) {
    return std::to_wstring(value);
}

// WM_GETTEXT works across processes, GetWindowTextW only for captions there.
std::wstring textOf(HWND window) {
    const LRESULT length = SendMessageW(window, WM_GETTEXTLENGTH, 0, 0);
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    const LRESULT copied =
        SendMessageW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<std::size_t>(copied));
    return text;
}

std::wstring classOf(HWND window) {
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    return name;
}

struct Found {
    const wchar_t* title;
    HWND owner;  // nullptr: any
    HWND window;
};

BOOL CALLBACK matchTopLevel(HWND window, LPARAM data) {
    Found& found = *reinterpret_cast<Found*>(data);
    if (!IsWindowVisible(window) || classOf(window) != kDialogClass) return TRUE;
    wchar_t title[256] = {};
    GetWindowTextW(window, title, 256);
    if (std::wcscmp(title, found.title) != 0) return TRUE;
    if (found.owner != nullptr && GetWindow(window, GW_OWNER) != found.owner) return TRUE;
    found.window = window;
    return FALSE;
}

HWND findDialog(const wchar_t* title, HWND owner = nullptr) {
    Found found{title, owner, nullptr};
    EnumWindows(matchTopLevel, reinterpret_cast<LPARAM>(&found));
    return found.window;
}

// Polls for up to timeoutMs; the program under test may still be starting.
HWND waitDialog(const wchar_t* title, int timeoutMs, HWND owner = nullptr) {
    for (int waited = 0;; waited += 50) {
        if (const HWND window = findDialog(title, owner)) return window;
        if (waited >= timeoutMs) return nullptr;
        Sleep(50);
    }
}

HWND mainWindow() {
    return findDialog(kMainTitle);
}

RECT clientRectOnScreen(HWND window) {
    RECT rect;
    GetClientRect(window, &rect);
    MapWindowPoints(window, nullptr, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

void describeWindow(HWND window) {
    RECT frame;
    GetWindowRect(window, &frame);
    const RECT client = clientRectOnScreen(window);
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    write(L"window\t" + num(frame.left) + L"\t" + num(frame.top) + L"\t" +
          num(frame.right - frame.left) + L"\t" + num(frame.bottom - frame.top) + L"\t" +
          num(client.left) + L"\t" + num(client.top) + L"\t" + num(client.right - client.left) +
          L"\t" + num(client.bottom - client.top) + L"\t" + hex(GetWindowLongW(window, GWL_STYLE)) +
          L"\t" + num(IsWindowEnabled(window) ? 1 : 0) + L"\t" + textOf(window));
}

// One line per child in creation order: number, class, style, rectangle in client pixels,
// rectangle's corner on the screen, text.
void describeControls(HWND dialog) {
    const RECT client = clientRectOnScreen(dialog);
    for (HWND child = GetWindow(dialog, GW_CHILD); child != nullptr;
         child = GetWindow(child, GW_HWNDNEXT)) {
        RECT rect;
        GetWindowRect(child, &rect);
        write(L"control\t" + num(GetDlgCtrlID(child)) + L"\t" + classOf(child) + L"\t" +
              hex(GetWindowLongW(child, GWL_STYLE)) + L"\t" + num(rect.left - client.left) + L"\t" +
              num(rect.top - client.top) + L"\t" + num(rect.right - rect.left) + L"\t" +
              num(rect.bottom - rect.top) + L"\t" + num(rect.left) + L"\t" + num(rect.top) + L"\t" +
              textOf(child));
    }
}

void describeComboEntries(HWND dialog, int box) {
    const HWND combo = GetDlgItem(dialog, box);
    const LRESULT count = SendMessageW(combo, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        wchar_t entry[256] = {};
        SendMessageW(combo, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(entry));
        write(L"entry\t" + num(box) + L"\t" + num(i) + L"\t" + entry);
    }
}

BOOL CALLBACK listDialog(HWND window, LPARAM main) {
    if (!IsWindowVisible(window) || classOf(window) != kDialogClass) return TRUE;
    const HWND owner = GetWindow(window, GW_OWNER);
    std::wstring statics;
    for (HWND child = GetWindow(window, GW_CHILD); child != nullptr;
         child = GetWindow(child, GW_HWNDNEXT)) {
        if (classOf(child) != L"Static") continue;
        const std::wstring text = textOf(child);
        if (!text.empty()) statics += (statics.empty() ? L"" : L"|") + text;
    }
    write(L"dialog\t" + textOf(window) + L"\t" +
          num(owner != nullptr && owner == reinterpret_cast<HWND>(main) ? 1 : 0) + L"\t" + statics);
    return TRUE;
}

void pressButton(HWND dialog, int id) {
    PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

// Dialog templates in the classic form (DLGTEMPLATE): reads a name-or-number field.
std::wstring readNameOrNumber(const WORD*& p) {
    if (*p == 0xFFFF) {
        const WORD number = p[1];
        p += 2;
        return L"#" + num(number);
    }
    std::wstring text(reinterpret_cast<const wchar_t*>(p));
    p += text.size() + 1;
    return text;
}

std::wstring className(const std::wstring& name) {
    static const wchar_t* const kPredefined[] = {L"Button",  L"Edit",      L"Static",
                                                 L"ListBox", L"ScrollBar", L"ComboBox"};
    for (int i = 0; i < 6; ++i) {
        if (name == L"#" + num(0x80 + i)) return kPredefined[i];
    }
    return name;
}

// An executable's resources, loaded as data so that nothing of it runs.
HMODULE loadResources(const wchar_t* file) {
    return LoadLibraryExW(file, nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
}

// Resource `id` of `type` in the file's resources, or null; `size` receives its length.
const void* findResource(HMODULE module, int id, int type, DWORD* size = nullptr) {
    const HRSRC resource =
        module ? FindResourceW(module, MAKEINTRESOURCEW(id), MAKEINTRESOURCEW(type)) : nullptr;
    if (resource == nullptr) return nullptr;
    if (size != nullptr) *size = SizeofResource(module, resource);
    return LockResource(LoadResource(module, resource));
}

int dumpTemplate(const wchar_t* file, int id) {
    const auto* p =
        static_cast<const WORD*>(findResource(loadResources(file), id, 5));  // RT_DIALOG
    if (p == nullptr) return 1;
    const auto* start = reinterpret_cast<const BYTE*>(p);
    const DWORD style = p[0] | (static_cast<DWORD>(p[1]) << 16);
    const DWORD exStyle = p[2] | (static_cast<DWORD>(p[3]) << 16);
    const int items = p[4];
    const auto* box = reinterpret_cast<const short*>(p + 5);
    p += 9;
    const std::wstring menu = readNameOrNumber(p);
    const std::wstring windowClass = readNameOrNumber(p);
    const std::wstring caption = readNameOrNumber(p);
    std::wstring font;
    if (style & DS_SETFONT) {
        const WORD points = *p++;
        font = num(points) + L"\t" + readNameOrNumber(p);
    }
    write(L"dialog\t" + hex(style) + L"\t" + hex(exStyle) + L"\t" + num(box[0]) + L"\t" +
          num(box[1]) + L"\t" + num(box[2]) + L"\t" + num(box[3]) + L"\t" + menu + L"\t" +
          windowClass + L"\t" + caption + L"\t" + font);
    for (int i = 0; i < items; ++i) {
        const auto offset = reinterpret_cast<const BYTE*>(p) - start;
        p = reinterpret_cast<const WORD*>(start + ((offset + 3) & ~3));  // items are DWORD-aligned
        const DWORD itemStyle = p[0] | (static_cast<DWORD>(p[1]) << 16);
        const DWORD itemExStyle = p[2] | (static_cast<DWORD>(p[3]) << 16);
        const auto* rect = reinterpret_cast<const short*>(p + 4);
        const WORD itemId = p[8];
        p += 9;
        const std::wstring itemClass = className(readNameOrNumber(p));
        const std::wstring text = readNameOrNumber(p);
        p += 1 + (*p + 1) / 2;  // creation data: a byte count, then the bytes
        write(L"item\t" + num(itemId) + L"\t" + itemClass + L"\t" + hex(itemStyle) + L"\t" +
              hex(itemExStyle) + L"\t" + num(rect[0]) + L"\t" + num(rect[1]) + L"\t" +
              num(rect[2]) + L"\t" + num(rect[3]) + L"\t" + text);
    }
    return 0;
}

int dumpIcon(const wchar_t* file, int id) {
    const HMODULE module = loadResources(file);
    const auto* g = static_cast<const BYTE*>(findResource(module, id, 14));  // RT_GROUP_ICON
    if (g == nullptr) return 1;
    const int count = g[4] | g[5] << 8;
    for (int i = 0; i < count; ++i) {
        const BYTE* entry = g + 6 + 14 * i;  // GRPICONDIRENTRY
        const int iconId = entry[12] | entry[13] << 8;
        DWORD size = 0;
        const auto* bytes =
            static_cast<const BYTE*>(findResource(module, iconId, 3, &size));  // RT_ICON
        if (bytes == nullptr) return 1;
        std::wstring data;
        for (DWORD b = 0; b < size; ++b) {
            wchar_t pair[3];
            std::swprintf(pair, 3, L"%02x", bytes[b]);
            data += pair;
        }
        write(L"icon\t" + num(entry[0]) + L"\t" + num(entry[1]) + L"\t" + num(entry[2]) + L"\t" +
              num(entry[6] | entry[7] << 8) + L"\t" + data);
    }
    return 0;
}

// The version resource as Explorer reads it: the fixed numbers, the first translation and its
// strings.
int dumpVersion(const wchar_t* file) {
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(file, &ignored);
    std::vector<BYTE> data(size);
    if (size == 0 || !GetFileVersionInfoW(file, 0, size, data.data())) return 1;
    void* value = nullptr;
    UINT length = 0;
    if (!VerQueryValueW(data.data(), L"\\", &value, &length) || length < sizeof(VS_FIXEDFILEINFO))
        return 1;
    const auto* fixed = static_cast<const VS_FIXEDFILEINFO*>(value);
    auto quad = [](DWORD high, DWORD low) {
        return num(HIWORD(high)) + L"." + num(LOWORD(high)) + L"." + num(HIWORD(low)) + L"." +
               num(LOWORD(low));
    };
    write(L"fixed\t" + quad(fixed->dwFileVersionMS, fixed->dwFileVersionLS) + L"\t" +
          quad(fixed->dwProductVersionMS, fixed->dwProductVersionLS) + L"\t" +
          hex(fixed->dwFileType) + L"\t" + hex(fixed->dwFileOS));
    if (!VerQueryValueW(data.data(), L"\\VarFileInfo\\Translation", &value, &length) || length < 4)
        return 1;
    const auto* translation = static_cast<const WORD*>(value);
    wchar_t block[64];
    std::swprintf(block, 64, L"\\StringFileInfo\\%04x%04x\\", translation[0], translation[1]);
    write(L"translation\t" + num(translation[0]) + L"\t" + num(translation[1]));
    for (const wchar_t* key :
         {L"CompanyName", L"FileDescription", L"FileVersion", L"InternalName", L"LegalCopyright",
          L"OriginalFilename", L"ProductName", L"ProductVersion"}) {
        if (VerQueryValueW(data.data(), (block + std::wstring(key)).c_str(), &value, &length)) {
            write(L"string\t" + std::wstring(key) + L"\t" + static_cast<const wchar_t*>(value));
        }
    }
    return 0;
}

// The application manifest, line by line, and whether Windows makes an activation context of
// it (the XML parses and its dependencies are found).
int dumpManifest(const wchar_t* file) {
    DWORD size = 0;
    const auto* bytes =
        static_cast<const char*>(findResource(loadResources(file), 1, 24, &size));  // RT_MANIFEST
    if (bytes == nullptr) return 1;
    const std::string text(bytes, size);
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        write(L"manifest\t" + std::wstring(line.begin(), line.end()));
        start = end + 1;
    }
    ACTCTXW request{};
    request.cbSize = sizeof request;
    request.dwFlags = ACTCTX_FLAG_RESOURCE_NAME_VALID;
    request.lpSource = file;
    request.lpResourceName = MAKEINTRESOURCEW(1);
    const HANDLE context = CreateActCtxW(&request);
    write(L"activation\t" + num(context != INVALID_HANDLE_VALUE ? 1 : 0));
    if (context != INVALID_HANDLE_VALUE) ReleaseActCtx(context);
    return 0;
}

// The icon groups in the order of the resource directory; Explorer shows the first.
int listIconGroups(const wchar_t* file) {
    const HMODULE module = loadResources(file);
    if (module == nullptr) return 1;
    auto each = [](HMODULE, LPCWSTR, LPWSTR name, LONG_PTR) -> BOOL {
        write(L"group\t" + (IS_INTRESOURCE(name) ? L"#" + num(reinterpret_cast<ULONG_PTR>(name))
                                                 : std::wstring(name)));
        return TRUE;
    };
    EnumResourceNamesW(module, MAKEINTRESOURCEW(14), each, 0);  // RT_GROUP_ICON
    return 0;
}

int usage() {
    write(L"usage: tilemark_driver COMMAND ...; see the top of driver.cpp");
    return 2;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    // The program is per-monitor DPI aware; so is the driver, or Windows would hand it the
    // program's rectangles scaled to 96 DPI instead of the pixels on the screen.
    SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
    if (argc < 2) return usage();
    const std::wstring command = argv[1];
    auto arg = [&](int i) -> const wchar_t* { return i < argc ? argv[i] : L""; };
    auto number = [&](int i) { return static_cast<int>(std::wcstol(arg(i), nullptr, 0)); };

    if (command == L"template" && argc == 4) return dumpTemplate(argv[2], number(3));
    if (command == L"icon" && argc == 4) return dumpIcon(argv[2], number(3));
    if (command == L"version" && argc == 3) return dumpVersion(argv[2]);
    if (command == L"manifest" && argc == 3) return dumpManifest(argv[2]);
    if (command == L"icongroups" && argc == 3) return listIconGroups(argv[2]);

    // wait-main TIMEOUT_MS: the main window, once it is shown.
    if (command == L"wait-main") {
        const HWND window = waitDialog(kMainTitle, number(2));
        if (window == nullptr) return 1;
        // The program shows the window before it moves it to its place: wait until it rests.
        RECT before{}, now{};
        GetWindowRect(window, &now);
        for (int waited = 0; waited < number(2) && std::memcmp(&before, &now, sizeof now) != 0;
             waited += 200) {
            before = now;
            Sleep(200);
            GetWindowRect(window, &now);
        }
        describeWindow(window);
        return 0;
    }
    const HWND main = mainWindow();
    if (main == nullptr) {
        write(L"error\tno main window");
        return 1;
    }
    // main: the window, its controls and the entries of its four boxes.
    if (command == L"main") {
        describeWindow(main);
        describeControls(main);
        for (int box : {103, 104, 105, 110})
            describeComboEntries(main, box);
        return 0;
    }
    // dpi: the main window's DPI (GetDpiForWindow), the system's, its device context's
    // LOGPIXELSX and its DPI awareness (0 unaware, 1 system, 2 per monitor).
    if (command == L"dpi") {
        const HDC dc = GetDC(main);
        const int logPixels = GetDeviceCaps(dc, LOGPIXELSX);
        ReleaseDC(main, dc);
        write(L"dpi\t" + num(GetDpiForWindow(main)) + L"\t" + num(GetDpiForSystem()) + L"\t" +
              num(logPixels) + L"\t" +
              num(GetAwarenessFromDpiAwarenessContext(GetWindowDpiAwarenessContext(main))));
        return 0;
    }
    // text ID: one control's text.
    if (command == L"text" && argc == 3) {
        const HWND control = GetDlgItem(main, number(2));
        if (control == nullptr) return 1;
        write(textOf(control));
        return 0;
    }
    // set-text ID TEXT: sets a control's text as a program would (WM_SETTEXT).
    if (command == L"set-text" && argc == 4) {
        const HWND control = GetDlgItem(main, number(2));
        if (control == nullptr) return 1;
        SendMessageW(control, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(argv[3]));
        return 0;
    }
    // focus: the main window's control with the keyboard focus (0: none, or the window
    // itself), whether the main window is the active one and whether it is minimised.
    if (command == L"focus") {
        GUITHREADINFO info = {};
        info.cbSize = sizeof info;
        GetGUIThreadInfo(GetWindowThreadProcessId(main, nullptr), &info);
        HWND focus = info.hwndFocus;
        // A box's text part is a window of its own inside the box.
        while (focus != nullptr && focus != main && GetParent(focus) != main)
            focus = GetParent(focus);
        write(L"focus\t" + num(focus != nullptr && focus != main ? GetDlgCtrlID(focus) : 0) +
              L"\t" + num(info.hwndActive == main ? 1 : 0) + L"\t" + num(IsIconic(main) ? 1 : 0));
        return 0;
    }
    // minimise, restore: what the taskbar button asks of the main window.
    if (command == L"minimise" || command == L"restore") {
        PostMessageW(main, WM_SYSCOMMAND, command == L"minimise" ? SC_MINIMIZE : SC_RESTORE, 0);
        return 0;
    }
    // invalidate: asks the main window to repaint everything, as uncovering it would.
    if (command == L"invalidate") {
        RedrawWindow(main, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
        return 0;
    }
    // close-main: a close request, as the close box sends.
    if (command == L"close-main") {
        PostMessageW(main, WM_SYSCOMMAND, SC_CLOSE, 0);
        return 0;
    }
    // dialogs: every visible dialog but the main window: title, owned by main?, label texts.
    if (command == L"dialogs") {
        EnumWindows(listDialog, reinterpret_cast<LPARAM>(main));
        return 0;
    }
    // wait-dialog TITLE TIMEOUT_MS [OWNER_TITLE]: a dialog owned by the main window, or by
    // its dialog OWNER_TITLE (as the save dialog's question); its window and controls.
    if (command == L"wait-dialog" && (argc == 4 || argc == 5)) {
        const HWND owner = argc == 5 ? findDialog(argv[4], main) : main;
        if (owner == nullptr) return 1;
        const HWND dialog = waitDialog(argv[2], number(3), owner);
        if (dialog == nullptr) return 1;
        describeWindow(dialog);
        describeControls(dialog);
        return 0;
    }
    // press TITLE ID: presses button ID of the dialog owned by the main window.
    if (command == L"press" && argc == 4) {
        const HWND dialog = findDialog(argv[2], main);
        if (dialog == nullptr) return 1;
        pressButton(dialog, number(3));
        return 0;
    }
    // close-dialog TITLE: a close request to the dialog owned by the main window.
    if (command == L"close-dialog" && argc == 3) {
        const HWND dialog = findDialog(argv[2], main);
        if (dialog == nullptr) return 1;
        PostMessageW(dialog, WM_CLOSE, 0, 0);
        return 0;
    }
    // save-dialog TITLE [NAME]: the file dialog's name and type entries; with NAME, enters it
    // into the name field and confirms; with an empty NAME, cancels.
    if (command == L"save-dialog" && (argc == 3 || argc == 4)) {
        const HWND dialog = findDialog(argv[2], main);
        if (dialog == nullptr) return 1;
        // Answered while it still fills its folder view, the dialog can drop the answer.
        const HWND lookIn = GetDlgItem(dialog, kSaveFolderBox);
        for (int waited = 0; waited < 20000; waited += 50) {
            if (FindWindowExW(dialog, nullptr, L"SHELLDLL_DefView", nullptr) != nullptr &&
                SendMessageW(lookIn, CB_GETCOUNT, 0, 0) > 0) {
                break;
            }
            Sleep(50);
        }
        write(L"name\t" + textOf(GetDlgItem(dialog, kSaveNameBox)));
        describeComboEntries(dialog, kSaveTypeBox);
        const HWND type = GetDlgItem(dialog, kSaveTypeBox);
        write(L"type\t" + num(SendMessageW(type, CB_GETCURSEL, 0, 0)));
        if (argc == 4) {
            if (*argv[3] == L'\0') {
                pressButton(dialog, IDCANCEL);
            } else {
                SendMessageW(GetDlgItem(dialog, kSaveNameBox), WM_SETTEXT, 0,
                             reinterpret_cast<LPARAM>(argv[3]));
                pressButton(dialog, IDOK);
            }
        }
        return 0;
    }
    return usage();
}
