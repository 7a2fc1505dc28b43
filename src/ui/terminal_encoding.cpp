#include "ui/terminal_encoding.h"

#include <windows.h>

#ifdef _WIN32
#include <cstdlib>
#include <cstring>
#else
#include <iconv.h>

#include <cerrno>
#endif

namespace {

#ifdef _WIN32

UINT CodePageOf(const std::string& encoding) {
    if (encoding == "UTF-8" || encoding == "UTF8") return CP_UTF8;
    if (encoding.size() > 2 && (encoding[0] == 'C' || encoding[0] == 'c') &&
        (encoding[1] == 'P' || encoding[1] == 'p')) {
        return static_cast<UINT>(std::strtoul(encoding.c_str() + 2, nullptr, 10));
    }
    return 0;
}

// Through UTF-16; strict conversions fail on anything without a target form.
bool Convert(const std::string& text, UINT from, UINT to, bool strict, std::string& converted) {
    converted.clear();
    if (text.empty()) return true;
    if (!from || !to) return false;
    int length = static_cast<int>(text.size());
    int wide = MultiByteToWideChar(from, strict ? MB_ERR_INVALID_CHARS : 0, text.data(), length,
                                   nullptr, 0);
    if (wide <= 0) return false;
    std::wstring utf16(static_cast<size_t>(wide), L'\0');
    MultiByteToWideChar(from, strict ? MB_ERR_INVALID_CHARS : 0, text.data(), length, &utf16[0],
                        wide);
    // UTF-8 takes no default character and cannot report a loss.
    BOOL lost = FALSE;
    bool canReport = to != CP_UTF8;
    int bytes = WideCharToMultiByte(to, 0, utf16.data(), wide, nullptr, 0,
                                    canReport ? "?" : nullptr, canReport ? &lost : nullptr);
    if (bytes <= 0) return false;
    converted.assign(static_cast<size_t>(bytes), '\0');
    WideCharToMultiByte(to, 0, utf16.data(), wide, &converted[0], bytes, canReport ? "?" : nullptr,
                        canReport ? &lost : nullptr);
    return !(strict && lost);
}

#else

const char kLibraryEncoding[] = "CP932";

class Converter {
  public:
    Converter(const char* to, const char* from) : descriptor(iconv_open(to, from)) {}
    ~Converter() {
        if (Usable()) iconv_close(descriptor);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    bool Usable() const { return descriptor != reinterpret_cast<iconv_t>(-1); }

    // Converts all of text; an unconvertible character fails a strict
    // conversion and becomes "?" otherwise.
    bool Run(const std::string& text, bool strict, std::string& converted) {
        converted.clear();
        char* in = const_cast<char*>(text.data());
        size_t inLeft = text.size();
        char buffer[256];
        while (inLeft > 0) {
            char* out = buffer;
            size_t outLeft = sizeof buffer;
            size_t result = iconv(descriptor, &in, &inLeft, &out, &outLeft);
            converted.append(buffer, static_cast<size_t>(out - buffer));
            if (result != static_cast<size_t>(-1) || errno == E2BIG) continue;
            if (strict) return false;
            // Skip the whole character that could not be converted.
            size_t skip = (inLeft >= 2 && IsDBCSLeadByte(static_cast<BYTE>(*in))) ? 2 : 1;
            in += skip;
            inLeft -= skip;
            converted += '?';
        }
        char* out = buffer;
        size_t outLeft = sizeof buffer;
        iconv(descriptor, nullptr, nullptr, &out, &outLeft);
        converted.append(buffer, static_cast<size_t>(out - buffer));
        return true;
    }

  private:
    iconv_t descriptor;
};

#endif

}  // namespace

std::string ToTerminalEncoding(const std::string& text, const std::string& encoding) {
    std::string converted;
#ifdef _WIN32
    if (!Convert(text, 932, CodePageOf(encoding), false, converted)) return text;
#else
    Converter converter(encoding.c_str(), kLibraryEncoding);
    if (!converter.Usable()) return text;
    converter.Run(text, false, converted);
#endif
    return converted;
}

bool FromTerminalEncoding(const std::string& text, const std::string& encoding,
                          std::string& converted) {
#ifdef _WIN32
    return Convert(text, CodePageOf(encoding), 932, true, converted);
#else
    Converter converter(kLibraryEncoding, encoding.c_str());
    return converter.Usable() && converter.Run(text, true, converted);
#endif
}
