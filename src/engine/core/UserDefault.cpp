/*
 * Stores preferences for the singleton in a QSettings INI file. Each accessor takes _mutex, maps
 * the key through storedKey and reads or writes one value. Getters return the default when the key
 * is absent or will not convert. Floats are stored and read back as doubles. setStorageFile swaps
 * the QSettings under the same lock, after syncing the old one.
 */
#include "UserDefault.h"

#include <QByteArray>
#include <QSettings>
#include <QString>

namespace engine {

namespace {

// QSettings treats '/' and '\' as group separators and trims blanks around INI keys, so keys are
// stored percent-encoded and read back unchanged.
QString storedKey(const std::string& key)
{
    // Percent-encoding turns '/' into "%2F" and a space into "%20", so "a/b " stays one key with
    // its blank; the output is ASCII, so Latin-1 decoding keeps it as is.
    return QString::fromLatin1(QByteArray::fromStdString(key).toPercentEncoding());
}

} // namespace

UserDefault* UserDefault::getInstance()
{
    // A function-local static is built on the first call, and C++11 makes that initialisation
    // thread-safe.
    static UserDefault instance;
    return &instance;
}

UserDefault::UserDefault()
    : _settings(std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, "Lumarix", "Lumarix"))
{
}

UserDefault::~UserDefault() = default;

bool UserDefault::getBoolForKey(const std::string& key, bool defaultValue)
{
    std::lock_guard lock(_mutex);
    // When the key is absent, value() hands back the default wrapped in a QVariant.
    return _settings->value(storedKey(key), defaultValue).toBool();
}

int UserDefault::getIntegerForKey(const std::string& key, int defaultValue)
{
    std::lock_guard lock(_mutex);
    bool ok = false;
    // ok is false for a missing key or text that is not an integer, so a stored 0 can be told
    // apart from nothing stored.
    const int value = _settings->value(storedKey(key)).toInt(&ok);
    return ok ? value : defaultValue;
}

float UserDefault::getFloatForKey(const std::string& key, float defaultValue)
{
    // Routed through the double getter, so values set as float or double share one stored form.
    return static_cast<float>(getDoubleForKey(key, defaultValue));
}

double UserDefault::getDoubleForKey(const std::string& key, double defaultValue)
{
    std::lock_guard lock(_mutex);
    bool ok = false;
    const double value = _settings->value(storedKey(key)).toDouble(&ok);
    return ok ? value : defaultValue;
}

std::string UserDefault::getStringForKey(const std::string& key, const std::string& defaultValue)
{
    std::lock_guard lock(_mutex);
    const QVariant value = _settings->value(storedKey(key));
    // isValid is false only for a missing key; a stored value of any other type is turned into
    // text.
    return value.isValid() ? value.toString().toStdString() : defaultValue;
}

std::vector<unsigned char> UserDefault::getDataForKey(const std::string& key,
                                                      const std::vector<unsigned char>& defaultValue)
{
    std::lock_guard lock(_mutex);
    const QVariant value = _settings->value(storedKey(key));
    if (!value.isValid())
        return defaultValue;
    const QByteArray bytes = value.toByteArray();
    // Copies the bytes one by one into the vector.
    return {bytes.begin(), bytes.end()};
}

void UserDefault::setBoolForKey(const std::string& key, bool value)
{
    std::lock_guard lock(_mutex);
    _settings->setValue(storedKey(key), value);
}

void UserDefault::setIntegerForKey(const std::string& key, int value)
{
    std::lock_guard lock(_mutex);
    _settings->setValue(storedKey(key), value);
}

void UserDefault::setFloatForKey(const std::string& key, float value)
{
    // Widened to double, so getDoubleForKey reads the same value back.
    setDoubleForKey(key, static_cast<double>(value));
}

void UserDefault::setDoubleForKey(const std::string& key, double value)
{
    std::lock_guard lock(_mutex);
    _settings->setValue(storedKey(key), value);
}

void UserDefault::setStringForKey(const std::string& key, const std::string& value)
{
    std::lock_guard lock(_mutex);
    _settings->setValue(storedKey(key), QString::fromStdString(value));
}

void UserDefault::setDataForKey(const std::string& key, const std::vector<unsigned char>& value)
{
    std::lock_guard lock(_mutex);
    // The raw bytes are wrapped as a QByteArray so they are stored as binary data, not text.
    _settings->setValue(storedKey(key),
                        QByteArray(reinterpret_cast<const char*>(value.data()), static_cast<qsizetype>(value.size())));
}

bool UserDefault::hasKey(const std::string& key)
{
    std::lock_guard lock(_mutex);
    // Looks up the encoded key, so the lookup matches what the setters wrote.
    return _settings->contains(storedKey(key));
}

void UserDefault::deleteValueForKey(const std::string& key)
{
    std::lock_guard lock(_mutex);
    _settings->remove(storedKey(key));
}

void UserDefault::flush()
{
    std::lock_guard lock(_mutex);
    // Writes pending changes to the file and rereads changes made by others.
    _settings->sync();
}

std::string UserDefault::getStoragePath()
{
    std::lock_guard lock(_mutex);
    // The path of the INI file in use.
    return _settings->fileName().toStdString();
}

void UserDefault::setStorageFile(const std::string& path)
{
    std::lock_guard lock(_mutex);
    // Syncing first sends pending writes to the old file. The new store reads the given path
    // directly, with no organisation or application scope.
    _settings->sync();
    _settings = std::make_unique<QSettings>(QString::fromStdString(path), QSettings::IniFormat);
}

} // namespace engine
