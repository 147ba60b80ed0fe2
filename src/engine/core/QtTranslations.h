#pragma once

#include <string>

namespace engine {

// Shows Qt's own texts (standard dialogs, the colour picker, message box buttons) in the language of `locale`
// ("zh_CN", "ja"), from the translations of the system's Qt; "en" is Qt's own language and needs none.
// Replaces the translations chosen before. False when the system has none for the locale: Qt's texts are
// then English.
bool useQtTranslations(const std::string& locale);

} // namespace engine
