#include "box_user.h"

#include "dialog_driver.h"
#include "ui/messages.h"

namespace {

struct StaticSearch {
    std::string text;
    HICON icon = nullptr;
};

BOOL CALLBACK ReadStatic(HWND child, LPARAM parameter) {
    auto* search = reinterpret_cast<StaticSearch*>(parameter);
    char className[32];
    if (!GetClassNameA(child, className, sizeof className) || lstrcmpiA(className, "Static") != 0) {
        return TRUE;
    }
    if (auto icon = reinterpret_cast<HICON>(SendMessageA(child, STM_GETICON, 0, 0))) {
        search->icon = icon;
    }
    std::string text = WindowText(child);
    if (!text.empty()) search->text = text;
    return TRUE;
}

StaticSearch ReadBox(HWND box) {
    StaticSearch search;
    EnumChildWindows(box, ReadStatic, reinterpret_cast<LPARAM>(&search));
    return search;
}

}  // namespace

std::string MessageBoxText(HWND box) {
    return ReadBox(box).text;
}

LPCSTR MessageBoxIcon(HWND box) {
    HICON icon = ReadBox(box).icon;
    for (LPCSTR known : {IDI_WARNING, IDI_INFORMATION, IDI_QUESTION, IDI_ERROR}) {
        if (icon && icon == LoadIconA(nullptr, known)) return known;
    }
    return nullptr;
}

BoxUser::BoxUser(int button) : thread([this, button] { Watch(button); }) {}

const std::vector<SeenBox>& BoxUser::Stop() {
    stopping = true;
    if (thread.joinable()) thread.join();
    return seen;
}

void BoxUser::Watch(int button) {
    while (!stopping) {
        HWND box = WaitForDialog(kBoxCaption, 20);
        if (!box) continue;
        SeenBox found;
        found.text = MessageBoxText(box);
        found.owner = GetWindow(box, GW_OWNER);
        found.icon = MessageBoxIcon(box);
        found.hasOk = GetDlgItem(box, IDOK) != nullptr;
        found.hasYesAndNo = GetDlgItem(box, IDYES) && GetDlgItem(box, IDNO);
        seen.push_back(found);
        PressButton(box, button);
        WaitUntilClosed(box);
    }
}
