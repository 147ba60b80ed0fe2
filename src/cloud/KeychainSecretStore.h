#pragma once

#include "SecretStore.h"

namespace cloud {

// Passwords in the desktop's keyring (Secret Service or KWallet), under the service name "Lumarix".
class KeychainSecretStore : public SecretStore {
public:
    void readSecret(const std::string& account, ReadDone done) override;
    void writeSecret(const std::string& account, const std::string& secret, WriteDone done) override;
    void removeSecret(const std::string& account) override;
};

} // namespace cloud
