#include "dialog_template.h"

namespace {

const uint32_t kSetFont = 0x40;  // DS_SETFONT

// A resource number in the form "#128".
std::u16string Ordinal(unsigned number) {
    std::u16string text = u"#";
    for (char digit : std::to_string(number)) text += static_cast<char16_t>(digit);
    return text;
}

class Reader {
  public:
    Reader(const void* data, size_t size) : bytes(static_cast<const uint8_t*>(data)), size(size) {}

    bool ok() const { return good; }

    uint16_t Word() {
        if (at + 2 > size) {
            good = false;
            return 0;
        }
        uint16_t value = static_cast<uint16_t>(bytes[at] | bytes[at + 1] << 8);
        at += 2;
        return value;
    }
    uint32_t Dword() {
        uint32_t low = Word();
        return low | static_cast<uint32_t>(Word()) << 16;
    }
    int Short() { return static_cast<int16_t>(Word()); }
    std::u16string String() {
        std::u16string text;
        for (uint16_t c = Word(); good && c != 0; c = Word()) text += static_cast<char16_t>(c);
        return text;
    }
    // A name or, after 0xFFFF, a number; given back as "#number".
    std::u16string NameOrNumber() {
        uint16_t first = Word();
        if (first == 0) return u"";
        if (first == 0xFFFF) return Ordinal(Word());
        std::u16string rest = String();
        return static_cast<char16_t>(first) + rest;
    }
    void AlignToDword() { at = (at + 3) & ~size_t{3}; }
    void Skip(size_t count) {
        if (at + count > size) good = false;
        at += count;
    }

  private:
    const uint8_t* bytes;
    size_t size;
    size_t at = 0;
    bool good = true;
};

std::string ClassName(const std::u16string& name) {
    static const char* const predefined[] = {"button",  "edit",      "static",
                                             "listbox", "scrollbar", "combobox"};
    for (unsigned i = 0; i < 6; ++i) {
        if (name == Ordinal(0x80u + i)) return predefined[i];
    }
    std::string lower;
    for (char16_t c : name) {
        lower += static_cast<char>(c >= u'A' && c <= u'Z' ? c - u'A' + u'a' : c);
    }
    return lower;
}

}  // namespace

bool ParseDialogTemplate(const void* data, size_t size, DialogTemplate& parsed) {
    Reader in(data, size);
    parsed = DialogTemplate();
    parsed.style = in.Dword();
    if ((parsed.style & 0xFFFF) == 1 && (parsed.style >> 16) == 0xFFFF) {
        parsed.extended = true;
        return in.ok();
    }
    parsed.extendedStyle = in.Dword();
    int count = in.Word();
    parsed.x = in.Short();
    parsed.y = in.Short();
    parsed.width = in.Short();
    parsed.height = in.Short();
    parsed.menu = in.NameOrNumber();
    parsed.className = in.NameOrNumber();
    parsed.caption = in.String();
    if (parsed.style & kSetFont) {
        parsed.pointSize = in.Word();
        parsed.face = in.String();
    }
    for (int i = 0; i < count && in.ok(); ++i) {
        in.AlignToDword();
        TemplateItem item;
        item.style = in.Dword();
        item.extendedStyle = in.Dword();
        item.x = in.Short();
        item.y = in.Short();
        item.width = in.Short();
        item.height = in.Short();
        item.id = in.Word();
        item.className = ClassName(in.NameOrNumber());
        item.text = in.NameOrNumber();
        in.Skip(in.Word());
        parsed.items.push_back(item);
    }
    return in.ok();
}
