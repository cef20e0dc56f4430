// Access to the embedded image; the bytes themselves are in the source generated at build time.
#include "update/firmware_image.h"

namespace update {

namespace embedded {
extern const unsigned char kFirmwareImage[];
extern const std::size_t kFirmwareImageSize;
}  // namespace embedded

std::span<const std::uint8_t> firmware_image() {
    return {reinterpret_cast<const std::uint8_t*>(embedded::kFirmwareImage),
            embedded::kFirmwareImageSize};
}

}  // namespace update
