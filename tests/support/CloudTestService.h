#pragma once

#include "fakecloud/FakeCloud.h"
#include "support/Fixtures.h"
#include "support/MemorySecretStore.h"

#include "cloud/CloudMessages.h"
#include "cloud/CloudTransport.h"
#include "cloud/SecretStore.h"
#include "engine/core/UserDefault.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

namespace cloudtest {

// The program pointed at the loopback service while it lives: the preferences in a file of its own,
// "CLOUD_HOST" and "CLOUD_CA_FILE" naming the service and its CA, an in-memory secret store, an empty
// session, and one account ("ann@example.com", "secret1", nick name "Ann").
struct LoopbackCloud {
    LoopbackCloud()
    {
        engine::UserDefault& preferences = *engine::UserDefault::getInstance();
        preferences.setStringForKey("CLOUD_HOST", service->host());
        preferences.setStringForKey("CLOUD_CA_FILE", fakecloud::TestCertificates::instance().caFile().toStdString());
        auto store = std::make_unique<testsupport::MemorySecretStore>();
        secrets = store.get();
        cloud::setSecretStore(std::move(store));
        cloud::clearSession();
        service->addAccount("ann@example.com", "secret1", "Ann");
    }
    ~LoopbackCloud()
    {
        cloud::clearSession();
        cloud::setIdleTimeout(std::chrono::seconds(30));
        cloud::setRequestDeadlines(std::chrono::seconds(60), std::chrono::seconds(300));
    }
    LoopbackCloud(const LoopbackCloud&) = delete;
    LoopbackCloud& operator=(const LoopbackCloud&) = delete;

    testsupport::TempDir folder;
    testsupport::PreferencesFile preferencesFile{folder.file("preferences.ini")};
    std::unique_ptr<fakecloud::FakeCloud> service = std::make_unique<fakecloud::FakeCloud>();
    testsupport::MemorySecretStore* secrets = nullptr;
};

// Spins the event loop until the condition holds (at most a minute: the largest replies of the tests take
// tens of seconds under the sanitizers on a busy machine; a condition that holds ends the wait at once).
template <typename Condition>
bool waitFor(Condition condition)
{
    return QTest::qWaitFor(condition, 60000);
}

// Whether every request of the program has ended, dropped or answered, and its reply is gone: the
// network manager's replies are its children until then.
inline bool noReplyInFlight()
{
    return cloud::networkManager().findChildren<QNetworkReply*>().isEmpty();
}

// Logs in to the loopback service as the account "ann@example.com", so that the session cookie is set.
inline bool logInAsAnn()
{
    cloud::CloudRequests owner;
    bool loggedIn = false;
    owner.post(cloud::PATH_LOGIN, QByteArray::fromStdString(cloud::loginBody("ann@example.com", "secret1")),
               [&](const cloud::CloudReply& reply) { loggedIn = reply.httpStatus == 200; });
    return waitFor([&] { return loggedIn; });
}

// A test against the loopback service.
class CloudServiceTest : public testing::Test {
protected:
    static engine::UserDefault& preferences() { return *engine::UserDefault::getInstance(); }
    template <typename Condition>
    static bool waitFor(Condition condition)
    {
        return cloudtest::waitFor(condition);
    }

    LoopbackCloud loopback;
    testsupport::TempDir& folder = loopback.folder;
    fakecloud::FakeCloud* service = loopback.service.get();
    testsupport::MemorySecretStore*& secrets = loopback.secrets;
};

} // namespace cloudtest
