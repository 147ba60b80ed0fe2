/*
 * Checks that UserDefault, a single shared instance, writes every value type to its storage file
 * and reads each one back exactly, including binary data, Unicode text and a key with a trailing
 * space. The previous storage path is restored at the end so that later tests keep their own file.
 */
#include "engine/core/UserDefault.h"

#include "support/Fixtures.h"

#include <gtest/gtest.h>

using namespace engine;

TEST(UserDefaultTest, RoundTripsEveryTypeThroughTheFile)
{
    testsupport::TempDir dir;
    UserDefault* store = UserDefault::getInstance();
    const std::string previous = store->getStoragePath();
    store->setStorageFile(dir.file("prefs.ini"));

    // The bytes include zero, 255, a newline and '=', so the round trip covers values that could
    // break a line-oriented file.
    const std::vector<unsigned char> data{0, 1, 2, 255, '\n', '='};
    store->setBoolForKey("UserLogin", true);
    store->setIntegerForKey("LANGUAGE", 2);
    store->setFloatForKey("3DPARA_HEIGHT", 12.5f);
    store->setStringForKey("NickName", "Zoë 测试 = ; [x]");
    store->setDataForKey("Password", data);
    store->setIntegerForKey("PRINT_PARA_SRATIO ", 7);
    store->flush();

    // Switching files drops the in-memory values, so the later switch back can only get them by
    // reading prefs.ini.
    store->setStorageFile(dir.file("other.ini"));
    EXPECT_FALSE(store->hasKey("LANGUAGE"));
    store->setStorageFile(dir.file("prefs.ini")); // read back from the file

    EXPECT_TRUE(store->getBoolForKey("UserLogin"));
    EXPECT_EQ(store->getIntegerForKey("LANGUAGE", -1), 2);
    EXPECT_FLOAT_EQ(store->getFloatForKey("3DPARA_HEIGHT"), 12.5f);
    EXPECT_EQ(store->getStringForKey("NickName"), "Zoë 测试 = ; [x]");
    EXPECT_EQ(store->getDataForKey("Password"), data);
    EXPECT_EQ(store->getIntegerForKey("PRINT_PARA_SRATIO ", -1), 7);
    EXPECT_EQ(store->getIntegerForKey("PRINT_PARA_SRATIO", -1), -1); // the trailing space is part of the key
    EXPECT_EQ(store->getIntegerForKey("absent", -1), -1);
    EXPECT_EQ(store->getStringForKey("absent", "fallback"), "fallback");

    store->setStorageFile(previous);
}
