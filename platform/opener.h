// Hands a document or an address to the desktop's associated program. Never a
// shell, never a command line built from text.
#pragma once

#include <filesystem>
#include <string_view>

namespace platform {

class Opener {
public:
    virtual ~Opener() = default;
    // An http, https or mailto address (Windows-1252 bytes).
    virtual void OpenUrl(std::string_view address) = 0;
    // A local file; false when the desktop has no program that takes it.
    virtual bool OpenFile(const std::filesystem::path& file) = 0;
};

}  // namespace platform
