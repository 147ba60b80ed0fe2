/*
 * Holds one store for the whole process, a keychain store created on first use, which
 * `setSecretStore` replaces, and builds keyring account names from the cloud host and the user
 * name.
 */
#include "SecretStore.h"

#include "CloudTransport.h"
#include "KeychainSecretStore.h"

namespace cloud {

namespace {

std::unique_ptr<SecretStore>& installedStore()
{
    static std::unique_ptr<SecretStore> store = std::make_unique<KeychainSecretStore>();
    return store;
}

} // namespace

SecretStore& secretStore() { return *installedStore(); }

void setSecretStore(std::unique_ptr<SecretStore> store) { installedStore() = std::move(store); }

// With no host set, the account is "/" followed by the name.
std::string secretAccount(const std::string& userName) { return cloudHost().value_or("") + "/" + userName; }

} // namespace cloud
