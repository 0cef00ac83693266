// The program's version: the banner, the info box and the profile's first line show it.
#pragma once
#include <string>
#include <string_view>

namespace platform {

constexpr std::string_view Version = "1.03";

// "WORTMAL  Version 1.03": printed at the end of a run and shown while files print from the shell.
inline std::string VersionBanner() { return "WORTMAL  Version " + std::string(Version); }

}  // namespace platform
