// Opens addresses and files with the desktop's associated program.
#pragma once

#include "platform/opener.h"

namespace platform {

class QtOpener final : public Opener {
public:
    void OpenUrl(std::string_view address) override;
    bool OpenFile(const std::filesystem::path& file) override;
};

}  // namespace platform
