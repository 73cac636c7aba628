#include "windows/save_bitmap_file.h"

#include <windows.h>

#include <cwchar>
#include <memory>
#include <new>

#include "encoder/grid_view_of.h"
#include "render/bmp_writer.h"
#include "windows/render_request.h"

namespace tilemark {

namespace {

// Writes all bytes to a new file that nobody else may open meanwhile; false on any failure.
bool writeWhole(const wchar_t* path, const std::uint8_t* data, std::size_t size) {
    const HANDLE file =
        CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    bool written = true;
    while (written && size > 0) {
        const DWORD chunk = size > 0x40000000 ? 0x40000000 : static_cast<DWORD>(size);
        DWORD done = 0;
        written = WriteFile(file, data, chunk, &done, nullptr) && done == chunk;
        data += done;
        size -= done;
    }
    written = FlushFileBuffers(file) && written;
    return CloseHandle(file) && written;
}

}  // namespace

bool saveBitmapFile(const ModuleGrid& grid, int size, int cellSize, const wchar_t* path) {
    const long long bytes = bmpFileBytes(pictureSide(size, cellSize, kMarginModules));
    const std::unique_ptr<std::uint8_t[]> picture(
        new (std::nothrow) std::uint8_t[static_cast<std::size_t>(bytes)]);
    if (!picture) return false;
    const std::size_t built = buildBmp(gridViewOf(grid, size), cellSize, kMarginModules,
                                       picture.get(), static_cast<std::size_t>(bytes));
    if (built != static_cast<std::size_t>(bytes)) return false;

    // Replacing would succeed over a read-only file where writing it would not: refuse it.
    const DWORD attributes = GetFileAttributesW(path);
    if (attributes != INVALID_FILE_ATTRIBUTES &&
        (attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)) != 0) {
        return false;
    }

    // The temporary file lives in the target's folder (separator kept: "Z:\" is a folder,
    // "Z:" a drive's current one), so the final rename never copies.
    wchar_t folder[MAX_PATH] = {};
    const std::size_t length = std::wcslen(path);
    if (length >= MAX_PATH) return false;
    std::wmemcpy(folder, path, length);
    wchar_t* slash = std::wcsrchr(folder, L'\\');
    if (wchar_t* other = std::wcsrchr(folder, L'/'); other > slash) slash = other;
    if (slash == nullptr) {
        folder[0] = L'.';
        folder[1] = L'\0';
    } else {
        slash[1] = L'\0';
    }
    wchar_t temporary[MAX_PATH] = {};
    if (GetTempFileNameW(folder, L"tmk", 0, temporary) == 0) return false;

    if (!writeWhole(temporary, picture.get(), built) ||
        !MoveFileExW(temporary, path, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        DeleteFileW(temporary);
        return false;
    }
    return true;
}

}  // namespace tilemark
