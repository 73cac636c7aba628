// The program's own Japanese texts: messages, captions and the formats of the box entries and
// result labels. Wide strings, so they reach the wide-character Windows calls unconverted.
#pragma once

namespace tilemark::texts {

// Message boxes: text, then caption.
inline constexpr wchar_t kEmptyText[] = L"文字の入れて下さい";
inline constexpr wchar_t kNotShiftJis[] = L"Shift_JISで表せない文字があります";
inline constexpr wchar_t kTooLong[] = L"文字が長すぎます（255バイトまで）";
inline constexpr wchar_t kInputMistake[] = L"操作ミス";
inline constexpr wchar_t kNameTooLong[] = L"ファイル名が長すぎます";
inline constexpr wchar_t kMultiLinePaste[] = L"改行を含む文字列は貼り付けられません";

inline constexpr wchar_t kGenerationFailed[] = L"QR-Codeを表示不可！";
inline constexpr wchar_t kSettingsMistake[] = L"設定ミス";

inline constexpr wchar_t kSaved[] = L"ＢＭＰファイルに保存完了";
inline constexpr wchar_t kSaveFailed[] = L"ＢＭＰファイルの保存に失敗しました";
inline constexpr wchar_t kFileSave[] = L"ファイル保存";

// Save dialog.
inline constexpr wchar_t kSaveTitle[] = L"ファイルの保存";
inline constexpr wchar_t kUntitledFile[] = L"無題.bmp";
// Pairs of shown name and pattern, each zero-terminated, closed by an empty text.
inline constexpr wchar_t kSaveFilter[] = L"Bitmapﾌｧｲﾙ(*.bmp)\0*.bmp\0AllFile(*.*)\0*.*\0";

// Selection boxes and result labels.
inline constexpr const wchar_t* kLevelEntries[] = {L"0:7%", L"1:15%", L"2:25%", L"3:30%"};
inline constexpr wchar_t kAutomatic[] = L"0:自動";
inline constexpr wchar_t kNumberFormat[] = L"%d";
inline constexpr wchar_t kCellFormat[] = L"%02d×%02d";
inline constexpr wchar_t kVersionUsedFormat[] = L"実ｻｲｽﾞ=%d";
inline constexpr wchar_t kMaskUsedFormat[] = L"実ﾊﾟﾀｰﾝ=%d";

}  // namespace tilemark::texts
