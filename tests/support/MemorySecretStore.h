#pragma once

#include "cloud/SecretStore.h"

#include <map>
#include <string>

namespace testsupport {

// Secrets in memory, answered at once. With `available` false it behaves like a desktop without a keyring:
// nothing is stored and nothing is found.
class MemorySecretStore : public cloud::SecretStore {
public:
    void readSecret(const std::string& account, ReadDone done) override
    {
        const auto found = secrets.find(account);
        if (!available || found == secrets.end())
            done(std::nullopt);
        else
            done(found->second);
    }
    void writeSecret(const std::string& account, const std::string& secret, WriteDone done) override
    {
        if (available)
            secrets[account] = secret;
        done(available);
    }
    void removeSecret(const std::string& account) override { secrets.erase(account); }

    std::map<std::string, std::string> secrets;
    bool available = true;
};

} // namespace testsupport
