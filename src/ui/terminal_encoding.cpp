#include "ui/terminal_encoding.h"

#include <windows.h>

#include "util/printable_name.h"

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

// Through UTF-16; fails on anything without a target form.
bool Convert(const std::string& text, UINT from, UINT to, std::string& converted) {
    converted.clear();
    if (text.empty()) return true;
    if (!from || !to) return false;
    int length = static_cast<int>(text.size());
    int wide = MultiByteToWideChar(from, MB_ERR_INVALID_CHARS, text.data(), length, nullptr, 0);
    if (wide <= 0) return false;
    std::wstring utf16(static_cast<size_t>(wide), L'\0');
    MultiByteToWideChar(from, MB_ERR_INVALID_CHARS, text.data(), length, &utf16[0], wide);
    // UTF-8 takes no default character and cannot report a loss; the
    // others take no look-alike ("A" for "Ａ") either, which is a loss too.
    BOOL lost = FALSE;
    bool canReport = to != CP_UTF8;
    const DWORD flags = canReport ? WC_NO_BEST_FIT_CHARS : 0;
    int bytes = WideCharToMultiByte(to, flags, utf16.data(), wide, nullptr, 0,
                                    canReport ? "?" : nullptr, canReport ? &lost : nullptr);
    if (bytes <= 0) return false;
    converted.assign(static_cast<size_t>(bytes), '\0');
    WideCharToMultiByte(to, flags, utf16.data(), wide, &converted[0], bytes,
                        canReport ? "?" : nullptr, canReport ? &lost : nullptr);
    return !lost;
}

// For display: a character without a form in the target written as the
// escapes of its bytes; the whole text at once when all of it converts.
bool ConvertShown(const std::string& text, UINT to, std::string& converted) {
    if (Convert(text, 932, to, converted)) return true;
    if (!to) return false;
    converted.clear();
    std::string character;
    for (size_t at = 0; at < text.size();) {
        const size_t bytes = PrintedCharacterBytes(text, at);
        if (!Convert(text.substr(at, bytes), 932, to, character)) {
            // The escapes are ASCII, which every terminal encoding holds.
            character = OctalEscapes(&text[at], bytes);
        }
        converted += character;
        at += bytes;
    }
    return true;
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
    // conversion and is written as the escapes of its bytes otherwise.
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
            // The character that could not be converted, and no more: a
            // lead byte before a byte that cannot trail is one alone.
            const size_t at = static_cast<size_t>(in - text.data());
            const size_t skip = PrintedCharacterBytes(text, at);
            // The escapes are ASCII, written in the initial shift state.
            Finish(converted);
            converted += OctalEscapes(in, skip);
            in += skip;
            inLeft -= skip;
        }
        Finish(converted);
        return true;
    }

  private:
    // Back to the initial shift state of a stateful encoding.
    void Finish(std::string& converted) {
        char buffer[16];
        char* out = buffer;
        size_t outLeft = sizeof buffer;
        iconv(descriptor, nullptr, nullptr, &out, &outLeft);
        converted.append(buffer, static_cast<size_t>(out - buffer));
    }

    iconv_t descriptor;
};

#endif

}  // namespace

std::string ToTerminalEncoding(const std::string& text, const std::string& encoding) {
    std::string converted;
#ifdef _WIN32
    if (!ConvertShown(text, CodePageOf(encoding), converted)) return text;
#else
    Converter converter(encoding.c_str(), kLibraryEncoding);
    if (!converter.Usable()) return text;
    converter.Run(text, false, converted);
#endif
    return converted;
}

std::string EscapedWithoutForm(const std::string& text, const std::string& encoding) {
#ifdef _WIN32
    const UINT to = CodePageOf(encoding);
    if (!to) return text;
    const auto hasForm = [to](const std::string& character) {
        std::string converted;
        return Convert(character, 932, to, converted);
    };
#else
    Converter converter(encoding.c_str(), kLibraryEncoding);
    if (!converter.Usable()) return text;
    const auto hasForm = [&converter](const std::string& character) {
        std::string converted;
        return converter.Run(character, true, converted);
    };
#endif
    std::string kept;
    for (size_t at = 0; at < text.size();) {
        const size_t bytes = PrintedCharacterBytes(text, at);
        const std::string character = text.substr(at, bytes);
        kept += hasForm(character) ? character : OctalEscapes(character.data(), bytes);
        at += bytes;
    }
    return kept;
}

bool FromTerminalEncoding(const std::string& text, const std::string& encoding,
                          std::string& converted) {
#ifdef _WIN32
    return Convert(text, CodePageOf(encoding), 932, converted);
#else
    Converter converter(kLibraryEncoding, encoding.c_str());
    return converter.Usable() && converter.Run(text, true, converted);
#endif
}
