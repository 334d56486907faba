/*
 * Converts text to numbers and bytes, reads file versions and locates driver files. The functions
 * keep no state between calls, and a failed lookup or conversion shows in the result as an empty
 * text, a lower count or -1. HexDigitValue is the digit test behind both HexTextToBytes and
 * IsHexText, and WindowsFolder supplies the root that FindDriverFile searches.
 */
#include "core/Uutility.h"

#include "core/ExePath.h"
#include "platform/VersionInfo.h"
#include "vcl/Classes.h"
#include "vcl/SysUtils.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

int HexDigitValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

void ConvertLineBreaks(AnsiString& text) {
    // Pos counts from 1, so 0 means no pair is left. The inserted line feed cannot form a new pair
    // with its neighbours, so the loop ends.
    for (int at = text.Pos("\\n"); at > 0; at = text.Pos("\\n")) {
        text.Delete(at, 2);
        text.Insert("\n", at);
    }
}

int StrToIntArray(const AnsiString& text, int* values, int capacity) {
    int count = 0;
    TStringList items;
    items.SetCommaText(text);
    for (int i = 0; i < items.Count() && count < capacity; ++i) {
        // count advances only on success, so a rejected item leaves its slot to the next: "4,x,7"
        // with capacity 3 stores 4 and 7 and returns 2.
        if (TryStrToInt(items[i], values[count]))
            ++count;
    }
    return count;
}

AnsiString GetFileVersionText(const AnsiString& path, int parts) {
    DWORD handle = 0;
    const DWORD size = GetFileVersionInfoSize(path.c_str(), &handle);
    if (size == 0)
        return AnsiString();
    std::vector<char> block(size);
    if (!GetFileVersionInfo(path.c_str(), handle, size, block.data()))
        return AnsiString();
    void* value = nullptr;
    UINT length = 0;
    if (!VerQueryValue(block.data(), "\\", &value, &length) || value == nullptr ||
        length < sizeof(VS_FIXEDFILEINFO))
        return AnsiString();
    // This points into block, which must outlive the reads below. Each 32-bit half packs two
    // numbers, the higher first: 0x00020005 in dwFileVersionMS gives major 2, minor 5.
    const auto* fixed = static_cast<const VS_FIXEDFILEINFO*>(value);
    const int major = HIWORD(fixed->dwFileVersionMS);
    const int minor = LOWORD(fixed->dwFileVersionMS);
    const int release = HIWORD(fixed->dwFileVersionLS);
    const int build = LOWORD(fixed->dwFileVersionLS);
    switch (parts) {
    case 1:
        return AnsiString::Fmt("%d", major);
    case 2:
        return AnsiString::Fmt("%d.%d", major, minor);
    case 3:
        return AnsiString::Fmt("%d.%d.%d", major, minor, release);
    default:
        return AnsiString::Fmt("%d.%d.%d.%d", major, minor, release, build);
    }
}

AnsiString WindowsFolder() {
    const char* folder = std::getenv("TORVANE_WINDIR");
    if (folder != nullptr && *folder != '\0')
        return AnsiString(folder);
    const AnsiString exeFolder = PathFolder(ExecutableFileName());
    // Drops the closing separator, since FindDriverFile adds its own.
    return exeFolder.SubString(1, exeFolder.Length() - 1);
}

AnsiString FindDriverFile(const AnsiString& relativePath) {
    std::string path = relativePath.str();
    std::replace(path.begin(), path.end(), '\\', '/');
    const AnsiString windows = WindowsFolder() + "/";
    const AnsiString direct = windows + AnsiString(path);
    if (FileExists(direct))
        return direct;
    // Only the file name is kept here, so System32\DRIVERS\a.sys can still be found as
    // System32/Drivers/a.sys.
    const AnsiString inDrivers = windows + "System32/Drivers/" + PathFileName(AnsiString(path));
    if (FileExists(inDrivers))
        return inDrivers;
    return AnsiString();
}

int HexTextToBytes(const AnsiString& text, std::uint8_t* out, std::size_t outSize) {
    std::size_t count = 0;
    const std::string& s = text.str();
    for (std::size_t i = 0; i + 1 < s.size() && count < outSize; i += 2) {
        int value = 0;
        for (std::size_t j = i; j < i + 2; ++j) {
            const int digit = HexDigitValue(s[j]);
            // Ends this pair only; the value so far is still stored, so "4G" gives 4 and "G4"
            // gives 0.
            if (digit < 0)
                break;
            value = value * 16 + digit;
        }
        out[count++] = static_cast<std::uint8_t>(value);
    }
    return static_cast<int>(count);
}

bool IsHexText(const AnsiString& text) {
    for (const char c : text.str()) {
        if (HexDigitValue(c) < 0)
            return false;
    }
    return true;
}
