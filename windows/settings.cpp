/*
 * Carries the user's choices between a Settings record and the main window's controls. Filling
 * puts entries in the boxes and shows the record's values as text; reading takes that displayed
 * text back, not a selection index. The leading characters of each entry therefore carry its
 * value, and a changed text format must keep the number in front. Numbers are stored as read,
 * without a range check.
 */
#include "windows/settings.h"

#include "windows/resources/resource.h"
#include "windows/resources/texts.h"
#include "windows/shift_jis.h"

namespace tilemark {

namespace {

// Entries are formatted into buffers of this size without a length check, so every box format has
// to stay well below it.
constexpr int kBoxTextSize = 32;  // bytes or units, terminator included

// Empties the box before adding, so a second call does not double the entries. A null `first`
// leaves out the leading entry.
void setBoxEntries(HWND window, int box, const wchar_t* first, int from, int to,
                   const wchar_t* format) {
    SendDlgItemMessageW(window, box, CB_RESETCONTENT, 0, 0);
    if (first != nullptr) {
        SendDlgItemMessageW(window, box, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(first));
    }
    for (int i = from; i <= to; ++i) {
        wchar_t entry[kBoxTextSize] = {};
        // The number is passed twice because kCellFormat prints it twice; kNumberFormat uses the
        // first and ignores the other.
        wsprintfW(entry, format, i, i);
        SendDlgItemMessageW(window, box, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry));
    }
}

void setBoxText(HWND window, int box, const wchar_t* text) {
    SendDlgItemMessageW(window, box, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text));
}

void setBoxNumber(HWND window, int box, int value, const wchar_t* format) {
    wchar_t text[kBoxTextSize] = {};
    wsprintfW(text, format, value, value);
    setBoxText(window, box, text);
}

// The box's text as Shift_JIS, of which the first `digits` bytes are read as a decimal
// number: white space skipped, an optional sign, digits up to the first non-digit; none = 0.
int readBoxNumber(HWND window, int box, int digits) {
    // With two digits, "05×05" is cut to "05" and gives 5, and "0:自動" is cut to "0:" and gives 0.
    wchar_t wide[kBoxTextSize] = {};
    GetDlgItemTextW(window, box, wide, kBoxTextSize);
    char bytes[kBoxTextSize] = {};
    toShiftJisLossy(wide, lstrlenW(wide), bytes, kBoxTextSize);
    // Zero-filled, and `digits` stays below its size, so the parser below meets a terminator.
    char head[kBoxTextSize] = {};
    for (int i = 0; i < digits && bytes[i] != '\0'; ++i)
        head[i] = bytes[i];

    const char* p = head;
    while (*p == ' ' || (*p >= '\t' && *p <= '\r'))
        ++p;
    int sign = 1;
    // The sign counts as one of the `digits` bytes: "-12" read with two gives -1. Negative values
    // can thus reach the record.
    if (*p == '+' || *p == '-') sign = *p++ == '-' ? -1 : 1;
    int value = 0;
    while (*p >= '0' && *p <= '9')
        value = value * 10 + (*p++ - '0');
    return sign * value;
}

TextCheck readText(HWND window, char (&text)[kTextCapacity]) {
    const HWND field = GetDlgItem(window, IDC_MAIN_TEXT);
    // Every character takes at least one byte, so a longer text cannot fit.
    if (GetWindowTextLengthW(field) > kTextCapacity - 1) return TextCheck::kTextTooLong;
    // Passing the length check is not enough: 200 double-byte characters pass it but need 400
    // bytes, which toShiftJis then reports as too long.
    wchar_t wide[kTextCapacity] = {};
    const int units = GetWindowTextW(field, wide, kTextCapacity);
    if (units <= 0) return TextCheck::kTextEmpty;
    const int bytes = toShiftJis(wide, units, text, kTextCapacity);
    if (bytes == kNoShiftJisForm) return TextCheck::kTextNotShiftJis;
    if (bytes == kShiftJisTooLong) return TextCheck::kTextTooLong;
    return bytes == 0 ? TextCheck::kTextEmpty : TextCheck::kTextAccepted;
}

}  // namespace

void initControls(HWND window, Settings& settings) {
    for (char& byte : settings.text)
        byte = '\0';
    SetDlgItemTextW(window, IDC_MAIN_TEXT, L"");

    SendDlgItemMessageW(window, IDC_MAIN_LEVEL, CB_RESETCONTENT, 0, 0);
    for (const wchar_t* entry : texts::kLevelEntries) {
        SendDlgItemMessageW(window, IDC_MAIN_LEVEL, CB_ADDSTRING, 0,
                            reinterpret_cast<LPARAM>(entry));
    }
    // An index outside 0..3 would read past kLevelEntries, so such a level is shown as entry 0.
    const bool knownLevel = settings.ecLevel >= 0 && settings.ecLevel <= 3;
    setBoxText(window, IDC_MAIN_LEVEL, texts::kLevelEntries[knownLevel ? settings.ecLevel : 0]);

    setBoxEntries(window, IDC_MAIN_VERSION, texts::kAutomatic, 1, 40, texts::kNumberFormat);
    if (settings.version == 0) {
        setBoxText(window, IDC_MAIN_VERSION, texts::kAutomatic);
    } else {
        setBoxNumber(window, IDC_MAIN_VERSION, settings.version, texts::kNumberFormat);
    }

    setBoxEntries(window, IDC_MAIN_MASK, texts::kAutomatic, 1, 8, texts::kNumberFormat);
    if (settings.maskChoice == 0) {
        setBoxText(window, IDC_MAIN_MASK, texts::kAutomatic);
    } else {
        setBoxNumber(window, IDC_MAIN_MASK, settings.maskChoice, texts::kNumberFormat);
    }

    // There is no automatic entry here. The zero-padded format keeps the first two characters
    // numeric, which the two-digit read relies on.
    setBoxEntries(window, IDC_MAIN_CELL, nullptr, 1, 12, texts::kCellFormat);
    setBoxNumber(window, IDC_MAIN_CELL, settings.cellSize, texts::kCellFormat);
}

TextCheck readSettings(HWND window, Settings& settings) {
    for (char& byte : settings.text)
        byte = '\0';
    const TextCheck check = readText(window, settings.text);
    // Whatever the reason for refusal, the record holds no partial text from here on.
    if (check != TextCheck::kTextAccepted) settings.text[0] = '\0';

    // One digit is enough: "2:25%" gives level 2.
    settings.ecLevel = readBoxNumber(window, IDC_MAIN_LEVEL, 1);
    settings.cellSize = readBoxNumber(window, IDC_MAIN_CELL, 2);
    settings.version = readBoxNumber(window, IDC_MAIN_VERSION, 2);
    settings.allowLarger = 1;
    settings.maskChoice = readBoxNumber(window, IDC_MAIN_MASK, 2);
    return check;
}

void showTextRefusal(HWND window, TextCheck check) {
    // The empty-text message is the default, so kTextAccepted would show it too; call this only
    // after a refusal.
    const wchar_t* text = texts::kEmptyText;
    if (check == TextCheck::kTextNotShiftJis) text = texts::kNotShiftJis;
    if (check == TextCheck::kTextTooLong) text = texts::kTooLong;
    MessageBoxW(window, text, texts::kInputMistake, MB_OK);
}

}  // namespace tilemark
