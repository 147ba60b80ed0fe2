#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace cloud {

// Where account passwords are kept: the system keyring in the program, an in-memory store in tests.
// Results arrive through the callbacks, possibly later on the main thread.
class SecretStore {
public:
    using ReadDone = std::function<void(std::optional<std::string> secret)>;
    using WriteDone = std::function<void(bool stored)>;

    virtual ~SecretStore() = default;

    virtual void readSecret(const std::string& account, ReadDone done) = 0;
    virtual void writeSecret(const std::string& account, const std::string& secret, WriteDone done) = 0;
    virtual void removeSecret(const std::string& account) = 0;
};

// The program's store: the system keyring unless replaced.
SecretStore& secretStore();
void setSecretStore(std::unique_ptr<SecretStore> store);

// The keyring entry of an account on the configured service host: "<CLOUD_HOST>/<UserName>".
std::string secretAccount(const std::string& userName);

} // namespace cloud
