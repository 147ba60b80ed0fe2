#pragma once

namespace engine {

enum class LanguageType { ENGLISH, CHINESE, JAPANESE, FRENCH, GERMAN, SPANISH, ITALIAN, KOREAN, RUSSIAN, OTHER };

// Facts about the running application and its system.
class Application {
public:
    // The system's language, from its locale.
    static LanguageType getCurrentLanguage();
};

} // namespace engine
