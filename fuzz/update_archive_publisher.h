// The publisher key update_archive_fuzz trusts, shared with its seed maker.
#pragma once

#include <string>

#include "tools/sign_update/update_signer.h"

namespace fuzzing {

inline const signer::KeyPair& UpdateArchivePublisher()
{
    static const signer::KeyPair pair = signer::KeyPairFromSeed(std::string(32, '\x5a'));
    return pair;
}

// The month the target installs.
inline constexpr const char* kUpdateArchiveMonth = "200711";

}  // namespace fuzzing
