#include "subcommands/gen_cmake/platform.h"

namespace vandrel {

PlatformClass platform_class(const TargetPlatform& platform) {
    if (!platform.known_target) return PlatformClass::Other;
    const KnownTarget& target = *platform.known_target;
    if (target.os == TargetOs::Macos) return PlatformClass::Macos;
    if (target.os != TargetOs::Windows) return PlatformClass::Other;
    if (target.env == TargetEnv::Msvc) return PlatformClass::WindowsMsvc;
    if (target.env == TargetEnv::Gnu) return PlatformClass::WindowsGnu;
    return PlatformClass::Other;
}

}  // namespace vandrel
