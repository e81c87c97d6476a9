#pragma once

// A platform that shows paths the way a Linux host does: "C:\a\b\" is seen as "/a/b/" and typed
// as "/a/b/"; every other text (location words, variables) passes unchanged. Everything else is
// the wrapped platform's.

#include <algorithm>
#include <string>
#include <string_view>

#include "support/StubPlatform.h"

namespace tidora {

class HostPathPlatform : public ForwardingPlatform {
public:
    using ForwardingPlatform::ForwardingPlatform;

    std::string displayPath(std::string_view path) override {
        if (path.substr(0, 3) != "C:\\") {
            return std::string(path);
        }
        std::string shown = "/" + std::string(path.substr(3));
        std::replace(shown.begin(), shown.end(), '\\', '/');
        return shown;
    }

    std::string pathFromUser(std::string_view text) override {
        if (text.substr(0, 1) != "/") {
            return std::string(text);
        }
        std::string stored = "C:\\" + std::string(text.substr(1));
        std::replace(stored.begin(), stored.end(), '/', '\\');
        return stored;
    }
};

}  // namespace tidora
