/*
 * Maps the system locale's language, as Qt reports it, onto the engine's LanguageType values.
 */
#include "Application.h"

#include <QLocale>

namespace engine {

LanguageType Application::getCurrentLanguage()
{
    switch (QLocale::system().language()) {
    case QLocale::English: return LanguageType::ENGLISH;
    case QLocale::Chinese: return LanguageType::CHINESE;
    case QLocale::Japanese: return LanguageType::JAPANESE;
    case QLocale::French: return LanguageType::FRENCH;
    case QLocale::German: return LanguageType::GERMAN;
    case QLocale::Spanish: return LanguageType::SPANISH;
    case QLocale::Italian: return LanguageType::ITALIAN;
    case QLocale::Korean: return LanguageType::KOREAN;
    case QLocale::Russian: return LanguageType::RUSSIAN;
    // Any other language, QLocale::C included, gives OTHER; regions are ignored, so both en_US and
    // en_GB give ENGLISH.
    default: return LanguageType::OTHER;
    }
}

} // namespace engine
