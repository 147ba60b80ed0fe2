#pragma once

#include "fakecloud/FakeCloud.h"
#include "support/MemorySecretStore.h"
#include "support/Fixtures.h"

#include "cloud/CloudTransport.h"
#include "cloud/SecretStore.h"
#include "engine/core/UserDefault.h"

#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace cloudtest {

// A test against the loopback service: the preferences in a file of the test, "CLOUD_HOST" and
// "CLOUD_CA_FILE" pointing at the service, an in-memory secret store and an empty session.
class CloudServiceTest : public testing::Test {
protected:
    void SetUp() override
    {
        preferences().setStorageFile(folder.file("preferences.ini"));
        preferences().setStringForKey("CLOUD_HOST", service->host());
        preferences().setStringForKey("CLOUD_CA_FILE", fakecloud::TestCertificates::instance().caFile().toStdString());
        auto store = std::make_unique<testsupport::MemorySecretStore>();
        secrets = store.get();
        cloud::setSecretStore(std::move(store));
        cloud::clearSession();
        service->addAccount("ann@example.com", "secret1", "Ann");
    }

    void TearDown() override
    {
        cloud::clearSession();
        cloud::setIdleTimeout(std::chrono::seconds(30));
    }

    static engine::UserDefault& preferences() { return *engine::UserDefault::getInstance(); }

    // Spins the event loop until the condition holds (at most 10 s).
    template <typename Condition>
    static bool waitFor(Condition condition)
    {
        return QTest::qWaitFor(condition, 10000);
    }

    testsupport::TempDir folder;
    std::unique_ptr<fakecloud::FakeCloud> service = std::make_unique<fakecloud::FakeCloud>();
    testsupport::MemorySecretStore* secrets = nullptr;
};

} // namespace cloudtest
