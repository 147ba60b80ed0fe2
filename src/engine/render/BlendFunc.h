#pragma once

namespace engine {

// Source and destination factors of GL blending (GL enum values).
struct BlendFunc {
    unsigned int src;
    unsigned int dst;

    static const BlendFunc ALPHA_PREMULTIPLIED;
    static const BlendFunc ALPHA_NON_PREMULTIPLIED;
    constexpr bool operator==(const BlendFunc&) const = default;
};

inline constexpr BlendFunc BlendFunc::ALPHA_PREMULTIPLIED{0x0001 /* GL_ONE */, 0x0303 /* GL_ONE_MINUS_SRC_ALPHA */};
inline constexpr BlendFunc BlendFunc::ALPHA_NON_PREMULTIPLIED{0x0302 /* GL_SRC_ALPHA */,
                                                              0x0303 /* GL_ONE_MINUS_SRC_ALPHA */};

} // namespace engine
