// What the inputs' opens are while a test watches them.
#pragma once

#include <functional>
#include <string>

#include "util/input_file.h"

// Calls onOpen with the path of every input opened while it lives.
class OpenWatch {
  public:
    explicit OpenWatch(std::function<void(const std::string&)> onOpen) {
        Callback() = std::move(onOpen);
        WatchInputOpens([](const char* path) { Callback()(path); });
    }
    ~OpenWatch() {
        WatchInputOpens(nullptr);
        Callback() = nullptr;
    }
    OpenWatch(const OpenWatch&) = delete;
    OpenWatch& operator=(const OpenWatch&) = delete;

  private:
    static std::function<void(const std::string&)>& Callback() {
        static std::function<void(const std::string&)> callback;
        return callback;
    }
};
