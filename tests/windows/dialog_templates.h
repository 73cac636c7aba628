// Dialog templates 1 and 2 as the program must carry them: every control's number, kind,
// text, style words, position and size (dialog units), in template order.
#pragma once

namespace tilemark::wine {

struct ExpectedItem {
    int id;
    const char* className;
    const char* text;  // UTF-8
    unsigned style;
    int x, y, width, height;
};

// Push button: child, visible, tab stop, centred. Box: child, visible, tab stop, vertical
// scroll bar, drop-down with editable text, horizontal scrolling. Edit field: child,
// visible, border, tab stop, horizontal scrolling (ES_AUTOHSCROLL, so no text is cut at the
// field's width). Labels: child, visible (+ centred, + disabled).
inline constexpr unsigned kButton = 0x50010300;
inline constexpr unsigned kBox = 0x50210042;
inline constexpr unsigned kField = 0x50810080;
inline constexpr unsigned kLabel = 0x50000000;
inline constexpr unsigned kCentredLabel = 0x50000001;
inline constexpr unsigned kGreyLabel = 0x58000001;

inline constexpr ExpectedItem kMainItems[] = {
    {101, "Button", "終了", kButton, 4, 252, 40, 16},
    {102, "Button", "BMP保存", kButton, 4, 204, 40, 16},
    {103, "ComboBox", "ComboBox1", kBox, 4, 32, 36, 52},
    {104, "ComboBox", "ComboBox2", kBox, 4, 80, 36, 100},
    {105, "ComboBox", "ComboBox3", kBox, 4, 112, 36, 60},
    {106, "Static", "誤訂正ﾚﾍﾞﾙ", kLabel, 4, 24, 36, 8},
    {107, "Static", "ﾌﾚｰﾑ型", kCentredLabel, 4, 72, 28, 8},
    {108, "Static", "ﾏｽｸﾊﾟﾀｰﾝ", kLabel, 4, 104, 32, 8},
    {111, "Static", "ｾﾙｻｲｽﾞ", kLabel, 4, 48, 24, 8},
    {114, "Static", "実ﾊﾟﾀｰﾝ=1", kLabel, 4, 124, 36, 8},
    {116, "Button", "ヘルプ", kButton, 4, 180, 40, 16},
    {117, "Edit", "Edit2", kField, 0, 8, 288, 12},
    {118, "Static", "エンコードする文字列", kLabel, 4, 0, 64, 8},
    {119, "Button", "エンコード", kButton, 4, 136, 40, 36},
    {110, "ComboBox", "ComboBox3", kBox, 4, 56, 36, 100},
    {109, "Static", "実型=1", kLabel, 4, 92, 36, 8},
    {112, "Static", "2009-3-7", kGreyLabel, 4, 276, 40, 8},
    {113, "Static", "mingw-w64", kGreyLabel, 4, 284, 40, 8},
    {115, "Static", "Palisade-Works", kGreyLabel, 4, 292, 40, 8},
    {120, "Button", "クリップボード", kButton, 4, 228, 40, 16},
};

inline constexpr ExpectedItem kHelpItems[] = {
    {101, "Button", "閉じる", kButton, 8, 140, 156, 16},
    {102, "Static", "ＱＲコードを作成してビットマップファイルを作るソフト", kCentredLabel, 4, 4,
     164, 8},
    {103, "Static", "操作方法", kCentredLabel, 4, 17, 164, 8},
    {104, "Static", "エンコードする文字列を入れてエンコードボタンを押す", kCentredLabel, 4, 30, 164,
     8},
    {105, "Static", "セルサイズとは、最小ドットの大きさです。", kCentredLabel, 4, 43, 164, 8},
    {106, "Static", "フレーム型とマスクパターンは自動にして下さい", kCentredLabel, 4, 56, 164, 8},
    {107, "Static", "ＢＭＰ保存のボタンを押すとBitmapファイルが出来る", kCentredLabel, 4, 69, 164,
     8},
    {108, "Static", "QRコードは、その権利者の登録商標です", kCentredLabel, 4, 96, 164, 8},
    {109, "Static", "mingw-w64 (GCC) と CMake で作成", kCentredLabel, 4, 109, 164, 8},
    {110, "Static", "By Palisade-Works", kCentredLabel, 4, 122, 164, 8},
    {111, "Static", "「クリップボード」を押すとコピーし、他に貼付出来ます", kCentredLabel, 4, 82,
     164, 8},
};

// The template's own fields: style, position, size, caption, font.
struct ExpectedDialog {
    int id;
    unsigned style;
    int x, y, width, height;
    const char* caption;
};
inline constexpr ExpectedDialog kMainDialog{1, 0x90C800C4, 0, 0, 289, 304, "Tilemark Ver1.01"};
inline constexpr ExpectedDialog kHelpDialog{2, 0x90C000C4, -1, 0, 172, 159, "Tilemark"};
inline constexpr char kDialogFont[] = "ＭＳ Ｐゴシック";
inline constexpr int kDialogFontPoints = 9;

}  // namespace tilemark::wine
